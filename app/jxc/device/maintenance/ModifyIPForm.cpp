/*
 * Shows a device's network settings and changes them in one of two ways, chosen by the record that
 * was set last. A device record is read and written through an opened handle on a worker, and the
 * server's record is updated afterwards. A search record fills the form directly, and the change
 * goes out as one UDP packet whose reply is polled on a timer. OnModifyNetParam checks the mask
 * and gateway before either way starts, and Finish closes the dialog on success or shows the code.
 * The record must be set before OnDelayLoading runs.
 */
#include "device/maintenance/ModifyIPForm.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/IPEditWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QtEndian>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace {
constexpr int kWidth = 385;
constexpr int kHeight = 408;
constexpr int kAddressHeight = 31;
constexpr int kPasswordHeight = 30;
constexpr int kVerticalSpacing = 9;
constexpr int kColumns = 4;
constexpr int kLastOctetMask = 0xFF;
constexpr int kLevelSuccess = 0;
constexpr int kLevelFailure = 1;
// The form's own codes. A device may answer with the same numbers, so ModifyByLogin reports these
// in a separate value.
constexpr int kErrNoDevice = -1;
constexpr int kErrFetch = -2;
constexpr uint32_t kDeviceType = 257;
constexpr int kKeyAddress = 2;
const QString kNoticeExtra = QStringLiteral("#");

// Four decimal numbers separated by dots as one 32-bit value, first number highest.
std::optional<uint32_t> ParseAddress(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    // Empty parts survive the split, so a text with two dots in a row may still have four parts;
    // the number check below then refuses it.
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t value = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        if (!ok || number > 255)
            return std::nullopt;
        value = (value << 8) | number;
    }
    return value;
}

QByteArray Latin1(const QString& text)
{
    return text.toLatin1();
}
} // namespace

// One override shared by all forms. While it is empty, InitSocket takes the endpoints from the
// settings.
std::optional<NetModifyPacket::Endpoints> ModifyIPForm::s_endpoints;

ModifyIPForm::ModifyIPForm(QWidget* parent) : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("modifyip"));
    SetDefaultButton(NoButton);
    BuildForm();
    SetTitle(tr("K0403_IPAddress"));
    connect(m_btnCancel, &QPushButton::clicked, this, &ModifyIPForm::reject);
    connect(m_btnConfirm, &QPushButton::clicked, this, &ModifyIPForm::OnModifyNetParam);
    // "clicked" comes from the user only, not from setChecked, so the code that loads the form
    // calls OnToggleDHCP itself.
    connect(m_chkDHCP, &QCheckBox::clicked, this, &ModifyIPForm::OnToggleDHCP);
    connect(m_btnLoginDevice, &QPushButton::clicked, this, &ModifyIPForm::OnLoginDevice);
    resize(kWidth, kHeight);
}

// The form holds one reference on each record it was given and gives both back here.
ModifyIPForm::~ModifyIPForm()
{
    CloseSocket();
    if (m_device)
        m_device->Release();
    if (m_searchDevice)
        m_searchDevice->Release();
}

