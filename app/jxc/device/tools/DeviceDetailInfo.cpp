/*
 * Shows one device in a fixed-size dialog with tables for its facts, its channels' record states
 * and its online users. SetDevice stores the record, and Refresh then empties the old results,
 * shows what the record already holds and starts a reading behind the busy cover. The worker fills
 * a result of its own, which is moved into m_reading before OnDeviceInfoReturn spreads it over the
 * tables and labels. The three Show methods draw on m_reading, so they must run after that move.
 */
#include "device/tools/DeviceDetailInfo.h"

#include "base/DevicesStatusServices.h"
#include "base/DeviceTypeText.h"
#include "base/FixedColumns.h"
#include "device/tools/DeviceInfoModel.h"
#include "device/tools/DevicesStatusText.h"
#include "device/tools/OnlineUserModel.h"
#include "device/tools/RecordStatusDelegate.h"
#include "device/tools/RecordStatusModel.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataOnlineUser.h"
#include "Dovrel/IVMSDataRecordStatus.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/QRWidget.h"
#include "Plimsa/TableView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDeviceInfoMaxHeight = 180;
constexpr int kStorageSpacing = 8;
constexpr int kNoticeLevel = 1;
// This cell is free in the grid: row 5 holds just the cloud ID, in columns 0 and 1.
constexpr int kQrRow = 5;
constexpr int kQrColumn = 2;

// Names of the hidden grid: name label, value label, row, column of the name.
struct GridField
{
    const char* nameLabel;
    const char* valueLabel;
    const char* key;
    int row;
    // The value label goes one column to the right, so a name in column 2 has its value in column
    // 3.
    int column;
};
// The value label names double as lookup keys in FillHiddenGrid and OnDeviceInfoReturn. Both use
// the looked-up pointer without a check, and a missing key gives null, so a renamed or removed
// entry must be changed there as well.
const GridField kGridFields[] = {
    {"m_lblid_devname", "m_label_devname", "K0623_Name", 0, 0},
    {"m_lblid_devip", "m_label_devip", "K0403_IPAddress", 1, 0},
    {"m_lblid_devtmodel", "m_label_devmodel", "K0426_DevModel", 2, 0},
    {"m_lblid_devaudio", "m_label_devaudio", "K0509_DevAudio", 3, 0},
    {"m_lblid_devversion", "m_label_devversion", "K0427_DevVer", 4, 0},
    {"m_lblid_devcloudid", "m_label_devcloudid", "K0430_CloudID", 5, 0},
    {"m_lblid_devtype", "m_label_devtype", "K0402_DeviceType", 0, 2},
    {"m_lblid_devport", "m_label_devport", "K0404_Port", 1, 2},
    {"m_lblid_devMAC", "m_label_devMAC", "K0448_MacAddr", 2, 2},
    {"m_lblid_devalarm", "m_label_devalarm", "K0510_DevAlarm", 3, 2},
    {"m_lblid_devbuild", "m_label_devbuild", "K0428_DevBuildDate", 4, 2},
};

// Tells FillHiddenGrid when to stop after name, type, address and port.
bool IsServerType(int type)
{
    return type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER;
}
} // namespace

