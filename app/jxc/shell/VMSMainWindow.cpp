/*
 * Runs the operator's main window from construction to the end of the session. The constructor
 * wires the control panel, the dialogs, the tray icon and the answers that other areas ask of this
 * window. When the ready event arrives, the last run's pages are reopened and the window is shown.
 * Closing goes through the confirmations into EndSession, which saves the open pages and ends the
 * dialogs; FinishSession then tears the pages down and leaves the event loop. The flags m_shown,
 * m_closing and m_lastRunSaved keep these steps in order and from being repeated.
 */
#include "shell/VMSMainWindow.h"

#include "base/AppRequests.h"
#include "base/DevicesStatusServices.h"

#include "base/ModifyPassword.h"
#include "base/ShellText.h"
#include "base/VMSAppEvent.h"
#include "shell/AppStyleSheet.h"
#include "shell/CVMSApplication.h"
#include "shell/DeviceDialogs.h"
#include "shell/JXCSplash.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCPasswordCheck.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXString.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/AuxiliaryWindow.h"
#include "Plimsa/CAboutDlg.h"
#include "Plimsa/CLogout.h"
#include "Plimsa/CSystemNote.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DlgRightBottomMessage.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/SystemTrayIcon.h"
#include "Plimsa/VMSPermWidget.h"
#include "cloud/CloudAccountDialog.h"
#include "download/DownLoadDialog.h"
#include "download/RecordDownloads.h"
#include "eventcenter/dock/EventDock.h"
#include "preview/PagePreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
// Applies to connecting and to writing separately, so a player that does not respond holds the GUI
// thread for about 400 ms at most.
constexpr int kPlayerRaiseWaitMs = 200;
constexpr int kEventDockMargin = 6;
// Menus open at once: each close may open none, one at most is expected.
constexpr int kMaxPopups = 8;
// How often the end of a session looks whether the dialogs' loops have returned.
constexpr int kUnwindPollMs = 10;
const char* const kRestartAfterImportKey = "restartSoftware/isAfterImportConfigure";
const char* const kHttpPrefix = "http";
const char* const kExecutableSuffix = "";
const char* const kRaiseRequest = "raise\n";
const char* const kLogRule = "----------------------------------------";
const char* const kRedPoint = ":res/default/image/common/redpoint.png";

// Kept per process, not per window: a second ready event after a server exit must not reopen the
// saved pages again.
bool g_lastRunRestored = false;

// Returns a reference into the shared configuration, so changes made through it need a save() to
// outlast the process.
JXC::CommonOption& CommonOption()
{
    return JXCConfiguration::GetJXCConfig()->GetCommonOption();
}

// Saving and restoring both log through here, so the two records can be compared directly; the ids
// come out ascending because the pages are a std::set.
void LogLastRun(const char* function, const char* heading, int current, const std::set<int>& pages)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, function, "%s", heading);
    VMSDBG_Printf_f(kLogMask, kLogLevel, function, "current page=%d", current);
    VMSDBG_Printf_f(kLogMask, kLogLevel, function, "page count=%d", int(pages.size()));
    for (int id : pages)
        VMSDBG_Printf_f(kLogMask, kLogLevel, function, "[%d]", id);
    VMSDBG_Printf_f(kLogMask, kLogLevel, function, "%s", kLogRule);
}
} // namespace

