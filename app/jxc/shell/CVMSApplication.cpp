/*
 * Carries one client session from log-in to log-out and sends the program's events through a
 * single place. Login() records the account, CreateMainWindow() builds the window for it, and
 * LoadMeta() attaches the server callback and asks for the data; each relies on what the step
 * before has stored. Server notices arrive in OnServerNotify() on a callback thread and are posted
 * as application events, which notify() picks out before ordinary Qt delivery. Logout() and
 * DetachServer() both drop the server handle, so each clears it after deleting it.
 */
#include "shell/CVMSApplication.h"

#include "base/JXCDispatcher.h"
#include "base/LocalServers.h"
#include "base/ShellText.h"
#include "base/VMSAppEvent.h"
#include "shell/AppInputFilter.h"
#include "shell/AppStyleSheet.h"
#include "shell/JXCSplash.h"
#include "shell/VMSFacility.h"
#include "shell/VMSMainWindow.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXString.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/JXClock.h"
#include "Plimsa/CLoginDlg.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCSmtp.h"
#include "Plimsa/SingleApp.h"
#include "device/adding/DeviceSearchProbe.h"
#include "eventcenter/IVMSLinkAgeManager.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
const char* const kSplashPicture = ":res/default/image/splash.png";
const char* const kWindowIcon = ":/res/default/image/cms.ico";
const char* const kSkinKey = "skin/res";
const char* const kDefaultSkin = "default";
constexpr int kLoadMetaSplashMs = 1000;
constexpr int kRestartLogoutWaitMs = 3000;
constexpr int kUnwindPollMs = 10;
constexpr uint32_t kLogMask = 0x7fff;

// Used twice by IsBuildTagPress(): as the reach to either side of the window's centre and as the
// depth below its top edge, in pixels.
constexpr int kBuildTagReach = 100;
constexpr int kBuildTagWidth = 200;
constexpr int kBuildTagHeight = 30;
constexpr int kBuildTagFadeMs = 3000;
const char* const kBuildTagStyle = "QWidget{background:#0000FF;color:#ffffff;}";
} // namespace

CVMSApplication::CVMSApplication(int& argc, char** argv) : ZODUD::Applicatioin(argc, argv)
{
    JXCConfiguration::GetJXCConfig();
    // Alert and test mails go out through the client's own SMTP sender.
    if (!MailService::IsAvailable())
        MailService::UseSmtp();
    m_splash = new JXCSplash(nullptr, QPixmap(QLatin1String(kSplashPicture)));
    setWindowIcon(QIcon(QLatin1String(kWindowIcon)));
    m_facility = new VMSFacility(nullptr);
    // The lambda captures this, so the destructor has to take the provider out again before the
    // object goes.
    DAVIrovude::SetUserProvider([this]() { return m_currentUser ? m_currentUser->GetName() : QString(); });
}

CVMSApplication::~CVMSApplication()
{
    // The server may outlive the application (a handle nobody deleted): its notices must not reach it.
    if (m_server && m_serverCallback)
        JXCDetachServer(m_server, m_serverCallback);
    DAVIrovude::SetUserProvider(nullptr);
    JXCConfiguration::Teardown();
    if (m_currentUser)
        m_currentUser->Release();
    // The splash was made without a parent, so it is deleted by hand here.
    delete m_splash;
    // Released only after the detach above, which still needs the callback to name what it
    // detaches.
    if (m_serverCallback)
        m_serverCallback->Release();
}

CVMSApplication* CVMSApplication::GetApp()
{
    // Gives null when the running application object is of another class.
    return dynamic_cast<CVMSApplication*>(ZODUD::Applicatioin::GetApp());
}

void CVMSApplication::SetLanguage(const QString& code)
{
    m_language = code;
}

QString CVMSApplication::GetLanguage()
{
    return m_language;
}

JXCServer* CVMSApplication::GetServer()
{
    return m_server;
}

void CVMSApplication::SetServer(JXCServer* server)
{
    // Stores the handle only. Whoever replaces a live server has to end it with JXCDeleteServer()
    // first, as Logout() and DetachServer() do.
    m_server = server;
}

QWidget* CVMSApplication::GetMainWindow()
{
    return m_mainWindow;
}

IVMSDataUSR* CVMSApplication::GetCurrentUser()
{
    return m_currentUser;
}

QString CVMSApplication::GetSkin()
{
    // Read once and then kept: a skin setting changed later is not seen by this object while
    // m_skin holds a name.
    if (m_skin.isEmpty())
        m_skin = DAVIrovude::GetAppSetting(QLatin1String(kSkinKey), QLatin1String(kDefaultSkin)).toString();
    return m_skin;
}