DeviceDetailInfo::DeviceDetailInfo(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_onlineUserModel(new OnlineUserModel(this)),
      m_recordStatusModel(new RecordStatusModel(this)), m_deviceInfoModel(new DeviceInfoModel(this))
{
    setObjectName(QStringLiteral("DeviceDetailInfo"));
    SetDefaultButton(NoButton);
    // Creates the tables and buttons that the rest of the constructor works on, so it has to come
    // before them.
    BuildForm();
    setFixedSize(kWidth, kHeight);
    SetTitle(tr("K0451_DevStatus"));

    m_tableOnlineUser->SetSortableColumns({0}, OnlineUserModel::kColumnCount, true);
    m_tableRecordStatus->SetSortableColumns({0}, RecordStatusModel::kColumnCount, true);
    SetupTable(m_tableOnlineUser, m_onlineUserModel, {{0, 40}, {1, 80}, {2, 80}, {3, 200}});
    FixedColumns::Apply(m_tableOnlineUser, FixedColumns::Table::DeviceOnlineUsers);
    m_tableOnlineUser->setAlternatingRowColors(true);
    // Setting the mode of a single section needs that section to exist, which it does only after
    // SetupTable has attached the model.
    m_tableOnlineUser->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    SetupTable(m_tableRecordStatus, m_recordStatusModel, {{1, 80}, {2, 200}, {3, 200}, {4, 150}});
    m_recordStatusDelegate = new RecordStatusDelegate(m_tableRecordStatus, this);
    // A view does not take ownership of its delegate, so the dialog has to keep it alive as long
    // as the table uses it.
    m_tableRecordStatus->setItemDelegate(m_recordStatusDelegate);
    FixedColumns::Apply(m_tableRecordStatus, FixedColumns::Table::DeviceRecordStatus);
    SetupTable(m_tableDeviceInfo, m_deviceInfoModel, {{1, 120}, {2, 250}, {3, 150}});

    connect(m_refreshBtn, &QPushButton::clicked, this, &DeviceDetailInfo::OnRefreshBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &DeviceDetailInfo::OnCancelBtnClick);
}

DeviceDetailInfo::~DeviceDetailInfo() = default;

// Builds the form from top to bottom: the hidden grid, the device table, the record states with
// the storage label, the online users and the buttons. Captions stay empty here, because Refresh
// sets them.
void DeviceDetailInfo::BuildForm()
{
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);

    m_widgetDeviceInfo = new QWidget(form);
    m_widgetDeviceInfo->setObjectName(QStringLiteral("m_widget_deviceinfo"));
    auto* grid = new QGridLayout(m_widgetDeviceInfo);
    grid->setObjectName(QStringLiteral("gridLayout"));
    for (const GridField& field : kGridFields) {
        auto* name = new QLabel(m_widgetDeviceInfo);
        name->setObjectName(QLatin1String(field.nameLabel));
        auto* value = new QLabel(m_widgetDeviceInfo);
        value->setObjectName(QLatin1String(field.valueLabel));
        grid->addWidget(name, field.row, field.column);
        grid->addWidget(value, field.row, field.column + 1);
        // Kept by name so that later code reaches a value label without searching the widget tree.
        m_gridValues.insert(QLatin1String(field.valueLabel), value);
    }
    m_qrwidget = new ZODUD::QRWidget(m_widgetDeviceInfo);
    m_qrwidget->setObjectName(QStringLiteral("m_qrwidget"));
    grid->addWidget(m_qrwidget, kQrRow, kQrColumn);
    // The labels are still filled while hidden, so they must exist even though the user sees the
    // table below instead.
    m_widgetDeviceInfo->hide();
    layout->addWidget(m_widgetDeviceInfo);

    auto* infoWidget = new QWidget(form);
    infoWidget->setObjectName(QStringLiteral("m_widget_deviceinfo_new"));
    infoWidget->setMaximumHeight(kDeviceInfoMaxHeight);
    auto* infoLayout = new QVBoxLayout(infoWidget);
    m_deviceInfoLbl = new QLabel(infoWidget);
    m_deviceInfoLbl->setObjectName(QStringLiteral("device_info_lbl"));
    m_tableDeviceInfo = new ZODUD::TableView(infoWidget);
    m_tableDeviceInfo->setObjectName(QStringLiteral("m_table_deviceinfo"));
    infoLayout->addWidget(m_deviceInfoLbl);
    infoLayout->addWidget(m_tableDeviceInfo);
    layout->addWidget(infoWidget);

    auto* recordWidget = new QWidget(form);
    recordWidget->setObjectName(QStringLiteral("m_widget_recordestatus"));
    auto* recordLayout = new QVBoxLayout(recordWidget);
    auto* labelRow = new QHBoxLayout();
    labelRow->setSpacing(kStorageSpacing);
    m_recordStatusLbl = new QLabel(recordWidget);
    m_recordStatusLbl->setObjectName(QStringLiteral("record_status_lbl"));
    m_storageLabel = new QLabel(recordWidget);
    m_storageLabel->setObjectName(QStringLiteral("storage_lbl"));
    labelRow->addWidget(m_recordStatusLbl);
    labelRow->addWidget(m_storageLabel);
    // The stretch takes the spare width, which keeps the two labels together on the left.
    labelRow->addStretch();
    m_tableRecordStatus = new ZODUD::TableView(recordWidget);
    m_tableRecordStatus->setObjectName(QStringLiteral("m_table_recordstatus"));
    recordLayout->addLayout(labelRow);
    recordLayout->addWidget(m_tableRecordStatus);
    layout->addWidget(recordWidget);

    auto* usersWidget = new QWidget(form);
    usersWidget->setObjectName(QStringLiteral("m_widget_device_connection"));
    auto* usersLayout = new QVBoxLayout(usersWidget);
    m_onlineUserLbl = new QLabel(usersWidget);
    m_onlineUserLbl->setObjectName(QStringLiteral("label"));
    m_tableOnlineUser = new ZODUD::TableView(usersWidget);
    m_tableOnlineUser->setObjectName(QStringLiteral("m_table_onlineuser"));
    usersLayout->addWidget(m_onlineUserLbl);
    usersLayout->addWidget(m_tableOnlineUser);
    layout->addWidget(usersWidget);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Placed before the buttons, the stretch pushes them to the right edge.
    buttons->addStretch();
    m_refreshBtn = new QPushButton(form);
    m_refreshBtn->setObjectName(QStringLiteral("m_refresh_btn"));
    m_cancelBtn = new QPushButton(form);
    m_cancelBtn->setObjectName(QStringLiteral("m_cancel_btn"));
    buttons->addWidget(m_refreshBtn);
    buttons->addWidget(m_cancelBtn);
    layout->addLayout(buttons);

    SetMainWidget(form, true);
}