VMSMainWindow::VMSMainWindow()
    : ZODUD::PageMainWindow(nullptr), JXCDispatcher(QStringLiteral("VMSMainWindow"), {}, JXCDispatcher::Main)
{
    // The control panel has to exist first: the tab, the page connections and the request answers
    // below all use it.
    m_controlPanel = CreateControlPanel();
    GetTabWidget()->addCustomTab(m_controlPanel, m_controlPanel->GetIcon(0), m_controlPanel->title());
    // OnPageOpened is overloaded, so the cast selects the base version that takes a page pointer,
    // not the one that takes an id.
    connect(
        m_controlPanel, &PageControlPanel::SignalOpenPage, this,
        static_cast<void (ZODUD::PageMainWindow::*)(ZODUD::PageBase*)>(&ZODUD::PageMainWindow::OnPageOpened));
    connect(m_controlPanel, &PageControlPanel::SignalPreviewRemoved, this, &VMSMainWindow::closePreviewTab);
    connect(this, &ZODUD::PageMainWindow::SigPwdModifyTriggered, this, &VMSMainWindow::OnPwdModifyTriggered);

    m_downloadDialog = new DownLoadDialog(this);
    // With a minimum screen height of 768, for example, the dialog starts 728 high; each opening
    // sets the height again from the window's own.
    m_downloadDialog->resize(kDownloadWidth,
                             ZODUD::Applicatioin::GetScreenMinHeight() - kDownloadHeightMargin);
    m_downloadDialog->hide();
    connect(m_downloadDialog, &DownLoadDialog::signal_showwholeprogress, this,
            &VMSMainWindow::slos_showdownloadprogress);

    GetBtnDownload()->installEventFilter(this);
    GetBtnDownload()->setCheckable(true);
    connect(GetBtnDownload(), &QToolButton::clicked, this, &VMSMainWindow::on_btnDownLoad_clicked);
    connect(m_downloadDialog, &DownLoadDialog::signal_hideDownLoadDialog, this,
            &VMSMainWindow::slot_downloadDialogHide);

    // The pages' download requests keep their own signature; connect by name so that any page works.
    for (int pageId : {PageControlPanel::PagePlayback, PageControlPanel::PageSettings}) {
        if (QWidget* page = m_controlPanel->GetPage(pageId)) {
            // indexOfSignal needs the normalized signature, without spaces after the commas, and
            // returns -1 for a page without the signal. Such a page is skipped, where a direct
            // connect would print a warning.
            if (page->metaObject()->indexOfSignal("signalDownLoadStar(long,uint,const char*,const char*)") >=
                0)
                connect(page, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)),
                        m_downloadDialog, SLOT(slotDownloadStar(long, uint, const char*, const char*)));
        }
    }

    DlgRightBottomMessage::GetInstance();
    GetTabBar()->SetFixMainTab(true);
    m_trayIcon = new SystemTrayIcon(this);
    connect(m_trayIcon, &SystemTrayIcon::onTrayIconEvent, this, &VMSMainWindow::OnTrayIconEvent);
    setMinimumSize(ZODUD::Applicatioin::GetScreenMinWidth(), ZODUD::Applicatioin::GetScreenMinHeight());
    SetMessages({VMS_EVT_SERVER_EXIT, VMS_EVT_USER_UPDATED, VMS_EVT_ALL_READY});
    BuildSettingsMenu();

    GetBtnCloud()->setToolTip(ShellText("K0441_CloudAdd"));
    m_cloudDialog = new CloudAccountDialog(this);
    connect(GetBtnCloud(), &QToolButton::clicked, this, &VMSMainWindow::OnCloud);

    m_exitDialog = new CLogout(this);
    m_exitDialog->SetTitle(ShellText("K0085_ConfirmExit"));
    m_exitDialog->SetPasswordVerifier(&VMSMainWindow::VerifyExitPassword);

    // Qt hands out a free event number. Code that reads it through GetExitFullScreenType can send
    // this window such an event, and event() then ends the full screens.
    m_exitFullScreenType = QEvent::registerEventType(-1);
    // The interval is one day. A coarse timer may be off by up to five percent, which does not
    // matter for a daily check.
    m_dailyTimer = startTimer(kDailyCheckMs, Qt::CoarseTimer);
    m_aboutDialog = new CAboutDlg(GetWidgetAncestor(this));
    AnswerAreaRequests();
}

void VMSMainWindow::AnswerAreaRequests()
{
    AppRequests& requests = AppRequests::Instance();
    connect(&requests, &AppRequests::sigOpenPage, m_controlPanel, &PageControlPanel::OnOpenPage);
    connect(&requests, &AppRequests::sigOpenPlayerTool, this, &VMSMainWindow::OnToolOpenPlayer);
    // A configuration import restarts the program by its own path: AppRequests ends the event loop with 551.
    requests.AnswerRecordDownloads(&RecordDownloads::Queue);
    AnswerDeviceDialogs(this);
    // A device's CGI address is the device page's answer (the tunnel address of a cloud device).
    DevicesStatusServices::SetCgiResolver([this](uint32_t deviceId) {
        // Without a control panel GetDeviceCgiUrl leaves url as constructed, and that is what the
        // caller receives.
        CJXString url;
        GetDeviceCgiUrl(static_cast<int>(deviceId), url);
        return QString::fromUtf8(url.c_str());
    });
}

// Shared services first lose the answers given to them in AnswerAreaRequests, because the resolver
// captures this window. Then the pool task ends, and only after that are the objects deleted. The
// pointers are nulled because methods such as GetPageById test them before use.
VMSMainWindow::~VMSMainWindow()
{
    DevicesStatusServices::SetCgiResolver({});
    AppRequests::Instance().AnswerRecordDownloads({});
    // A check still running on the pool uses the about dialog.
    m_upgradeCheck.waitForFinished();
    m_trayIcon->ShowIcon(false);
    delete m_trayIcon;
    m_trayIcon = nullptr;
    DlgRightBottomMessage::ReleaseDlgRigthBottomMessage();
    // Deleting a QObject also takes it off its parent's child list, so the parent's own cleanup
    // does not delete it a second time.
    delete m_controlPanel;
    m_controlPanel = nullptr;
    delete m_cloudDialog;
    m_cloudDialog = nullptr;
}

bool VMSMainWindow::IsLastRunRestored()
{
    return g_lastRunRestored;
}

