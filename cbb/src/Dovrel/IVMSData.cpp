#include "Dovrel/IVMSData.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonDocument>

namespace {
constexpr int kErrBadJson = -1;
}

int IVMSSerializable::LoadJsonString(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return kErrBadJson;
    QJsonObject node = doc.object();
    return Exchange(node, false) ? 0 : kErrBadJson;
}

QByteArray IVMSSerializable::ToJsonString() const
{
    QJsonObject node;
    // Writing does not change the record; Exchange is shared by both directions.
    const_cast<IVMSSerializable*>(this)->Exchange(node, true);
    return QJsonDocument(node).toJson(QJsonDocument::Compact);
}

bool IVMSData::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        node.insert(QStringLiteral("type"), static_cast<qint64>(m_objectType));
        node.insert(QStringLiteral("id"), static_cast<qint64>(m_id));
        return true;
    }
    const QJsonValue type = node.value(QStringLiteral("type"));
    if (!type.isUndefined() && (!type.isDouble() || type.toDouble() != static_cast<double>(m_objectType)))
        return false;
    VMSJsonIO io(node, false);
    io.Field(QStringLiteral("id"), m_id);
    return io.Ok();
}

IVMSData* IVMSData::Clone() const
{
    IVMSData* copy = VMSCreateObject(m_objectType);
    if (copy && !copy->Copy(this, 1)) {
        copy->Release();
        return nullptr;
    }
    return copy;
}

bool IVMSData::Copy(const IVMSData* source, int mode)
{
    if (!source || source->GetObjectID() != m_objectType)
        return false;
    Clear();
    QJsonObject node;
    const_cast<IVMSData*>(source)->Exchange(node, true);
    if (!Exchange(node, false))
        return false;
    m_flags = source->m_flags;
    return true;
}

bool IVMSData::Equals(const IVMSData* other) const
{
    if (!other || other->GetObjectID() != m_objectType)
        return false;
    return ToJsonString() == other->ToJsonString();
}

void IVMSData::Clear()
{
    QJsonObject empty;
    empty.insert(QStringLiteral("type"), static_cast<qint64>(m_objectType));
    Exchange(empty, false);
}
