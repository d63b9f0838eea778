#include "device/tools/DevicesStatusDlg.h"

#include "base/DeviceTypeText.h"
#include "base/DevicesStatusServices.h"
#include "base/FixedColumns.h"
#include "device/tools/DevicesStatusDelegate.h"
#include "device/tools/DevicesStatusText.h"
#include "device/tools/DevicesStatusThread.h"
#include "ui_DevicesStatusDlg.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimerEvent>
#include <QTreeView>

namespace {
constexpr int kWidth = 1200;
constexpr int kHeight = 750;
constexpr int kMsPerSecond = 1000;
constexpr int kNotRead = -1;
constexpr int kDeviceOnline = 2;
constexpr int kDeviceOffline = 0;
const QString kUnknown = QStringLiteral("--");

const char* const kHeaderKeys[DevicesStatusDlg::ColumnCount] = {
    "K0623_Name",       "K0402_DeviceType",     "K0403_IPAddress",  "K10472_SecurityLevel", "K6033_Network",
    "K10516_Recording", "K9431_Record_Storage", "K6030_OnlineUser", "K0414_Refresh"};

struct DeviceTotals
{
    uint32_t total = 0;
    uint32_t free = 0;
};
} // namespace

DevicesStatusDlg::DevicesStatusDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_form(new Ui::DevicesStatusDlgClass),
      m_model(new QStandardItemModel(this)), m_inbox(std::make_shared<DevicesStatusInbox>(this))
{
    qRegisterMetaType<DevicesStatus*>("DevicesStatus*");
    setObjectName(QStringLiteral("DevicesStatusDlg"));
    SetDefaultButton(NoButton);
    BuildForm();
    resize(kWidth, kHeight);

    QStringList headers;
    for (const char* key : kHeaderKeys)
        headers << tr(key);
    m_model->setColumnCount(ColumnCount);
    m_model->setHorizontalHeaderLabels(headers);
    m_tree->setModel(m_model);
    m_delegate = new DevicesStatusDelegate(m_tree);
    m_delegate->setParent(this);
    m_tree->setItemDelegate(m_delegate);
    m_tree->setMouseTracking(true);
    m_tree->setColumnWidth(ColName, 150);
    m_tree->setColumnWidth(ColAddress, 150);
    m_tree->setColumnWidth(ColStorage, 250);
    m_tree->setColumnWidth(ColUsers, 100);
    FixedColumns::Apply(m_tree, FixedColumns::Table::DevicesStatus);

    SetTitle(tr("K6208_Status"));
    m_chkRefresh->setText(tr("K10473_Refreshevery"));
    m_btnRefresh->setText(tr("K0414_Refresh"));
    m_btnCancel->setText(tr("K0421_Cancel"));

    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &DevicesStatusDlg::OnActionTriggered);
    connect(m_chkRefresh, &QCheckBox::stateChanged, this, &DevicesStatusDlg::OnStateChanged);
    connect(m_btnRefresh, &QPushButton::clicked, this, &DevicesStatusDlg::OnRefresh);
    connect(m_btnCancel, &QPushButton::clicked, this, &DevicesStatusDlg::OnCancel);
}

DevicesStatusDlg::~DevicesStatusDlg()
{
    if (m_timer != -1)
        killTimer(m_timer);
    // Readings still running end on their own; what they read from now on is dropped.
    m_inbox->Close();
    // Hand-overs still queued are taken now, so that their records are freed.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool DevicesStatusDlg::WaitForReadings(int ms)
{
    return DevicesStatusThread::Pool()->waitForDone(ms);
}

void DevicesStatusDlg::BuildForm()
{
    m_form->setupUi(GetMainWidget());
    m_tree = m_form->devTreeView;
    m_chkRefresh = m_form->chkRefresh;
    m_edtSec = m_form->edtSec;
    m_lblSec = m_form->lblSec;
    m_btnRefresh = m_form->btnRefresh;
    m_btnCancel = m_form->btnCancel;
    m_edtSec->setMinimum(kMinRefreshSeconds);
}

QList<QStandardItem*> DevicesStatusDlg::NewRow()
{
    QList<QStandardItem*> row;
    for (int column = 0; column < ColumnCount; ++column) {
        auto* item = new QStandardItem();
        item->setEditable(false);
        row << item;
    }
    return row;
}

void DevicesStatusDlg::FillDeviceRow(const QList<QStandardItem*>& row, IVMSDataDEV* device)
{
    row[ColName]->setText(device->GetName());
    row[ColName]->setData(QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(device)), kDataRole);
    row[ColType]->setText(DeviceTypeText(AsDeviceType(device->GetType()), DeviceTypeWords::Detail));
    row[ColAddress]->setText(device->GetAddress());
    row[ColSecurity]->setText(DevicesStatusText::PasswordStrengthText(device->GetPwd()));
    row[ColNetwork]->setText(QString());
    row[ColNetwork]->setData(device->IsOnline() != 0 ? kDeviceOnline : kDeviceOffline, kDataRole);
    row[ColRecording]->setText(QString());
    row[ColRecording]->setData(kNotRead, kDataRole);
    row[ColStorage]->setText(kUnknown);
    row[ColStorage]->setToolTip(QString());
    row[ColUsers]->setText(kUnknown);
}