// Fills the menu that the settings button already carries; without a button or a menu nothing is
// built and m_aboutAction stays null.
void VMSMainWindow::BuildSettingsMenu()
{
    QMenu* menu = GetBtnSetting() ? GetBtnSetting()->menu() : nullptr;
    if (!menu)
        return;
    auto* system = new QAction(ShellText("K0066_System"), this);
    auto* tool = new QAction(ShellText("K0065_Tool"), this);
    auto* help = new QAction(ShellText("K0067_Help"), this);
    auto* about = new QAction(ShellText("K0215_About"), this);
    auto* licenses = new QAction(ShellText("K9381_Licenses"), this);
    auto* toolMenu = new QMenu(this);
    QAction* player = toolMenu->addAction(ShellText("K2510_Player"));
    tool->setMenu(toolMenu);
    menu->addAction(system);
    menu->addAction(tool);
    menu->addAction(help);
    menu->addAction(licenses);
    menu->addAction(about);
    connect(system, &QAction::triggered, this, &VMSMainWindow::OnSettingSystem);
    connect(player, &QAction::triggered, this, &VMSMainWindow::OnToolOpenPlayer);
    connect(help, &QAction::triggered, this, &VMSMainWindow::OnSettingHelp);
    connect(licenses, &QAction::triggered, this, &VMSMainWindow::OnOpenSource);
    connect(about, &QAction::triggered, this, &VMSMainWindow::OnAppAbout);
    // Without customised help content the entry stays and opens the help centre (page 205): it is kept only
    // because nothing else opens that page, which would otherwise never be reached (readme).
    help->setObjectName(QStringLiteral("helpAction"));
    m_aboutAction = about;
}

void VMSMainWindow::OpenMainView()
{
    if (m_controlPanel)
        m_controlPanel->OpenMainView();
}

void VMSMainWindow::GetDeviceCgiUrl(int deviceId, CJXString& url)
{
    if (m_controlPanel)
        m_controlPanel->GetDeviceCgiUrl(deviceId, url);
}

// A negative id, such as the -1 that SaveLastRunStatus stores when no page is current, gives null
// without asking the control panel.
ZODUD::PageBase* VMSMainWindow::GetPageById(int id)
{
    if (id < 0 || !m_controlPanel)
        return nullptr;
    return m_controlPanel->GetPage(id);
}

void VMSMainWindow::OnPageOpened(int pageId)
{
    // a page not shown yet needs its tab, a container its sub-page and the operator the page's right
    if (m_controlPanel)
        m_controlPanel->OnOpenPage(pageId, true);
}

bool VMSMainWindow::IsPageOpenedById(int id)
{
    ZODUD::PageBase* page = GetPageById(id);
    return page && IsPageOpened(page);
}

// The permission widgets get the new rights before the base class takes over the account, so its
// handling already meets the new rights.
void VMSMainWindow::SetAccount(IVMSDataUSR* user)
{
    ApplyUserRights(user);
    ZODUD::PageMainWindow::SetAccount(user);
}

// Merges the user's plain, device and group rights into one map from right id to the items it
// covers. The plain rights create the keys, so device or group entries for a right outside that
// list are dropped. Example: rights 3 and 5, with devices 10, 10 under right 3 and device 11 under
// right 7, give 3 with one entry for device 10 and 5 with an empty list. A null user gives an
// empty map.
QMap<int, QList<__AolAct>> VMSMainWindow::BuildRightMap(const IVMSDataUSR* user)
{
    QMap<int, QList<__AolAct>> rights;
    if (!user)
        return rights;
    for (UserAuthority right : user->GetAuthority())
        rights.insert(int(right), QList<__AolAct>());
    for (const auto& entry : user->GetDevAuthority()) {
        auto it = rights.find(entry.first);
        if (it == rights.end())
            continue;
        for (uint32_t deviceId : entry.second) {
            // Device entries are written with groupId 0 and kind 0, so the comparison covers those
            // fields too; a device id repeated under one right is entered once.
            const bool listed = std::any_of(it->cbegin(), it->cend(), [deviceId](const __AolAct& act) {
                return act.flag && act.id == int(deviceId) && act.groupId == 0 && act.kind == 0;
            });
            if (!listed)
                it->append(__AolAct{true, int(deviceId), 0, 0});
        }
    }
    for (const auto& entry : user->GetGroupAuthority()) {
        auto it = rights.find(entry.first);
        if (it == rights.end())
            continue;
        // Group items keep their group id and kind and are not checked for duplicates: an item
        // that belongs to two groups yields two entries.
        for (const GroupItemId& item : entry.second)
            it->append(__AolAct{true, int(item.itemId), int(item.groupId), item.kind});
    }
    return rights;
}

// With a null user the permission widgets are not called, so the rights applied earlier stay in
// place.
void VMSMainWindow::ApplyUserRights(IVMSDataUSR* user)
{
    if (user)
        ZODUD::VMSPermWidget::ApplyUserAOL(BuildRightMap(user), user->GetType());
}