// Rows 0 to 7 hold the fields, row 8 is empty and row 9 has the buttons. The address fields start
// disabled or enabled only once a load has called OnToggleDHCP.
void ModifyIPForm::BuildForm()
{
    auto* main = new QWidget(this);
    main->setWindowTitle(QCoreApplication::translate("modifyip", "Dialog"));
    auto* grid = new QGridLayout(main);
    grid->setVerticalSpacing(kVerticalSpacing);
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    auto label = [&](const char* name, const QString& text, int row) {
        auto* widget = new QLabel(text, main);
        widget->setObjectName(QLatin1String(name));
        grid->addWidget(widget, row, 0);
        return widget;
    };
    auto address = [&](const char* name, int row) {
        auto* widget = new ZODUD::IPEditWidget(main);
        widget->setObjectName(QLatin1String(name));
        widget->setMaximumHeight(kAddressHeight);
        grid->addWidget(widget, row, 1, 1, 3);
        return widget;
    };

    label("label", tr("K0485_AdminPwd"), 0);
    m_edtAdminPwd = new QLineEdit(main);
    m_edtAdminPwd->setObjectName(QStringLiteral("edtAdminPwd"));
    m_edtAdminPwd->setEchoMode(QLineEdit::Password);
    m_edtAdminPwd->setMaximumHeight(kPasswordHeight);
    grid->addWidget(m_edtAdminPwd, 0, 1, 1, 2);
    m_btnLoginDevice = new QPushButton(tr("K0414_Refresh"), main);
    m_btnLoginDevice->setObjectName(QStringLiteral("btnLoginDevice"));
    grid->addWidget(m_btnLoginDevice, 0, 3);

    m_label_8 = label("label_8", tr("K0481_DHCP"), 1);
    m_chkDHCP = new QCheckBox(main);
    m_chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
    m_chkDHCP->setTristate(false);
    grid->addWidget(m_chkDHCP, 1, 1);

    label("label_2", tr("K0403_IPAddress"), 2);
    m_edtIPAddr = address("edtIPAddr", 2);
    label("label_3", tr("K0448_MacAddr"), 3);
    m_edtMacAddr = new QLineEdit(main);
    m_edtMacAddr->setObjectName(QStringLiteral("edtMacAddr"));
    // The MAC address is shown for information and identifies the device in the search request; it
    // is not a setting to change.
    m_edtMacAddr->setReadOnly(true);
    m_edtMacAddr->setEnabled(false);
    m_edtMacAddr->setMaximumHeight(kAddressHeight);
    grid->addWidget(m_edtMacAddr, 3, 1, 1, 3);
    label("label_4", tr("K0480_SubnetMask"), 4);
    m_edtSubnetMask = address("edtSubnetMask", 4);
    label("label_5", tr("K0484_Gateway"), 5);
    m_edtGateway = address("edtGateway", 5);
    label("label_6", tr("K0482_PrimaryDNS"), 6);
    m_edtPrimaryDNS = address("edtPrimaryDNS", 6);
    label("label_7", tr("K0483_SecondaryDNS"), 7);
    m_edtSecondaryDNS = address("edtSecondaryDNS", 7);
    // The empty row takes the spare height and keeps the buttons at the bottom.
    grid->setRowStretch(8, 1);

    m_btnConfirm = new QPushButton(tr("K0420_Confirm"), main);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new QPushButton(tr("K0010_Cancel"), main);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    grid->addWidget(m_btnConfirm, 9, 2);
    grid->addWidget(m_btnCancel, 9, 3);
    SetMainWidget(main);
}

void ModifyIPForm::SetEndpoints(const NetModifyPacket::Endpoints& endpoints)
{
    s_endpoints = endpoints;
}

void ModifyIPForm::ResetEndpoints()
{
    s_endpoints.reset();
}

// Also switches the form to device mode. A null record changes neither the record nor the mode.
void ModifyIPForm::SetDevice(IVMSDataDEV* device)
{
    if (!device)
        return;
    if (m_device)
        m_device->Release();
    m_device = static_cast<IVMSDataDEV*>(device->Duplicate());
    m_mode = ModeDevice;
}

// The counterpart of SetDevice: it selects the change by packet. If both are called, the later one
// decides the mode.
void ModifyIPForm::SetSearchDevice(IVMSDataDEVSrh* device)
{
    if (!device)
        return;
    if (m_searchDevice)
        m_searchDevice->Release();
    m_searchDevice = static_cast<IVMSDataDEVSrh*>(device->Duplicate());
    m_mode = ModeSearch;
}

