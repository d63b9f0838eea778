// The two channel trees of the event search page: groups with their channels and alarm inputs, devices
// that raise network alarms.
#include "eventcenter/search/PageEventSearch.h"

#include "eventcenter/model/TreeState.h"

#include "ui_PageEventSearch.h"

#include "base/MultiComboBox.h"
#include "base/VMSAppEvent.h"
#include "group/JXCGroupTreeView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {
// Devices that report network alarms.
constexpr int kNetAlarmAbility = 11;
// Video channels and alarm inputs together, the two kinds of row that the group tree offers for a
// search of group events.
constexpr int kGroupItemMask = GroupTreeView::kShowVideo | GroupTreeView::kShowAlarm;

// False for a null record and for a record that is not a device, so callers can pass whatever a
// list or a notification holds.
bool RaisesNetAlarms(const IVMSData* record)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    return device && device->IsSupport(kNetAlarmAbility);
}

// The group without its recorders' zero channels, one reference.
RefPtr<IVMSData> WithoutZeroChannels(IVMSData* group)
{
    // The filter works on a clone, so the caller's record keeps its zero channels. A null group
    // gives an empty pointer, which callers have to expect.
    RefPtr<IVMSData> copy(group ? group->Clone() : nullptr);
    if (auto* filtered = dynamic_cast<IVMSDataGRP*>(copy.get()))
        filtered->FilterZeroChannel(true);
    if (copy)
        JXCGroupTreeView::ApplyDisplayName(copy.get());
    return copy;
}
} // namespace

void PageEventSearch::InitGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    RefPtr<IVMSList> shown(IVMSList::CreateObject());
    for (int i = 0; i < groups->GetCount(); ++i) {
        // Each group is cloned, filtered and given its display name before the tree sees it;
        // ApplyDataChange sends added and changed groups through the same function, so they look
        // the same as those loaded here.
        RefPtr<IVMSData> group = WithoutZeroChannels(groups->At(i));
        if (group)
            shown->Add(group.get());
    }
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    tree->hideRtsp(true);
    tree->setItemType(kGroupItemMask);
    tree->setUserRole(Qt::UserRole);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    tree->create(shown.get());
    tree->setVisible(GroupTreeView::kShowVideo);
}

void PageEventSearch::InitDeviceTree()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(Server(), devices.get());
    // Without devices the tree is left as it is, neither shown nor set up.
    if (devices->GetCount() == 0)
        return;
    RefPtr<IVMSList> alarming(IVMSList::CreateObject());
    for (int i = 0; i < devices->GetCount(); ++i) {
        if (RaisesNetAlarms(devices->At(i))) {
            RefPtr<IVMSData> copy(devices->At(i)->Clone());
            alarming->Add(copy.get());
        }
    }
    DeviceTreeView* tree = m_ui->m_DevTreeView;
    tree->show();
    // The device rows without channels: their network alarm items follow.
    tree->setItemType(0);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    tree->create(alarming.get());
    // Relies on the tree's top rows standing in the order of the list just passed to create: row i
    // is the device at position i, and its alarm items are hung below that row.
    for (int i = 0; i < alarming->GetCount(); ++i) {
        // The plain cast is enough, as RaisesNetAlarms let only IVMSDataDEV records into the list.
        const auto* device = static_cast<const IVMSDataDEV*>(alarming->At(i));
        tree->createNetAlarmItem(Server(), tree->getItem(i, 0), device->GetID(),
                                 device->GetDigitalChanNumber());
    }
}

void PageEventSearch::ShowGroupTree()
{
    m_ui->m_DevTreeView->hide();
    m_ui->m_GroupTreeView->show();
    m_ui->m_GroupTreeView->setVisible(kGroupItemMask);
}

int PageEventSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    ApplyDataChange(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return 0;
}