// Follows the Sibling() links from window to window until they lead back here or end in null. A
// locked auxiliary window still has its preview taken out of full screen, but it is not recalled.
void VMSMainWindow::OnRecall()
{
    for (ZODUD::PageMainWindow* sibling = Sibling(); sibling && sibling != this;
         sibling = sibling->Sibling()) {
        auto* auxiliary = qobject_cast<ZODUD::AuxiliaryWindow*>(sibling);
        if (!auxiliary)
            continue;
        if (auto* preview = qobject_cast<PagePreview*>(auxiliary->GetPageByIndex(0)))
            preview->ExitFullScreen();
        if (!auxiliary->IsLocked())
            auxiliary->OnRecall();
    }
}

void VMSMainWindow::ReloadStyleSheets()
{
    DAVIrovude::CallDebuger();
    qApp->setStyleSheet(AppStyleSheet::Build(DAVIrovude::GetModuleFileInformations()));
}

// Creates the dock on the first call and returns the same one afterwards, so callers may use it
// without checking whether it exists.
QDockWidget* VMSMainWindow::CreateEventDock()
{
    if (!m_eventDock) {
        m_eventDock = CreateQuickEventDock();
    }
    return m_eventDock;
}

// The dock and the first upgrade check come before the dispatcher's own handling, whose result is
// passed on unchanged.
int VMSMainWindow::OnDataInitEvent(VMSAppEvent* event)
{
    CreateEventDock();
    StartUpgradeCheck();
    return JXCDispatcher::OnDataInitEvent(event);
}

void VMSMainWindow::StartUpgradeCheck()
{
    CAboutDlg* about = m_aboutDialog;
    QPointer<VMSMainWindow> window(this);
    m_upgradeCheck = QtConcurrent::run([about, window]() {
        const int result = about->CheckUpgrade(nullptr);
        // The slot is called by name, so it must stay invokable with a single int. The caller is
        // on a pool thread, and Qt therefore moves the call to the window's thread, where icons
        // may be changed.
        if (window)
            QMetaObject::invokeMethod(window, "OnUpgradeChecked", Qt::AutoConnection, Q_ARG(int, result));
    });
}

void VMSMainWindow::OnUpgradeChecked(int result)
{
    m_aboutDialog->onCheckFinished(result);
    // Zero means that an upgrade is available; other results reach the about dialog but leave the
    // icons alone.
    if (result != kUpgradeAvailable)
        return;
    const QIcon redPoint{QString::fromLatin1(kRedPoint)};
    GetBtnSetting()->setIcon(redPoint);
    if (QMenu* menu = GetBtnSetting()->menu()) {
        for (QAction* action : menu->actions()) {
            // The entry is recognised by its text, so this key must match the one
            // BuildSettingsMenu uses for the about action.
            if (action->text() == ShellText("K0215_About"))
                action->setIcon(redPoint);
        }
    }
}

// Hands back the check as a function for the exit dialog to run. The handle, the user's name and
// the password are copied into it now, so it does not touch the user object later. An empty
// function means that no check is possible: no server, no current user or an empty password.
CLogout::PasswordCheck VMSMainWindow::VerifyExitPassword(const QString& password)
{
    // The server checks the password (the client keeps none to compare with), as a confirmation: no new
    // session, no log-in record. The handle stays usable on the worker even if the session ends meanwhile.
    CVMSApplication* app = CVMSApplication::GetApp();
    JXCHandle server = app ? app->GetServer() : nullptr;
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    if (!server || !user || password.isEmpty())
        return {};
    return [server, name = user->GetName(), password]() {
        return JXCVerifyPassword(server, name, password) == JXC_OK;
    };
}

int VMSMainWindow::OnAppEvent(VMSAppEvent* event)
{
    switch (int(event->type())) {
    case VMS_EVT_SERVER_EXIT:
        // A close already under way takes the session down itself, so the server's exit has
        // nothing to add.
        if (m_closing)
            break;
        // Cleared so that the next ready event passes its own check and shows the window again.
        m_shown = false;
        if (CVMSApplication* app = CVMSApplication::GetApp()) {
            // The 15-second watchdog is set before detaching, so time spent in DetachServer counts
            // against it.
            app->KillByTime(kServerExitWatchdogMs, true);
            app->DetachServer();
        }
        break;
    case VMS_EVT_ALL_READY:
        // Further ready events are ignored until a server exit clears the flag.
        if (m_shown)
            break;
        // The saved pages are reopened before show(), so the operator does not watch the tabs
        // being filled in.
        RecoverLastRunStatus();
        m_shown = true;
        show();
        OpenMainViewFullScreen();
        if (m_trayIcon)
            m_trayIcon->ShowIcon(true);
        break;
    default:
        break;
    }
    return 0;
}