// Fills the form, at opening and again from OnLoginDevice. Device mode only starts the read here;
// the fields are filled when OnGetNetCfgReturn gets the code.
void ModifyIPForm::OnDelayLoading()
{
    if (m_mode == ModeDevice) {
        m_edtAdminPwd->setEnabled(false);
        // the device is asked on a copy of its record; the answer comes to the slot the read is known by
        const RefPtr<IVMSDataDEV> device(m_device ? static_cast<IVMSDataDEV*>(m_device->Clone()) : nullptr);
        struct NetRead
        {
            // Stays at this value when there was no record to copy, so the return handler can tell
            // a missing device from a failed read.
            int code = kErrNoDevice;
            std::shared_ptr<CJXNetCfg> config;
        };
        ZODUD::BusyLoading::Run<NetRead>(
            this,
            [device]() {
                NetRead read;
                // The worker fills a configuration of its own and never touches m_netCfg, which
                // belongs to the form.
                read.config = std::make_shared<CJXNetCfg>();
                if (device)
                    read.code = OnGetNetCfg(device.get(), read.config.get());
                return read;
            },
            [this](NetRead read) {
                // Must be copied before the call below, which reads the fields from m_netCfg.
                m_netCfg = *read.config;
                OnGetNetCfgReturn(read.code);
            });
    } else {
        LoadSearchDevice();
    }
    ZODUD::FrameLessDialog::OnDelayLoading();
}

// Runs on the worker, so it uses its arguments and no widgets. The handle is closed before the
// result is judged, which covers success and failure alike.
int ModifyIPForm::OnGetNetCfg(IVMSDataDEV* device, CJXNetCfg* config)
{
    JXDEVICE handle = device->Open(nullptr, nullptr);
    if (!handle)
        return kErrFetch;
    const int result = JXDeviceIoControl(handle, JXDEV_IO_GET_NETCFG, nullptr, config, kIoTimeoutMs);
    device->Close(handle);
    // A successful answer without a single adapter leaves nothing to show and counts as a failed
    // read.
    if (result != 0 || config->GetNetAdapterCfgList().GetCount() == 0)
        return kErrFetch;
    return 0;
}

void ModifyIPForm::OnGetNetCfgReturn(int code)
{
    if (code == kErrNoDevice) {
        NotifyFailure(tr("K0492_NetCfgBadDevice"));
        return;
    }
    if (code != 0) {
        NotifyFailure(tr("K0491_NetCfgFetchFail"));
        return;
    }
    const CJXNetAdapterCfg* adapter = m_netCfg.GetDefaultAdapter();
    if (!adapter) {
        // An entry missing before the default adapter is a failed read; a list that ends before it is not.
        if (m_netCfg.GetDefaultEth() < m_netCfg.GetNetAdapterCfgList().GetCount())
            NotifyFailure(tr("K0491_NetCfgFetchFail"));
        return;
    }
    // Code 0 is only possible when a record was there to copy, so m_device is set at this point.
    m_edtAdminPwd->setText(m_device->GetPwd());
    m_edtIPAddr->setText(QString::fromLatin1(adapter->GetHostIP()));
    m_edtPrimaryDNS->setText(QString::fromLatin1(m_netCfg.GetPrimaryDNS()));
    m_edtSecondaryDNS->setText(QString::fromLatin1(m_netCfg.GetSecondaryDNS()));
    m_edtGateway->setText(QString::fromLatin1(adapter->GetGateway()));
    m_edtMacAddr->setText(QString::fromLatin1(adapter->GetMacAddr()));
    m_edtSubnetMask->setText(QString::fromLatin1(adapter->GetSubMask()));
    // An adapter without DHCP support loses the whole row; the address fields then keep their
    // present state.
    if (adapter->IsSupportDHCP()) {
        m_chkDHCP->setChecked(adapter->GetDHCPEnable() != 0);
        OnToggleDHCP();
    } else {
        m_label_8->hide();
        m_chkDHCP->hide();
    }
}

