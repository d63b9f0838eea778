/*
 * Runs the device page's LAN search against the simulator and an ONVIF fake on loopback, then
 * checks the rows in the page's search model. A test installs a probe on the server first, since
 * Start is refused without one; Search then starts it and waits for the end signal, and Row reads
 * the result. Stored devices are linked to found rows by their id, where 0 means not stored. The
 * search and model pointers are borrowed from the page, which is destroyed before the base fixture
 * deletes the server.
 */
#include "AddDeviceFixture.h"
#include "OnvifFake.h"

#include "device/adding/AddDeviceDialog.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/adding/DeviceSearchProbe.h"
#include "device/page/DevManagerForm.h"
#include "device/page/SearchDataModel.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Plimsa/VMSTranslator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Well below kWaitMs, 1500 against 10000 ms, so a wait that runs out means the end was not
// reported, not that the probe was still listening.
constexpr int kProbeMs = 1500;
constexpr int kWaitMs = 10000;
} // namespace

class LanSearchTest : public AddDeviceFixture
{
protected:
    // The device page's search and search table: the probe's answers reach the table through the page.
    void SetUp() override
    {
        AddDeviceFixture::SetUp();
        m_page = std::make_unique<DevManagerForm>();
        m_page->SetServer(m_server);
        m_search = m_page->GetLanSearch();
        m_model = m_page->GetSearchModel();
    }
    void TearDown() override
    {
        // The page was given m_server, so it has to go before the base class deletes the server.
        m_page.reset();
        AddDeviceFixture::TearDown();
    }

    // The probe asks the simulator twice over loopback, so that it answers twice.
    void InstallProbe(uint16_t onvifPort = 0)
    {
        JXProbeOptions options;
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        // Without broadcasts and with loopback targets only, other devices on the network cannot
        // add rows; the tests rely on exact row counts.
        options.interfaceBroadcasts = false;
        options.toviTargets = {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHost)};
        options.toviPort = static_cast<uint16_t>(s_devsim->udpPort());
        // Drops whatever targets the options start with, so with onvifPort 0 no ONVIF device is
        // asked at all.
        options.onvifTargets.clear();
        if (onvifPort)
            options.onvifTargets = {{QHostAddress(QHostAddress::LocalHost), onvifPort}};
        options.durationMs = kProbeMs;
        ASSERT_EQ(DeviceSearchProbe::Install(m_server, options), 0);
    }

    bool Search(const QStringList& protocols)
    {
        // wait() counts only signals that arrive after it is called, so this relies on the end
        // being reported through the event loop and not from within Start. False means that the
        // search was refused or that its end did not come in time.
        QSignalSpy finished(m_search, &DeviceLanSearch::SigSearchFinished);
        if (m_search->Start(protocols) != 0)
            return false;
        return finished.wait(kWaitMs);
    }

    // Null when the row holds another type of data. The pointer is not owned by the caller.
    IVMSDataDEVSrh* Row(int row) const { return dynamic_cast<IVMSDataDEVSrh*>(m_model->GetRowData(row)); }

    std::unique_ptr<DevManagerForm> m_page;
    DeviceLanSearch* m_search = nullptr;
    SearchDataModel* m_model = nullptr;
};

TEST_F(LanSearchTest, WithoutInstalledProbeTheSearchEndsAtOnce)
{
    // The refusal is the return value of Start itself, and it must not leave the search marked as
    // running.
    EXPECT_EQ(m_search->Start({DeviceLanSearch::kProtocolTovi}), int(JXC_ERR_NOT_SUPPORTED));
    EXPECT_FALSE(m_search->IsSearching());
}

