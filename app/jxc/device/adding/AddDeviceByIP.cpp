/*
 * Builds the form that adds or edits one device by address and moves values both ways between its
 * fields and an IVMSDataDEV record. BuildForm creates the widgets once; Init must follow to fill
 * the boxes and connect the slots, and on edit LoadForEdit then copies the stored record in.
 * Choosing a protocol, a device type or TLS changes which rows show and can rewrite the port, so
 * the order of setting them matters. CheckFields gates FillFromForm. RTSP channels sit in a side
 * table whose name cells carry counted pointers, to be released or handed on before their row
 * goes.
 */
#include "device/adding/AddDeviceByIP.h"

#include "base/ProtocolTables.h"
#include "device/adding/AddDeviceRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PasswordEdit.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitLabel.h"
#include "base/PlainToolTip.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kFormWidth = 788;
constexpr int kFormHeight = 556;
constexpr int kFormMinWidth = 84;
constexpr int kLabelWidth = 90;
constexpr int kRtspWidth = 500;
constexpr int kRtspTableMinWidth = 400;
constexpr int kRtspNameWidth = 111;
constexpr int kRtspUrlWidth = 222;
constexpr int kCheckMinWidth = 150;
constexpr int kBatchMinWidth = 350;
constexpr int kRowMinHeight = 32;
constexpr int kTipMinHeight = 40;
constexpr int kPortMaxLength = 80;
constexpr int kToastPointSize = 12;
constexpr int kMaxPort = 65535;

// Kept as text because they go straight into the port field. Choosing the private protocol writes
// 34567 first and replaces it with 8443 when the TLS box is checked.
const QString kPortPrivate = QStringLiteral("34567");
const QString kPortOnvif = QStringLiteral("80");
const QString kPortTls = QStringLiteral("8443");
const QString kPortRecordServer = QStringLiteral("8431");
const QString kPortEventServer = QStringLiteral("8432");
const QString kProtocolTovi = QStringLiteral("tovi");
const QString kProtocolRecordServer = QStringLiteral("vmsr");
const QString kProtocolRtspText = QStringLiteral("rtsp");
const QString kDefaultUser = QStringLiteral("admin");
const char* const kShowRtspKey = "DeviceManager/IsShowRtsp";

struct DeviceTypeEntry
{
    const char* key;
    int code;
};

// The order here is the order in the type box, and Init selects row 0. The rest of the form finds
// a type by its code, stored as item data, so rows can be moved as long as key and code stay
// paired.
const DeviceTypeEntry kDeviceTypes[] = {
    {"K0503_DevTypeIPC", VMS_DEV_IPC},
    {"K0504_DevTypeNVR", VMS_DEV_NVR},
    {"K0505_DevTypeUVR", VMS_DEV_UVR},
    {"K8741_DeviceTypeIOT", VMS_DEV_IOT},
    {"K0506_DevTypeJXR", VMS_DEV_RECORD_SERVER},
    {"K0506_DevTypeJXE", VMS_DEV_EVENT_SERVER},
    {"Decoder", VMS_DEV_DECODER},
    {"IPS", VMS_DEV_IPS},
};

bool IsSuiteServer(int type)
{
    return type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER;
}

// Removes the breaks wherever they stand, not just at the ends, so "a\r\nb" becomes "ab". Callers
// trim afterwards, which also drops blanks at the edges.
QString NoLineFeeds(const QString& text)
{
    QString copy = text;
    copy.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return copy;
}

// A port field is empty when its trimmed text is not a number in 1..65535.
uint16_t PortOf(const QLineEdit* edit)
{
    // An empty field, a minus sign or letters make toUInt fail; "70000" parses but exceeds 65535.
    // These cases give 0, the same result as a typed "0", so callers need to test for 0 alone.
    bool ok = false;
    const uint value = edit->text().trimmed().toUInt(&ok);
    return ok && value <= static_cast<uint>(kMaxPort) ? static_cast<uint16_t>(value) : 0;
}

// The name cell of a row keeps its channel pointer as a number under Qt::UserRole. Null means a
// row the operator added, or no cell at all. The caller gets no reference of its own: the one
// counted for the row stays with the row.
IVMSDataCHN* StoredChannel(const QTableWidgetItem* item)
{
    return item ? reinterpret_cast<IVMSDataCHN*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

autoFitLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new autoFitLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    return label;
}

// Returns the widget so that creating and naming fit in one expression. For the RTSP buttons the
// name is part of the wiring: connectSlotsByName in BuildForm finds them by it.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

AddDeviceByIP::AddDeviceByIP(QWidget* parent) : AddDeviceWidgetBase(parent)
{
    BuildForm();
}

// The table is a child widget and is destroyed later, by the QWidget destructor. Here its cells
// can still be read, and the channel references they hold as plain numbers would otherwise be lost
// with them.
AddDeviceByIP::~AddDeviceByIP()
{
    ReleaseRtspRecords();
}