void CVMSApplication::ShowSplashMessage(const QString& text, int ms)
{
    if (!m_splash || !m_splash->isVisible())
        return;
    // A count rather than a flag, so that a text shown from within another one does not end the
    // outer one's protection: it goes 1, 2, 1, 0, and DetachServer() and Restart() hold off until
    // 0.
    ++m_splashTexts;
    m_splash->showMessage(text, Qt::AlignLeft, Qt::black);
    m_splash->repaint();
    --m_splashTexts;
    JXSleepMS(ms);
}

int CVMSApplication::StartLocalServers()
{
    return LocalServers::Start(applicationDirPath(), LocalServers::DefaultIniPath());
}

void CVMSApplication::ApplyStyleSheets()
{
    AppStyleSheet::Apply(applicationDirPath());
}

void CVMSApplication::SetAppStyle(QWidget* widget)
{
    DAVIrovude::setAppStyle(widget);
}

bool CVMSApplication::IsProcessRunning(const QString& name)
{
    return LocalServers::IsProcessRunning(name);
}

bool CVMSApplication::Login()
{
    if (!m_loginDlg)
        m_loginDlg = new CLoginDlg();
    // A visible dialog means a log-in is already under way; a second one is refused rather than
    // nested.
    if (m_loginDlg->isVisible())
        return false;
    ClientCfg* cfg = ClientCfg::GetInstance();
    // The flag is read first, then cleared and saved before the log-in starts, so it suppresses
    // the automatic log-in for this one attempt even if the attempt is cancelled.
    const bool switching = cfg->GetSwitchLogin() != 0;
    cfg->SetSwitchLogin(0);
    cfg->OnSave();
    // The dialog opens when the user is switching accounts or when AutoLogin() fails; 1 is
    // QDialog::Accepted.
    const bool ok = (!switching && m_loginDlg->AutoLogin()) || m_loginDlg->exec() == 1;
    // An accepted dialog is a log-in; a missing server handle is LoadMeta's failure (-1).
    m_loggedIn = ok;
    if (m_loggedIn)
        TakeLoggedInUser();
    return m_loggedIn;
}

void CVMSApplication::TakeLoggedInUser()
{
    if (!m_server)
        return;
    const uint32_t userId = JXCGetLoginUserID(m_server);
    IVMSData* record = userId ? JXCGetVMSObject(m_server, VMS_OBJ_USR, userId) : nullptr;
    // A record of another type gives null here and leaves the current user as it was.
    // UpdateCurrentUser() keeps a duplicate, so the record can be released below in either case.
    if (auto* user = dynamic_cast<IVMSDataUSR*>(record))
        UpdateCurrentUser(user);
    if (record)
        record->Release();
}

bool CVMSApplication::CreateMainWindow()
{
    m_mainWindow = new VMSMainWindow();
    m_mainWindow->resize(GetScreenMinWidth(), GetScreenMinHeight());
    DAVIrovude::showForm(m_mainWindow, nullptr, 0);
    m_mainWindow->setWindowRect(m_mainWindow->geometry());
    // The splash is the context object, so the connection ends by itself if the splash is deleted
    // first.
    QObject::connect(m_mainWindow, &ZODUD::PageMainWindow::SigMainWindowShow, m_splash, [this]() {
        if (m_splash && m_mainWindow)
            m_splash->finish(m_mainWindow);
    });
    m_mainWindow->setWindowState(Qt::WindowMinimized);
    m_mainWindow->setWindowState(Qt::WindowActive);
    m_mainWindow->adjustWndSize();
    m_mainWindow->hide();
    // The log-in ran before this window existed, when UpdateCurrentUser() had no window to tell,
    // so the account is handed over now.
    if (m_currentUser)
        m_mainWindow->SetAccount(m_currentUser);
    return true;
}

int CVMSApplication::LoadMeta()
{
    if (!m_server)
        return -1;
    m_splash->show();
    ShowSplashMessage(ShellText("K3371_LoadMeta"), kLoadMetaSplashMs);
    // Made once and reused when Relogin() loads again; the destructor releases it.
    if (!m_serverCallback)
        m_serverCallback = IJXCallback::Create(this, &CVMSApplication::OnServerNotify);
    if (JXCAttachServer(m_server, m_serverCallback) != JXC_OK)
        return -1;
    // The device page's LAN search runs through the client library's probe.
    const int probe = DeviceSearchProbe::Install(m_server);
    // A missing probe is only logged: loading goes on without it.
    if (probe != 0)
        VMSDBG_Printf_f(0x7fff, 2, "CVMSApplication::LoadMeta", "LAN probe not installed: %d", probe);
    if (JXCSyncronizeData(m_server, -1, true) != JXC_OK)
        return -1;
    PostDataSync(1);
    return 0;
}

