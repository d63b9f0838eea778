/*
 * Checks the dialog that changes a device's network settings, on its two routes: a searched device
 * is sent a UDP packet, a logged-in one is changed through its control connection. The UDP tests
 * point the form at the simulator or at a FakeDevice on loopback by calling UseLoopback before
 * confirming. They then fill the form, confirm by mouse and read the result from the last notice,
 * the accepted signal and, where the change should have taken hold, the device itself. Endpoints
 * and the busy switch are static state, set for a test and put back in TearDown.
 */
#include "MaintFixture.h"

#include "base/DevicesStatusServices.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/NetModifyPacket.h"

#include "support/GuiGapClock.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "JXConfig/CJXNetCfg.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/IPEditWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {
constexpr int kRebootTimeoutMs = 10000;
// Upper limit for a decision; it has to exceed the longest reply timeout given to the form, which
// is 3000 ms.
constexpr int kDecidedMs = 15000;
constexpr int kSilentWaitMs = 1500;

// Where a fake device's answer comes from.
enum class ReplyFrom { SamePort, OtherPort, OtherAddress, Nowhere };

// A device on loopback that answers one network-modify request, from its own port, from another port of
// its address, or from another address (127.0.0.2), or takes it and answers nothing.
class FakeDevice
{
public:
    // Binds both sockets before the thread starts, so the port is known and a request is queued by
    // the system even if the thread has not reached its receive yet.
    explicit FakeDevice(ReplyFrom from = ReplyFrom::SamePort)
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        m_other = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in other = address;
        // The addition is done in host byte order, before htonl; after the conversion it could
        // change the wrong byte of the address.
        if (from == ReplyFrom::OtherAddress)
            other.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
        ::bind(m_other, reinterpret_cast<sockaddr*>(&other), sizeof(other));
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // The bind used port 0, which lets the system choose a free one, so the real port has to
        // be read back for the test to aim at.
        socklen_t length = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Limits the receive to five seconds, so the thread ends and the destructor's join returns
        // even when no request comes.
        timeval timeout{5, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        // `from` is captured by value because the thread outlives the constructor's parameter.
        m_thread = std::thread([this, from] {
            char buffer[1024];
            sockaddr_in sender{};
            socklen_t senderLength = sizeof(sender);
            const ssize_t size = ::recvfrom(m_socket, buffer, sizeof(buffer), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
            // Covers the timeout as well, where recvfrom returns -1. The thread takes one datagram
            // and then ends, so a device serves a single request.
            if (size != NetModifyPacket::kSize)
                return;
            // Set before the answer goes out, so Received is already true when the form has its
            // reply.
            m_received = true;
            if (from == ReplyFrom::Nowhere)
                return;
            // The reply is the request itself with its type and result bytes set to 1, so the MAC
            // and the settings come back exactly as they were sent.
            buffer[NetModifyPacket::kTypeOffset] = 1;
            buffer[NetModifyPacket::kResultOffset] = 1;
            ::sendto(from == ReplyFrom::SamePort ? m_socket : m_other, buffer, static_cast<size_t>(size), 0,
                     reinterpret_cast<sockaddr*>(&sender), senderLength);
        });
    }
    ~FakeDevice()
    {
        // Joined before the sockets are closed, since the thread may still be receiving or sending
        // on them.
        m_thread.join();
        ::close(m_socket);
        ::close(m_other);
    }
    quint16 Port() const { return m_port; }
    bool Received() const { return m_received; }

private:
    int m_socket = -1;
    int m_other = -1;
    quint16 m_port = 0;
    // Written by the device's thread and read by the test's, hence atomic.
    std::atomic<bool> m_received{false};
    std::thread m_thread;
};

class ModifyIPFormTest : public MaintFixture
{
protected:
    void SetUp() override
    {
        MaintFixture::SetUp();
        ZODUD::BusyLoading::SetSynchronous(true);
        // A new spy for each test, so LastNotice cannot return a notice from an earlier one.
        m_notices = std::make_unique<QSignalSpy>(&ZODUD::NotifierManager::instance(),
                                                 &ZODUD::NotifierManager::SigNotified);
    }
    void TearDown() override
    {
        // Both settings are static and would otherwise carry over into the tests that follow.
        ModifyIPForm::ResetEndpoints();
        ZODUD::BusyLoading::SetSynchronous(false);
        MaintFixture::TearDown();
    }