void DeviceDetailInfo::SetupTable(ZODUD::TableView* table, QAbstractItemModel* model,
                                  const QMap<int, int>& widths)
{
    // The model comes first because the header has no sections without it, and the widths set
    // below would be lost. The map's keys are column numbers and its values are pixels.
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        table->setColumnWidth(it.key(), it.value());
    // The framework's check column stays off in these tables.
    table->SetCheckable(false);
}

// Stores the record without touching the screen; the dialog shows it at the next Refresh.
int DeviceDetailInfo::SetDevice(IVMSData* record)
{
    if (!record)
        return kErrNullRecord;
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (record->GetObjectID() != VMS_OBJ_DEV || !device)
        return kErrNotDevice;
    // Share is used because the record belongs to the caller; the plain constructor is used in
    // this code for objects just created.
    m_device = RefPtr<IVMSDataDEV>::Share(device);
    return 0;
}

void DeviceDetailInfo::Refresh()
{
    // A refresh asked for during a reading is dropped, not queued, so two readings never compete
    // for m_reading.
    if (ZODUD::BusyLoading::IsBusy(this))
        return;
    m_deviceInfoLbl->setText(tr("K8736_DeviceDetail"));
    m_recordStatusLbl->setText(tr("K3726_RecordStatus"));
    m_onlineUserLbl->setText(tr("K0449_OnLineUser"));
    m_refreshBtn->setText(tr("K0414_Refresh"));
    m_cancelBtn->setText(tr("K0421_Cancel"));
    // The name labels are found by object name, because m_gridValues holds just the value labels.
    for (const GridField& field : kGridFields) {
        if (auto* name = m_widgetDeviceInfo->findChild<QLabel*>(QLatin1String(field.nameLabel)))
            name->setText(tr(field.key));
    }
    m_qrwidget->hide();
    m_widgetDeviceInfo->hide();

    // A reading that fails must never leave another device's rows on screen.
    m_onlineUserModel->Clear(true);
    m_recordStatusModel->Clear(true);
    m_storageLabel->clear();
    // Drops the old optional parts too, so a Show method finds no users, disks or states from an
    // earlier reading.
    m_reading = DevicesStatusReading();

    // SetDevice never lets go of a held device, so without one the device table has not been
    // filled yet and needs no clearing.
    if (m_device) {
        m_deviceInfoModel->Clear(true);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // The model takes its data as a list, so the single device is wrapped in one.
        list->Add(m_device.get());
        m_deviceInfoModel->SetupModelData(list.get());
        SetTitle(tr("K0451_DevStatus") + QStringLiteral("-") + m_device->GetName());
        FillHiddenGrid();
    }
    // the reader is the task's own: a refresh while one runs cannot take it away
    auto reader = std::make_shared<DevicesStatusReader>(m_device.get());
    // Carries the code and the data together from the worker, so neither is written into the
    // dialog while the task runs.
    struct Detail
    {
        int code = DevicesStatusReader::kErrNoDevice;
        DevicesStatusReading reading;
    };
    ZODUD::BusyLoading::Run<Detail>(
        this,
        [reader]() {
            // Runs on the worker and captures the reader but not the dialog, so it must stay free
            // of widget calls.
            Detail detail;
            detail.code = OnDeviceInfo(reader.get(), &detail.reading);
            return detail;
        },
        [this](Detail detail) {
            // The move has to precede the call, since OnDeviceInfoReturn takes just the code and
            // finds the data in m_reading.
            m_reading = std::move(detail.reading);
            OnDeviceInfoReturn(detail.code);
        });
}