TEST_F(LanSearchTest, ListsTheSimulatorOnceAndMarksItAddedAfterwards)
{
    InstallProbe();
    QPushButton button;
    QWidget cover;
    m_search->SetWidgets(&cover, &button);
    QSignalSpy finished(m_search, &DeviceLanSearch::SigSearchFinished);
    ASSERT_EQ(m_search->Start({DeviceLanSearch::kProtocolTovi}), 0);
    EXPECT_FALSE(button.isEnabled());
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(button.isEnabled());

    // The simulator was asked twice and answers twice; the second answer must not add another row.
    ASSERT_EQ(m_model->GetRowCount(), 1);
    IVMSDataDEVSrh* found = Row(0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetMacAddr(), s_devsim->mac().toUpper());
    EXPECT_EQ(found->GetIP(0), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found->GetPort(0), s_devsim->httpPort());
    EXPECT_EQ(found->GetNetWorkCardIP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(found->GetProtocol(), QStringLiteral("tovi"));
    // The row has a number of its own, above 0, while its device id stays 0 until it is linked to
    // a stored device. Column 8 shows that link as a boolean.
    EXPECT_EQ(found->GetDeviceID(), 0u);
    EXPECT_GT(found->GetID(), 0u);
    EXPECT_EQ(m_model->data(m_model->index(0, 8)).toBool(), false);

    // Add it the way the page does: one device record per checked row, mode 4.
    RefPtr<IVMSArray> chosen(IVMSArray::CreateObject());
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    found->GetData(device.get());
    chosen->Add(device.get());
    {
        AddDeviceDialog dialog(nullptr, ADD_MODE_SEARCH, chosen.get(), 0);
        dialog.exec(ZODUD::ShowModeless);
        QWidget* form = dialog.GetCurrentForm();
        // A found device keeps the address it answered from, so the field is filled in and locked;
        // only the log-in has to be typed.
        EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevAddress")->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevAddress")->text(), QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(form, "m_EdtDevUserName")->setText(s_devsim->user());
        Child<QLineEdit>(form, "m_EdtDevPwd")->setText(s_devsim->password());
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 1);
    }
    const auto devices = StoredDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front()->GetMAC(), found->GetMacAddr());
    EXPECT_EQ(devices.front()->GetPwd(), s_devsim->password());
    EXPECT_TRUE(WaitOnline(devices.front()->GetID(), 20000));

    // The page hands stored devices on: the row links at once, and so does the next search.
    m_search->OnDeviceStored(devices.front().get());
    EXPECT_EQ(Row(0)->GetDeviceID(), devices.front()->GetID());
    EXPECT_EQ(m_model->data(m_model->index(0, 8)).toBool(), true);
    // Only the search is told of the removal; the device is still stored on the server. That is
    // why the next search links the row to the same id again and gives it the stored user and
    // password.
    m_search->OnDeviceRemoved(devices.front()->GetID());
    EXPECT_EQ(Row(0)->GetDeviceID(), 0u);

    ASSERT_TRUE(Search({DeviceLanSearch::kProtocolTovi}));
    ASSERT_EQ(m_model->GetRowCount(), 1);
    EXPECT_EQ(Row(0)->GetDeviceID(), devices.front()->GetID());
    EXPECT_EQ(Row(0)->GetSrhUsr(), s_devsim->user());
    EXPECT_EQ(Row(0)->GetSrhPwd(), s_devsim->password());
    // a stored device whose log-in changed hands its new user and password to the row it is linked to
    RefPtr<IVMSDataDEV> changed(IVMSDataDEV::CreateObject());
    // The copy makes the record stand for the same stored device, so the row stays linked and just
    // its log-in changes. The server's own record is not touched.
    changed->Copy(devices.front().get());
    changed->SetUser(QStringLiteral("operator"));
    changed->SetPwd(QStringLiteral("Changed-123"));
    m_search->OnDeviceStored(changed.get());
    EXPECT_EQ(Row(0)->GetDeviceID(), devices.front()->GetID());
    EXPECT_EQ(Row(0)->GetSrhUsr(), QStringLiteral("operator"));
    EXPECT_EQ(Row(0)->GetSrhPwd(), QStringLiteral("Changed-123"));
}

// The device page's own search: its button, the probe's answers posted to the page and handed to its table.
TEST_F(LanSearchTest, ThePageListsWhatItsSearchButtonFinds)
{
    InstallProbe();
    // A second page next to the fixture's m_page, on the same server, so the rows checked here
    // come from this page's own button.
    DevManagerForm page;
    page.SetServer(m_server);
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* search = page.findChild<QPushButton*>(QStringLiteral("m_BtnSearch"));
    auto* add = page.findChild<QPushButton*>(QStringLiteral("m_BtnAddTo"));
    ASSERT_TRUE(search && add);
    EXPECT_FALSE(add->isEnabled()); // nothing checked yet
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_FALSE(search->isEnabled());
    // No signal is watched here: the button, disabled during the search, is enabled again at its
    // end, and the macro runs the event loop until then.
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled(), kWaitMs);
    ASSERT_EQ(page.GetSearchModel()->GetRowCount(), 1);
    auto* found = dynamic_cast<IVMSDataDEVSrh*>(page.GetSearchModel()->GetRowData(0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetMacAddr(), s_devsim->mac().toUpper());
}