void AddDeviceByIP::BuildForm()
{
    setObjectName(QStringLiteral("adddeviceip"));
    resize(kFormWidth, kFormHeight);
    setMinimumWidth(kFormMinWidth);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_grid = new QGridLayout();
    outer->addLayout(m_grid, 1);

    lbldevtype = MakeLabel(this, "lbldevtype", tr("K0402_DeviceType"));
    cbxDeviceType = Named(new QComboBox(this), "cbxDeviceType");
    lblDevName = MakeLabel(this, "lblDevName", tr("K0400_DeviceName"));
    m_EdtDevName = Named(new QLineEdit(this), "m_EdtDevName");
    lblDevAddress = MakeLabel(this, "lblDevAddress", tr("K0422_DevAddress"));
    m_EdtDevAddress = Named(new QLineEdit(this), "m_EdtDevAddress");
    lblssl = MakeLabel(this, "lblssl", tr("K9685_TLS"));
    m_ChkSSL = Named(new AutoCheckBox(this), "m_ChkSSL");
    m_ChkSSL->setChecked(true);
    m_ChkSSL->setMinimumSize(kCheckMinWidth, kRowMinHeight);
    lblDevPort = MakeLabel(this, "lblDevPort", tr("K0405_PortNum"));
    m_EdtDevPort = Named(new LineEditByLimit(this), "m_EdtDevPort");
    m_EdtDevPort->setMaxLength(kPortMaxLength);
    lblCloudAddMethod = MakeLabel(this, "lblCloudAddMethod", tr("K9357_Methodtoadd_Methodtoadd"));
    cbxCloudAddMethod = Named(new QComboBox(this), "cbxCloudAddMethod");
    lblDevUser = MakeLabel(this, "lblDevUser", tr("K0001_Username"));
    m_EdtDevUserName = Named(new QLineEdit(this), "m_EdtDevUserName");
    lblDevPwd = MakeLabel(this, "lblDevPwd", tr("K0005_Password"));
    m_EdtDevPwd = Named(new PasswordEdit(this), "m_EdtDevPwd");
    m_EdtDevPwd->setEchoMode(QLineEdit::Password);
    lblDevPro = MakeLabel(this, "lblDevPro", tr("K0424_DevPro"));
    cbxDevicePro = Named(new QComboBox(this), "cbxDevicePro");
    lblStreamPro = MakeLabel(this, "lblStreamPro", tr("K0423_StreamPro"));
    cbxStreamPro = Named(new QComboBox(this), "cbxStreamPro");
    lblEventServer = MakeLabel(this, "lblEventServer", tr("K10350_SelectEventServer"));
    cbxEventServer = Named(new QComboBox(this), "cbxEventServer");
    lblSyncGroup = MakeLabel(this, "lblSyncGroup", tr("K0444_Add2Group"));
    m_ChkSyncGroup = Named(new AutoCheckBox(this), "m_ChkSyncGroup");
    m_ChkSyncGroup->setChecked(true);
    m_ChkSyncGroup->setMinimumSize(kCheckMinWidth, kRowMinHeight);
    lblBatchAdd = MakeLabel(this, "lblBatchAdd", tr("K0476_BatchAdd"));
    m_ChkBatchAdd = Named(new AutoCheckBox(tr("K0477_BatchAddTip"), this), "m_ChkBatchAdd");
    m_ChkBatchAdd->setChecked(true);
    m_ChkBatchAdd->setMinimumSize(kBatchMinWidth, kRowMinHeight);
    lblBatchDevAdd = Named(new QLabel(tr("K0477_BatchAddTip"), this), "lblBatchDevAdd");
    lblBatchDevAdd->setMinimumHeight(kTipMinHeight);
    lblBatchDevAdd->setWordWrap(false);
    lblAddOffline = MakeLabel(this, "lblAddOffline", tr("K0443_AddOffline"));
    m_ChkAddOffline = Named(new AutoCheckBox(this), "m_ChkAddOffline");
    lblPortMapping = MakeLabel(this, "lblPortMapping", tr("K8685_PortMapping"));
    m_ChxPortMapping = Named(new AutoCheckBox(this), "m_ChxPortMapping");
    m_ChxPortMapping->setMinimumHeight(kRowMinHeight);
    lblHttpPort = MakeLabel(this, "lblHttpPort", tr("K6276_HTTPPort"));
    m_EdtHttpPort = Named(new LineEditByLimit(this), "m_EdtHttpPort");
    lblHttpsPort = MakeLabel(this, "lblHttpsPort", tr("K6440_HTTPSPort"));
    m_EdtHttpsPort = Named(new LineEditByLimit(this), "m_EdtHttpsPort");
    lblRtspPort = MakeLabel(this, "lblRtspPort", tr("K6450_RTSPPort"));
    m_EdtRtspPort = Named(new LineEditByLimit(this), "m_EdtRtspPort");

    // One entry per grid row, from top to bottom. A null label leaves column 0 empty, and a span
    // of 2 stretches the field over columns 1 and 2. A row whose widgets are hidden collapses in
    // the grid, which is why SetRow is enough to reshape the form.
    const struct
    {
        QWidget* label;
        QWidget* field;
        int span;
    } rows[] = {
        {lbldevtype, cbxDeviceType, 1},      {lblDevName, m_EdtDevName, 1},
        {lblDevAddress, m_EdtDevAddress, 2}, {lblssl, m_ChkSSL, 1},
        {lblDevPort, m_EdtDevPort, 2},       {lblCloudAddMethod, cbxCloudAddMethod, 2},
        {lblDevUser, m_EdtDevUserName, 1},   {lblDevPwd, m_EdtDevPwd, 1},
        {lblDevPro, cbxDevicePro, 2},        {lblStreamPro, cbxStreamPro, 1},
        {lblEventServer, cbxEventServer, 1}, {lblSyncGroup, m_ChkSyncGroup, 1},
        {lblBatchAdd, m_ChkBatchAdd, 1},     {nullptr, lblBatchDevAdd, 1},
        {lblAddOffline, m_ChkAddOffline, 1}, {lblPortMapping, m_ChxPortMapping, 1},
        {lblHttpPort, m_EdtHttpPort, 1},     {lblHttpsPort, m_EdtHttpsPort, 1},
        {lblRtspPort, m_EdtRtspPort, 1},
    };
    int row = 0;
    for (const auto& entry : rows) {
        if (entry.label)
            m_grid->addWidget(entry.label, row, 0);
        m_grid->addWidget(entry.field, row, 1, 1, entry.span);
        ++row;
    }
    // The 19 entries take rows 0 to 18, so the spacer lands in row 19 and takes the spare height,
    // keeping the fields together at the top however many of them are hidden.
    m_grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), row, 0);
    // Each call places its second widget right after its first, so the calls have to form a chain
    // in this order. A widget put into the chain needs both of its neighbours changed.
    setTabOrder(cbxDeviceType, m_EdtDevName);
    setTabOrder(m_EdtDevName, m_EdtDevAddress);
    setTabOrder(m_EdtDevAddress, m_EdtDevPort);
    setTabOrder(m_EdtDevPort, m_EdtDevUserName);
    setTabOrder(m_EdtDevUserName, m_EdtDevPwd);
    setTabOrder(m_EdtDevPwd, cbxDevicePro);
    setTabOrder(cbxDevicePro, cbxStreamPro);

    // The channel panel is not part of the grid: it sits to the right of it in the outer layout,
    // so it can be shown or hidden without touching the rows.
    widgetRtsp = Named(new QWidget(this), "widgetRtsp");
    auto* rtspLayout = new QHBoxLayout(widgetRtsp);
    rtspLayout->setContentsMargins(6, 0, 0, 0);
    tableWidgetRtspChn = Named(new QTableWidget(widgetRtsp), "tableWidgetRtspChn");
    tableWidgetRtspChn->setMinimumWidth(kRtspTableMinWidth);
    rtspLayout->addWidget(tableWidgetRtspChn);
    auto* buttons = new QVBoxLayout();
    btnAddRtspChn = Named(new QPushButton(tr("K0007_Add"), widgetRtsp), "btnAddRtspChn");
    btnDeleteRtspChn = Named(new QPushButton(tr("K0008_Delete"), widgetRtsp), "btnDeleteRtspChn");
    // No texts: the arrows say what the buttons do.
    btnUpRtspChn = Named(new QPushButton(widgetRtsp), "btnUpRtspChn");
    btnUpRtspChn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnDownRtspChn = Named(new QPushButton(widgetRtsp), "btnDownRtspChn");
    btnDownRtspChn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    buttons->addWidget(btnAddRtspChn);
    buttons->addWidget(btnDeleteRtspChn);
    buttons->addStretch(1);
    buttons->addWidget(btnUpRtspChn);
    buttons->addWidget(btnDownRtspChn);
    buttons->addStretch(1);
    rtspLayout->addLayout(buttons);
    outer->addWidget(widgetRtsp);
    // Connects the on_<object name>_clicked slots to the four table buttons. It looks up existing
    // children by object name, so it has to come after they are created and named; renaming a
    // button without its slot silently disconnects it.
    QMetaObject::connectSlotsByName(this);
}

