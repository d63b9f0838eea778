/*
 * Stores a named cruise plan and its ordered items as JSON. Exchange writes the items in array
 * order and on load rebuilds the array from new item objects, which Copy relies on to produce
 * items of its own.
 */
#include "Dovrel/IVMSDataCruiseSchedule.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

bool IVMSDataCruiseSchedule::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name);
    const QString itemsKey = QStringLiteral("items");
    if (save) {
        QJsonArray array;
        for (int pos = 0; pos < m_items->GetCount(); ++pos) {
            QJsonObject child;
            m_items->At(pos)->Exchange(child, true);
            array.append(child);
        }
        node.insert(itemsKey, array);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    const QJsonValue raw = node.value(itemsKey);
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    // Items are replaced, not merged: loading a plan with two items over one with five leaves two.
    m_items->RemoveAll();
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
        if (!entry.isObject() || !item->Exchange(child, false))
            return false;
        // The local RefPtr lets go at the end of each pass, so the array has to hold its own
        // reference to the item.
        m_items->Add(item.get());
    }
    return true;
}

bool IVMSDataCruiseSchedule::Copy(const IVMSData* source, int mode)
{
    // The JSON form holds every field of the plan and its items.
    return source != this ? IVMSData::Copy(source, mode) : true;
}

void IVMSDataCruiseSchedule::Clear()
{
    IVMSData::Clear();
    m_items->RemoveAll();
}
