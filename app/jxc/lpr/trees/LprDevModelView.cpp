/*
 * Builds a two-level check tree, one device item over its channel items, and keeps the ticks of
 * both levels in step. SetDevice rebuilds the model and stores the device ID and the channel
 * indices under kValueRole; the other methods find and report rows by these values. A changed tick
 * comes back through dataChanged to OnDataChanged, which carries it down to the channels or up to
 * the device.
 */
#include "lpr/trees/LprDevModelView.h"

#include "lpr/trees/LprTreeChecks.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "base/PlainToolTip.h"

#include <QHeaderView>
#include <QStandardItemModel>

namespace {
QIcon ChannelIcon(int status)
{
    return DAVIrovude::getCommonIcon(status == LprDevModelView::kOnlineStatus
                                         ? QStringLiteral("chn_video_online")
                                         : QStringLiteral("chn_video"));
}
} // namespace

LprDevModelView::LprDevModelView(QWidget* parent) : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    header()->hide();
    connect(m_model, &QStandardItemModel::dataChanged, this, &LprDevModelView::OnDataChanged);
}

void LprDevModelView::SetDevice(IVMSDataDEV* device)
{
    // Cleared before the null check, so a null device leaves an empty tree. m_deviceId then keeps
    // its last value, which is why UpdateChannelStatus tests the row count too.
    m_model->clear();
    if (!device)
        return;
    m_deviceId = static_cast<int>(device->GetID());
    auto* top = new QStandardItem(DAVIrovude::getCommonIcon(QStringLiteral("device")), device->GetName());
    top->setToolTip(PlainToolTip(device->GetName()));
    top->setData(m_deviceId, kValueRole);
    top->setCheckable(true);
    top->setEditable(false);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    // Without a server handle the list gets no channels and the device item stands alone.
    if (JXCHandle server = DevicesStatusServices::Server())
        JXCGetVideoChnList(server, device->GetID(), channels.get());
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* channel = dynamic_cast<const IVMSDataCHN*>(channels->At(i));
        if (!channel)
            continue;
        auto* item = new QStandardItem(ChannelIcon(channel->GetStatus()), channel->GetChnName());
        item->setToolTip(PlainToolTip(channel->GetChnName()));
        item->setData(channel->GetChnIndex(), kValueRole);
        item->setCheckable(true);
        item->setEditable(false);
        top->appendRow(item);
    }
    // The items join the model only once they are filled in, so setting their data and flags emits
    // no dataChanged.
    m_model->appendRow(top);
    expandAll();
}

int LprDevModelView::GetCheckedChannels(int& deviceId, QList<int>& channels) const
{
    // Both outputs are reset first, so a failed call never leaves the caller with values of an
    // earlier one.
    deviceId = -1;
    channels.clear();
    if (m_model->rowCount() == 0)
        return -1;
    const QStandardItem* top = m_model->item(0);
    if (!top)
        return -2;
    deviceId = top->data(kValueRole).toInt();
    for (int row = 0; row < top->rowCount(); ++row)
        if (top->child(row)->checkState() == Qt::Checked)
            channels.append(top->child(row)->data(kValueRole).toInt());
    // Also 0 when no channel is ticked; the caller tells that from the empty list.
    return 0;
}

void LprDevModelView::UpdateChannelStatus(int deviceId, int channelIndex, int status)
{
    if (deviceId != m_deviceId || m_model->rowCount() == 0)
        return;
    QStandardItem* top = m_model->item(0);
    for (int row = 0; row < top->rowCount(); ++row) {
        if (top->child(row)->data(kValueRole).toInt() == channelIndex) {
            top->child(row)->setIcon(ChannelIcon(status));
            return;
        }
    }
}

// Only adds ticks: a channel that is not in the list keeps its state. On an empty model item(0) is
// null and the loop does not start.
void LprDevModelView::CheckChannels(const QList<int>& channels)
{
    QStandardItem* top = m_model->item(0);
    for (int row = 0; top && row < top->rowCount(); ++row) {
        QStandardItem* channel = top->child(row);
        if (channels.contains(channel->data(kValueRole).toInt()))
            channel->setCheckState(Qt::Checked);
    }
}

void LprDevModelView::OnDataChanged(const QModelIndex& topLeft, const QModelIndex&, const QVector<int>& roles)
{
    // In Qt an empty role list means that any role may have changed, so it is handled like a tick.
    if (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole))
        return;
    QStandardItem* item = m_model->itemFromIndex(topLeft);
    if (!item)
        return;
    // Setting check states would call this slot again. Ticking one of three channels makes the
    // device partly checked, and a second call for the device would push that state onto all
    // three.
    const bool blocked = m_model->blockSignals(true);
    if (item->hasChildren())
        LprTreeChecks::PushDown(item, item->checkState());
    else
        LprTreeChecks::PullUp(item);
    m_model->blockSignals(blocked);
    // The view heard nothing of the changes made while signals were blocked, so it is repainted by
    // hand.
    viewport()->update();
}