// Reads custom.ini in the current working directory, not beside the program. A missing file, a
// missing key or a text that is not a number ends as 0, which keeps RTSP out of the protocol box.
bool AddDeviceByIP::ReadShowRtsp()
{
    QSettings file(QStringLiteral("%1/custom.ini").arg(QDir::currentPath()), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    return file.value(QLatin1String(kShowRtspKey), QStringLiteral("0")).toInt() != 0;
}

void AddDeviceByIP::SetRow(QWidget* label, QWidget* field, bool visible)
{
    if (label)
        label->setVisible(visible);
    if (field)
        field->setVisible(visible);
}

int AddDeviceByIP::DefaultPort() const
{
    return ZODUD::Customization().GetDefaultPort();
}

// Reads the id stored with the selected row, not the row index. With no selection, as after
// ApplyDeviceProtocol finds no matching row, the result is 0.
int AddDeviceByIP::ProtocolId() const
{
    return cbxDevicePro->currentIndex() < 0 ? 0 : cbxDevicePro->currentData().toInt();
}

bool AddDeviceByIP::IsRtspProtocol() const
{
    return ProtocolId() == kProtocolRtsp;
}

void AddDeviceByIP::Init(int mode, IVMSData* data, int reloginForm)
{
    // The code below and the slots it calls read m_mode, m_showTls and m_reloginForm, which this
    // class does not set itself, so the base goes first.
    AddDeviceWidgetBase::Init(mode, data, reloginForm);
    widgetRtsp->setFixedWidth(kRtspWidth);
    widgetRtsp->hide();
    InitRtspTable();
    for (QWidget* label : {static_cast<QWidget*>(lblDevName), static_cast<QWidget*>(lblDevAddress),
                           static_cast<QWidget*>(lblDevPort), static_cast<QWidget*>(lblDevUser),
                           static_cast<QWidget*>(lblDevPwd), static_cast<QWidget*>(lblHttpPort),
                           static_cast<QWidget*>(lblHttpsPort), static_cast<QWidget*>(lblRtspPort)})
        label->setFixedWidth(kLabelWidth);
    // The range lets a 0 be typed; PortOf treats it as empty, and CheckFields then refuses it
    // where the port is required.
    for (LineEditByLimit* port : {m_EdtDevPort, m_EdtHttpPort, m_EdtHttpsPort, m_EdtRtspPort})
        port->setRange(0, kMaxPort);
    for (QLineEdit* text :
         {m_EdtDevName, m_EdtDevAddress, m_EdtDevUserName, static_cast<QLineEdit*>(m_EdtDevPwd)})
        text->setMaxLength(kMaxTextLength);

    SetRow(lblBatchAdd, m_ChkBatchAdd, false);
    lblBatchDevAdd->hide();
    SetRow(lblAddOffline, m_ChkAddOffline, false);
    m_ChkAddOffline->setChecked(false);
    // On the first call the box is still checked from BuildForm and OnSSLChecked is not yet
    // connected, so nothing else reacts. On a later call the slot may rewrite the port, which is
    // harmless because the port is set again further down.
    m_ChkSSL->setChecked(false);
    SetRow(lblCloudAddMethod, cbxCloudAddMethod, false);

    const bool showRtsp = ReadShowRtsp();
    SetRow(lblssl, m_ChkSSL, m_showTls);
    // The slots compare the row index with a protocol id minus one, so the rows have to follow the
    // ids from 1 upwards without a gap. Leaving out RTSP would shift any entry listed after it.
    cbxDevicePro->clear();
    for (const auto& entry : ProtocolNameTable()) {
        if (entry.first == kProtocolRtsp && !showRtsp)
            continue;
        cbxDevicePro->addItem(entry.second.second, entry.first);
    }
    cbxDeviceType->clear();
    for (const DeviceTypeEntry& type : kDeviceTypes)
        cbxDeviceType->addItem(tr(type.key), type.code);
    cbxDeviceType->setCurrentIndex(0);

    // Init can run again on the same form; unique connections keep a slot from running twice for
    // one click. The combo boxes report through activated, which fires for the operator's choice
    // but not for setCurrentIndex, while toggled also fires when code changes a check box.
    connect(cbxDevicePro, QOverload<int>::of(&QComboBox::activated), this, &AddDeviceByIP::OnComboxChanged,
            Qt::UniqueConnection);
    connect(cbxDeviceType, QOverload<int>::of(&QComboBox::activated), this,
            &AddDeviceByIP::OnDevTypeComboxChanged, Qt::UniqueConnection);
    connect(m_ChkSSL, &QCheckBox::toggled, this, &AddDeviceByIP::OnSSLChecked, Qt::UniqueConnection);
    connect(m_ChxPortMapping, &QCheckBox::toggled, this, &AddDeviceByIP::PortMappingChecked,
            Qt::UniqueConnection);

    // Selecting the row in code does not emit activated, so the slot is called by hand to lay out
    // the rows and fill the stream box. It also writes a port, so the default port has to be set
    // after it.
    cbxDevicePro->setCurrentIndex(0);
    OnComboxChanged(0);
    ResetForNext();

    ZODUD::Customization custom;
    m_EdtDevUserName->setText(kDefaultUser);
    m_EdtDevPort->setText(QString::number(custom.GetDefaultPort()));
    m_EdtDevPwd->SetShowPwdBtn(custom.GetShowEditEyePwd() != 0);
    // Only a site default from the configuration; there is no built-in device password.
    m_EdtDevPwd->setText(custom.GetDefaultPassword());

    // Offers the event servers the server knows, each with its ID as item data, which FillFromForm
    // stores in the device. Without a server connection the box stays empty, and FillFromForm then
    // leaves the device's event server alone.
    cbxEventServer->clear();
    if (JXCServer* server = GetServer()) {
        RefPtr<IVMSList> devices(IVMSList::CreateObject());
        JXCBatchGetDev(server, devices.get());
        for (int i = 0; i < devices->GetCount(); ++i) {
            auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
            if (device && device->GetType() == VMS_DEV_EVENT_SERVER)
                cbxEventServer->addItem(device->GetName(), device->GetID());
        }
    }

    // Without a record there is nothing more to adapt: OnComboxChanged(0) has already laid out the
    // rows for a new device.
    if (!data)
        return;
    if (auto* device = dynamic_cast<IVMSDataDEV*>(data); device && IsSuiteServer(device->GetType())) {
        SetRow(lblDevUser, m_EdtDevUserName, false);
        SetRow(lblDevPwd, m_EdtDevPwd, false);
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        UpdatePortMappingRows(false, false, false, false);
    } else {
        SetRow(lblDevUser, m_EdtDevUserName, true);
        SetRow(lblDevPwd, m_EdtDevPwd, true);
        if (m_mode != ADD_MODE_EDIT_CLOUD_ID) {
            SetRow(lblStreamPro, cbxStreamPro, true);
            SetRow(lblEventServer, cbxEventServer, true);
            UpdatePortMappingRows(true, true, true, true);
        }
    }
    // Comes last because the branches above show rows again that the re-login form must hide.
    ApplyReloginLayout(reloginForm);
}

// Clears what differs from device to device and keeps port, account, protocol and TLS, so that
// several similar devices can be entered one after another.
void AddDeviceByIP::ResetForNext()
{
    m_EdtDevAddress->clear();
    m_EdtDevName->clear();
    m_ChkAddOffline->setChecked(false);
    m_ChkSyncGroup->setChecked(true);
    // Has to run before the rows go: their name cells hold the only link to the channel
    // references, and dropping the rows releases nothing.
    ReleaseRtspRecords();
    tableWidgetRtspChn->setRowCount(0);
}

int AddDeviceByIP::NextDevice()
{
    ResetForNext();
    return 0;
}

// The three flags say which mapped ports suit the protocol; the check box decides whether they
// show at all. With (true, true, true, false) and the box unchecked, the box alone is visible;
// checking it brings up HTTP and HTTPS, but not RTSP.
void AddDeviceByIP::UpdatePortMappingRows(bool showMapping, bool http, bool https, bool rtsp)
{
    const bool mapped = m_ChxPortMapping->isChecked();
    SetRow(lblPortMapping, m_ChxPortMapping, showMapping);
    SetRow(lblHttpPort, m_EdtHttpPort, http && mapped);
    SetRow(lblHttpsPort, m_EdtHttpsPort, https && mapped);
    SetRow(lblRtspPort, m_EdtRtspPort, rtsp && mapped);
}

// Chooses by the row index of the protocol box: row 0 shows the HTTP and HTTPS ports, row 1 the
// RTSP port. For another row, switching the mapping on leaves the rows as they are.
void AddDeviceByIP::PortMappingChecked(bool on)
{
    const int index = cbxDevicePro->currentIndex();
    if (!on)
        UpdatePortMappingRows(true, false, false, false);
    else if (index == 0)
        UpdatePortMappingRows(true, true, true, false);
    else if (index == 1)
        UpdatePortMappingRows(true, false, false, true);
}

// Each change of the box overwrites the port, including one typed by the operator. Code that sets
// the box from a stored record therefore has to put the stored port back afterwards, as
// LoadForEdit does.
void AddDeviceByIP::OnSSLChecked(bool on)
{
    m_EdtDevPort->setText(on ? kPortTls : QString::number(DefaultPort()));
    lblDevPort->setText(on ? tr("K9686_SDKService") : tr("K0405_PortNum"));
}

// Lays out the form for the protocol in the given row. It runs when the operator picks one and is
// called directly by Init. The stream box is emptied first, since its entries belong to the
// previous protocol.
void AddDeviceByIP::OnComboxChanged(int index)
{
    const int protocol = cbxDevicePro->itemData(index).toInt();
    cbxStreamPro->clear();
    // RTSP takes its streams from the channel table, so the panel replaces the stream, event
    // server, TLS and port mapping rows. The port field keeps the value it had.
    if (index == kProtocolRtsp - 1) {
        widgetRtsp->show();
        emit showRtsp(true);
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        SetRow(lblssl, m_ChkSSL, false);
        UpdatePortMappingRows(false, false, false, false);
        return;
    }
    widgetRtsp->hide();
    emit showRtsp(false);
    if (index == kProtocolOnvif - 1) {
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        SetRow(lblssl, m_ChkSSL, false);
        m_EdtDevPort->setText(kPortOnvif);
        UpdatePortMappingRows(true, false, false, true);
        return;
    }
    if (index == kProtocolPrivate - 1) {
        m_EdtDevPort->setText(kPortPrivate);
        if (m_showTls)
            SetRow(lblssl, m_ChkSSL, true);
        // The TLS box may have been checked earlier, before another protocol hid it. Its state
        // still counts, so 8443 replaces the port just written and the label changes with it.
        if (m_ChkSSL->isChecked()) {
            m_EdtDevPort->setText(kPortTls);
            lblDevPort->setText(tr("K9686_SDKService"));
        } else {
            lblDevPort->setText(tr("K0405_PortNum"));
        }
    }
    // When a device is edited by its cloud ID, the stream, event server and port mapping rows stay
    // hidden whatever the protocol.
    bool rows = true;
    if (m_mode == ADD_MODE_EDIT_CLOUD_ID)
        rows = false;
    SetRow(lblStreamPro, cbxStreamPro, rows);
    SetRow(lblEventServer, cbxEventServer, rows);
    UpdatePortMappingRows(rows, rows, rows, false);
    // The stream choices are looked up by protocol id, not by row. A protocol without an entry
    // leaves the box empty and disabled.
    const auto streams = StreamProtocolTable().find(protocol);
    if (streams == StreamProtocolTable().end()) {
        cbxStreamPro->setEnabled(false);
    } else {
        for (const auto& stream : streams->second)
            cbxStreamPro->addItem(stream.second, stream.first);
    }
    update();
    ApplyReloginLayout(m_reloginForm);
}

// Lays out the form for a device type picked by the operator. Record and event servers have their
// own ports, 8431 and 8432, and no choice of protocol; the other types go back to the default port
// or the TLS port and to the rows of the selected protocol.
void AddDeviceByIP::OnDevTypeComboxChanged(int index)
{
    const int type = cbxDeviceType->itemData(index).toInt();
    if (IsSuiteServer(type)) {
        m_EdtDevPort->setText(type == VMS_DEV_RECORD_SERVER ? kPortRecordServer : kPortEventServer);
        cbxDevicePro->setEnabled(false);
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        SetRow(lblSyncGroup, m_ChkSyncGroup, false);
        // a record server checks the log-in of its requests as a device does: it needs its user and password
        const bool login = type == VMS_DEV_RECORD_SERVER;
        SetRow(lblDevUser, m_EdtDevUserName, login);
        SetRow(lblDevPwd, m_EdtDevPwd, login);
        SetRow(lblssl, m_ChkSSL, false);
        // Hiding the box is not enough: CollectNewDevices and FillDeviceForUpdate read its state
        // even when it is not visible.
        m_ChkSyncGroup->setChecked(false);
        UpdatePortMappingRows(false, false, false, false);
    } else {
        const bool tls = !m_ChkSSL->isHidden() && m_ChkSSL->isChecked();
        m_EdtDevPort->setText(tls ? kPortTls : QString::number(DefaultPort()));
        lblDevPort->setText(tls ? tr("K9686_SDKService") : tr("K0405_PortNum"));
        cbxDevicePro->setEnabled(true);
        SetRow(lblStreamPro, cbxStreamPro, true);
        SetRow(lblEventServer, cbxEventServer, true);
        SetRow(lblSyncGroup, m_ChkSyncGroup, true);
        SetRow(lblDevUser, m_EdtDevUserName, true);
        SetRow(lblDevPwd, m_EdtDevPwd, true);
        m_ChkSyncGroup->setChecked(true);
        if (m_showTls)
            SetRow(lblssl, m_ChkSSL, true);
        const int protocolIndex = cbxDevicePro->currentIndex();
        const bool privateProtocol = protocolIndex == kProtocolPrivate - 1;
        // Overrides the two rows shown a few lines above: the stream and event server choices
        // remain for the private protocol and disappear for the others.
        SetRow(lblStreamPro, cbxStreamPro, privateProtocol);
        SetRow(lblEventServer, cbxEventServer, privateProtocol);
        if (privateProtocol)
            UpdatePortMappingRows(true, true, true, false);
        else if (protocolIndex == kProtocolOnvif - 1)
            UpdatePortMappingRows(true, false, false, true);
        else
            UpdatePortMappingRows(false, false, false, false);
    }
    ApplyReloginLayout(m_reloginForm);
}

// Cuts the form down for logging in again when the flag is 1 and does nothing for other values. It
// only hides, disables and clears, so it has to be the last step of any method that shows rows or
// fills the password; the callers end with it for that reason.
void AddDeviceByIP::ApplyReloginLayout(int flag)
{
    if (flag != 1)
        return;
    SetRow(lbldevtype, cbxDeviceType, false);
    SetRow(lblDevName, m_EdtDevName, false);
    SetRow(lblDevPort, m_EdtDevPort, false);
    SetRow(lblDevPro, cbxDevicePro, false);
    SetRow(lblStreamPro, cbxStreamPro, false);
    SetRow(lblEventServer, cbxEventServer, false);
    SetRow(lblSyncGroup, m_ChkSyncGroup, false);
    SetRow(lblPortMapping, m_ChxPortMapping, false);
    SetRow(lblHttpPort, m_EdtHttpPort, false);
    SetRow(lblHttpsPort, m_EdtHttpsPort, false);
    SetRow(lblRtspPort, m_EdtRtspPort, false);
    m_EdtDevAddress->setEnabled(false);
    m_EdtDevPwd->clear();
}

// An unknown code leaves the selection as it was. Since setCurrentIndex does not emit activated,
// OnDevTypeComboxChanged does not run, and the port and the rows are not touched.
void AddDeviceByIP::SelectDeviceType(int typeCode)
{
    const int index = cbxDeviceType->findData(typeCode);
    if (index >= 0)
        cbxDeviceType->setCurrentIndex(index);
}

// Selects the protocol of a stored device by its name and arranges the rows to match. It does this
// itself because selecting a row in code does not run OnComboxChanged, which would also overwrite
// the port.
void AddDeviceByIP::ApplyDeviceProtocol(IVMSDataDEV* device)
{
    if (!device)
        return;
    QString protocol = device->GetProtocal();
    QString stream = device->GetProtocalVS();
    // FillFromForm stores the private protocol as "tovi", whatever name the protocol box shows for
    // it. Here the stored text is turned back into the configured name so that the search below
    // can find it.
    if (protocol.compare(kProtocolTovi, Qt::CaseInsensitive) == 0) {
        protocol = ZODUD::Customization().GetProtocol();
        stream = protocol;
        if (m_showTls)
            SetRow(lblssl, m_ChkSSL, true);
    } else {
        SetRow(lblssl, m_ChkSSL, false);
    }
    int index = 0;
    for (const auto& entry : ProtocolNameTable()) {
        if (entry.second.second.compare(protocol, Qt::CaseInsensitive) == 0)
            break;
        ++index;
    }
    // The index counts table entries, while the box may hold fewer. If the match is entry 2 and
    // the box has just two rows, the selection becomes -1, yet the index stays 2 and still decides
    // the rows below.
    cbxDevicePro->setCurrentIndex(index < cbxDevicePro->count() ? index : -1);
    // The stream box may be empty or filled for another protocol. Its first entry takes the stored
    // stream name, so the device's own value is displayed without rebuilding the list.
    if (cbxStreamPro->count() == 0)
        cbxStreamPro->addItem(stream);
    else
        cbxStreamPro->setItemText(0, stream);
    if (index == 1 || index == 2) {
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        if (index == 1)
            UpdatePortMappingRows(true, false, false, true);
        else
            UpdatePortMappingRows(false, false, false, false);
    } else if (m_mode != ADD_MODE_EDIT_CLOUD_ID) {
        SetRow(lblStreamPro, cbxStreamPro, true);
        SetRow(lblEventServer, cbxEventServer, true);
        UpdatePortMappingRows(true, true, true, false);
    }
    // For record and event servers the type outweighs the protocol text: the first protocol is
    // selected and the rows shown above are hidden again.
    if (IsSuiteServer(device->GetType())) {
        cbxDevicePro->setCurrentIndex(0);
        SetRow(lblStreamPro, cbxStreamPro, false);
        SetRow(lblEventServer, cbxEventServer, false);
        SetRow(lblssl, m_ChkSSL, false);
        UpdatePortMappingRows(false, false, false, false);
    }
    if (m_mode == ADD_MODE_CLOUD_ID || m_mode == ADD_MODE_EDIT_CLOUD_ID)
        SetRow(lblssl, m_ChkSSL, false);
    ApplyReloginLayout(m_reloginForm);
}

// Copies the stored record into the fields; a null or different kind of record leaves the form
// alone. Init has to come first, because it fills the type, protocol and event server boxes
// searched here and would overwrite the texts.
void AddDeviceByIP::LoadForEdit()
{
    auto* device = dynamic_cast<IVMSDataDEV*>(m_data);
    if (!device)
        return;
    if (m_mode == ADD_MODE_EDIT || m_mode == ADD_MODE_EDIT_CLOUD_ID || m_mode == ADD_MODE_EDIT_EVENT_SERVER) {
        SelectDeviceType(device->GetType());
        cbxDeviceType->setEnabled(false);
        cbxDevicePro->setEnabled(false);
        cbxStreamPro->setEnabled(false);
        cbxEventServer->setEnabled(false);
        SetRow(lblSyncGroup, m_ChkSyncGroup, false);
    }
    if (m_mode == ADD_MODE_EDIT_CLOUD_ID) {
        // From 20000 upwards user and password can be edited; below that the password row is
        // hidden and the user is disabled. FillDeviceForUpdate uses the same limit to decide
        // whether to store them, so the two must change together.
        const bool account = device->GetCloud() >= 20000;
        SetRow(lblDevPwd, m_EdtDevPwd, account);
        lblDevUser->setEnabled(account);
        m_EdtDevUserName->setEnabled(account);
        // Locks both fields again even when the limit above has just opened them.
        if (device->IsOnline() && device->GetConnMode() == 1) {
            m_EdtDevPwd->setEnabled(false);
            m_EdtDevUserName->setEnabled(false);
        }
    }
    if (m_mode == ADD_MODE_EDIT_EVENT_SERVER) {
        SetRow(lblAddOffline, m_ChkAddOffline, false);
        SetRow(lblSyncGroup, m_ChkSyncGroup, false);
    }
    ApplyDeviceProtocol(device);
    m_EdtDevName->setText(device->GetName());
    m_EdtDevPort->setText(QString::number(device->GetIPPort()));
    m_EdtDevUserName->setText(device->GetUser());
    // In address mode 5 the address field shows the cloud ID and cannot be changed. The password
    // field prefers the verification code and falls back to the password when there is none.
    if (device->GetAddressMode() == 5) {
        m_EdtDevAddress->setText(device->GetCloudID());
        m_EdtDevAddress->setEnabled(false);
        m_EdtDevPwd->setText(device->GetVerifiCodeValue().isEmpty() ? device->GetPwd()
                                                                    : device->GetVerifiCodeValue());
    } else {
        m_EdtDevAddress->setText(device->GetAddress());
        m_EdtDevPwd->setText(device->GetPwd());
        // Setting the boxes runs their slots, which rewrite the port: the stored port is put back after.
        m_ChxPortMapping->setChecked(device->IsPortMapping());
        m_EdtHttpPort->setText(QString::number(device->GetPortMapHttp()));
        m_EdtHttpsPort->setText(QString::number(device->GetPortMapHttps()));
        m_EdtRtspPort->setText(QString::number(device->GetPortMapRtsp()));
        m_ChkSSL->setChecked(device->IsTls());
        m_EdtDevPort->setText(QString::number(device->GetIPPort()));
    }
    if (m_mode == ADD_MODE_EDIT &&
        device->GetProtocal().compare(kProtocolRtspText, Qt::CaseInsensitive) == 0) {
        LoadRtspChannels();
        widgetRtsp->show();
    } else {
        widgetRtsp->hide();
    }
    if (m_mode == ADD_MODE_EDIT) {
        // If the stored event server is no longer in the list, findData gives -1 and nothing is
        // selected. FillFromForm then skips the event server, so the value copied from the stored
        // record survives the edit.
        const int index = cbxEventServer->findData(device->GetEventSVR());
        cbxEventServer->setCurrentIndex(index);
    }
    // Needed again although ApplyDeviceProtocol ended with it: the password has been filled since
    // then, and a re-login has to start with an empty one.
    ApplyReloginLayout(m_reloginForm);
}

// Shows the translated message beside the field and hands the code back, so a check can report and
// leave in one return statement.
int AddDeviceByIP::Fail(QWidget* field, const char* key, int code)
{
    ZODUD::ToastLabel::pop(field, tr(key), ZODUD::ToastLabel::Right, kToastPointSize,
                           ZODUD::ToastLabel::kDefaultMs);
    return code;
}

// Stops at the first field that fails and returns its code, or 0 when the form can be stored. It
// changes no record, so a caller can let the operator correct the field and try again.
int AddDeviceByIP::CheckFields()
{
    if (NoLineFeeds(m_EdtDevName->text()).trimmed().isEmpty())
        return Fail(m_EdtDevName, "K1001_DevNameEmpty", kAddErrNameEmpty);
    const QString address = NoLineFeeds(m_EdtDevAddress->text()).trimmed();
    if (address.isEmpty())
        return Fail(m_EdtDevAddress, "K1002_DevAddressEmpty", kAddErrAddressEmpty);
    // The address becomes the host of the device's URLs: nothing in it may change where they point.
    QString hostPort;
    // Just the verdict on the address is wanted here. The built text is dropped, and 1 is passed
    // as the port because the port field has its own check below.
    if (!VMSUrlText::HostPort(hostPort, address, 1))
        return Fail(m_EdtDevAddress, "K1011_DevAddressInvalid", kAddErrAddressBad);
    // A hidden user field is not required. isHidden asks for the field's own state; isVisible
    // would also be false while the whole form is not on screen.
    if (!m_EdtDevUserName->isHidden() && m_EdtDevUserName->text().trimmed().isEmpty())
        return Fail(m_EdtDevUserName, "K1003_DevUserEmpty", kAddErrUserEmpty);
    if (PortOf(m_EdtDevPort) == 0)
        return Fail(m_EdtDevPort, "K8697_PortEmpty", kAddErrPortEmpty);
    const int protocol = ProtocolId();
    // This check returns its code without a toast, unlike the other failures here, so a caller
    // that wants a message has to show it.
    if (protocol == kProtocolRtsp && HasIncompleteRtspRow())
        return kAddErrRtspRowEmpty;
    // Demands the same mapped ports that the layout shows: HTTP and HTTPS for the private
    // protocol, RTSP for ONVIF. With mapping off they may stay empty and are stored as 0.
    if (m_ChxPortMapping->isChecked()) {
        if (protocol == kProtocolPrivate) {
            if (PortOf(m_EdtHttpPort) == 0)
                return Fail(m_EdtHttpPort, "K8694_PortMapHttpEmpty", kAddErrMapHttpEmpty);
            if (PortOf(m_EdtHttpsPort) == 0)
                return Fail(m_EdtHttpsPort, "K8695_PortMapHttpsEmpty", kAddErrMapHttpsEmpty);
        } else if (protocol == kProtocolOnvif && PortOf(m_EdtRtspPort) == 0) {
            return Fail(m_EdtRtspPort, "K8696_PortMapRtspEmpty", kAddErrMapRtspEmpty);
        }
    }
    return 0;
}

// The result ends with a slash, and BuildRtspChannels appends the channel's path directly, so
// "ch1" needs no slash of its own. An address that HostPort refuses gives an empty string.
QString AddDeviceByIP::RtspAccessUrl(const QString& address, uint16_t port)
{
    QString hostPort;
    if (!VMSUrlText::HostPort(hostPort, address, port))
        return QString();
    return kProtocolRtspText + QStringLiteral("://") + hostPort + QLatin1Char('/');
}

// Writes the fields into the record without checking them, so CheckFields has to pass first;
// otherwise an unreadable port would be stored as 0. The access URL is built from the address and
// port already set in the record, which fixes the order of those steps.
void AddDeviceByIP::FillFromForm(IVMSDataDEV* device)
{
    const int type = cbxDeviceType->currentData().toInt();
    device->SetType(static_cast<uint16_t>(type));
    device->SetName(NoLineFeeds(m_EdtDevName->text()).trimmed());
    device->SetIPPort(PortOf(m_EdtDevPort));
    device->SetAddress(NoLineFeeds(m_EdtDevAddress->text()).trimmed());
    device->SetUser(m_EdtDevUserName->text().trimmed());
    // Passwords are stored as typed: blanks at the edges can be part of them.
    device->SetPwd(m_EdtDevPwd->text());
    device->SetPortMapping(m_ChxPortMapping->isChecked());
    device->SetPortMapHttp(PortOf(m_EdtHttpPort));
    device->SetPortMapHttps(PortOf(m_EdtHttpsPort));
    device->SetPortMapRtsp(PortOf(m_EdtRtspPort));
    device->SetIsTls(m_ChkSSL->isChecked());
    if (cbxEventServer->count() > 0 && cbxEventServer->currentIndex() >= 0)
        device->SetEventSVR(cbxEventServer->currentData().toUInt());
    // The record server's type decides before the protocol box is looked at. The private protocol
    // is stored under its fixed name, not the configurable one on display; the others are stored
    // as their displayed text in lower case.
    if (type == VMS_DEV_RECORD_SERVER) {
        device->SetProtocal(kProtocolRecordServer);
    } else if (ProtocolId() == kProtocolPrivate) {
        device->SetProtocal(kProtocolTovi);
        device->SetProtocalVS(kProtocolTovi);
    } else {
        device->SetProtocal(cbxDevicePro->currentText().toLower());
        device->SetProtocalVS(cbxStreamPro->currentText().toLower());
    }
    if (ProtocolId() == kProtocolRtsp)
        device->SetAccessUrl(RtspAccessUrl(device->GetAddress(), device->GetIPPort()));
    device->UpdateDeviceURL();
}

// Adds one new device to the array and returns 0. With no array it returns -1, and with a refused
// field the code of CheckFields; in both cases the array is unchanged.
int AddDeviceByIP::CollectNewDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    const int check = CheckFields();
    if (check != 0)
        return check;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    FillFromForm(device.get());
    const int type = device->GetType();
    device->SetGrouped(AddDeviceRules::JoinsGroupWhenAdded(type, m_ChkSyncGroup->isChecked()));
    device->SetGUID(DAVIrovude::GetGUID());
    // Mode 1 makes a later LoadForEdit show the address; mode 5 would make it show the cloud ID
    // instead.
    device->SetAddressMode(1);
    out->Add(device.get());
    return 0;
}

