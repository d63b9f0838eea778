/*
 * Manages the channels of a cruise task, where an entry is identified by its own id and placed by
 * channel id and grid window. InsertChannel keeps entry ids distinct, which the lookup and
 * deletion by id depend on, while the same channel may appear several times, even in one window.
 * The array is searched front to back. Exchange stores the task with its channels, and Copy clones
 * them.
 */
#include "Dovrel/IVMSDataCruiseTask.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

#include <algorithm>

// Appends the window's entries to out without clearing it first and without cloning them, so
// changes made through out reach the task. The result counts the entries that out accepted; a null
// out gives 0.
int IVMSDataCruiseTask::GetGridItems(IVMSArray* out, int window) const
{
    int added = 0;
    for (int pos = 0; out && pos < m_chans->GetCount(); ++pos) {
        if (ChanAt(pos)->GetGridNumber() == window && out->Add(ChanAt(pos)))
            ++added;
    }
    return added;
}

bool IVMSDataCruiseTask::InsertChannel(IVMSDataCruiseChan* chan)
{
    if (!chan)
        return false;
    // Id 0 means not yet numbered and gets one more than the highest id in use: 1 in an empty
    // task, 8 when 3 and 7 exist. The id is written into the caller's object. An id that is
    // already taken is refused.
    if (chan->GetID() == 0) {
        uint32_t next = 1;
        for (int pos = 0; pos < m_chans->GetCount(); ++pos)
            next = std::max(next, ChanAt(pos)->GetID() + 1);
        chan->SetID(next);
    } else if (GetCruiseChnByID(chan->GetID())) {
        return false;
    }
    return m_chans->Add(chan);
}

bool IVMSDataCruiseTask::IsCruiseChnExist(uint32_t chnId, int window) const
{
    for (int pos = 0; pos < m_chans->GetCount(); ++pos) {
        if (ChanAt(pos)->GetChnID() == chnId && ChanAt(pos)->GetGridNumber() == window)
            return true;
    }
    return false;
}

// Removes one entry per call, the first match, so a channel listed twice in the window remains
// there once.
bool IVMSDataCruiseTask::DeleteFirstCruizeChn(uint32_t chnId, int window)
{
    for (int pos = 0; pos < m_chans->GetCount(); ++pos) {
        if (ChanAt(pos)->GetChnID() == chnId && ChanAt(pos)->GetGridNumber() == window)
            return m_chans->DelAt(pos);
    }
    return false;
}

IVMSDataCruiseChan* IVMSDataCruiseTask::GetCruiseChnByID(uint32_t id) const
{
    for (int pos = 0; pos < m_chans->GetCount(); ++pos) {
        if (ChanAt(pos)->GetID() == id)
            return ChanAt(pos);
    }
    return nullptr;
}

bool IVMSDataCruiseTask::DeleteItemByID(uint32_t id)
{
    return m_chans->Del(id);
}

int IVMSDataCruiseTask::DeleteItemsByGridIndex(int window)
{
    int removed = 0;
    // Runs backwards because a deletion moves later entries down. Going forwards with matches at 1
    // and 2, deleting 1 would move the second match to 1 while the loop went on to 2.
    for (int pos = m_chans->GetCount() - 1; pos >= 0; --pos) {
        if (ChanAt(pos)->GetGridNumber() == window && m_chans->DelAt(pos))
            ++removed;
    }
    return removed;
}

bool IVMSDataCruiseTask::Copy(const IVMSData* source, int mode)
{
    if (source == this)
        return true;
    if (!IVMSData::Copy(source, mode))
        return false;
    const auto* other = static_cast<const IVMSDataCruiseTask*>(source);
    // The channels that the base Copy rebuilt from JSON lack their address, so they are swapped
    // for clones, whose Copy includes it.
    m_chans->RemoveAll();
    for (int pos = 0; pos < other->m_chans->GetCount(); ++pos) {
        RefPtr<IVMSData> chan(other->ChanAt(pos)->Clone());
        m_chans->Add(chan.get());
    }
    return true;
}

void IVMSDataCruiseTask::Clear()
{
    IVMSData::Clear();
    m_chans->RemoveAll();
}

bool IVMSDataCruiseTask::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("layout_id"), m_layoutId)
        .Field(QStringLiteral("user_defined"), m_userDefined);
    const QString chansKey = QStringLiteral("chans");
    if (save) {
        QJsonArray array;
        for (int pos = 0; pos < m_chans->GetCount(); ++pos) {
            QJsonObject child;
            ChanAt(pos)->Exchange(child, true);
            array.append(child);
        }
        node.insert(chansKey, array);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    const QJsonValue raw = node.value(chansKey);
    // A missing or null list means no channels; any other value that is not an array fails the
    // load before the old channels are removed.
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    m_chans->RemoveAll();
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        RefPtr<IVMSDataCruiseChan> chan(IVMSDataCruiseChan::CreateObject());
        if (!entry.isObject() || !chan->Exchange(child, false))
            return false;
        m_chans->Add(chan.get());
    }
    return true;
}