// Fills the form from the search record alone, without asking the device.
void ModifyIPForm::LoadSearchDevice()
{
    if (!m_searchDevice)
        return;
    m_edtIPAddr->setText(m_searchDevice->GetIP(0));
    m_edtGateway->setText(m_searchDevice->GetGateway(0));
    m_edtSubnetMask->setText(m_searchDevice->GetSubMask());
    m_edtPrimaryDNS->setText(m_searchDevice->GetMajorDNS(0));
    m_edtSecondaryDNS->setText(m_searchDevice->GetMinorDNS(0));
    m_edtMacAddr->setText(m_searchDevice->GetMacAddr());
    // Three cases: 0 hides the DHCP row, 1 ticks the box, and other values leave it visible but
    // unticked.
    const int dhcp = m_searchDevice->GetDHCP(0);
    if (dhcp != 0) {
        m_chkDHCP->setChecked(dhcp == 1);
    } else {
        m_label_8->hide();
        m_chkDHCP->hide();
    }
    OnToggleDHCP();
}

// With DHCP ticked the device gets its addresses from the network, so the five manual fields are
// locked. Their texts stay and are still checked and sent on confirming.
void ModifyIPForm::OnToggleDHCP()
{
    const bool manual = !m_chkDHCP->isChecked();
    for (QWidget* field : {static_cast<QWidget*>(m_edtIPAddr), static_cast<QWidget*>(m_edtPrimaryDNS),
                           static_cast<QWidget*>(m_edtGateway), static_cast<QWidget*>(m_edtSecondaryDNS),
                           static_cast<QWidget*>(m_edtSubnetMask)})
        field->setEnabled(manual);
}

// Loads the form again, which replaces edits that were not confirmed.
void ModifyIPForm::OnLoginDevice()
{
    m_password = m_edtAdminPwd->text();
    OnDelayLoading();
}

bool ModifyIPForm::IsContiguousMask(uint32_t mask)
{
    return ((~mask + 1u) & ~mask) == 0;
}

// Refuses text that is no address as well as a mask with gaps. An all-zero mask passes here;
// CheckNetParam refuses it for the log-in way.
bool ModifyIPForm::CheckSubnetMask()
{
    const std::optional<uint32_t> mask = ParseAddress(m_edtSubnetMask->text());
    if (mask && IsContiguousMask(*mask))
        return true;
    ZODUD::NotifierManager::instance().notify(tr("K2356_Fail"), tr("K6940_SubnetmaskInvalid"), kLevelFailure,
                                              kNoticeExtra);
    return false;
}

bool ModifyIPForm::CheckGateway()
{
    // The gateway must lie in the address's subnet (masks wider than /24 included).
    const std::optional<uint32_t> ip = ParseAddress(m_edtIPAddr->text());
    const std::optional<uint32_t> gateway = ParseAddress(m_edtGateway->text());
    const std::optional<uint32_t> mask = ParseAddress(m_edtSubnetMask->text());
    if (ip && gateway && mask && (*ip & *mask) == (*gateway & *mask))
        return true;
    ZODUD::NotifierManager::instance().notify(tr("K2356_Fail"), tr("K6425_GatewayAddressIllegal"),
                                              kLevelFailure, kNoticeExtra);
    return false;
}

// The second check runs only if the first passed, so the user sees one notice at a time.
void ModifyIPForm::OnModifyNetParam()
{
    if (!CheckSubnetMask() || !CheckGateway())
        return;
    if (m_mode == ModeDevice)
        ModifyByLogin();
    else
        ModifyBySearch();
}

void ModifyIPForm::NotifyFailure(const QString& text)
{
    ZODUD::NotifierManager::instance().notify(tr("K0487_NetCfgFail"), text, kLevelFailure, kNoticeExtra);
}

void ModifyIPForm::NotifyCode(int code)
{
    NotifyFailure(QStringLiteral("%1,code=%2").arg(VMSTranslator::Text(tr("K0489_NetCfgErr"))).arg(code));
}