// Fills a separate record for the update and leaves the stored one as it is. It returns -1 without
// a target or a stored device, the code of a refused field, or 0.
int AddDeviceByIP::FillDeviceForUpdate(IVMSDataDEV* device)
{
    auto* stored = dynamic_cast<IVMSDataDEV*>(m_data);
    if (!device || !stored)
        return -1;
    // Starts from a full copy so that values the form does not show are kept. Because it precedes
    // the checks, the target has already been overwritten when one of them fails.
    device->Copy(stored, 1);
    if (NoLineFeeds(m_EdtDevName->text()).trimmed().isEmpty())
        return Fail(m_EdtDevName, "K1001_DevNameEmpty", kAddErrNameEmpty);
    // A cloud device takes the name and, from 20000 upwards, the account. Address, port and
    // protocol stay as copied, and the full field check is skipped.
    if (device->GetCloud() != 0) {
        device->SetName(NoLineFeeds(m_EdtDevName->text()).trimmed());
        if (device->GetCloud() >= 20000) {
            device->SetUser(m_EdtDevUserName->text().trimmed());
            device->SetPwd(m_EdtDevPwd->text());
            // The typed text goes into both places because LoadForEdit prefers the verification
            // code when it is not empty; updating the password alone would bring the old text back
            // on the next edit.
            device->SetVerifiCodeValue(m_EdtDevPwd->text());
        }
        return 0;
    }
    const int check = CheckFields();
    if (check != 0)
        return check;
    // The TLS box is loaded on edit, so what it holds is the operator's choice.
    FillFromForm(device);
    const int type = device->GetType();
    // FillFromForm may have taken an event server from the hidden box; a record or event server is
    // stored without one.
    if (IsSuiteServer(type))
        device->SetEventSVR(0);
    // Servers, speakers and decoders never join a group.
    device->SetGrouped(AddDeviceRules::JoinsGroupWhenEdited(type, m_ChkSyncGroup->isChecked()));
    device->SetOffAdd(m_ChkAddOffline->isChecked());
    device->SetSynced(false);
    return 0;
}

