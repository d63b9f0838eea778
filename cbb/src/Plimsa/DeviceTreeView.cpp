/*
 * Tree of devices with their video channels, alarm inputs and IPS channels as child rows. Adding a
 * device builds its row, asks the server for each kind of child the type mask allows, and only
 * then puts the row into the model. The records kept on the rows later serve to find a channel and
 * to build the message for a drag.
 */
#include "Plimsa/DeviceTreeView.h"

#include "Plimsa/DevTreeDragMsg.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRPAlarmInItem.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStandardItemModel>

// Other kinds of children appear only after the type mask is widened.
DeviceTreeView::DeviceTreeView(QWidget* parent) : VMSTreeView(parent)
{
    setItemType(KindVideo);
}

void DeviceTreeView::setServer(ServerProvider provider, void* argument)
{
    m_provider = provider;
    m_argument = argument;
}

// Returns null, with the model unchanged, for a null or excluded record or when no row could be
// made.
QStandardItem* DeviceTreeView::addItem(IVMSData* record)
{
    if (!record || IsExcluded(record))
        return nullptr;
    QStandardItem* row = createDevice(nullptr, record);
    if (!row)
        return nullptr;
    addChildren(row, record);
    getModel()->appendRow(row);
    return row;
}

QStandardItem* DeviceTreeView::createDevice(QStandardItem* parent, IVMSData* device)
{
    return createItem(device, KindDevice);
}

void DeviceTreeView::addChildren(QStandardItem* row, IVMSData* record)
{
    // The provider is asked on each call, so the server may change between two devices. Without a
    // server the device still gets its row, just with no children.
    JXCServer* server = m_provider ? m_provider(m_argument) : nullptr;
    if (!server)
        return;
    struct ChildKind
    {
        int kind;
        int (*fetch)(JXCHandle, uint32_t, IVMSList*);
    };
    const ChildKind kinds[] = {
        {KindVideo, JXCGetVideoChnList}, {KindAlarmIn, JXCGetAlarmInList}, {KindIps, JXCGetIpsChnList}};
    for (const ChildKind& kind : kinds) {
        // Kinds are bits of the mask; testing before the fetch spares the server a request whose
        // answer would be dropped.
        if (!(itemTypeMask() & kind.kind))
            continue;
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // The list calls answer the count found.
        if (kind.fetch(server, record->GetID(), list.get()) < 0)
            continue;
        for (int i = 0; i < list->GetCount(); ++i) {
            IVMSData* child = list->At(i);
            const bool accepted = kind.kind == KindVideo ? checkVideoData(record, child)
                                  : kind.kind == KindIps ? checkIpsData(record, child)
                                                         : checkAlarmData(record, child);
            if (!accepted)
                continue;
            if (QStandardItem* item = createItem(child, kind.kind))
                row->appendRow(item);
        }
    }
}

// Looks two levels deep: top rows by device ID, then their children by channel index. Children
// whose record is not an IVMSDataCHN are passed over. Null when nothing matches.
QStandardItem* DeviceTreeView::getItemByChn(uint32_t deviceId, int channelIndex) const
{
    for (int row = 0; row < getModel()->rowCount(); ++row) {
        QStandardItem* top = getModel()->item(row);
        const IVMSData* device = getItemData(top);
        if (!device || device->GetID() != deviceId)
            continue;
        for (int child = 0; child < top->rowCount(); ++child) {
            auto* channel = dynamic_cast<const IVMSDataCHN*>(getItemData(top->child(child)));
            if (channel && channel->GetChnIndex() == channelIndex)
                return top->child(child);
        }
    }
    return nullptr;
}

// The message carries the device ID and channel index rather than the record itself. A record that
// is no video channel, IPS channel or device gives null, which
// DragableTreeView::CreateDragMimeData treats as nothing to drag.
JXCDragDropMessage* DeviceTreeView::GenerateDragMessage(const QModelIndex& index)
{
    IVMSData* record = getItemData(index);
    if (!record)
        return nullptr;
    DevTreeDragMsg* message = nullptr;
    if (auto* channel = dynamic_cast<IVMSDataCHN*>(record)) {
        message = new DevTreeDragMsg(channel->GetRelateDataID(VMS_OBJ_DEV), channel->GetChnIndex());
        message->SetSourceType(DevTreeDragMsg::VideoChannel);
        message->SetChnName(channel->GetChnName());
    } else if (auto* ips = dynamic_cast<IVMSDataIPSCHN*>(record)) {
        message = new DevTreeDragMsg(ips->GetRelateDataID(VMS_OBJ_DEV), ips->GetChnIndex());
        message->SetSourceType(DevTreeDragMsg::IpsChannel);
        message->SetChnName(ips->GetChnName());
    } else if (record->GetObjectID() == VMS_OBJ_DEV) {
        // No single channel is meant here, so the index is 0 and the source type tells the
        // receiver to take the ID as a device.
        message = new DevTreeDragMsg(record->GetID(), 0);
        message->SetSourceType(DevTreeDragMsg::Device);
        message->SetChnName(getItemText(index));
    }
    return message;
}

// Appends one unchecked row per digital channel, numbered from 1: a count of 3 gives IDs and
// channel indexes 1, 2 and 3. Existing rows stay, so a second call on the same item adds the set
// again.
void DeviceTreeView::createNetAlarmItem(JXCServer*, QStandardItem* item, uint32_t deviceId,
                                        uint16_t digitalChannels)
{
    // the items are the tree's own: the server is not asked
    if (!item)
        return;
    for (int n = 1; n <= digitalChannels; ++n) {
        RefPtr<IVMSDataGRPAlarmInItem> alarm(IVMSDataGRPAlarmInItem::CreateObject(VMS_OBJ_GRP_NETALARM_ITEM));
        alarm->SetID(uint32_t(n));
        alarm->SetDevId(deviceId);
        alarm->SetChnIndex(n);
        alarm->SetName(
            QStringLiteral("%1 %2").arg(QCoreApplication::translate("QObject", "K6065_NetAlarm")).arg(n));
        // The row is built by hand instead of through createItem, so its kind and record have to
        // be set here.
        auto* child = new QStandardItem();
        child->setEditable(false);
        child->setData(KindAlarmItem, kKindRole);
        setItemData(child, alarm.get());
        child->setCheckable(true);
        child->setCheckState(Qt::Unchecked);
        item->appendRow(child);
    }
}