// Stricter than the two checks before it, and used for the log-in way only: it also refuses zero
// values, an address ending in 255 under any mask, and an address another record already has.
bool ModifyIPForm::CheckNetParam()
{
    const QString ipText = m_edtIPAddr->text();
    const uint32_t ip = ZODUD::IPEditWidget::IPV4StringToInteger(ipText);
    const uint32_t mask = ZODUD::IPEditWidget::IPV4StringToInteger(m_edtSubnetMask->text());
    const uint32_t gateway = ZODUD::IPEditWidget::IPV4StringToInteger(m_edtGateway->text());
    if (ip == 0 || mask == 0 || gateway == 0 || (ip & kLastOctetMask) == kLastOctetMask ||
        !IsContiguousMask(mask) || (gateway & mask) != (ip & mask)) {
        NotifyFailure(tr("K0490_NetCfgBadParam"));
        return false;
    }
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    const int found =
        JXCQueryDataByKey(DevicesStatusServices::Server(), kDeviceType, list.get(), kKeyAddress, ipText, 0);
    // The search also finds this device's own record, so a hit is a conflict only if the address
    // has changed.
    if (found > 0 && m_device->GetAddress() != ipText) {
        NotifyFailure(tr("K0519_IPConfict"));
        return false;
    }
    return true;
}

// Starts the change on a worker. Widgets must not be touched there, so each field is copied first
// and the worker gets a clone of the record. ModifyByLoginReturn handles the outcome with the help
// of m_pendingIp and m_pendingFailure.
void ModifyIPForm::ModifyByLogin()
{
    if (!m_device) {
        NotifyFailure(tr("K0492_NetCfgBadDevice"));
        return;
    }
    if (!CheckNetParam())
        return;
    // The form is read here; the device is asked on a worker under the dialog's spinner.
    const RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(m_device->Clone()));
    const QByteArray dns1 = Latin1(m_edtPrimaryDNS->text());
    const QByteArray dns2 = Latin1(m_edtSecondaryDNS->text());
    const QString newIp = m_edtIPAddr->text();
    const QByteArray gateway = Latin1(m_edtGateway->text());
    const QByteArray mask = Latin1(m_edtSubnetMask->text());
    const QByteArray ip = Latin1(newIp);
    const int dhcp = m_chkDHCP->isChecked() ? 1 : 0;
    // what failed before the device's own answer to the change: its code alone cannot tell
    auto failure = std::make_shared<int>(0);
    // Set before the worker starts, so that the return handler finds the address that was really
    // sent, even if the field differs by then.
    m_pendingIp = newIp;
    m_pendingFailure = failure;
    ZODUD::BusyLoading::Start(
        this, this,
        [device, dns1, dns2, gateway, mask, ip, dhcp, failure]() {
            JXDEVICE handle = device->Open(nullptr, nullptr);
            if (!handle) {
                *failure = kErrNoDevice;
                return int(kErrNoDevice);
            }
            // The present configuration is read first and only the form's fields are replaced, so
            // settings the form does not show go back unchanged.
            CJXNetCfg config;
            if (JXDeviceIoControl(handle, JXDEV_IO_GET_NETCFG, nullptr, &config, kIoTimeoutMs) != 0) {
                device->Close(handle);
                *failure = kErrFetch;
                return int(kErrFetch);
            }
            config.SetPrimaryDNS(dns1.constData(), dns1.size());
            config.SetSecondaryDNS(dns2.constData(), dns2.size());
            if (CJXNetAdapterCfg* adapter = config.GetDefaultAdapter()) {
                adapter->SetGateway(gateway.constData(), gateway.size());
                adapter->SetSubMask(mask.constData(), mask.size());
                adapter->SetHostIP(ip.constData(), ip.size());
                adapter->SetDHCPEnable(dhcp);
            }
            const int result = JXDeviceIoControl(handle, JXDEV_IO_SET_NETCFG, &config, nullptr, kIoTimeoutMs);
            JXDeviceIoControl(handle, JXDEV_IO_COMMIT, nullptr, nullptr, kIoTimeoutMs);
            device->Close(handle);
            return result;
        },
        "ModifyByLogin");
}

