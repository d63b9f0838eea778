/*
 * These tests drive the control panel through its button rules, its page registry and the signals
 * it sends to the main window. A PanelEnv comes first in each test that builds a panel, because
 * the rights and the customisation file it sets are process-wide and the panel takes them from
 * there. A click or a direct OnOpenPage call goes through the right check and ends either in
 * SignalOpenPage, which the main window turns into a tab, or in a notice from the notifier. The
 * ControlPanelRules tests need no panel: they check the plain functions with tables of cases.
 */
#include "shell/controlpanel/PageControlPanel.h"

#include "device/page/DevManagerForm.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/video/EventVideoOPT.h"

#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"
#include "playback/PagePlaybackNew.h"
#include "settings/HostedPages.h"
#include "settings/PageCommonSettings.h"
#include "shell/controlpanel/ControlPanelContext.h"
#include "shell/controlpanel/ControlPanelRules.h"
#include "support/TempDataDir.h"

#include "Plimsa/Customization.h"
#include "Plimsa/NavigationButton.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {
// Texts as the program shows them: the key texts' translator, as the application installs it.
class TranslatorEnvironment : public ::testing::Environment
{
public:
    // Google Test calls this before the first test, so text built later by a panel and text built
    // by translate() in an expectation come from the same translator.
    void SetUp() override { QCoreApplication::installTranslator(&m_translator); }
    // The translator is a member of this object, so it is taken out of the application before it
    // is destroyed.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

private:
    VMSTranslator m_translator;
};
// The call has to run during static initialisation, before the tests start, and the constant
// exists only to make that happen. Google Test owns the environment and deletes it, so nothing
// here may.
const auto* const kTranslatorEnvironment = ::testing::AddGlobalTestEnvironment(new TranslatorEnvironment);