    // A short timeout suits tests in which no reply is expected, because the form then waits it
    // out in full.
    static void UseLoopback(quint16 port, int timeoutMs = 3000)
    {
        NetModifyPacket::Endpoints endpoints;
        endpoints.destination = QHostAddress(QHostAddress::LocalHost);
        endpoints.destinationPort = port;
        endpoints.sendPort = 0;
        endpoints.replyPort = 0;
        endpoints.replyTimeoutMs = timeoutMs;
        ModifyIPForm::SetEndpoints(endpoints);
    }

    static RefPtr<IVMSDataDEVSrh> Searched(int index)
    {
        RefPtr<IVMSDataDEVSrh> device(IVMSDataDEVSrh::CreateObject());
        device->SetIP(QStringLiteral("127.0.0.1"));
        device->SetGateway(QStringLiteral("127.0.0.1"));
        device->SetSubMask(QStringLiteral("255.0.0.0"));
        device->setMajorDNS(QStringLiteral("127.0.0.53"));
        device->setMinorDNS(QStringLiteral("0.0.0.0"));
        // 2 stands for DHCP off: the first test expects the form's box to be unchecked, and the
        // packet carries the same value.
        device->SetDHCP(2);
        device->SetMacAddr(s_devsim->mac(index));
        device->SetNetWorkCardIP(QStringLiteral("127.0.0.1"));
        device->SetDeviceURL(QStringLiteral("tovi://127.0.0.1:%1/").arg(s_devsim->httpPort(index)));
        return device;
    }