// ---- RTSP channel table ---------------------------------------------------------------------------------

void AddDeviceByIP::InitRtspTable()
{
    tableWidgetRtspChn->setColumnCount(2);
    tableWidgetRtspChn->setHorizontalHeaderLabels({tr("K6791_ChannelName"), QStringLiteral("URL")});
    tableWidgetRtspChn->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableWidgetRtspChn->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableWidgetRtspChn->setColumnWidth(0, kRtspNameWidth);
    tableWidgetRtspChn->setColumnWidth(1, kRtspUrlWidth);
    tableWidgetRtspChn->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(tableWidgetRtspChn, &QTableWidget::cellChanged, this, &AddDeviceByIP::OnRtspCellChanged,
            Qt::UniqueConnection);
}

// Setting the tooltip raises cellChanged once more for the same cell. That second run sets an
// identical text, which the item ignores, so the chain ends there.
void AddDeviceByIP::OnRtspCellChanged(int row, int column)
{
    if (QTableWidgetItem* item = tableWidgetRtspChn->item(row, column))
        item->setToolTip(PlainToolTip(item->text()));
}

void AddDeviceByIP::on_btnAddRtspChn_clicked()
{
    if (tableWidgetRtspChn->rowCount() >= kMaxRtspRows) {
        ZODUD::MessageBox::Warning(this, QString(), tr("K6881_UpperLimit"), QMessageBox::Ok);
        return;
    }
    const int row = tableWidgetRtspChn->rowCount();
    tableWidgetRtspChn->insertRow(row);
    auto* name = new QTableWidgetItem();
    // Zero marks a row with no channel behind it. BuildRtspChannels sorts new rows from stored
    // ones by this value, and deleting such a row leaves nothing to remove on the server.
    name->setData(Qt::UserRole, QVariant::fromValue<quintptr>(0));
    tableWidgetRtspChn->setItem(row, 0, name);
    tableWidgetRtspChn->setItem(row, 1, new QTableWidgetItem());
    tableWidgetRtspChn->setEditTriggers(QAbstractItemView::DoubleClicked);
}