void VMSMainWindow::OpenMainViewFullScreen()
{
    if (!CommonOption().openFullScreen || !m_controlPanel)
        return;
    PagePreview* preview = m_controlPanel->GetPreviewPage(0);
    if (!preview)
        return;
    m_controlPanel->OnOpenPage(preview->GetId(), false);
    const int index = GetPageIndex(preview);
    // Index 0 is the control panel's fixed tab and a negative index means that the page has no tab
    // here; neither may be moved to a screen.
    if (index < 1)
        return;
    MovePage2Screen(index);
    if (!preview->IsFullScreen())
        preview->OnFullScreen();
}

void VMSMainWindow::ExitAllFullScreen()
{
    if (m_controlPanel)
        m_controlPanel->ExitAllFullScreen();
}

// Reads the tabs as they are now, so it has to run before they are removed. With restoring
// switched off it still writes: no pages, current page 0 and state 1 replace the earlier record.
void VMSMainWindow::SaveLastRunStatus()
{
    JXC::CommonOption& common = CommonOption();
    std::set<int> pages;
    int current = 0;
    int state = 1;
    if (common.restoreLast) {
        for (int i = 0; i < GetTabWidget()->count(); ++i) {
            if (ZODUD::PageBase* page = GetPageByIndex(i))
                pages.insert(page->GetId());
        }
        ZODUD::PageBase* currentPage = GetPageByIndex(GetTabWidget()->currentIndex());
        // -1 records that the selected tab holds no page.
        current = currentPage ? currentPage->GetId() : -1;
        // 2 stands for maximised and 1 for any other state; RecoverLastRunStatus reads the same
        // codes.
        state = isMaximized() ? 2 : 1;
    }
    if (!common.lastRun)
        return;
    common.lastRun->SetCurrentPage(current);
    common.lastRun->SetWinState(state);
    common.lastRun->SetLastPages(pages);
    LogLastRun("VMSMainWindow::SaveLastRunStatus",
               "---------------------save last run state-----------------------", current, pages);
    common.save();
}

void VMSMainWindow::RecoverLastRunStatus()
{
    // Sent before the guard below, so it goes out on each call, while the restoration itself runs
    // once per process.
    emit SigMainWindowShow();
    if (g_lastRunRestored)
        return;
    // Set before the options are read, so the restoration counts as done even when there is
    // nothing to restore.
    g_lastRunRestored = true;
    qDebug() << "VMSMainWindow::RecoverLastRunStatus"
             << ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>==>!!!!!";
    if (CVMSApplication* app = CVMSApplication::GetApp())
        app->ShowSplashMessage(ShellText("K0104_RestoreLastRun"), kRestoreSplashMs);
    JXC::CommonOption& common = CommonOption();
    if (!common.restoreLast || !common.lastRun || !m_controlPanel)
        return;
    const std::set<int> pages = common.lastRun->GetLastPages();
    const int current = common.lastRun->GetCurrentPage();
    const int state = common.lastRun->GetWinState();
    LogLastRun("VMSMainWindow::RecoverLastRunStatus",
               "---------------------restore last run state-----------------------", current, pages);
    // The current page is left out here and opened after the others, so that no later opening
    // takes its place in front. Pages 2, 5 and 9 with 5 as the current one are opened in the order
    // 2, 9, 5.
    for (int id : pages) {
        if (id != current)
            m_controlPanel->OnOpenPage(id, false);
    }
    m_controlPanel->OnOpenPage(current, false);
    if (state == 0)
        setWindowState(Qt::WindowMinimized);
    else
        ShowMax(state == 2);
}

// The password option is read at each call, so a changed setting takes effect without a restart.
// exec blocks in a nested event loop until the operator answers, and 1 means confirmed.
bool VMSMainWindow::ConfirmExit()
{
    m_exitDialog->SetLogoutNeedPassword(CommonOption().verifyPassword);
    return m_exitDialog->exec(ZODUD::ShowModalApp) == 1;
}

// Returns true at once when nothing is downloading. The flag only selects the style of the message
// box: closing shows a warning, switching the user an information.
bool VMSMainWindow::StopDownloadsConfirmed(bool warning)
{
    if (!m_downloadDialog || !m_downloadDialog->IsDownloading())
        return true;
    const QString title = ShellText("K4602_LbTitle");
    const QString text = ShellText("K3591_CloseClientWhenDownload");
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    const int answer = warning ? ZODUD::MessageBox::Warning(this, title, text, buttons)
                               : ZODUD::MessageBox::Information(this, title, text, buttons);
    if (answer != QMessageBox::Yes)
        return false;
    m_downloadDialog->StopAllDownloads();
    return true;
}

void VMSMainWindow::closeEvent(QCloseEvent* event)
{
    CVMSApplication* app = CVMSApplication::GetApp();
    // The tests run from left to right with the questions last, so the operator is asked only
    // while logged in, with a server and with no close under way. A second close that arrives
    // while FinishSession is still pending stops at m_closing and asks nothing.
    if (!app || !app->IsLoggedIn() || !app->GetServer() || m_closing || !ConfirmExit() ||
        !StopDownloadsConfirmed(true)) {
        event->ignore();
        return;
    }
    EndSession();
    // This goes straight to QWidget's handler, passing over those of the classes in between.
    QWidget::closeEvent(event);
}

