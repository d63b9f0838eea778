/*
 * Holds a number and an optional name for a preview setting and moves them between memory and
 * JSON. The name is a C string owned by the object: SetName and Clear free the old text, and Copy
 * goes through SetName to get its own duplicate.
 */
#include "Dovrel/IVMSJXCCfgPreview.h"

#include "JXBase/CJXString.h"

#include <QJsonValue>

#include <cstdlib>

namespace {
const char* const kScrKey = "scr";
const char* const kNameKey = "name";
} // namespace

IVMSJXCCfgPreview::~IVMSJXCCfgPreview()
{
    std::free(m_name);
}

void IVMSJXCCfgPreview::SetName(const char* name)
{
    // Given its own pointer, the code below would free the text and then clone from freed memory.
    // Copying an object onto itself relies on this too.
    if (name == m_name)
        return;
    std::free(m_name);
    m_name = name ? CJXString::Clone(name) : nullptr;
}

void IVMSJXCCfgPreview::Clear()
{
    std::free(m_name);
    m_name = nullptr;
}

bool IVMSJXCCfgPreview::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        // The wider signed type keeps large values positive, so 4294967295 is written as that
        // number and not as -1.
        node.insert(QLatin1String(kScrKey), static_cast<qint64>(m_scr));
        node.insert(QLatin1String(kNameKey), m_name ? QString::fromUtf8(m_name) : QString());
    } else {
        m_scr = static_cast<uint32_t>(node.value(QLatin1String(kScrKey)).toVariant().toLongLong());
        const QJsonValue name = node.value(QLatin1String(kNameKey));
        // The UTF-8 buffer is a temporary that lives until the end of this statement, which is
        // long enough because SetName clones it.
        SetName(name.isString() ? name.toString().toUtf8().constData() : nullptr);
    }
    return false;
}

bool IVMSJXCCfgPreview::Equals(const IVMSData* other) const
{
    const auto* preview = dynamic_cast<const IVMSJXCCfgPreview*>(other);
    if (!preview || preview->GetID() != GetID() || preview->GetObjectID() != GetObjectID())
        return false;
    // The texts are compared by content, since each object owns a separate buffer.
    return preview->m_scr == m_scr && CJXString::IsEqual(preview->m_name, m_name);
}

bool IVMSJXCCfgPreview::Copy(const IVMSData* source, int)
{
    const auto* preview = dynamic_cast<const IVMSJXCCfgPreview*>(source);
    if (!preview)
        return false;
    SetID(preview->GetID());
    SetFlags(preview->GetFlags());
    m_scr = preview->m_scr;
    SetName(preview->m_name);
    return true;
}