void AddDeviceByIP::on_btnDeleteRtspChn_clicked()
{
    // The row number advances just for rows that stay. After a removal the next row slides into
    // the same place: with rows 0 and 1 selected, removing row 0 puts the old row 1 there, and the
    // next pass tests it.
    int row = 0;
    while (row < tableWidgetRtspChn->rowCount()) {
        QTableWidgetItem* name = tableWidgetRtspChn->item(row, 0);
        if (!name || !name->isSelected()) {
            ++row;
            continue;
        }
        // A stored channel is deleted on the server only when the edit is confirmed.
        if (IVMSDataCHN* stored = StoredChannel(name))
            m_removedChannels.push_back(RefPtr<IVMSDataCHN>(stored));
        // The cell held the pointer as a plain number, so deleting it releases nothing. The row's
        // reference has gone to m_removedChannels, which is why there is no Release here.
        tableWidgetRtspChn->removeRow(row);
    }
}

// Deletes the collected channels on the server. One failure does not stop the rest; without a
// server each of them counts as failed. The operator gets a single notice however many fail, and
// an empty list returns 0.
int AddDeviceByIP::ApplyRtspDeletions()
{
    JXCServer* server = GetServer();
    int result = 0;
    std::vector<RefPtr<IVMSDataCHN>> failed;
    for (RefPtr<IVMSDataCHN>& channel : m_removedChannels) {
        if (!server || JXCDeleteChn(server, channel->GetID()) <= 0) {
            failed.push_back(channel);
            result = JXC_ERR_MODIFY_CHN_FAILED;
        }
    }
    // Keeps the failed channels for another attempt and lets go of the deleted ones, so a repeated
    // call does not delete the same channel twice.
    m_removedChannels.swap(failed);
    if (result != 0)
        ZODUD::NotifierManager::instance().notify(tr("K2356_Fail"), tr("K0515_DeleteFail"), 1,
                                                  QStringLiteral("#"));
    return result;
}