void VMSMainWindow::EndSession()
{
    if (m_closing)
        return;
    m_closing = true;
    // The watchdog is set first, so that the saving, the dialogs and the teardown that follow all
    // fall within its 30 seconds.
    if (CVMSApplication* app = CVMSApplication::GetApp())
        app->KillByTime(kCloseWatchdogMs, false);
    if (m_downloadDialog && m_downloadDialog->IsDownloading())
        m_downloadDialog->StopAllDownloads();
    // The open tabs are the last run: keep them before the tabs go.
    SaveLastRunStatus();
    // Tells ExitMainWindow not to save again. By then FinishSession has removed the tabs, and a
    // second save would replace the record with an empty one.
    m_lastRunSaved = true;
    // A modal dialog runs its own event loop on the stack of the page that opened it: the dialogs end
    // first, and the pages go only once those loops have returned.
    CloseModalDialogs();
    // The zero timer lets control return to the event loop first; called directly, FinishSession
    // would run on top of the loops it waits for.
    QTimer::singleShot(0, this, &VMSMainWindow::FinishSession);
}

void VMSMainWindow::CloseModalDialogs()
{
    ZODUD::FrameLessDialog::RejectAllDialog();
    // The active popup is asked for anew after each close, because closing a submenu leaves its
    // parent menu active. The limit ends the loop if a popup refuses to close.
    for (int i = 0; i < kMaxPopups && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

void VMSMainWindow::FinishSession()
{
    CVMSApplication* app = CVMSApplication::GetApp();
    // Level 1 is the application's own loop, and each running exec adds one. A dialog with a
    // message box over it gives 3, so this looks again every 10 ms until both have returned and
    // the level is back at 1. A splash text still being shown delays the end in the same way.
    if (QThread::currentThread()->loopLevel() > 1 || (app && app->IsShowingSplashText())) {
        QTimer::singleShot(kUnwindPollMs, this, &VMSMainWindow::FinishSession);
        return;
    }
    // The order is fixed: the tabs let go of the pages, then the control panel is torn down and
    // the log-out sent, and the event loop ends last.
    GetTabWidget()->RemoveAll();
    ExitMainWindow(true);
    QCoreApplication::exit(0);
}

bool VMSMainWindow::IsVideoPanel(const QObject* widget)
{
    // the program's video panels are its cell panels and their cells: a panel or a cell on the whole screen
    // is a top-level window of its own
    for (const char* name : {"ZODUD::VideoPanel", "ZODUD::VideoPanelGrid", "CellPanel", "Cell"}) {
        // inherits compares class names through the meta-object, so derived classes match too and
        // their headers are not needed here. A class that is renamed has to be renamed in this
        // list as well.
        if (widget->inherits(name))
            return true;
    }
    return false;
}

// byUser separates the two kinds of exit: true also logs out, false tells the control panel that
// the server has gone and skips the log-out.
void VMSMainWindow::ExitMainWindow(bool byUser)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // postEvent takes ownership of the event, so each panel gets a new one and nothing here
        // deletes it.
        if (IsVideoPanel(widget))
            QCoreApplication::postEvent(widget,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    if (m_trayIcon)
        m_trayIcon->ShowIcon(false);
    // Covers callers that did not come through EndSession; their tabs are still open at this
    // point.
    if (!m_lastRunSaved)
        SaveLastRunStatus();
    hide();
    ZODUD::FrameLessDialog::RejectAllDialog();
    // The windows are collected before the first one is closed, because closing may change the
    // chain that Sibling() walks.
    QList<ZODUD::PageMainWindow*> siblings;
    for (ZODUD::PageMainWindow* sibling = Sibling(); sibling && sibling != this; sibling = sibling->Sibling())
        siblings.append(sibling);
    for (ZODUD::PageMainWindow* sibling : siblings) {
        if (auto* auxiliary = qobject_cast<ZODUD::AuxiliaryWindow*>(sibling))
            auxiliary->OnDeleteAuxiliary(auxiliary);
        sibling->close();
    }
    if (m_controlPanel) {
        // The control panel must know the kind of exit before its teardown starts.
        m_controlPanel->SetIsServerExit(!byUser);
        m_controlPanel->OnTeardown();
    }
    if (byUser) {
        if (CVMSApplication* app = CVMSApplication::GetApp())
            app->Logout();
    }
}

void VMSMainWindow::OnSwitchUer()
{
    ZODUD::PageMainWindow::OnSwitchUer();
    if (ZODUD::MessageBox::Question(this, ShellText("K0119_SwitchTitle"), ShellText("K0117_ConfirmSwitch"),
                                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The exit confirmation comes before the question about downloads, so nothing is stopped until
    // the operator has confirmed the switch. Either refusal leaves the window and the session as
    // they were.
    if (!ConfirmExit() || !StopDownloadsConfirmed(false))
        return;
    hide();
    CVMSApplication* app = CVMSApplication::GetApp();
    auto* splash = new JXCSplash(
        this, QPixmap(JXCSplash::LanguagePixmapPath(app ? app->GetStartLanguage() : QString())));
    splash->show();
    splash->showMessage(ShellText("K0118_SwitchingUser"), Qt::AlignLeft, Qt::black);
    // It deletes itself later: once the event loop has ended for the restart, so that it stands over the
    // log-out until then.
    connect(qApp, &QCoreApplication::aboutToQuit, splash, &QObject::deleteLater);
    // The splash stands for its time on a timer, not a sleep, so other windows keep painting.
    QTimer::singleShot(kSwitchUserSplashMs, this, []() {
        // The switch mark is saved before the restart, because only what is stored reaches the
        // next run.
        ClientCfg::GetInstance()->SetSwitchLogin(1);
        ClientCfg::GetInstance()->OnSave();
        if (CVMSApplication* current = CVMSApplication::GetApp())
            current->Restart();
    });
}

// Automatic login is switched off and saved before the base class goes on, so the setting holds
// even if that ends the program.
void VMSMainWindow::OnCancelLogin()
{
    ClientCfg::GetInstance()->SetAutoLogin(0);
    ClientCfg::GetInstance()->OnSave();
    ZODUD::PageMainWindow::OnCancelLogin();
}

void VMSMainWindow::RestartAfterImport()
{
    SaveLastRunStatus();
    // The mark tells the next run that it follows an import. Sync comes before the exit so that
    // the mark is stored by then.
    CSystemNote::instance()->SetValue(QLatin1String(kRestartAfterImportKey), 1);
    CSystemNote::instance()->Sync();
    QCoreApplication::exit(CVMSApplication::kRestartCode);
}

bool VMSMainWindow::event(QEvent* event)
{
    // Until the constructor has registered the type, the field is 0, which equals QEvent::None;
    // the first test keeps such an event from matching.
    if (m_exitFullScreenType && int(event->type()) == m_exitFullScreenType) {
        ExitAllFullScreen();
        return true;
    }
    return QMainWindow::event(event);
}

void VMSMainWindow::timerEvent(QTimerEvent* event)
{
    // Repeats the check made at data initialisation, for a program that is left running for days.
    if (event->timerId() == m_dailyTimer)
        StartUpgradeCheck();
}

void VMSMainWindow::resizeEvent(QResizeEvent* event)
{
    // The dock is created only when the initial data arrives, and resizes can come before that. A
    // window 1920 wide gives the dock a fixed width of 1914.
    if (m_eventDock)
        m_eventDock->setFixedWidth(width() - kEventDockMargin);
    ZODUD::PageMainWindow::resizeEvent(event);
}

void VMSMainWindow::OnCloud()
{
    // A dialog already open is brought to the front, because a second exec would nest another
    // event loop for the same dialog.
    if (m_cloudDialog->isVisible())
        m_cloudDialog->activateWindow();
    else
        m_cloudDialog->exec(ZODUD::ShowModalWindow);
}

void VMSMainWindow::on_btnDownLoad_clicked(bool)
{
    if (m_downloadDialog->isVisible())
        return;
    m_downloadDialog->show();
    QToolButton* button = GetBtnDownload();
    // Centres the dialog under the button in screen coordinates. A button 30 wide at screen x 1800
    // and a dialog 550 wide give 1800 + 15 - 275 = 1540.
    QPoint pos = button->mapToGlobal(
        QPoint(button->width() / 2 - m_downloadDialog->width() / 2, button->rect().bottom()));
    // Keeps the dialog inside the window's right edge. In the same example, with a window from 0
    // to 1920, 1540 + 550 = 2090 is too far, so x becomes 1920 - 550 - 10 = 1360.
    const int right = x() + width();
    if (pos.x() + m_downloadDialog->width() > right)
        pos.setX(right - m_downloadDialog->width() - kDownloadRightMargin);
    m_downloadDialog->setFixedHeight(height() - kDownloadHeightMargin);
    m_downloadDialog->move(pos);
    // Clicks on the button do nothing while the dialog is open; slot_downloadDialogHide has the
    // signals released again.
    button->blockSignals(true);
}

void VMSMainWindow::btndownloadblocksignal()
{
    GetBtnDownload()->blockSignals(false);
}

void VMSMainWindow::slot_downloadDialogHide()
{
    // The 400 ms delay lets a click that arrives together with the hiding pass while signals are
    // still blocked, so it does not open the dialog again at once.
    QTimer::singleShot(kDownloadReenableMs, this, &VMSMainWindow::btndownloadblocksignal);
}

void VMSMainWindow::slos_showdownloadprogress(int percent)
{
    // 40 gives "40%" in both the label and the tooltip. 100 clears the label and puts the button's
    // ordinary tooltip back.
    const QString text = percent == 100 ? QString() : QStringLiteral("%1%").arg(percent, 0, 10);
    GetBtnDownload()->setToolTip(percent == 100 ? ShellText("K0069_strDownLoad") : text);
    GetLabelDownload()->setText(text);
}

void VMSMainWindow::OnSettingSystem()
{
    if (m_controlPanel)
        m_controlPanel->OnOpenPage(PageControlPanel::PageConfiguration, true);
}

void VMSMainWindow::OnSettingHelp()
{
    // The customised content may be a local file or a web address. An existing file goes to the
    // desktop's program for it, and otherwise text that starts with lower-case http, which
    // includes https, goes to the browser. Other text opens nothing.
    const QString content = ZODUD::Customization().GetHelpContent();
    if (content.isEmpty()) {
        if (m_controlPanel)
            m_controlPanel->OnOpenPage(PageControlPanel::PageHelpCenterId, true);
        return;
    }
    const QFileInfo file(content);
    if (file.exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    else if (content.startsWith(QLatin1String(kHttpPrefix), Qt::CaseSensitive))
        QDesktopServices::openUrl(QUrl(content));
}

void VMSMainWindow::OnAppAbout()
{
    m_aboutDialog->exec(ZODUD::ShowModalApp);
}

void VMSMainWindow::OnTrayIconEvent(int kind)
{
    switch (kind) {
    case SystemTrayIcon::TrayActivate:
        activateWindow();
        // A maximised window is brought back through ShowMax, because showNormal would give up its
        // maximised state.
        if (isMaximized())
            ShowMax(true);
        else if (isMinimized() || !isVisible())
            showNormal();
        break;
    case SystemTrayIcon::TrayHide:
        if (!IsMasked())
            hide();
        break;
    case SystemTrayIcon::TrayClose:
        // close() passes through closeEvent, so leaving from the tray asks the same questions as
        // closing the window.
        close();
        break;
    default:
        break;
    }
}

void VMSMainWindow::OnOpenSource()
{
    const QString path = ZODUD::Customization().GetOpenSource();
    const QFileInfo file(path);
    if (!path.isEmpty() && file.exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void VMSMainWindow::OnToolOpenPlayer()
{
    const ZODUD::Customization custom;
    const QFileInfo program(custom.GetPlayerName() + QLatin1String(kExecutableSuffix));
    // The program file is checked before the socket, so a missing file is reported even if a
    // player is already running.
    if (!program.exists()) {
        ZODUD::NotifierManager::instance().notify(
            ShellText("K2356_Fail"), ShellText("K0087_CanNotFindThePlayer"), 1, QStringLiteral("#"));
        return;
    }
    // A running player listens under its title and raises itself on request.
    QLocalSocket socket;
    socket.connectToServer(custom.GetPlayerTitle());
    // No connection within the wait is taken to mean that no player is running, and one is started
    // below.
    if (socket.waitForConnected(kPlayerRaiseWaitMs)) {
        socket.write(kRaiseRequest);
        socket.waitForBytesWritten(kPlayerRaiseWaitMs);
        return;
    }
    // Started detached, so the player goes on running after this program has ended.
    QProcess::startDetached(program.absoluteFilePath(), QStringList());
}

void VMSMainWindow::closePreviewTab(ZODUD::PageBase* page)
{
    if (!page)
        return;
    const int index = GetPageIndex(page);
    // A negative index means that the page is not among this window's tabs. If it sits in an
    // auxiliary window, its full screen is ended first and then that window is closed.
    if (index < 0) {
        GetTabWidget()->RemoveTab(page);
        auto* auxiliary = qobject_cast<ZODUD::AuxiliaryWindow*>(GetWidgetAncestor(page));
        if (auxiliary && static_cast<QWidget*>(auxiliary) != this) {
            if (auto* preview = qobject_cast<PagePreview*>(page))
                preview->ExitFullScreen();
            auxiliary->on_btnClose_clicked();
        }
        return;
    }
    // Index 0 is skipped while the main tab is fixed, so the control panel cannot be closed this
    // way.
    if (index != 0 || !GetTabBar()->IsFixMainTab()) {
        // The page unloads while it still has its tab; removing the tab comes second.
        page->OnUnload();
        GetTabWidget()->RemoveTab(index);
    }
}

void VMSMainWindow::OnPwdModifyTriggered()
{
    CVMSApplication* app = CVMSApplication::GetApp();
    ModifyPassword dialog(this);
    dialog.SetDefaultButton(ZODUD::FrameLessDialog::ConfirmCancel);
    dialog.SetUser(app ? app->GetCurrentUser() : nullptr);
    // exec returns only after the dialog has closed, so the dialog can live on the stack and its
    // users can be released right afterwards.
    dialog.exec(ZODUD::ShowModalApp);
    dialog.ReleaseUsers();
}