void DevicesStatusDlg::AppendChannelRows(QStandardItem* deviceItem, IVMSDataDEV* device)
{
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (JXCHandle server = DevicesStatusServices::Server())
        JXCQueryDataByObj(server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device->GetID(), 0);
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i));
        if (!channel)
            continue;
        QList<QStandardItem*> row = NewRow();
        row[ColName]->setText(channel->GetChnName());
        row[ColType]->setText(tr("K8758_Camera"));
        row[ColNetwork]->setData(int(channel->GetStatus()), kDataRole);
        row[ColRecording]->setText(kUnknown);
        row[ColRecording]->setData(kNotRead, kDataRole);
        deviceItem->appendRow(row);
    }
}

void DevicesStatusDlg::StartReading(IVMSDataDEV* device)
{
    DevicesStatusThread::Pool()->start(new DevicesStatusThread(m_inbox, device), 0);
}

int DevicesStatusDlg::SetDevices(IVMSList* devices)
{
    m_devices = devices;
    if (!devices || devices->GetCount() == 0)
        return 0;
    for (int i = 0; i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
        if (!device)
            continue;
        QList<QStandardItem*> row = NewRow();
        FillDeviceRow(row, device);
        m_model->appendRow(row);
        AppendChannelRows(row[ColName], device);
        StartReading(device);
    }
    m_tree->expandAll();
    return devices->GetCount();
}

int DevicesStatusDlg::FindDeviceRow(uint32_t deviceId) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row, ColName);
        auto* device =
            item ? reinterpret_cast<IVMSDataDEV*>(item->data(kDataRole).value<qulonglong>()) : nullptr;
        if (device && device->GetID() == deviceId)
            return row;
    }
    return -1;
}

void DevicesStatusDlg::OnUpdateRowStatus(DevicesStatus* received)
{
    const std::unique_ptr<DevicesStatus> owned(received);
    if (!owned || !owned->reading || owned->deviceId == 0)
        return;
    const DevicesStatus& status = *owned;
    const int row = FindDeviceRow(status.deviceId);
    QStandardItem* deviceItem = row >= 0 ? m_model->item(row, ColName) : nullptr;
    QStandardItem* storage = row >= 0 ? m_model->item(row, ColStorage) : nullptr;
    QStandardItem* users = row >= 0 ? m_model->item(row, ColUsers) : nullptr;
    if (!deviceItem || !storage || !users)
        return;
    const DevicesStatusReading& reading = *status.reading;
    if (reading.recordStates) {
        const std::vector<int>& states = *reading.recordStates;
        for (int j = 0; j < int(states.size()) && j < deviceItem->rowCount(); ++j) {
            if (QStandardItem* cell = deviceItem->child(j, ColRecording))
                cell->setData(states[size_t(j)], kDataRole);
        }
    }
    DeviceTotals totals;
    if (reading.iotStatus) {
        totals.total = uint32_t(reading.iotStatus->totalMB);
        totals.free = uint32_t(reading.iotStatus->freeMB);
    }
    if (reading.disks) {
        QString tip;
        const CJXHDDCfg& disks = *reading.disks;
        for (int i = 0; i < disks.GetHDDCount(); ++i) {
            const CJXHDDInfo* disk = disks.GetHDD(i);
            totals.total += disk->GetCapacity();
            totals.free += disk->GetCapacity() - disk->GetUsedSpace();
            tip += tr("Disk %1: %2\n").arg(i + 1).arg(DevicesStatusText::DiskStateText(disk));
        }
        tip.chop(1);
        storage->setToolTip(tip);
    }
    if (totals.total == 0) {
        storage->setText(tr("K0298_No_HardDisk"));
    } else {
        // A translation without its place holders still shows the sizes.
        QString format = tr("K10474_NormalFreeTotal");
        if (!format.contains(QLatin1String("%1")))
            format += QStringLiteral(": %1/%2");
        storage->setText(format.arg(DevicesStatusText::DiskSizeText(totals.free),
                                    DevicesStatusText::DiskSizeText(totals.total)));
    }
    if (reading.onlineUsers)
        users->setText(QString::number(reading.onlineUsers->GetOnlineUserCount()));
}

void DevicesStatusDlg::OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action)
{
    if (action != DevicesStatusDelegate::kRefreshAction)
        return;
    if (index.isValid())
        m_tree->setCurrentIndex(index);
    OnRefreshRow();
}

void DevicesStatusDlg::OnRefreshRow()
{
    QModelIndex index = m_tree->currentIndex();
    if (!index.isValid() || !m_model->itemFromIndex(index))
        return;
    // A channel row refreshes the device it belongs to.
    while (index.parent().isValid())
        index = index.parent();
    const int rowNumber = index.row();
    QList<QStandardItem*> row;
    for (int column = 0; column < ColumnCount; ++column)
        row << m_model->item(rowNumber, column);
    auto* device = row[ColName]
                       ? reinterpret_cast<IVMSDataDEV*>(row[ColName]->data(kDataRole).value<qulonglong>())
                       : nullptr;
    if (!device || row.contains(nullptr))
        return;
    FillDeviceRow(row, device);
    row[ColName]->removeRows(0, row[ColName]->rowCount());
    AppendChannelRows(row[ColName], device);
    m_tree->expand(row[ColName]->index());
    StartReading(device);
}

void DevicesStatusDlg::OnRefresh()
{
    m_model->setRowCount(0);
    SetDevices(m_devices);
}

void DevicesStatusDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnRefresh();
    else
        ZODUD::FrameLessDialog::timerEvent(event);
}

void DevicesStatusDlg::OnStateChanged(int state)
{
    if (m_timer != -1) {
        killTimer(m_timer);
        m_timer = -1;
    }
    if (m_chkRefresh->isChecked())
        m_timer = startTimer(m_edtSec->value() * kMsPerSecond, Qt::CoarseTimer);
}

void DevicesStatusDlg::OnCancel()
{
    done(0);
}