void AddDeviceByIP::on_btnUpRtspChn_clicked()
{
    QTableWidget* table = tableWidgetRtspChn;
    const int rows = table->rowCount();
    // A selected top row blocks the whole move; otherwise the selected rows below would close up
    // against it and change their spacing.
    if (rows <= 1 || !table->item(0, 0) || table->item(0, 0)->isSelected())
        return;
    // Goes from top to bottom so that a selected block keeps its order. With A, B, C and the last
    // two selected, B changes places with A, then C with A, giving B, C, A.
    for (int i = 1; i < rows; ++i) {
        QTableWidgetItem* current = table->item(i, 0);
        QTableWidgetItem* above = table->item(i - 1, 0);
        if (!current || !above || !current->isSelected())
            continue;
        // Selection belongs to the position in the table, not to the moved cell, so it is read
        // before the swap and then set for both rows.
        const bool aboveSelected = above->isSelected();
        SwapRtspRows(table, i, i - 1);
        SetRtspRowSelected(table, i - 1, true);
        SetRtspRowSelected(table, i, aboveSelected);
    }
}

void AddDeviceByIP::on_btnDownRtspChn_clicked()
{
    QTableWidget* table = tableWidgetRtspChn;
    const int rows = table->rowCount();
    if (rows <= 1 || !table->item(rows - 1, 0) || table->item(rows - 1, 0)->isSelected())
        return;
    // Mirrors the upward move and therefore runs from the bottom. With A, B, C and the first two
    // selected, B passes C, then A passes C, giving C, A, B.
    for (int i = rows - 2; i >= 0; --i) {
        QTableWidgetItem* current = table->item(i, 0);
        QTableWidgetItem* below = table->item(i + 1, 0);
        if (!current || !below || !current->isSelected())
            continue;
        const bool belowSelected = below->isSelected();
        SwapRtspRows(table, i, i + 1);
        SetRtspRowSelected(table, i + 1, true);
        SetRtspRowSelected(table, i, belowSelected);
    }
}