// Looks at the separate failure value first, because a device answer of -1 or -2 would look the
// same as a failed opening or read. Only after the device has accepted the change does the
// server's record follow.
void ModifyIPForm::ModifyByLoginReturn(int result)
{
    const QString newIp = m_pendingIp;
    const int failure = m_pendingFailure ? *m_pendingFailure : 0;
    if (failure == kErrNoDevice) {
        NotifyFailure(tr("K0492_NetCfgBadDevice"));
        return;
    }
    if (failure == kErrFetch) {
        NotifyFailure(tr("K0491_NetCfgFetchFail"));
        return;
    }
    if (result == 0 && m_device) {
        RefPtr<IVMSDataDEV> clone(static_cast<IVMSDataDEV*>(m_device->Clone()));
        const QString oldAddress = m_device->GetAddress();
        // Replaces the address inside the URL and leaves the rest, such as port and path, as it
        // was. The temporary QString is needed because replace changes the string it is called on.
        clone->SetAccessUrl(QString(m_device->GetAccessUrl()).replace(oldAddress, newIp, Qt::CaseSensitive));
        clone->SetAddress(newIp);
        // The server's code takes the place of the device's, so a failed record update is reported
        // as a failure too.
        result = JXCUpdateDev(DevicesStatusServices::Server(), clone.get());
    }
    Finish(result);
}

// Takes 0 as success and closes the dialog. After any other code the dialog stays open with the
// user's input for another try.
void ModifyIPForm::Finish(int result)
{
    if (result == 0) {
        ZODUD::NotifierManager::instance().notify(tr("K0488_NetCfgPass"), tr("K0489_NetCfgSucess"),
                                                  kLevelSuccess, kNoticeExtra);
        accept();
        return;
    }
    NotifyCode(result);
}

// Takes the MAC address from the search record when there is one, so that the request names the
// device that was found; the other address fields come from the form.
NetModifyPacket::Request ModifyIPForm::BuildRequest() const
{
    NetModifyPacket::Request request;
    request.mac = m_searchDevice ? m_searchDevice->GetMacAddr() : m_edtMacAddr->text();
    request.user = m_user;
    request.password = m_edtAdminPwd->text();
    request.ip = m_edtIPAddr->text();
    request.gateway = m_edtGateway->text();
    request.mask = m_edtSubnetMask->text();
    request.dns1 = m_edtPrimaryDNS->text();
    request.dns2 = m_edtSecondaryDNS->text();
    request.dhcp = m_chkDHCP->isChecked();
    return request;
}

// Sends the change without logging in. While the reply is pending the sockets stay open and
// PollNetModifyReply finishes the job; any other result is final and is handled here.
void ModifyIPForm::ModifyBySearch()
{
    if (InitSocket() != 0) {
        CloseSocket();
        return;
    }
    const int result = ModifyNetwork_V3();
    if (result == kReplyPending)
        return;
    CloseSocket();
    Finish(result);
}