void CVMSApplication::PostDataSync(int value)
{
    m_syncValue = value;
    PostAppEvent(new VMSAppEvent(VMS_EVT_DATA_SYNC));
    m_facility->OnDataSynced();
}

long CVMSApplication::OnServerNotify(uint32_t code, intptr_t, IJXRef* record, IJXRef* object)
{
    if (code == VMS_NOTICE_USER_UPDATED) {
        // The current user and the account display belong to the GUI thread: queue the update ahead of
        // the 2007 event (same receiver, so it is delivered first).
        if (auto* user = dynamic_cast<IVMSDataUSR*>(record)) {
            // The record has to live until the queued lambda runs on the GUI thread, after this
            // callback has returned; the lambda gives the reference back.
            user->AddRef();
            QMetaObject::invokeMethod(
                this,
                [this, user]() {
                    UpdateCurrentUser(user);
                    user->Release();
                },
                Qt::QueuedConnection);
        }
    }
    // Translate() may return null, in which case nothing is posted for the notice.
    if (VMSAppEvent* event = m_router.Translate(code, record, object, IsLoggedIn()))
        PostAppEvent(event);
    return 0;
}

bool CVMSApplication::IsLoggedIn() const
{
    // Both are needed: an accepted dialog sets m_loggedIn even when no server handle came with it.
    return m_loggedIn && m_server != nullptr;
}

bool CVMSApplication::IsCategoryInitialised(int category) const
{
    return m_router.IsCategoryInitialised(category);
}

void CVMSApplication::UpdateCurrentUser(IVMSDataUSR* user)
{
    if (!user)
        return;
    if (m_currentUser && m_currentUser->GetID() != user->GetID())
        return;
    // Duplicated before the old copy is released, so passing m_currentUser itself works. This
    // object owns the copy and releases it on the next update or in its destructor.
    auto* copy = static_cast<IVMSDataUSR*>(user->Duplicate());
    if (m_currentUser)
        m_currentUser->Release();
    m_currentUser = copy;
    if (m_mainWindow)
        m_mainWindow->SetAccount(m_currentUser);
}

bool CVMSApplication::Logout()
{
    // Being logged out already counts as success.
    if (!m_loggedIn)
        return true;
    // The account is logged out while the handle still exists; the handle is deleted next and
    // cleared, so that a later DetachServer() does not delete it again.
    if (m_currentUser)
        JXCUserLogout(m_server, m_currentUser->GetName());
    JXCDeleteServer(m_server);
    SetServer(nullptr);
    m_loggedIn = false;
    if (m_loginDlg)
        m_loginDlg->SetLogin(false);
    return true;
}

void CVMSApplication::DetachServer()
{
    if (IsShowingSplashText()) {
        // Tries again every 10 ms until the splash text is done. The caller gets control back at
        // once, with the server still attached.
        QTimer::singleShot(kUnwindPollMs, this, &CVMSApplication::DetachServer);
        return;
    }
    // The linkage manager and the main window are wound up first, while the server handle still
    // exists.
    m_facility->GetLinkAgeManager()->Teardown();
    if (m_mainWindow)
        m_mainWindow->ExitMainWindow(false);
    // Null when Restart() comes here, because its Logout() has already deleted the server.
    if (m_server)
        JXCDeleteServer(m_server);
    SetServer(nullptr);
    m_loggedIn = false;
    m_router.Clear();
}

bool CVMSApplication::Restart()
{
    if (IsShowingSplashText()) {
        QTimer::singleShot(kUnwindPollMs, this, &CVMSApplication::Restart);
        // True means the restart is accepted, not finished: the log-out has not begun yet on this
        // path.
        return true;
    }
    if (m_restarting)
        return true;
    m_restarting = true;
    Logout();
    // The log-out settles on a timer, not a sleep: windows still open (auxiliary views) keep painting.
    QTimer::singleShot(kRestartLogoutWaitMs, this, [this]() {
        DetachServer();
        // VMSClientMain() starts the new process when the event loop returns this code and no stop
        // signal has come.
        QCoreApplication::exit(kRestartCode);
    });
    return true;
}

int CVMSApplication::Relogin()
{
    DetachServer();
    if (!Login())
        return -1;
    m_splash->show();
    LoadMeta();
    if (m_mainWindow)
        m_splash->finish(m_mainWindow);
    return 0;
}