void AddDeviceByIP::SwapRtspRows(QTableWidget* table, int a, int b)
{
    // Moving cells would otherwise raise cellChanged for each of them, though their texts and
    // tooltips stay the same.
    const QSignalBlocker blocker(table);
    for (int column = 0; column < table->columnCount(); ++column) {
        // Both cells are taken out before either is put back, because setItem deletes the cell it
        // replaces. The channel pointer travels inside the name cell, so no reference count
        // changes.
        QTableWidgetItem* first = table->takeItem(a, column);
        QTableWidgetItem* second = table->takeItem(b, column);
        if (second)
            table->setItem(a, column, second);
        if (first)
            table->setItem(b, column, first);
    }
}

void AddDeviceByIP::SetRtspRowSelected(QTableWidget* table, int row, bool selected)
{
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item)
            break;
        item->setSelected(selected);
    }
}

// A row needs both a name and a path. The text is not trimmed, so a blank counts as filled. An
// empty table is not incomplete, and an RTSP device without channels passes.
bool AddDeviceByIP::HasIncompleteRtspRow() const
{
    for (int row = 0; row < tableWidgetRtspChn->rowCount(); ++row) {
        const QTableWidgetItem* name = tableWidgetRtspChn->item(row, 0);
        const QTableWidgetItem* path = tableWidgetRtspChn->item(row, 1);
        if (!name || !path || name->text().isEmpty() || path->text().isEmpty())
            return true;
    }
    return false;
}

// Turns table rows into channel records: the rows without a stored channel when newRows is true,
// the stored ones that have changed when it is false. The device must already have its ID and
// access URL, since both are copied into the results.
void AddDeviceByIP::BuildRtspChannels(IVMSList* out, IVMSDataDEV* device, bool newRows)
{
    if (!out || !device)
        return;
    for (int row = 0; row < tableWidgetRtspChn->rowCount(); ++row) {
        const QTableWidgetItem* name = tableWidgetRtspChn->item(row, 0);
        const QTableWidgetItem* path = tableWidgetRtspChn->item(row, 1);
        IVMSDataCHN* stored = StoredChannel(name);
        if (newRows == (stored != nullptr))
            continue;
        RefPtr<IVMSDataCHN> channel(dynamic_cast<IVMSDataCHN*>(VMSCreateObject(VMS_OBJ_CHN)));
        if (!channel)
            break;
        IVMSDataCHN::tag_DATACHN& data = channel->GetData();
        if (stored) {
            // Works on a copy so that the stored channel stays as loaded and can be compared with
            // the result at the end.
            channel->Copy(stored, 1);
        } else {
            data.version = 1;
            data.deviceId = device->GetID();
            data.status = VMS_CHN_ONLINE;
        }
        // The number is the place in the whole table counted from 1, skipped rows included: the
        // third row gets 3. Moving a stored row therefore changes its record, and the new order is
        // passed on.
        data.chnIndex = static_cast<uint32_t>(row + 1);
        channel->SetChnName(name ? name->text() : QString());
        // The access URL ends with a slash and the cell holds the path without one. The same URL
        // serves each stream, so reading stream 0 is enough when loading.
        const QString url = device->GetAccessUrl() + (path ? path->text() : QString());
        for (int stream = 0; stream < IVMSDataCHN::kStreamCount; ++stream)
            data.streamUrl[stream] = url;
        // New rows are always added; a stored channel is left out when nothing differs, which
        // spares a needless update.
        if (!stored || !channel->Equals(stored))
            out->Add(channel.get(), false, false);
    }
}

// Fills the table with the device's channels from the server. If the request fails or gives none,
// the table is left as it was.
void AddDeviceByIP::LoadRtspChannels()
{
    auto* device = dynamic_cast<IVMSDataDEV*>(m_data);
    JXCServer* server = GetServer();
    if (!device || !server)
        return;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    if (JXCGetVideoChnList(server, device->GetID(), list.get()) <= 0 || list->GetCount() == 0)
        return;
    std::vector<IVMSDataCHN*> channels;
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* channel = dynamic_cast<IVMSDataCHN*>(list->At(i)))
            channels.push_back(channel);
    // Restores the order BuildRtspChannels numbered the rows in. Channels with equal numbers keep
    // the order the server sent them in.
    std::stable_sort(channels.begin(), channels.end(), [](const IVMSDataCHN* a, const IVMSDataCHN* b) {
        return a->GetChnIndex() < b->GetChnIndex();
    });
    // Gives back the references of the rows about to go, and also forgets deletions not yet
    // applied, so the table starts from the server's state.
    ReleaseRtspRecords();
    tableWidgetRtspChn->setRowCount(0);
    // Stops OnRtspCellChanged from running for each inserted cell, which is why the tooltips are
    // set by hand below.
    const QSignalBlocker blocker(tableWidgetRtspChn);
    for (IVMSDataCHN* channel : channels) {
        const int row = tableWidgetRtspChn->rowCount();
        tableWidgetRtspChn->insertRow(row);
        auto* name = new QTableWidgetItem(channel->GetChnName());
        name->setToolTip(PlainToolTip(channel->GetChnName()));
        // The list is released when this method ends, but the cell keeps the pointer. This
        // reference keeps the channel alive until ReleaseRtspRecords, or until deleting the row
        // passes it on.
        channel->AddRef();
        name->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(channel)));
        // Drops the leading slash, since the access URL already ends with one: "/ch1/main" is
        // shown as "ch1/main". An empty path stays empty.
        const QString path = QString::fromUtf8(CJXUrl(channel->GetStreamURL(0)).GetPath()).mid(1);
        auto* url = new QTableWidgetItem(path);
        url->setToolTip(PlainToolTip(path));
        tableWidgetRtspChn->setItem(row, 0, name);
        tableWidgetRtspChn->setItem(row, 1, url);
    }
}

// Gives back the references held by the rows and those waiting for deletion. The rows themselves
// stay and would count as new ones, so callers that go on using the form empty the table next.
void AddDeviceByIP::ReleaseRtspRecords()
{
    for (int row = 0; row < tableWidgetRtspChn->rowCount(); ++row) {
        QTableWidgetItem* name = tableWidgetRtspChn->item(row, 0);
        if (IVMSDataCHN* stored = StoredChannel(name)) {
            // Clearing the cell makes a second call harmless: the destructor runs this again after
            // ResetForNext and must not release the same channel twice.
            name->setData(Qt::UserRole, QVariant::fromValue<quintptr>(0));
            stored->Release();
        }
    }
    m_removedChannels.clear();
}