int ModifyIPForm::InitSocket()
{
    // Drops sockets left from an earlier attempt before new ones are bound.
    CloseSocket();
    // Copied once per attempt, so a later SetEndpoints cannot change the ports or timeouts of a
    // request already under way.
    m_endpoints = s_endpoints ? *s_endpoints : NetModifyPacket::Endpoints::FromSettings();
    // Sent only on the adapter where the device was found.
    const QString card = m_searchDevice ? m_searchDevice->GetNetWorkCardIP() : QString();
    const QHostAddress local = card.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(card);
    m_sendSocket = new QUdpSocket(this);
    if (!m_sendSocket->bind(local, m_endpoints.sendPort,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return -4;
    // With reply port 0 the answer is expected on the sending port, and both pointers then name
    // one socket. CloseSocket depends on this.
    if (m_endpoints.replyPort == 0) {
        m_recvSocket = m_sendSocket;
        return 0;
    }
    m_recvSocket = new QUdpSocket(this);
    if (!m_recvSocket->bind(QHostAddress(QHostAddress::AnyIPv4), m_endpoints.replyPort,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return -6;
    return 0;
}

// Can be called at any time, also when no socket is open, since deleting null does nothing and
// both pointers are cleared.
void ModifyIPForm::CloseSocket()
{
    // When both pointers name the same socket, it may be deleted only once.
    if (m_recvSocket && m_recvSocket != m_sendSocket)
        delete m_recvSocket;
    delete m_sendSocket;
    m_recvSocket = nullptr;
    m_sendSocket = nullptr;
}

bool ModifyIPForm::IsFromDevice(const QHostAddress& sender) const
{
    // The device may answer from any port; the address (and the MAC in the answer) must be its own.
    const QHostAddress plain(sender.toIPv4Address());
    // A request sent to one fixed address may be answered from there. After a broadcast the
    // destination says nothing about the sender, so only the check below applies.
    if (m_endpoints.destination != QHostAddress(QHostAddress::Broadcast) && plain == m_endpoints.destination)
        return true;
    // The new address is accepted besides the old one, because the device may already have
    // switched when it answers.
    return m_searchDevice &&
           (plain == QHostAddress(m_searchDevice->GetIP(0)) || plain == QHostAddress(m_sent.ip));
}

// Builds and sends the request, then returns kReplyPending at once. A build or send error is
// returned as a code and starts neither the timer nor the cover.
int ModifyIPForm::ModifyNetwork_V3()
{
    QByteArray request;
    const NetModifyPacket::Request fields = BuildRequest();
    const int built = NetModifyPacket::Build(fields, request);
    if (built != NetModifyPacket::kOk)
        return built;
    // A datagram goes out whole or not at all, so any other count than the packet size is an
    // error.
    if (m_sendSocket->writeDatagram(request, m_endpoints.destination, m_endpoints.destinationPort) !=
        NetModifyPacket::kSize) {
        JXPrintf("<----- <ModifyNetwork_V3> sendto, SOCKET_ERROR ----->\n");
        return kErrSend;
    }
    JXPrintf("<----- <ModifyNetwork_V3> nLenPacket = %d ----->\n", NetModifyPacket::kSize);
    // The reply is polled on a timer, not waited for: the client keeps running while the device is silent,
    // and the covered form takes no second change meanwhile.
    m_request = request;
    // Kept together with the raw packet: replies are checked against m_request, and the search
    // record is updated from m_sent rather than from the widgets.
    m_sent = fields;
    m_replyClock.start();
    // Created and connected only once; a second connection would run the poll twice per tick after
    // a retry.
    if (!m_replyPoll) {
        m_replyPoll = new QTimer(this);
        connect(m_replyPoll, &QTimer::timeout, this, &ModifyIPForm::PollNetModifyReply);
    }
    m_replyPoll->setInterval(m_endpoints.pollMs);
    m_replyPoll->start();
    m_replyCover = ZODUD::BusyLoading::animate(this);
    return kReplyPending;
}

// One timer tick: it takes a reply if there is one, goes on waiting until the timeout, or ends the
// attempt.
void ModifyIPForm::PollNetModifyReply()
{
    // Guards against a tick that arrives after the attempt has ended and its sockets are gone.
    if (!m_recvSocket || !m_replyPoll || !m_replyPoll->isActive())
        return;
    int result = TakeNetModifyReply();
    // Checked after the datagrams were read, so a reply that arrives just before the deadline
    // still counts.
    if (result == kReplyPending && m_replyClock.elapsed() < m_endpoints.replyTimeoutMs)
        return;
    if (result == kReplyPending)
        result = kErrNoReply;
    // The timer, the cover and the sockets are ended before Finish, which may show a notice or
    // close the dialog.
    m_replyPoll->stop();
    if (m_replyCover)
        m_replyCover->Stop();
    CloseSocket();
    Finish(result);
}

// Reads waiting datagrams until one decides the attempt. Returns 0 for an accepted reply,
// kErrNoReply for a reply that fails its check, and kReplyPending when the queue holds nothing
// that belongs to this request.
int ModifyIPForm::TakeNetModifyReply()
{
    if (!m_recvSocket->hasPendingDatagrams())
        JXPrintf("<----- <ModifyNetwork_V3> recvfrom, len = %d ----->\n", -1);
    while (m_recvSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_recvSocket->receiveDatagram();
        m_lastSender = datagram.senderAddress();
        if (!IsFromDevice(datagram.senderAddress())) {
            JXPrintf("<----- <ModifyNetwork_V3> datagram from another sender ----->\n");
            continue;
        }
        const QByteArray reply = datagram.data();
        NetModifyPacket::Field failed = NetModifyPacket::FieldNone;
        const int check = NetModifyPacket::Check(reply, m_request, &failed);
        LogReplyCheck(reply, m_request, failed);
        // Other traffic can reach the port as well, so a packet that is not the reply is skipped
        // and the wait continues.
        if (check == NetModifyPacket::kNotTheReply)
            continue;
        if (check != NetModifyPacket::kOk)
            return kErrNoReply;
        // the device took what was sent
        RefPtr<IVMSDataDEVSrh> clone(static_cast<IVMSDataDEVSrh*>(m_searchDevice->Clone()));
        const QString newIp = m_sent.ip;
        // The changes go into a clone. The signal passes the old record and the new one, so a
        // receiver can find the entry by the first and replace it with the second.
        clone->SetIP(newIp, 0, 0);
        clone->SetDeviceURL(QString(m_searchDevice->GetDeviceURL()).replace(m_searchDevice->GetIP(0), newIp));
        clone->SetSrhPwd(m_sent.password);
        clone->SetGateway(m_sent.gateway, 0, 0);
        clone->SetSubMask(m_sent.mask, 0);
        clone->setMajorDNS(m_sent.dns1, 0, 0);
        clone->setMinorDNS(m_sent.dns2, 0, 0);
        emit SigUpdateSearchModel(m_searchDevice, clone.get());
        return 0;
    }
    return kReplyPending;
}

// Writes a log line for the field at which the check stopped; it decides nothing itself.
void ModifyIPForm::LogReplyCheck(const QByteArray& reply, const QByteArray& request, int failed)
{
    using namespace NetModifyPacket;
    // Cast to unsigned because char may be signed: a byte of 0xFF should be logged as 255, not -1.
    const auto byte = [&reply](int offset) { return static_cast<uint8_t>(reply.at(offset)); };
    switch (failed) {
    case FieldLength:
        // Logs the size alone, since a reply of the wrong length may be too short for the offsets
        // used in the other cases.
        JXPrintf("<----- <ModifyNetwork_V3> recvfrom, len = %d ----->\n", int(reply.size()));
        break;
    case FieldMagic:
        JXPrintf("<----- <ModifyNetwork_V3> recvfrom, len = %d ----->\n", kSize);
        break;
    case FieldType:
        JXPrintf("<----- <ModifyNetwork_V3> ucPacketType = %d ----->\n", int(byte(kTypeOffset)));
        break;
    case FieldMac:
        JXPrintf("<----- <ModifyNetwork_V3> szMAC = %s ----->\n",
                 reply.mid(kMacOffset, kMacSize).toHex(':').constData());
        break;
    case FieldFunId:
        // The number is little-endian in the packet and is converted explicitly, so the log is
        // right on any machine.
        JXPrintf("<----- <ModifyNetwork_V3> uiFunId = %d ----->\n",
                 int(qFromLittleEndian<quint32>(reply.constData() + kFunIdOffset)));
        break;
    case FieldResult:
        JXPrintf("<----- <ModifyNetwork_V3> ucResult = %d ----->\n", int(byte(kResultOffset)));
        break;
    case FieldEcho:
    case FieldNone: {
        // The address fields of the reply and of the request.
        const auto fields = [](const QByteArray& packet) {
            // The + 1 includes the DHCP byte itself, so the range runs from the address through
            // that byte.
            return packet.mid(kIpOffset, kDhcpOffset + 1 - kIpOffset).toHex(' ');
        };
        JXPrintf("<----- <ModifyNetwork_V3> NetInfo data -----> reply [%s] request [%s]\n",
                 fields(reply).constData(), fields(request).constData());
        break;
    }
    default:
        break;
    }
}
