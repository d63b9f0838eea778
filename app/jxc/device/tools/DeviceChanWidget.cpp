/*
 * Shows a filter box above a device tree and keeps the tree in step with data events. An init
 * event loads the whole list, change events add, update or remove single rows, and a reset empties
 * the tree. The tree holds the rows, so the methods here mostly choose which tree call fits an
 * event. A double click travels the other way, out to the embedding page as signals.
 */
#include "device/tools/DeviceChanWidget.h"

#include "base/DevicesStatusServices.h"
#include "device/tools/DevNodeCreator.h"
#include "device/tools/JXCDeviceTreeView.h"

#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCDragDropMessage.h"
#include "Plimsa/LineEditIgnoreDrop.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kLayoutSpacing = 3;
// Qt's own upper limit for a widget's side, 2^24 - 1, so the filter box has no width limit of its
// own.
constexpr int kMaxSize = 16777215;

bool IsServerType(int type)
{
    return type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER;
}
} // namespace

DeviceChanWidget::DeviceChanWidget(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("DeviceChanWidget"), {int(VMS_CAT_DEVICE), int(VMS_CAT_CHANNEL)},
                    JXCDispatcher::Secondary)
{
    // The two categories passed to the dispatcher above are the ones OnDataChangeEvent sorts by; a
    // further category needs a branch there too.
    setMaximumWidth(kMaxWidth);
    SetupUi();
}

DeviceChanWidget::~DeviceChanWidget() = default;

void DeviceChanWidget::SetupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLayoutSpacing);
    // Drops would put drag messages into the filter.
    m_filter = new LineEditIgnoreDrop(this);
    m_filter->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    m_filter->setMinimumSize(0, kFilterHeight);
    // Minimum and maximum height are both 32, which fixes the height while the width follows the
    // panel.
    m_filter->setMaximumSize(kMaxSize, kFilterHeight);
    m_filter->setMaxLength(kFilterMaxLength);
    m_tree = new JXCDeviceTreeView(this);
    m_tree->SetCreatorFlags(DevNodeCreator::VideoChannels);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_filter, 0);
    layout->addWidget(m_tree, 1);
    connect(m_filter, &QLineEdit::textChanged, this, &DeviceChanWidget::SetFilterText);
    connect(m_tree, &QAbstractItemView::doubleClicked, this, &DeviceChanWidget::treeViewDoubleClicked);
}

void DeviceChanWidget::SetNodeCreator(DevNodeCreator* creator)
{
    m_tree->SetNodeCreator(creator);
}

void DeviceChanWidget::SetCreatorFlags(int flags)
{
    m_tree->SetCreatorFlags(flags);
}

// The selection model can still hold rows that the filter has hidden, so the selection is checked
// against what is on screen. A channel whose own row is visible is left out when its device's row
// is hidden.
QModelIndexList DeviceChanWidget::GetSelectedIndexes() const
{
    QModelIndexList visible;
    if (!m_tree->selectionModel())
        return visible;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedIndexes()) {
        // A row is shown only when it and every row above it are.
        bool hidden = false;
        for (QModelIndex at = index; at.isValid() && !hidden; at = at.parent())
            hidden = m_tree->isRowHidden(at.row(), at.parent());
        if (!hidden)
            visible << index;
    }
    return visible;
}

QModelIndex DeviceChanWidget::CurrentIndex() const
{
    return m_tree->currentIndex();
}

void DeviceChanWidget::SetFilterText(const QString& text)
{
    // The text is read back from the box, so the tree follows what the user sees there even when
    // this is called directly.
    m_tree->SetFilterText(m_filter->text());
}

void DeviceChanWidget::LoadDevices()
{
    JXCHandle server = DevicesStatusServices::Server();
    // Without a server the tree keeps the rows it has, since clearing comes later.
    if (!server)
        return;
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCBatchGetDev(server, all.get());
    RefPtr<IVMSList> shown(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
        if (device && !IsServerType(device->GetType()))
            shown->Add(device);
    }
    // built anew: a second load (a page shown again) never lists a device twice
    m_tree->Clear();
    m_tree->LoadDevices(shown.get());
}

