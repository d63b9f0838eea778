// The maintenance page: the tab each sub-page id opens, rights, the hosted pages and the signals it relays.
#include "SettingsFixture.h"

#include "base/PlaceholderNote.h"
#include "device/page/DevManagerForm.h"
#include "settings/HostedPages.h"
#include "settings/PageCommonSettings.h"
#include "settings/SettingsContainerRules.h"
#include "settings/SettingsText.h"

#include "Plimsa/CombineToolBox.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {
using namespace SettingsContainerRules;

// A page of another area with the two signals the container connects by name.
class FakeHosted : public QWidget
{
    Q_OBJECT
signals:
    // A connection by name is matched on the parameter types as text, so changing one here or in
    // the container breaks the link at run time and not at compile time.
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalGroupChanged(int group);
};
} // namespace

class PageCommonSettingsTest : public SettingsFixture
{
protected:
    void TearDown() override
    {
        // The page goes first, while the user and configuration it was built with are still in
        // place. The maker is cleared next, because the one a test installs captures a local map
        // by reference that no longer exists here and must not serve a later test's page.
        m_page.reset();
        OverrideHostedPages(nullptr);
        SettingsFixture::TearDown();
    }
    // m_page owns the page; the returned pointer holds until TearDown() or another Build().
    PageCommonSettings* Build()
    {
        m_page = std::make_unique<PageCommonSettings>(1);
        return m_page.get();
    }
    // Build() must have run, since m_page is dereferenced without a check.
    ZODUD::ToolBoxWidget* Tab(int tab) { return m_page->GetNavigationBox()->GetToolBox()->GetTab(tab); }

    std::unique_ptr<PageCommonSettings> m_page;
};

TEST_F(PageCommonSettingsTest, SubPageIdsOpenTheirTabsWhenTheRightIsHeld)
{
    PageCommonSettings* page = Build();
    EXPECT_EQ(page->GetSubID(), -1);
    EXPECT_EQ(page->GetCurrentTab(), TabDevices);
    EXPECT_EQ(page->GetCurrentSub(), SubDevices);
    // Besides the ids with a tab of their own, the table holds 2, -1 and 77, which all end on the
    // device tab. Each row unloads the page again, so every id starts from an unloaded page.
    const struct
    {
        int subId;
        int tab;
    } table[] = {{3, TabDevices}, {4, TabAccounts}, {5, TabConfiguration}, {100, TabAlarm}, {101, TabRecord},
                 {105, TabLog},   {2, TabDevices},  {-1, TabDevices},      {77, TabDevices}};
    for (const auto& row : table) {
        page->SetSubID(row.subId);
        // The fixture's default user holds the right behind each of these ids, so a result other
        // than 0 means a wrong table entry and not a missing right.
        ASSERT_EQ(page->OnLoad(), 0) << row.subId;
        EXPECT_EQ(page->GetCurrentTab(), row.tab) << row.subId;
        page->OnUnload();
    }
    page->SetSubID(5);
    page->OnLoad();
    EXPECT_EQ(page->GetNavigationBox()->GetCurrentClient(), page->GetSysConfig());
    page->OnUnload();

    // The group right without the device right: groups open, devices are refused and the tab stays.
    SetUser({15});
    // Id 3 asks for right 15, the one right now held, so the load succeeds on the groups entry
    // inside the device tab.
    page->SetSubID(3);
    ASSERT_EQ(page->OnLoad(), 0);
    EXPECT_EQ(page->GetCurrentSub(), SubGroups);
    page->OnUnload();
    page->SetSubID(2);
    // Id 2 needs right 1. The refused load returns -1 and leaves the sub-page of the previous
    // load, groups, as the current one.
    EXPECT_EQ(page->OnLoad(), -1);
    EXPECT_EQ(page->GetCurrentSub(), SubGroups);
    // Id 101 needs right 8, which this user lacks too, so refusal is not special to the device
    // tab.
    page->SetSubID(101);
    EXPECT_EQ(page->OnLoad(), -1);
}