// Fills the hidden labels from the stored record, before the device itself has answered. It needs
// a held device, which Refresh checks before calling. The reading may later replace the MAC, model
// and version.
void DeviceDetailInfo::FillHiddenGrid()
{
    const IVMSDataDEV* device = m_device.get();
    // All labels are cleared first, since a server or a device without a cloud ID leaves some of
    // them unset. qAsConst keeps the loop from detaching the map.
    for (QLabel* label : qAsConst(m_gridValues))
        label->clear();
    m_gridValues.value(QStringLiteral("m_label_devname"))->setText(device->GetName());
    m_gridValues.value(QStringLiteral("m_label_devtype"))
        ->setText(DeviceTypeText(AsDeviceType(device->GetType()), DeviceTypeWords::Detail));
    m_gridValues.value(QStringLiteral("m_label_devip"))->setText(device->GetAddress());
    m_gridValues.value(QStringLiteral("m_label_devport"))->setText(QString::number(device->GetIPPort()));
    // For a server the remaining labels stay blank.
    if (IsServerType(device->GetType()))
        return;
    m_gridValues.value(QStringLiteral("m_label_devMAC"))->setText(device->GetMAC());
    m_gridValues.value(QStringLiteral("m_label_devversion"))
        ->setText(DevicesStatusText::VersionText(device->GetNewVersion()));
    m_gridValues.value(QStringLiteral("m_label_devbuild"))
        ->setText(DevicesStatusText::BuildDateText(device->GetNewVersion()));
    // Two counts in one label: 1 and 2 are shown as "1/2".
    m_gridValues.value(QStringLiteral("m_label_devaudio"))
        ->setText(
            QStringLiteral("%1/%2").arg(device->GetPortIAudioNumber()).arg(device->GetPortOAudioNumber()));
    m_gridValues.value(QStringLiteral("m_label_devalarm"))
        ->setText(QStringLiteral("%1/%2").arg(device->GetPortINumber()).arg(device->GetPortONumber()));
    m_gridValues.value(QStringLiteral("m_label_devmodel"))->setText(device->GetModel());
    // A device with direct cloud login gets neither the label nor the QR text, even if it has a
    // cloud ID.
    if (!device->GetCloudID().isEmpty() && device->GetCloudLoginType() != IVMSDataDEV::kCloudLoginDirect) {
        m_gridValues.value(QStringLiteral("m_label_devcloudid"))->setText(device->GetCloudID().trimmed());
        m_qrwidget->SetQRString(device->GetCloudID().trimmed());
    }
}

// Static and limited to its two arguments, so it can run on the worker without reaching the
// dialog.
int DeviceDetailInfo::OnDeviceInfo(DevicesStatusReader* reader, DevicesStatusReading* reading)
{
    return reader->ReadDetail(*reading);
}

// Shows a finished reading by its code. With 0 the users, storage and record states are filled in;
// with another code their tables stay as Refresh emptied them.
void DeviceDetailInfo::OnDeviceInfoReturn(int code)
{
    // Checked apart from the code, so status that did arrive is shown even when the reading as a
    // whole failed.
    if (m_reading.iotStatus) {
        const JXCGIIOTDeviceStatus& status = *m_reading.iotStatus;
        // The length is bounded by the array's size because the text may fill it with no null byte
        // at the end; shorter text stops at its null byte.
        m_gridValues.value(QStringLiteral("m_label_devMAC"))
            ->setText(QString::fromUtf8(status.mac, int(qstrnlen(status.mac, sizeof status.mac))));
        m_gridValues.value(QStringLiteral("m_label_devmodel"))
            ->setText(QString::fromUtf8(status.model, int(qstrnlen(status.model, sizeof status.model))));
        m_gridValues.value(QStringLiteral("m_label_devversion"))
            ->setText(
                QString::fromUtf8(status.version, int(qstrnlen(status.version, sizeof status.version))));
    }
    if (code == 0) {
        ShowOnlineUsers();
        ShowStorage();
        ShowRecordStates();
    } else if (code != DevicesStatusReader::kErrControl) {
        // Reached for failures other than kErrControl, which passes without a notice.
        ZODUD::NotifierManager::instance().notify(tr("K0487_NetCfgFail"), tr("K0492_NetCfgBadDevice"),
                                                  kNoticeLevel, QStringLiteral("#"));
    }
    // An empty std::function throws when called, so it is tested first. Coming last, the observer
    // finds the widgets already updated.
    if (m_readingObserver)
        m_readingObserver(code);
}