// The tree is filled before the base class handles the event.
int DeviceChanWidget::OnDataInitEvent(VMSAppEvent* event)
{
    LoadDevices();
    return JXCDispatcher::OnDataInitEvent(event);
}

int DeviceChanWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return 0;
    IVMSData* record = event->GetData();
    auto* oldRecord = dynamic_cast<IVMSData*>(event->GetObject());
    // The device category is tested first, so an event that carries both categories is handled as
    // a device change alone.
    if (event->HasCategory(VMS_CAT_DEVICE))
        OnDeviceChanged(event->GetOperation(), record, oldRecord);
    else if (event->HasCategory(VMS_CAT_CHANNEL) && event->GetOperation() == VMS_NOTIFY_MODIFY)
        m_tree->UpdateChannel(record, oldRecord);
    else if (event->HasCategory(VMS_CAT_CHANNEL) && event->GetOperation() == VMS_NOTIFY_ADD)
        m_tree->AddChannel(record);
    else if (event->HasCategory(VMS_CAT_CHANNEL) && event->GetOperation() == VMS_NOTIFY_DELETE)
        m_tree->RemoveChannel(record);
    return 0;
}

void DeviceChanWidget::OnDeviceChanged(int operation, IVMSData* record, IVMSData* oldRecord)
{
    switch (operation) {
    case VMS_NOTIFY_ADD:
        if (record)
            m_tree->AddDevice(record);
        break;
    case VMS_NOTIFY_DELETE:
        if (record) {
            m_tree->RemoveDevice(record);
            // Sent after the row is gone, so a receiver that looks at the tree no longer finds the
            // device.
            emit sigDeviceDelete(record->GetID());
        }
        break;
    case VMS_NOTIFY_MODIFY:
        OnDeviceModified(record, oldRecord);
        break;
    default:
        break;
    }
}

// Needs both records, because the old one finds the present row and the comparison of channel
// counts picks the path. Going from 4 to 8 channels removes the row and adds a new one with fresh
// children; an equal count updates a listed row where it stands.
void DeviceChanWidget::OnDeviceModified(IVMSData* newRecord, IVMSData* oldRecord)
{
    auto* newDevice = dynamic_cast<IVMSDataDEV*>(newRecord);
    auto* oldDevice = dynamic_cast<IVMSDataDEV*>(oldRecord);
    if (!newDevice || !oldDevice)
        return;
    // Either record may match the row, so both are tried.
    const bool listed = m_tree->HasDevice(oldDevice) || m_tree->HasDevice(newDevice);
    if (newDevice->GetChanNumber() != oldDevice->GetChanNumber()) {
        // another channel count: the row is built again at the end, whatever kind of device it is
        m_tree->RemoveDevice(oldDevice);
        m_tree->AddDevice(newDevice);
    } else if (listed) {
        m_tree->UpdateDevice(newDevice, oldDevice);
    } else if (!IsServerType(newDevice->GetType())) {
        // not listed before: what the tree lists (abilities learnt since it was stored) may take it now;
        // the suite's servers stay out, as at the load
        m_tree->AddDevice(newDevice);
    }
    m_tree->viewport()->update();
}

int DeviceChanWidget::OnDataResetEvent(VMSAppEvent* event)
{
    // While an initial load is still pending, the reset neither clears the tree nor reaches the
    // base class.
    if (IsInitPending())
        return 0;
    m_tree->Clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

void DeviceChanWidget::treeViewDoubleClicked(const QModelIndex& index)
{
    // Sent for whatever row was clicked; OnAddChannel follows only if the row yields a valid drag
    // message. The RefPtr releases that message on return.
    emit sigDoubleClicked(index);
    RefPtr<JXCDragDropMessage> message(m_tree->GenerateDragMessage(index));
    if (message && message->IsValid())
        emit OnAddChannel(QString::fromUtf8(message->ToJsonString()));
}