TEST_F(PageCommonSettingsTest, RightsEnableTabsAndEntries)
{
    PageCommonSettings* page = Build();
    // The page is already built and nothing is called on it afterwards, so the checks also show
    // that it follows a change of rights by itself.
    SetUser({15, 8});
    EXPECT_TRUE(Tab(TabDevices)->isEnabled());
    // The device tab opens with either of its two rights; its entries are still judged one by one,
    // so right 15 alone leaves the device entry disabled.
    EXPECT_FALSE(Tab(TabDevices)->GetItemButton(SubDevices)->isEnabled());
    EXPECT_TRUE(Tab(TabDevices)->GetItemButton(SubGroups)->isEnabled());
    EXPECT_TRUE(Tab(TabRecord)->isEnabled());
    EXPECT_FALSE(Tab(TabAccounts)->isEnabled());
    EXPECT_FALSE(Tab(TabConfiguration)->isEnabled());
    // SetUser() replaces the rights and does not add to them: 15 and 8 are gone, which closes the
    // device tab, and 6 opens the log.
    SetUser({6});
    EXPECT_FALSE(Tab(TabDevices)->isEnabled());
    EXPECT_TRUE(Tab(TabLog)->isEnabled());
    EXPECT_EQ(page->title(), SettingsText("K0454_Maintain"));
}

// Where a relay ends in a slot without a visible result, disconnect() serves as the probe: it
// returns true only if that connection existed. It also removes the connection, so nothing may
// rely on the link after the check.
TEST_F(PageCommonSettingsTest, HostsPagesByKeyAndRelaysTheirSignals)
{
    QMap<HostedPage, FakeHosted*> made;
    // The maker must be installed before Build(), because the page asks for its hosted pages while
    // it is constructed. A null answer makes the page put a PlaceholderNote in that place.
    OverrideHostedPages([&made](HostedPage key) -> QWidget* {
        if (key == HostedPage::Devices)
            return new DevManagerForm(nullptr);
        if (key != HostedPage::Groups && key != HostedPage::Records)
            return nullptr;
        auto* fake = new FakeHosted;
        made.insert(key, fake);
        return fake;
    });
    PageCommonSettings* page = Build();
    // Only the two fakes are recorded in made; the device page is returned by the first branch and
    // fetched through GetHostedPage() below.
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(page->GetHostedPage(HostedPage::Groups), made.value(HostedPage::Groups));
    EXPECT_NE(qobject_cast<PlaceholderNote*>(page->GetHostedPage(HostedPage::Users)), nullptr);
    auto* devices = qobject_cast<DevManagerForm*>(page->GetHostedPage(HostedPage::Devices));
    ASSERT_NE(devices, nullptr);
    // owned by the page, waiting in its navigation box's view (shown there without a move)
    EXPECT_TRUE(page->isAncestorOf(made.value(HostedPage::Groups)));
    EXPECT_EQ(made.value(HostedPage::Groups)->parentWidget(), page->GetNavigationBox()->GetClientHost());

    QSignalSpy downloads(page, &PageCommonSettings::signalDownLoadStar);
    const char* target = "filew://local/type=rec";
    emit made.value(HostedPage::Records)->signalDownLoadStar(0, 0, target, "");
    emit devices->signalDownLoadStar(12, 3, target, "k");
    // Both hosted pages feed the same outgoing signal, so entry 0 comes from the records page and
    // entry 1, with device 12 and channel 3, from the device page.
    ASSERT_EQ(downloads.count(), 2);
    EXPECT_EQ(downloads.at(1).at(0).toLongLong(), 12);
    EXPECT_EQ(downloads.at(1).at(1).toUInt(), 3u);
    // The group page's change reaches the device page.
    EXPECT_TRUE(QObject::disconnect(made.value(HostedPage::Groups), SIGNAL(SignalGroupChanged(int)), devices,
                                    SLOT(OnGroupChanged(int))));

    // Device signals pass through unchanged, the status list synchronously.
    QSignalSpy reconnect(page, &PageCommonSettings::SignalReconnect);
    emit devices->SignalReconnect(42);
    ASSERT_EQ(reconnect.count(), 1);
    EXPECT_EQ(reconnect.first().first().toUInt(), 42u);
    void* seen = nullptr;
    // The receiver lives in the emitting thread, so the lambda runs inside the emit. With a queued
    // step in between, seen would still be null at the check, and the pointer to the local list
    // could outlive it.
    QObject::connect(page, &PageCommonSettings::SignalChannelStatusChanged, page,
                     [&seen](void* list) { seen = list; });
    int list = 0;
    emit devices->SignalChannelStatusChanged(&list);
    EXPECT_EQ(seen, &list);
    // The live view's group tree start reaches the device page.
    EXPECT_TRUE(QObject::disconnect(page, SIGNAL(SignalPreviewGroupTreeInit()), devices,
                                    SLOT(OnPreviewGroupTreeInit())));
}

#include "PageCommonSettingsTest.moc"