// Brings one notification into the trees without loading them anew. For a change, second is what
// finds the old group row and record is what the new row is built from; without second a change is
// passed over, for devices too.
void PageEventSearch::ApplyDataChange(int operation, IVMSData* record, IVMSData* second)
{
    if (!record)
        return;
    GroupTreeView* groups = m_ui->m_GroupTreeView;
    DeviceTreeView* devices = m_ui->m_DevTreeView;
    const uint32_t type = record->GetObjectID();
    switch (operation) {
    case VMS_NOTIFY_ADD:
        if (type == VMS_OBJ_GRP) {
            RefPtr<IVMSData> group = WithoutZeroChannels(record);
            if (QStandardItem* row = groups->addItem(group.get()))
                groups->collapse(row->index());
        }
        break;
    case VMS_NOTIFY_DELETE:
        if (type == VMS_OBJ_GRP)
            groups->deleteItem(record);
        else if (type == VMS_OBJ_DEV)
            devices->deleteItem(record);
        break;
    case VMS_NOTIFY_MODIFY:
        if (!second)
            break;
        if (type == VMS_OBJ_GRP) {
            RefPtr<IVMSData> group = WithoutZeroChannels(record);
            // The items may have changed with the group: its row is built again, in the place it had,
            // with the operator's ticks, open groups and current row kept.
            KeepTreeState(groups, [groups, second, &group] {
                QStandardItem* before = groups->getItem(second);
                // Read before the row is deleted, since its position is lost afterwards. It is -1
                // when the group has no row or is not at the top level, and the new row then stays
                // where addItem put it.
                const int place = before && !before->parent() ? before->row() : -1;
                groups->deleteItem(second);
                QStandardItem* row = groups->addItem(group.get());
                QStandardItemModel* model = groups->getModel();
                // With groups A, B, C and a change to B, place is 1. Deleting leaves A, C; if
                // addItem appends the new B as row 2, it is taken out and inserted at 1, which
                // gives A, B, C again.
                if (row && model && place >= 0 && row->row() != place) {
                    const QList<QStandardItem*> taken = model->takeRow(row->row());
                    model->insertRow(place, taken);
                    row = taken.value(0);
                }
                if (row)
                    groups->collapse(row->index());
            });
        } else if (type == VMS_OBJ_DEV) {
            // built again with its network alarms, the operator's ticks kept
            KeepTreeState(devices, [this, devices, record] {
                devices->deleteItem(record);
                // The row is deleted in any case and comes back only if the device still reports
                // network alarms, so one that lost this ability leaves the tree.
                if (RaisesNetAlarms(record)) {
                    RefPtr<IVMSData> copy(record->Clone());
                    devices->createNetAlarmItem(
                        Server(), devices->addItem(copy.get()), copy->GetID(),
                        static_cast<const IVMSDataDEV*>(copy.get())->GetDigitalChanNumber());
                }
            });
        }
        break;
    default:
        break;
    }
}

int PageEventSearch::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsInitPending())
        return 0;
    // Both trees are emptied before the base handler runs, so that it starts without rows of the
    // old data.
    m_ui->m_GroupTreeView->clearModel();
    m_ui->m_DevTreeView->clearModel();
    return JXCDispatcher::OnDataResetEvent(event);
}

void PageEventSearch::OnAlarmTypeChanged(int index)
{
    // The event type box and its label go with the group tree; for network alarms only the device
    // tree is left.
    const bool groups = index == KindGroupEvents;
    m_ui->m_GroupTreeView->setVisible(groups);
    m_ui->label_alarm_name->setVisible(groups);
    m_typeBox->setVisible(groups);
    m_ui->m_DevTreeView->setVisible(!groups);
}

// Hides rows of the tree in use and removes none, so an empty text brings them all back. It looks
// at two levels: the top rows and their children.
void PageEventSearch::FilterChannelTree(const QString& text)
{
    const QString filter = text.trimmed();
    VMSTreeView* tree = m_ui->comboBox_type->currentIndex() == KindNetAlarms
                            ? static_cast<VMSTreeView*>(m_ui->m_DevTreeView)
                            : static_cast<VMSTreeView*>(m_ui->m_GroupTreeView);
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* top = model->item(row);
        bool childShown = false;
        for (int child = 0; child < top->rowCount(); ++child) {
            const bool shown =
                filter.isEmpty() || top->child(child)->text().contains(filter, Qt::CaseSensitive);
            // Counts only real matches: with an empty filter each child is shown, which says
            // nothing about its parent.
            childShown = childShown || (shown && !filter.isEmpty());
            tree->setRowHidden(child, top->index(), !shown);
        }
        // A top row stays for its own name or for a matching child. With "Door", a group "North"
        // holding "Door 1" and "Hall" shows only "Door 1"; a group "Door side" holding "Hall"
        // stays, with "Hall" hidden.
        const bool shown = filter.isEmpty() || childShown || top->text().contains(filter, Qt::CaseSensitive);
        tree->setRowHidden(row, QModelIndex(), !shown);
    }
}

// Selecting a row changes nothing; what a search covers comes from the ticks that ReadCriteria
// collects.
void PageEventSearch::OnGroupTreeSelected(const QModelIndex&) {}