TEST_F(LanSearchTest, OnvifAnswersAreListedAndADeviceAnsweringBothWaysOnce)
{
    // The first answer carries the simulator's MAC, so it has to merge with the row from the
    // simulator's own protocol. The second has another MAC and the name Gate and gets its own row,
    // which makes two rows in all.
    OnvifFake fake(
        {{QStringLiteral("aaaa"), QStringLiteral("http://127.0.0.1:8899/onvif/device_service"),
          QStringLiteral("onvif://www.onvif.org/MAC/") + s_devsim->mac()},
         {QStringLiteral("bbbb"), QStringLiteral("http://127.0.0.1:8898/onvif/device_service"),
          QStringLiteral("onvif://www.onvif.org/name/Gate onvif://www.onvif.org/MAC/02:00:00:00:00:01")}});
    InstallProbe(fake.Port());
    ASSERT_TRUE(Search({DeviceLanSearch::kProtocolTovi, DeviceLanSearch::kProtocolOnvif}));
    EXPECT_GT(fake.Probes(), 0);
    ASSERT_EQ(m_model->GetRowCount(), 2);
    int simulatorRows = 0;
    int gateRows = 0;
    // The order of the rows depends on which answer comes first, so they are recognised by MAC and
    // GUID and counted.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (Row(row)->GetMacAddr().compare(s_devsim->mac(), Qt::CaseInsensitive) == 0)
            ++simulatorRows;
        if (Row(row)->GetGUID() != QStringLiteral("bbbb"))
            continue;
        ++gateRows;
        EXPECT_EQ(Row(row)->GetProtocol(), QStringLiteral("onvif"));
        EXPECT_EQ(Row(row)->GetPort(0), 8898);
        EXPECT_EQ(Row(row)->GetOnvifPort(), 8898);
        EXPECT_EQ(Row(row)->GetName(), QStringLiteral("Gate"));
    }
    EXPECT_EQ(simulatorRows, 1);
    EXPECT_EQ(gateRows, 1);
}

TEST_F(LanSearchTest, NoProtocolShowsTheNoticeAndKeepsTheRows)
{
    InstallProbe();
    ASSERT_TRUE(Search({DeviceLanSearch::kProtocolTovi}));
    ASSERT_EQ(m_model->GetRowCount(), 1);
    // An empty protocol list is turned down with -1 before the table is cleared, so the row of the
    // earlier search survives.
    EXPECT_EQ(m_search->Start({}), -1);
    EXPECT_FALSE(m_search->IsSearching());
    EXPECT_EQ(m_model->GetRowCount(), 1);
    // The notice need not be there when Start returns, so it is waited for with the event loop
    // running.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Notices().contains(VMSTranslator::Text(QStringLiteral("K0091_BadSearchPro"))); },
        kWaitMs));
}

TEST_F(LanSearchTest, ASearchWithoutEndStopsAtItsTimeOut)
{
    // A probe that never reports its end.
    ASSERT_EQ(
        JXCSetDeviceProbeRunner(m_server, [](const QStringList&, std::function<void(IJXRef*)>) { return 0; }),
        0);
    QPushButton button;
    m_search->SetWidgets(nullptr, &button);
    // The runner above returns 0, so the search counts as started, but it drops its callback. The
    // 300 ms limit is then the only thing that can end the search, long before kWaitMs runs out.
    m_search->SetTimeoutMs(300);
    QSignalSpy finished(m_search, &DeviceLanSearch::SigSearchFinished);
    ASSERT_EQ(m_search->Start({DeviceLanSearch::kProtocolTovi}), 0);
    EXPECT_FALSE(button.isEnabled());
    ASSERT_TRUE(finished.wait(kWaitMs));
    // A search ended by its limit must clean up like a finished one: button enabled again and no
    // longer searching.
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(m_search->IsSearching());
}