void CVMSApplication::StopInOrder(int signo)
{
    VMSDBG_Printf_f(kLogMask, 2, "CVMSApplication::StopInOrder", "stopping on signal %d", signo);
    if (m_mainWindow && IsLoggedIn()) {
        // EndSession() takes over from here, so the event loop is not left directly on this path.
        m_mainWindow->EndSession();
        return;
    }
    ZODUD::FrameLessDialog::RejectAllDialog();
    // exit() does nothing while no event loop runs, which is why VMSClientMain() queues this
    // method again for a signal that came before exec(). It must therefore bear a second call for
    // the same signal.
    QCoreApplication::exit(0);
}

void CVMSApplication::DeleteWindows()
{
    // Forgotten before they go: their destructors still send events through notify(), which must not
    // call into a window that is half destroyed.
    delete std::exchange(m_mainWindow, nullptr);
    delete std::exchange(m_loginDlg, nullptr);
    // DetachServer() and PostDataSync() use the facility, so they have to run before this point.
    delete std::exchange(m_facility, nullptr);
}

void CVMSApplication::KillByTime(int ms, bool flag)
{
    // The guard belongs to VMSClientMain(), which sets it after the log-in and clears it before a
    // restart; without one the call does nothing.
    if (m_singleApp)
        m_singleApp->KillByTime(ms, flag);
}

void CVMSApplication::GetDeviceCgiUrl(int deviceId, CJXString& url)
{
    // Without a main window url is left as the caller passed it.
    if (m_mainWindow)
        m_mainWindow->GetDeviceCgiUrl(deviceId, url);
}

bool CVMSApplication::notify(QObject* receiver, QEvent* event)
{
    // Application events end here: they go to the dispatcher whatever the receiver is, and neither
    // the input filter nor the receiver's own event() sees them.
    if (VMSAppEvent* appEvent = VMSAppEvent::FromEvent(event))
        return OnAppEvent(appEvent);
    // The press is only looked at, not consumed, and still passes through the filter and on to its
    // receiver.
    if (event->type() == QEvent::MouseButtonPress)
        ShowBuildTag(event);
    const int exitType = m_mainWindow ? m_mainWindow->GetExitFullScreenType() : 0;
    // True tells Qt that the event was handled, so a swallowed event goes no further.
    if (AppInputFilter::Swallow(receiver, event, m_mainWindow, exitType))
        return true;
    return QApplication::notify(receiver, event);
}

bool CVMSApplication::OnAppEvent(VMSAppEvent* event)
{
    DispatchAppEvent(event);
    return true;
}

bool CVMSApplication::IsBuildTagPress(const QRect& geometry, const QPoint& globalPos,
                                      Qt::KeyboardModifiers mods)
{
    // An exact match: Shift + Control with Alt held as well does not count.
    if (mods != (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const int centre = geometry.center().x();
    // A window at 0,0 of 1000 x 800 has its centre at x = 499, so x from 399 to 599 and y up to
    // 100 match. There is no upper limit above the window, so a press on its title bar matches
    // too.
    return globalPos.x() >= centre - kBuildTagReach && globalPos.x() <= centre + kBuildTagReach &&
           globalPos.y() <= geometry.top() + kBuildTagReach;
}

QString CVMSApplication::BuildTagText()
{
    // The time is that of compiling this source file, so a build that does not recompile it keeps
    // the older stamp.
    return QStringLiteral("VMS Client, built %1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
}

void CVMSApplication::ShowBuildTag(QEvent* event)
{
    if (!m_mainWindow || !m_mainWindow->isVisible())
        return;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse || !IsBuildTagPress(m_mainWindow->geometry(), mouse->globalPos(), mouse->modifiers()))
        return;
    // Qt::Tool makes the label a window of its own although it has a parent, so move() below takes
    // screen coordinates, as the main window's geometry() gives them.
    auto* tag = new QWidget(m_mainWindow, Qt::FramelessWindowHint | Qt::Tool);
    tag->setFixedSize(kBuildTagWidth, kBuildTagHeight);
    tag->setStyleSheet(QLatin1String(kBuildTagStyle));
    auto* layout = new QVBoxLayout(tag);
    layout->addWidget(new QLabel(BuildTagText(), tag));
    const QRect geometry = m_mainWindow->geometry();
    tag->move(geometry.left() + 1, geometry.top() + 2);
    tag->show();
    auto* effect = new QGraphicsOpacityEffect(tag);
    effect->setOpacity(1);
    tag->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", tag);
    fade->setDuration(kBuildTagFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The label fades in over 3000 ms and is then deleted, taking its layout, effect and animation
    // with it as its children.
    QObject::connect(fade, &QPropertyAnimation::finished, tag, &QObject::deleteLater);
    fade->start();
}