// Rights and customisation of one test; the panel reads both when it is built.
class PanelEnv
{
public:
    // The rights are replaced as a whole, not added to those of an earlier test. Without customIni
    // an empty file is written, so a test that names no switches still reads its own file and not
    // one from the machine.
    explicit PanelEnv(const std::set<int>& rights, const QString& customIni = QString())
    {
        QMap<int, QList<__AolAct>> map;
        // The right is the map's key. Its list of actions stays empty because these tests depend
        // only on the key being present.
        for (int right : rights)
            map.insert(right, {});
        ZODUD::VMSPermWidget::ApplyUserAOL(map, 0);
        const QString path = m_dir.filePath(QStringLiteral("custom.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(customIni.toUtf8());
        // Closing flushes the text to disk, which must happen before the path is handed over for
        // reading.
        file.close();
        ControlPanelContext::OverrideCustomization(path);
    }
    // The destructor body runs before the members are destroyed, so the override stops naming the
    // file while m_dir still exists. The rights are not reset here, which is why each test that
    // builds a panel applies its own.
    ~PanelEnv() { ControlPanelContext::OverrideCustomization(QString()); }

private:
    TempDataDir m_dir;
};

// These are exactly the rights that the PageRights table below expects for some page. 3, 12 and 13
// are absent because no row there asks for them. A page with a new right needs its number here
// too, or the tests that open everything would be refused.
const std::set<int> kAllRights{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20};

// The lookup goes by object name and class, and gives null when either differs. Callers use the
// result unchecked, so the names must match the form letter for letter, odd spellings included.
NavigationButton* Button(PageControlPanel& panel, const char* name)
{
    return panel.findChild<NavigationButton*>(QLatin1String(name));
}

// The arguments fill %1 to %7 in order, so both lists must keep the same order. int() writes a
// flag as 1 or 0: a first argument of true gives GetShowSmartDetect=1. The video wall has no line
// here, so its button is expected to stay hidden even with all seven set.
QString Switches(bool smart, bool face, bool faceSearch, bool anpr, bool broadcast, bool counting, bool popup)
{
    return QStringLiteral(
               "[ControlPanel]\nGetShowSmartDetect=%1\nGetShowFaceSmart=%2\nGetShowFaceSearch=%3\n"
               "GetShowANPR=%4\nGetShowBroadcast=%5\nGetShowPeopleCounting=%6\nGetShowAlarmPopup=%7\n")
        .arg(int(smart))
        .arg(int(face))
        .arg(int(faceSearch))
        .arg(int(anpr))
        .arg(int(broadcast))
        .arg(int(counting))
        .arg(int(popup));
}
} // namespace

// For container pages the right depends on the sub-page: page 1 with sub 4 needs right 0, but with
// sub 3 it needs 15. Pages without sub-pages are asked with sub 0. A result of -1 means that no
// right is needed, as for 116, which a later test opens by a direct call.
TEST(ControlPanelRules, PageRights)
{
    struct Case
    {
        int page;
        int sub;
        int right;
    };
    const Case cases[] = {
        {1, 3, 15},   {1, 4, 0},    {1, 5, 10},   {1, 100, 11}, {1, 101, 8},  {1, 105, 6},
        {1, 1, 1},    {1, 2, 1},    {103, 0, 5},  {104, 0, 2},  {106, 0, 7},  {107, 108, 4},
        {110, 0, 14}, {112, 0, 16}, {113, 0, 18}, {114, 0, 17}, {115, 0, 20}, {117, 0, 19},
        {501, 0, 9},  {502, 0, 9},  {116, 0, -1}, {205, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlPanelRules::PageRight(c.page, c.sub), c.right) << c.page << "/" << c.sub;
}

// The main view is stored under a fixed internal name and shown under a translated title.
// ShownViewName goes from the first to the second, and StoredViewName goes back only if the view
// was stored as the main view and the title was left unchanged. An ordinary view that is given the
// text "Main view" keeps just that text.
TEST(ControlPanelRules, MainViewNames)
{
    const QString main = QLatin1String(ControlPanelRules::kMainViewName);
    const QString title = QStringLiteral("Main view");
    struct Case
    {
        QString stored;
        QString given;
        QString shown;
        QString kept;
    };
    const Case cases[] = {
        {main, title, title, main},                    // left as offered: still the main view
        {main, QStringLiteral("Hall"), title, "Hall"}, // renamed: an ordinary view from now on
        {"Hall", title, "Hall", title},                // only the main view is taken back
        {"Hall", QStringLiteral("Gate"), "Hall", "Gate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + " / " + c.given.toStdString());
        EXPECT_EQ(ControlPanelRules::ShownViewName(c.stored, title), c.shown);
        EXPECT_EQ(ControlPanelRules::StoredViewName(c.stored, c.given, title), c.kept);
    }
    // 32 characters is the longest name the binding dialog accepts, so the stored name could not
    // be confirmed if it were offered as it is.
    EXPECT_GT(main.size(), 32) << "the stored name fits the binding dialog: no title needed";
}

TEST(ControlPanelRules, ButtonsBySwitches)
{
    // Nothing is set, so the first loop also relies on each switch being off by default.
    ControlPanelRules::Switches none;
    // The seven values do not reach videoWall, which is why page 116 is still expected to be
    // hidden with this set.
    ControlPanelRules::Switches all{true, true, true, true, true, true, true};
    for (int page : {104, 106, 107, 103, 2, 4, 5, 100, 101, 105})
        EXPECT_TRUE(ControlPanelRules::IsButtonShown(page, none)) << page;
    for (int page : {110, 112, 113, 114, 115, 117, -1}) {
        EXPECT_FALSE(ControlPanelRules::IsButtonShown(page, none)) << page;
        EXPECT_TRUE(ControlPanelRules::IsButtonShown(page, all)) << page;
    }
    // the video wall's tile by its own switch only
    EXPECT_FALSE(ControlPanelRules::IsButtonShown(116, all));
    ControlPanelRules::Switches videoWall;
    videoWall.videoWall = true;
    EXPECT_TRUE(ControlPanelRules::IsButtonShown(116, videoWall));
    EXPECT_FALSE(ControlPanelRules::AnySmart(none));
    // Broadcast is switchable like the smart pages but does not count as one: alone it must not
    // make AnySmart true.
    ControlPanelRules::Switches onlyBroadcast;
    onlyBroadcast.broadcast = true;
    EXPECT_FALSE(ControlPanelRules::AnySmart(onlyBroadcast));
}

// Which buttons show under the switches and which are enabled under the rights.
TEST(ControlPanel, ButtonVisibilityAndRights)
{
    // The name lists need not be complete. An empty list checks nothing, so the last case says
    // nothing about visibility and only tests what having no rights disables.
    struct Case
    {
        QString ini;
        std::set<int> rights;
        QStringList shown;
        QStringList hidden;
        QStringList disabled;
    };
    // These buttons are expected to show with all seven switches off; none of them depends on the
    // customisation file.
    const QStringList always{
        "pagePlaybackButton",      "pageEMMapButton",        "pageEventCenterButton",
        "pageMonitorProject",      "pageDevicemanageButton", "pageUsermanageButton",
        "pageConfigurationButton", "pageAlarmmanagerButton", "pageRecordbackupconfigButton",
        "pageAlarmlogseachButton", "pageAddViewButtion"};
    // Visibility and enabling are independent. In the third case all switches are on but only
    // rights 2 and 15 are held, so pageFaceSmartButton is listed both as shown and as disabled.
    const Case cases[] = {
        {Switches(false, false, false, false, false, false, false),
         kAllRights,
         always,
         {"pageFaceSmartButton", "pageSmartHumanShape", "pageSmartLPR", "pageFaceSearchButton",
          "pagePeopleCounting", "pageBroadcastButton", "pageVideoWallButton", "alarmPopupButton",
          "label_smartapp", "line_3"},
         {}},
        {Switches(true, false, true, false, true, false, true),
         kAllRights,
         {"pageSmartHumanShape", "pageFaceSearchButton", "pageBroadcastButton", "alarmPopupButton",
          "label_smartapp"},
         {"pageFaceSmartButton", "pageSmartLPR", "pagePeopleCounting", "pageVideoWallButton"},
         {}},
        {Switches(true, true, true, true, true, true, true),
         {2, 15},
         {"pageFaceSmartButton", "pageSmartLPR", "pagePeopleCounting"},
         {"pageVideoWallButton"},
         {"pageEMMapButton", "pageEventCenterButton", "pageUsermanageButton", "pageFaceSmartButton",
          "pageSmartLPR", "pageBroadcastButton"}},
        {Switches(false, false, false, false, false, false, false),
         {},
         {},
         {},
         {"pageDevicemanageButton", "pagePlaybackButton"}},
    };
    for (const Case& c : cases) {
        // The environment is declared before the panel, so it is set up first and destroyed last,
        // and each case starts with a new panel.
        PanelEnv env(c.rights, c.ini);
        PageControlPanel panel(0);
        panel.OnApplyPermissionRoles();
        // The panel is never shown here, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the child would be visible if the panel were.
        for (const QString& name : c.shown)
            EXPECT_TRUE(panel.findChild<QWidget*>(name)->isVisibleTo(&panel)) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(panel.findChild<QWidget*>(name)->isVisibleTo(&panel)) << name.toStdString();
        for (const QString& name : c.disabled)
            EXPECT_FALSE(panel.findChild<QWidget*>(name)->isEnabled()) << name.toStdString();
        // Right 2 is the one PageRight gives for page 104, and right 9 the one for the preview
        // pages from 501 on. With {2, 15} the playback button is enabled, the preview area is not,
        // and the device button is enabled through 15 alone.
        EXPECT_EQ(Button(panel, "pagePlaybackButton")->isEnabled(), c.rights.count(2) != 0);
        EXPECT_EQ(panel.findChild<QWidget*>("widget_preview")->isEnabled(), c.rights.count(9) != 0);
        // The device button needs the device right or the group right.
        EXPECT_EQ(Button(panel, "pageDevicemanageButton")->isEnabled(),
                  c.rights.count(1) != 0 || c.rights.count(15) != 0);
    }
}

// Several ids may lead to one page object: 2 gives the same container as 1, and 109 the same as
// 107. Unknown ids give null and create nothing.
TEST(ControlPanel, BuildsEveryPageOnceInOrder)
{
    PanelEnv env(kAllRights);
    PageControlPanel panel(0);
    for (int id :
         {1, 2, 3, 4, 5, 100, 101, 105, 107, 108, 109, 104, 205, 106, 103, 115, 116, 117, 110, 112, 113, 114})
        ASSERT_NE(panel.GetPage(id), nullptr) << id;
    EXPECT_EQ(panel.GetPage(2), panel.GetPage(1));
    EXPECT_EQ(panel.GetPage(109), panel.GetPage(107));
    EXPECT_EQ(panel.GetPage(-1), nullptr);
    EXPECT_EQ(panel.GetPage(999), nullptr);
    EXPECT_EQ(panel.GetPage(104)->GetId(), 104);
    EXPECT_NE(panel.GetSettingsContainer(), nullptr);
    // A null page is refused with -4, whatever the id.
    EXPECT_EQ(panel.RegisterPage(7, nullptr), -4);
    ZODUD::PageBase other(104);
    // The result is 0 although the id is taken and the page is not stored, so a caller cannot
    // learn from it whether its page was kept. GetPage tells.
    EXPECT_EQ(panel.RegisterPage(104, &other), 0);
    EXPECT_NE(panel.GetPage(104), &other); // the first registration keeps the id
    EXPECT_NE(qobject_cast<PagePlaybackNew*>(panel.GetPage(104)), nullptr);
}

// The settings container the panel builds hosts the areas' own pages, each under its key, and the panel
// finds its device page there.
TEST(ControlPanel, SettingsContainerHostsTheAreasPages)
{
    PanelEnv env(kAllRights);
    PageControlPanel panel(0);
    PageCommonSettings* settings = panel.GetSettingsContainer();
    ASSERT_NE(settings, nullptr);
    const struct
    {
        HostedPage key;
        const char* className;
    } table[] = {
        {HostedPage::Devices, "DevManagerForm"},
        {HostedPage::Groups, "PageGroupManager"},
        {HostedPage::Users, "PageUserManage"},
        {HostedPage::AlarmRules, "EventManager"},
        {HostedPage::EventServers, "PageEventServerManager"},
        {HostedPage::Records, "RecordManager"},
        {HostedPage::Logs, "PageLogManager"},
    };
    for (const auto& row : table) {
        // The key alone selects the page. The class name is compared with that of the object's
        // real class, so a base class or a placeholder widget under the key would fail.
        QWidget* page = settings->GetHostedPage(row.key);
        ASSERT_NE(page, nullptr) << row.className;
        EXPECT_STREQ(page->metaObject()->className(), row.className);
        EXPECT_TRUE(settings->isAncestorOf(page)) << row.className;
    }
    // Both sides are compared as QWidget pointers, so this checks for the same object and not just
    // for a page of the same class.
    EXPECT_EQ(static_cast<QWidget*>(panel.DevicePage()), settings->GetHostedPage(HostedPage::Devices));
}

// A page opens as a tab once; a second press brings that tab forward.
TEST(ControlPanel, OpeningAndReopeningAPage)
{
    PanelEnv env(kAllRights);
    ZODUD::PageMainWindow window;
    auto* panel = new PageControlPanel(0);
    window.GetTabWidget()->addCustomTab(panel, QIcon(), panel->title());
    // The panel only announces a page; the window's slot adds the tab or brings it forward. The
    // slot is overloaded, so the version taking a PageBase pointer is picked explicitly.
    QObject::connect(panel, &PageControlPanel::SignalOpenPage, &window,
                     QOverload<ZODUD::PageBase*>::of(&ZODUD::PageMainWindow::OnPageOpened));
    window.resize(1400, 900);
    window.show();
    QSignalSpy opened(panel, &PageControlPanel::SignalOpenPage);

    QTest::mouseClick(Button(*panel, "pagePlaybackButton"), Qt::LeftButton);
    // The two tabs are the panel's own, at index 0, and the playback page.
    ASSERT_EQ(window.GetTabWidget()->count(), 2);
    EXPECT_EQ(window.GetTabWidget()->currentWidget(), panel->GetPage(104));
    EXPECT_EQ(window.GetTabWidget()->tabText(1), panel->GetPage(104)->title());

    window.GetTabWidget()->setCurrentIndex(0);
    QTest::mouseClick(Button(*panel, "pagePlaybackButton"), Qt::LeftButton);
    EXPECT_EQ(window.GetTabWidget()->count(), 2);
    EXPECT_EQ(window.GetTabWidget()->currentIndex(), 1);
    // Each press emits the signal again although there is one tab. Recognising an open page is
    // therefore the window's task, not the panel's.
    EXPECT_EQ(opened.count(), 2);

    // A container that is open follows the sub-page asked for.
    QTest::mouseClick(Button(*panel, "pageUsermanageButton"), Qt::LeftButton);
    auto* settings = panel->GetSettingsContainer();
    EXPECT_EQ(window.GetTabWidget()->currentWidget(), settings);
    EXPECT_EQ(settings->GetCurrentTab(), settings->TabOfSubPage(4));
    // The log button leads to the container that the user button opened. The count stays at three
    // (panel, playback, settings) and only the current sub-page moves, from 4 to 105.
    QTest::mouseClick(Button(*panel, "pageAlarmlogseachButton"), Qt::LeftButton);
    EXPECT_EQ(window.GetTabWidget()->count(), 3);
    EXPECT_EQ(settings->GetSubID(), 105);
    EXPECT_EQ(settings->GetCurrentTab(), settings->TabOfSubPage(105));

    // The video wall has no button; a direct call opens it without a right.
    panel->OnOpenPage(116);
    EXPECT_EQ(window.GetTabWidget()->currentWidget(), panel->GetPage(116));
    // An unknown id opens nothing: the fourth tab is the video wall's.
    panel->OnOpenPage(4242);
    EXPECT_EQ(window.GetTabWidget()->count(), 4);
}

TEST(ControlPanel, MissingRightIsRefusedWithANotice)
{
    // Page 108 needs right 4, which is missing here, while page 104 needs right 2, which is held.
    PanelEnv env({2, 9});
    PageControlPanel panel(0);
    QSignalSpy opened(&panel, &PageControlPanel::SignalOpenPage);
    // The notifier is one object for the whole process, so the spy is created after the panel and
    // counts only what follows.
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    panel.OnOpenPage(108);
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(),
              QCoreApplication::translate("PageControlPanel", "K4755_ErrNoPri"));
    // With false as second argument the refusal is silent: no further notice, and still no page.
    panel.OnOpenPage(109, false);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(opened.count(), 0);
    panel.OnOpenPage(104);
    EXPECT_EQ(opened.count(), 1);
}

// Without the device right the group right opens the group page, and the button keeps that id.
TEST(ControlPanel, DeviceButtonFallsBackToTheGroupPage)
{
    // Right 15 belongs to sub-page 3 and right 1 to sub-page 2, so the button's usual target is
    // closed to this user.
    PanelEnv env({15});
    PageControlPanel panel(0);
    panel.OnApplyPermissionRoles();
    QSignalSpy opened(&panel, &PageControlPanel::SignalOpenPage);
    QTest::mouseClick(Button(panel, "pageDevicemanageButton"), Qt::LeftButton);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(panel.GetSettingsContainer()->GetSubID(), 3);
    EXPECT_EQ(Button(panel, "pageDevicemanageButton")->buttonID(), 3);

    // This replaces the rights under the existing panel, without building it again. The refusal
    // below shows that OnOpenPage looks at the rights in force when it is called.
    PanelEnv none({});
    QSignalSpy refused(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    panel.OnOpenPage(2);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(refused.count(), 1);
}

TEST(ControlPanel, AlarmPopupButtonShowsTheSinglePopupThatGoesWithThePanel)
{
    PanelEnv env(kAllRights, Switches(false, false, false, false, false, false, true));
    auto panel = std::make_unique<PageControlPanel>(0);
    ASSERT_NE(AlarmPopup::GetInstance(), nullptr);
    // The QPointer turns null when the object is deleted. Together with GetInstance() it shows
    // that the popup is really gone and that the static access does not keep a stale pointer.
    QPointer<AlarmPopup> popup = AlarmPopup::GetInstance();
    QTest::mouseClick(Button(*panel, "alarmPopupButton"), Qt::LeftButton);
    EXPECT_TRUE(AlarmPopup::GetInstance()->isVisible());
    AlarmPopup::GetInstance()->hide();
    panel.reset();
    EXPECT_EQ(AlarmPopup::GetInstance(), nullptr);
    EXPECT_TRUE(popup.isNull());
}

TEST(ControlPanel, TeardownDeletesEveryPage)
{
    PanelEnv env(kAllRights);
    PageControlPanel panel(0);
    QPointer<ZODUD::PageBase> playback = panel.GetPage(104);
    QPointer<ZODUD::PageBase> settings = panel.GetPage(1);
    panel.SetIsServerExit(true);
    // The panel itself lives on, so the pages must be deleted by this call and not by the panel's
    // destructor. No events are processed before the checks, so deletion may not be put off to the
    // event loop.
    panel.OnTeardown();
    EXPECT_TRUE(playback.isNull());
    EXPECT_TRUE(settings.isNull());
    EXPECT_EQ(panel.GetPage(104), nullptr);
}

// Event video downloads made once the panel has built its pages reach the settings page, whose signal the
// main window hands to the download window.
TEST(ControlPanel, EventVideoDownloadsReachTheSettingsPage)
{
    PanelEnv env(kAllRights);
    PageControlPanel panel(0);
    // The signal is named by its text signature, which is resolved at run time. A mismatch would
    // give a spy that never records, hence the isValid() check.
    QSignalSpy started(panel.GetSettingsContainer(),
                       SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
    ASSERT_TRUE(started.isValid());
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    auto* download = new EventVideoDownload(event.get(), nullptr);
    // The test makes no connection of its own. The signal can reach the spy only over the link
    // that the panel's construction set up for downloads created later.
    emit download->signalDownLoadStar(7, 2, "filew://local/type=rec", "key");
    download->Release();
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.first().at(0).toLongLong(), 7);
}