// Turns the user list into table rows. A reading without users still goes through the model, as an
// empty list.
void DeviceDetailInfo::ShowOnlineUsers()
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (m_reading.onlineUsers) {
        const CJXOnlineUserCfg& users = *m_reading.onlineUsers;
        for (int i = 0; i < users.GetOnlineUserCount(); ++i) {
            const CJXSingleOnlineUser* user = users.GetOnlineUser(i);
            RefPtr<IVMSDataOnlineUser> row(IVMSDataOnlineUser::CreateObject());
            // Counted from 0 here, while the record rows are numbered from 1.
            row->SetIndex(i);
            row->SetUserName(user->GetUserNameW());
            row->SetIP(QString::fromUtf8(user->GetIP()));
            row->SetLoginType(QString::fromUtf8(user->GetLoginType()));
            row->SetLoginTime(user->GetLoginTime());
            list->Add(row.get());
        }
    }
    // Cleared again because this can also be reached through the public slot OnDeviceInfoReturn,
    // without a Refresh before it.
    m_onlineUserModel->Clear(true);
    m_onlineUserModel->SetupModelData(list.get());
}

// Adds up all disks into one free/total pair. Disks of 1000 with 300 used and 500 with 500 used
// give a total of 1500 and 700 + 0 = 700 free. Without disk data both sums stay 0 and the label is
// still written.
void DeviceDetailInfo::ShowStorage()
{
    uint32_t total = 0;
    uint32_t free = 0;
    if (m_reading.disks) {
        const CJXHDDCfg& disks = *m_reading.disks;
        for (int i = 0; i < disks.GetHDDCount(); ++i) {
            const CJXHDDInfo* disk = disks.GetHDD(i);
            total += disk->GetCapacity();
            free += disk->GetCapacity() - disk->GetUsedSpace();
        }
    }
    // Both sizes go into one arg call, which replaces the two markers in a single pass, so a
    // percent sign in the first text could not be taken for a marker.
    m_storageLabel->setText(tr("K9431_Record_Storage") +
                            QStringLiteral(": %1/%2").arg(DevicesStatusText::DiskSizeText(free),
                                                          DevicesStatusText::DiskSizeText(total)));
}

// Joins two sources by position: the channels the server lists for the device and the states read
// from the device. Entry i of one belongs to entry i of the other, so the channel list must not be
// sorted or filtered before the loop.
void DeviceDetailInfo::ShowRecordStates()
{
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    // With no device or server the list stays empty and the table ends up without rows.
    if (m_device && DevicesStatusServices::Server())
        JXCQueryDataByObj(DevicesStatusServices::Server(), VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV,
                          m_device->GetID(), 0);
    const std::vector<int> states = m_reading.recordStates.value_or(std::vector<int>());
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i));
        // A skipped entry still uses up its position, so later channels keep their own number and
        // state.
        if (!channel)
            continue;
        RefPtr<IVMSDataRecordStatus> row(IVMSDataRecordStatus::CreateObject());
        row->SetNumber(i + 1);
        row->SetChnName(channel->GetChnName());
        row->SetChnState(channel->GetStatus());
        // Channels beyond the states that were read get -1: with 3 channels and 2 states, the
        // third row has -1. With no states at all, each row gets it.
        row->SetRecordState(i < int(states.size()) ? states[size_t(i)] : -1);
        rows->Add(row.get());
    }
    m_recordStatusModel->Clear(true);
    m_recordStatusModel->SetupModelData(rows.get());
}

void DeviceDetailInfo::OnRefreshBtnClick()
{
    // Reads the held device again; during a running reading the click has no effect.
    Refresh();
}

void DeviceDetailInfo::OnCancelBtnClick()
{
    OnClose();
}