    template <class T> static T* Find(ModifyIPForm& form, const char* name)
    {
        T* widget = form.findChild<T*>(QLatin1String(name));
        // Names the missing widget in the failure message, as a null pointer alone would not tell
        // which lookup failed.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Leaves the address field alone; tests that need another address set edtIPAddr themselves.
    static void Fill(ModifyIPForm& form, const QString& password, const QString& mask, const QString& gateway)
    {
        Find<QLineEdit>(form, "edtAdminPwd")->setText(password);
        Find<ZODUD::IPEditWidget>(form, "edtSubnetMask")->setText(mask);
        Find<ZODUD::IPEditWidget>(form, "edtGateway")->setText(gateway);
    }

    // Confirms by mouse, as the operator does, and waits until the change is decided; answers whether the
    // click came back before that (the device's reply is not waited for on the GUI thread).
    static bool Confirm(ModifyIPForm& form)
    {
        // The search below goes by isVisible, which is true only for buttons of a shown form.
        form.show();
        // the form's own button: the frame's hidden one carries the same name
        QPushButton* confirm = nullptr;
        for (QPushButton* button : form.findChildren<QPushButton*>(QStringLiteral("btnConfirm")))
            if (button->isVisible())
                confirm = button;
        EXPECT_NE(confirm, nullptr);
        if (!confirm)
            return false;
        QTest::mouseClick(confirm, Qt::LeftButton, Qt::NoModifier, confirm->rect().center());
        // Read straight after the click, before events are processed again. Still busy means that
        // the click handler returned without waiting for the device; input refused at once leaves
        // nothing pending and gives false.
        const bool pending = ZODUD::BusyLoading::IsBusy(&form);
        // qWaitFor keeps the event loop running, so a result that is delivered through it can
        // arrive and end the busy state.
        EXPECT_TRUE(QTest::qWaitFor([&form] { return !ZODUD::BusyLoading::IsBusy(&form); }, kDecidedMs));
        return pending;
    }

    QString LastNotice() const
    {
        // The signal's second argument is the notice text.
        return m_notices->isEmpty() ? QString() : m_notices->last().at(1).toString();
    }

    // Asks the device over a new connection, so the check rests on what the device stored and not
    // on what the form shows.
    static CJXNetCfg ReadNet(int index)
    {
        RefPtr<IVMSDataDEV> device = MakeDevice(index);
        CJXNetCfg net;
        JXDEVICE handle = device->Open(nullptr, nullptr);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(JXDeviceIoControl(handle, JXDEV_IO_GET_NETCFG, nullptr, &net, 5000), 0);
        device->Close(handle);
        return net;
    }

    std::unique_ptr<QSignalSpy> m_notices;
};
} // namespace

TEST_F(ModifyIPFormTest, SearchedDeviceTakesTheNewAddressOnLoopback)
{
    UseLoopback(static_cast<quint16>(s_devsim->udpPort()));
    RefPtr<IVMSDataDEVSrh> searched = Searched(1);
    ModifyIPForm form;
    form.SetSearchDevice(searched.get());
    form.OnDelayLoading();
    EXPECT_EQ(Find<QLineEdit>(form, "edtMacAddr")->text(), s_devsim->mac(1));
    EXPECT_FALSE(Find<QCheckBox>(form, "chkDHCP")->isChecked());
    // A /16 network: the gateway lies outside the address's /24 and is still right.
    Fill(form, s_devsim->password(1), QStringLiteral("255.255.0.0"), QStringLiteral("127.0.1.1"));
    int updates = 0;
    QString newGateway;
    QObject::connect(&form, &ModifyIPForm::SigUpdateSearchModel,
                     [&](IVMSDataDEVSrhPtr old, IVMSDataDEVSrhPtr fresh) {
                         ++updates;
                         EXPECT_EQ(old->GetGateway(0), QStringLiteral("127.0.0.1"));
                         newGateway = fresh->GetGateway(0);
                     });
    QSignalSpy accepted(&form, &ModifyIPForm::accepted);
    EXPECT_TRUE(Confirm(form)) << "the device's reply was waited for on the GUI thread";
    EXPECT_EQ(LastNotice(), VMSTranslator::Text(QStringLiteral("K0489_NetCfgSucess")));
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(newGateway, QStringLiteral("127.0.1.1"));

    const CJXNetCfg net = ReadNet(1);
    ASSERT_NE(net.GetDefaultAdapter(), nullptr);
    EXPECT_STREQ(net.GetDefaultAdapter()->GetSubMask(), "255.255.0.0");
    EXPECT_STREQ(net.GetDefaultAdapter()->GetGateway(), "127.0.1.1");
    // Fill did not touch the address, so it has to come through the change as it was.
    EXPECT_STREQ(net.GetDefaultAdapter()->GetHostIP(), "127.0.0.1");
}

TEST_F(ModifyIPFormTest, WrongPasswordIsRefusedByTheDevice)
{
    UseLoopback(static_cast<quint16>(s_devsim->udpPort()));
    RefPtr<IVMSDataDEVSrh> searched = Searched(0);
    ModifyIPForm form;
    form.SetSearchDevice(searched.get());
    form.OnDelayLoading();
    Fill(form, QStringLiteral("not-it"), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
    QSignalSpy accepted(&form, &ModifyIPForm::accepted);
    Confirm(form);
    EXPECT_EQ(accepted.size(), 0);
    // The notice ends with the result code, so the suffix is compared and the wording before it is
    // left open.
    EXPECT_TRUE(LastNotice().endsWith(QStringLiteral(",code=-1"))) << qPrintable(LastNotice());
}

TEST_F(ModifyIPFormTest, PasswordLongerThanTheFieldIsNotSent)
{
    FakeDevice device;
    UseLoopback(device.Port(), 200);
    RefPtr<IVMSDataDEVSrh> searched = Searched(0);
    ModifyIPForm form;
    form.SetSearchDevice(searched.get());
    form.OnDelayLoading();
    // One character more than the 96 bytes of the packet's password field.
    Fill(form, QString(97, QLatin1Char('x')), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
    Confirm(form);
    EXPECT_FALSE(device.Received());
    EXPECT_TRUE(LastNotice().endsWith(QStringLiteral(",code=%1").arg(NetModifyPacket::kErrTooLong)));
    // Lets the fake device's wait end.
    UseLoopback(device.Port(), 200);
    // The same device now receives a valid request. That shows it was listening all along, so the
    // missing request above was really never sent, and it spares the destructor the five-second
    // wait.
    Fill(form, QStringLiteral("short"), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
    Confirm(form);
    EXPECT_TRUE(device.Received());
}

TEST_F(ModifyIPFormTest, ReplyCountsFromAnyPortOfTheDeviceAddressOnly)
{
    const struct
    {
        ReplyFrom from;
        bool counts;
    } cases[] = {{ReplyFrom::OtherAddress, false}, {ReplyFrom::OtherPort, true}, {ReplyFrom::SamePort, true}};
    for (const auto& c : cases) {
        // Made anew for each case, since a device handles one request and then its thread is done.
        FakeDevice device(c.from);
        // The case that must not count runs into its timeout, so it gets 500 ms; the others finish
        // as soon as the reply is in and can afford a wide margin.
        UseLoopback(device.Port(), c.counts ? 3000 : 500);
        RefPtr<IVMSDataDEVSrh> searched = Searched(0);
        ModifyIPForm form;
        form.SetSearchDevice(searched.get());
        form.OnDelayLoading();
        Fill(form, QStringLiteral("secret"), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
        QSignalSpy accepted(&form, &ModifyIPForm::accepted);
        Confirm(form);
        EXPECT_EQ(accepted.size(), c.counts ? 1 : 0) << int(c.from);
    }
}

// A searched device that takes the request and answers nothing: the client keeps running for the whole wait
// for its reply, which then ends as a failure.
TEST_F(ModifyIPFormTest, ASilentSearchedDeviceHoldsUpNothing)
{
    FakeDevice device(ReplyFrom::Nowhere);
    UseLoopback(device.Port(), kSilentWaitMs);
    RefPtr<IVMSDataDEVSrh> searched = Searched(0);
    ModifyIPForm form;
    form.SetSearchDevice(searched.get());
    form.OnDelayLoading();
    Fill(form, QStringLiteral("secret"), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
    QSignalSpy accepted(&form, &ModifyIPForm::accepted);
    // Started after the form is loaded and filled, so that the time spent on this is not measured.
    GuiGapClock gaps;
    EXPECT_TRUE(Confirm(form));
    // Shows that the request did arrive, so the failure below comes from the missing reply.
    EXPECT_TRUE(device.Received());
    // A GUI thread blocked for the reply would show a gap near 1500 ms. The limit of 750 ms is
    // well under that and still leaves room for ordinary delays.
    EXPECT_LT(gaps.Longest(), kSilentWaitMs / 2) << "the GUI thread waited for the reply";
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_TRUE(LastNotice().endsWith(QStringLiteral(",code=%1").arg(ModifyIPForm::kErrNoReply)))
        << qPrintable(LastNotice());
}

TEST_F(ModifyIPFormTest, MaskAndGatewayAreCheckedBeforeSending)
{
    struct Case
    {
        const char* ip;
        const char* mask;
        const char* gateway;
        const char* notice;
    };
    const Case cases[] = {
        {"192.168.1.20", "255.255.0.255", "192.168.1.1", "K6940_SubnetmaskInvalid"},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", "K6425_GatewayAddressIllegal"},
        {"192.168.1.20", "255.255.255.128", "192.168.1.200", "K6425_GatewayAddressIllegal"},
    };
    // Shared by all cases, so a request sent by any one of them would show in the check after the
    // loop.
    FakeDevice device;
    UseLoopback(device.Port(), 200);
    for (const Case& c : cases) {
        RefPtr<IVMSDataDEVSrh> searched = Searched(0);
        ModifyIPForm form;
        form.SetSearchDevice(searched.get());
        form.OnDelayLoading();
        Find<ZODUD::IPEditWidget>(form, "edtIPAddr")->setText(QLatin1String(c.ip));
        Fill(form, QStringLiteral("secret"), QLatin1String(c.mask), QLatin1String(c.gateway));
        Confirm(form);
        EXPECT_EQ(LastNotice(), VMSTranslator::Text(QLatin1String(c.notice))) << c.mask << " " << c.gateway;
    }
    EXPECT_FALSE(device.Received());
    // Ends the fake device's wait with one valid request.
    RefPtr<IVMSDataDEVSrh> searched = Searched(0);
    ModifyIPForm form;
    form.SetSearchDevice(searched.get());
    form.OnDelayLoading();
    Fill(form, QStringLiteral("secret"), QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"));
    Confirm(form);
    EXPECT_TRUE(device.Received());
}

TEST_F(ModifyIPFormTest, LoggedInDeviceIsChangedThroughItsControl)
{
    // Restarting is part of changing a device, so the test first makes sure that this one is up.
    ASSERT_TRUE(s_devsim->WaitOnline(kRebootTimeoutMs, 0));
    ASSERT_EQ(OpenStore(), 0);
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);

    ModifyIPForm form;
    form.SetDevice(device.get());
    form.OnDelayLoading();
    // The values of a logged-in device arrive later. A filled MAC field is the sign that they are
    // in; edits made before that could be overwritten by them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Find<QLineEdit>(form, "edtMacAddr")->text().isEmpty(); }));
    EXPECT_EQ(Find<QLineEdit>(form, "edtMacAddr")->text(), s_devsim->mac(0));
    EXPECT_EQ(Find<ZODUD::IPEditWidget>(form, "edtIPAddr")->text(), QStringLiteral("127.0.0.1"));
    Find<ZODUD::IPEditWidget>(form, "edtSubnetMask")->setText(QStringLiteral("255.255.0.0"));
    Find<ZODUD::IPEditWidget>(form, "edtGateway")->setText(QStringLiteral("127.0.2.1"));
    QSignalSpy accepted(&form, &ModifyIPForm::accepted);
    form.OnModifyNetParam();
    // the device is asked on a worker; the dialog answers when it has replied
    ASSERT_TRUE(QTest::qWaitFor([&] { return accepted.size() == 1; }));
    EXPECT_EQ(LastNotice(), VMSTranslator::Text(QStringLiteral("K0489_NetCfgSucess")));
    // Control 120 restarted the device.
    ASSERT_TRUE(s_devsim->WaitOnline(kRebootTimeoutMs, 0));
    // Read after WaitOnline, as the restarting device could not answer before.
    const CJXNetCfg net = ReadNet(0);
    ASSERT_NE(net.GetDefaultAdapter(), nullptr);
    EXPECT_STREQ(net.GetDefaultAdapter()->GetGateway(), "127.0.2.1");
}

TEST_F(ModifyIPFormTest, AddressOfAnotherStoredDeviceIsAConflict)
{
    ASSERT_EQ(OpenStore(), 0);
    RefPtr<IVMSDataDEV> device = MakeDevice(0);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    // Only a stored record: nothing is sent to this address.
    RefPtr<IVMSDataDEV> other(IVMSDataDEV::CreateObject());
    other->SetName(QStringLiteral("Other"));
    other->SetAddress(QStringLiteral("192.0.2.7"));
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, other.get()), 0);

    ModifyIPForm form;
    form.SetDevice(device.get());
    Find<ZODUD::IPEditWidget>(form, "edtIPAddr")->setText(QStringLiteral("192.0.2.7"));
    // Mask and gateway fit the new address, so those checks pass and the conflict is what gets
    // reported.
    Fill(form, QString(), QStringLiteral("255.255.255.0"), QStringLiteral("192.0.2.1"));
    QSignalSpy accepted(&form, &ModifyIPForm::accepted);
    form.OnModifyNetParam();
    EXPECT_EQ(LastNotice(), VMSTranslator::Text(QStringLiteral("K0519_IPConfict")));
    Find<ZODUD::IPEditWidget>(form, "edtIPAddr")->setText(QStringLiteral("192.0.2.255"));
    form.OnModifyNetParam();
    EXPECT_EQ(LastNotice(), VMSTranslator::Text(QStringLiteral("K0490_NetCfgBadParam")));
    EXPECT_EQ(accepted.size(), 0);
}
