// The client program with a test hook: it answers message boxes, drives the log-in dialog and the main
// window as an operator would, and writes what it saw into a log. Built only for the whole-program tests.
// VMS_TEST_HOOK: comma list of login=create|cancel, open=<id>+<id>, main=close|restart-once|wait|switch
// (switch: the user switch by mouse from the account button's menu; the log-in dialog of the restarted
// client is cancelled),
// loading=close|restart-once (asked from inside the account page's first-data handler, while its splash
// text shows), shot=<png path>, answers=<yes|no>+... (message boxes), logout=<steps>+... (one entry per exit
// dialog, steps yes|no|wrong|right joined by "."), verify=1 (exit asks for the password), pwd=1
// (change-password entry of the settings menu), download=1 (a download runs); VMS_TEST_LOG: the log file.
// Passwords never come from outside: the first-start administrator password is made here and only typed into
// the dialogs. devflow=1 runs the device page's flow, devflow=icons with the row icons (DeviceFlow.h; the
// device's password comes from the owner-only file "device-secret" in the data folder, removed once read),
// devflow=hold leaves the row's preview open for a stop signal; devimport=<list path> imports that list
// through the add dialog once the row is deleted. devshot=<png path> pictures the window with the device
// online. login=type logs in by keyboard (Enter)
// with the password of the owner-only file "admin-secret" (also used by login=create when present);
// auto=0 leaves automatic log-in off; devlist=1 lists the device page's rows, then closes.
// term=<splash text>: the process sends itself SIGTERM as the splash shows that text.
// groupflow=1 runs the group page's flow (GroupFlowHook.h), groupshots=<folder> its pictures.
// recordflow=1 runs the record page's flow (RecordFlow.h), recordshots=<folder> its pictures.
// cloudflow=1 runs the cloud accounts' flow (CloudFlow.h) on the data folder's "cloud-secrets", pictures into
// cloudshots=<folder>.
// recserverflow=1 runs the record-server flow (RecServerFlow.h), recservershots=<folder> its pictures.
#include "CloudFlow.h"
#include "CruiseFlow.h"
#include "GroupFlowHook.h"
#include "RecServerFlow.h"
#include "RecordFlow.h"
#include "StagedFlow.h"

// settingsflow=1 runs the settings flow (SettingsFlow.h) on the files of settingsdir=<folder>, with
// pictures into settingsshots=<folder>.
#include "SettingsFlow.h"
// usersflow=1 runs the accounts flow (UsersFlow.h), pictures into usersshots=<folder>.
#include "UsersFlow.h"
#include "VideoWallFlow.h"
// liveflow=save|check|empty|wall|held runs the live-view flow (LiveViewFlow.h), pictures into liveshots=<folder>.
#include "LiveViewFlow.h"
// sideflow=1 runs the live view's side-panel flow (SidePanelsFlow.h), pictures into sideshots=<folder>.
#include "SidePanelsFlow.h"
// ptzflow=1 runs the PTZ flow (PtzFlow.h), pictures into ptzshots=<folder>; ptzflow=iot its IoT camera run.
#include "PtzFlow.h"
// audioflow=1 runs the audio flow (AudioFlow.h), talk and broadcast held audiohold=<ms> each, pictures into
// audioshots=<folder>.
#include "AudioFlow.h"
// eventflow=1 runs the alarm flow (EventFlow.h), pictures into eventshots=<folder>.
#include "EventFlow.h"
// evsearchflow=1 runs the event search flow (EventSearchFlow.h), pictures into evsearchshots=<folder>;
// evsearchflow=download downloads the first event's recording instead of playing it.
#include "EventSearchFlow.h"
// playflow=1 runs the playback flow (PlaybackFlow.h), pictures into playshots=<folder>; playflow=download
// goes on with the download flow (DownloadFlow.h).
#include "DownloadFlow.h"
#include "PlaybackFlow.h"
// classicflow=1 runs the classic playback flow (ClassicFlow.h), pictures into classicshots=<folder>.
#include "ClassicFlow.h"
// frameflow=1 runs the classic playback frame's flow (FrameFlow.h), pictures into frameshots=<folder>.
#include "FrameFlow.h"
// pictureflow=1 runs the picture playback tab's flow (PictureFlow.h), pictures into pictureshots=<folder>.
#include "PictureFlow.h"
// coaxflow=1 runs the coaxial control flow (CoaxialFlow.h), pictures into coaxshots=<folder>.
#include "CoaxialFlow.h"
// addflow=1 adds the devices of the data folder's "add-devices" through the add dialog (DeviceAddFlow.h),
// pictures into addshots=<folder>.
#include "DeviceAddFlow.h"
// streamflow=1 adds an ONVIF and an RTSP device of the data folder's "stream-devices" and watches them play
// (DeviceStreamFlow.h), pictures into streamshots=<folder>.
#include "DeviceStreamFlow.h"
// winflow=1 runs the live window's actions (WindowActionsFlow.h), pictures into winshots=<folder>.
// cruiseflow=1 builds a monitor task and plan and watches live view run them (CruiseFlow.h), pictures into
// cruiseshots=<folder>.
#include "WindowActionsFlow.h"
// rightsflow=1 runs the rights of a live window's menu and tool bar (WindowRightsFlow.h), pictures into
// rightsshots=<folder>.
#include "WindowRightsFlow.h"
// pageflow=first|check runs the live page's flow around its windows (LivePageFlow.h), pictures into
// pageshots=<folder>.
#include "LivePageFlow.h"
// emapflow=build|check runs the e-map flow (EMapFlow.h) on the pictures of emapfiles=<folder>, pictures
// into emapshots=<folder>.
#include "EMapFlow.h"
// smartflow=detect runs the AI-detection flow (SmartFlow.h) downloading into smartdir=<folder>;
// smartflow=people the people-counting flow exporting to smartfile=<path>; pictures into smartshots=<folder>.
#include "SmartFlow.h"
// lightsflow=1 runs the whistle of a live window's own tool bar (CellLightsFlow.h), pictures into
// lightsshots=<folder>.
#include "CellLightsFlow.h"
// facertflow=1 runs the real-time face flow (FaceRtFlow.h) on the simulator named in the data file
// "facert-device", the stored picture it saw saved as "facert-stored.png", pictures into
// facertshots=<folder>.
#include "FaceRtFlow.h"
// lprflow=1 runs the licence-plate flow (LprFlow.h) downloading into lprdir=<folder>; pictures into
// lprshots=<folder>.
#include "LprFlow.h"
// platelibflow=1 runs the plate library flow (PlateLibFlow.h) importing platelibfile=<path>, pictures into
// platelibshots=<folder>.
#include "PlateLibFlow.h"
// lprrecflow=1 runs the plate records and monitor task flow (LprRecordsFlow.h) exporting into
// lprrecdir=<folder>; pictures into lprrecshots=<folder>.
#include "LprRecordsFlow.h"
// facedbflow=1 runs the face database flow (FaceDbFlow.h) importing facedir=<folder>, exporting into
// facedbexport=<folder>, pictures into facedbshots=<folder>.
#include "FaceDbFlow.h"
// facesearchflow=1 runs the face search flow (FaceSearchFlow.h) exporting into facesearchdir=<folder>,
// pictures into facesearchshots=<folder>.
#include "FaceSearchFlow.h"
// silentflow=1 runs the silent-device round over every page (SilentFlow.h).
#include "SilentFlow.h"
// rulesflow=1 runs the event rules flow (RulesFlow.h) with rulesdir=, smtpport=, smtptls=, smtpuser=,
// smtppass=, pictures into rulesshots=<folder>.
#include "DeviceFlow.h"
#include "JXFSBase/CJXFileDescList.h"
#include "RulesFlow.h"
#include "StoreFlow.h"
#include "base/JXCDispatcher.h"
#include "base/ModifyPassword.h"
#include "download/DownLoadDialog.h"
#include "download/DownloadRecManager.h"
#include "shell/CVMSApplication.h"
#include "shell/ClientMain.h"
#include "shell/JXCSplash.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "support/WidgetClicks.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/CLoginDlg.h"
#include "Plimsa/CLogout.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PasswordEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <csignal>
#include <unistd.h>

namespace {
// A download of a device file that nobody serves: it runs (and keeps retrying) until it is stopped.
void StartUnreachableDownload(VMSMainWindow* window)
{
    CJXFileDescList files(1);
    auto* file = new CJXFileDesc();
    file->SetUri("tovi://127.0.0.1:1/mode=file&type=rec&filename=unreachable.dav");
    CJXTime start = CJXTime::Now();
    file->SetTimeS(start);
    start.AddMS(60000);
    file->SetTimeE(start);
    files.Add(file);
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    service->AddTask(&files, 1, 0, 3, 0);
    const QByteArray target = "filew://local/type=rec&format=mp4&pathname=" + QDir::tempPath().toUtf8();
    service->StartDown(1, 0, target.constData(), "", "");
    QMetaObject::invokeMethod(window->GetDownloadDialog(), "slotDownloadStar", Q_ARG(long, 1), Q_ARG(uint, 0),
                              Q_ARG(const char*, target.constData()), Q_ARG(const char*, ""));
}
} // namespace

namespace {
constexpr int kPollMs = 100;
constexpr int kPasswordLength = 20;
constexpr int kLoginPolls = 50;
constexpr int kBeatMs = 50;
constexpr int kAnswerWaitMs = 30000;
const char kAccountsLoading[] = "Loading Account management";
const int kFeaturePages[] = {1, 107, 104, 205, 106, 103, 115, 116, 117, 110, 112, 113, 114};

QString Option(const QString& name)
{
    const QStringList items =
        qEnvironmentVariable("VMS_TEST_HOOK").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        if (item.startsWith(name + QLatin1Char('=')))
            return item.mid(name.size() + 1);
    }
    return QString();
}

void Log(const QString& line)
{
    QFile file(qEnvironmentVariable("VMS_TEST_LOG"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QStringLiteral("%1 %2\n").arg(::getpid()).arg(line).toUtf8());
}

QString DataFile(const char* name)
{
    return qEnvironmentVariable("VMS_HOME") + QLatin1Char('/') + QLatin1String(name);
}

// Letters, digits and a sign, so that any sensible password rule takes it.
QString MakePassword()
{
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password = QStringLiteral("Aa1!");
    for (int i = 0; i < kPasswordLength; ++i)
        password += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return password;
}

class Hook : public QObject
{
public:
    explicit Hook(CVMSApplication& app) : m_app(app)
    {
        m_answers = Option(QStringLiteral("answers")).split(QLatin1Char('+'), Qt::SkipEmptyParts);
        m_logouts = Option(QStringLiteral("logout")).split(QLatin1Char('+'), Qt::SkipEmptyParts);
        ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon icon, const QString& title,
                                              const QString& text,
                                              int buttons) { return Answer(icon, title, text, buttons); });
        connect(app.GetSplash(), &QSplashScreen::messageChanged, this, [this](const QString& text) {
            Log(QStringLiteral("splash %1").arg(text));
            if (text == QLatin1String(kAccountsLoading))
                ActWhileLoading();
            if (!text.isEmpty() && text == Option(QStringLiteral("term"))) {
                Log(QStringLiteral("sending SIGTERM"));
                ::kill(::getpid(), SIGTERM);
            }
        });
        app.installEventFilter(this);
        Log(QStringLiteral("started args=%1").arg(QCoreApplication::arguments().size() - 1));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* logout = qobject_cast<CLogout*>(watched)) {
            QTimer::singleShot(0, logout, [this, logout]() { DriveLogout(logout); });
        } else if (auto* splash = qobject_cast<JXCSplash*>(watched);
                   splash && dynamic_cast<VMSMainWindow*>(splash->parentWidget())) {
            // the user switch's own splash: from here on the client waits for its log-out to settle
            Log(QStringLiteral("switch-splash"));
            m_beatsAtSwitchSplash = m_beats;
        } else if (auto* modify = qobject_cast<ModifyPassword*>(watched)) {
            QTimer::singleShot(0, modify, [modify]() {
                Log(QStringLiteral("modify-password-dialog user=[%1]")
                        .arg(modify->findChild<QLabel*>(QStringLiteral("labelUsernameValue"))->text()));
                QTest::mouseClick(modify->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
            });
        } else if (auto* login = qobject_cast<CLoginDlg*>(watched);
                   login && Option(QStringLiteral("main")) == QLatin1String("switch") &&
                   QFile::exists(DataFile("switched"))) {
            Log(QStringLiteral("login-dialog after-switch"));
            QTimer::singleShot(0, login, [login]() {
                QTest::mouseClick(login->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
            });
        } else if (auto* login = qobject_cast<CLoginDlg*>(watched)) {
            Log(QStringLiteral("login-dialog"));
            QTimer::singleShot(0, login, [login]() { DriveLogin(login, 0); });
        } else if (auto* window = dynamic_cast<VMSMainWindow*>(watched); window && !m_watch) {
            // The window also shows while it is made and while the last run comes back: wait until it
            // is shown for its data.
            Log(QStringLiteral("main-created hidden=%1").arg(window->IsShownForData() ? 0 : 1));
            m_watch = new QTimer(window);
            connect(m_watch, &QTimer::timeout, window, [this, window]() {
                if (!window->IsShownForData() || !window->isVisible())
                    return;
                m_watch->stop();
                OnMainShown(window);
            });
            m_watch->start(kPollMs);
        }
        return false;
    }

private:
    int Answer(QMessageBox::Icon icon, const QString& title, const QString& text, int buttons)
    {
        const QString answer = m_answers.isEmpty() ? QStringLiteral("yes") : m_answers.takeFirst();
        Log(QStringLiteral("message icon=%1 title=[%2] text=[%3] answer=%4")
                .arg(int(icon))
                .arg(title, text, answer));
        if (answer == QLatin1String("no"))
            return (buttons & QMessageBox::No) ? int(QMessageBox::No) : int(QMessageBox::Cancel);
        return (buttons & QMessageBox::Yes) ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
    }

    // Runs the steps of the next exit-dialog entry; a dialog still open after them is cancelled.
    void DriveLogout(CLogout* logout)
    {
        const QString entry = m_logouts.isEmpty() ? QStringLiteral("yes") : m_logouts.takeFirst();
        Log(QStringLiteral("logout-dialog need-password=%1 steps=%2")
                .arg(logout->IsLogoutNeedPassword() ? 1 : 0)
                .arg(entry));
        for (const QString& step : entry.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            if (!logout->isVisible())
                break;
            if (step == QLatin1String("no")) {
                QTest::mouseClick(logout->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
                continue;
            }
            if (step == QLatin1String("wrong") || step == QLatin1String("right")) {
                logout->GetPasswordEdit()->clear();
                QTest::keyClicks(logout->GetPasswordEdit(), step == QLatin1String("right")
                                                                ? s_password
                                                                : s_password + QStringLiteral("x"));
            }
            QTest::mouseClick(logout->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
            // A password check runs off the GUI thread: the click comes back before its answer.
            const bool pending = ZODUD::BusyLoading::IsBusy(logout);
            const bool answered =
                QTest::qWaitFor([logout]() { return !ZODUD::BusyLoading::IsBusy(logout); }, kAnswerWaitMs);
            Log(QStringLiteral("logout-step %1 pending=%2%3 open=%4 error=[%5]")
                    .arg(step)
                    .arg(pending ? 1 : 0)
                    .arg(answered ? QString() : QStringLiteral(" unanswered"))
                    .arg(logout->isVisible() ? 1 : 0)
                    .arg(logout->GetErrorText()));
        }
        if (logout->isVisible())
            QTest::mouseClick(logout->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
    }

    // The dialog learns whether this is the first start once it is up: look again for a while.
    static void DriveLogin(CLoginDlg* login, int attempt)
    {
        if (Option(QStringLiteral("usersflow")) == QLatin1String("1") && UsersFlowLogin(login, UsersHooks()))
            return;
        if (Option(QStringLiteral("rightsflow")) == QLatin1String("1") &&
            WindowRightsLogin(login, RightsHooks()))
            return;
        const QString how = Option(QStringLiteral("login"));
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(login->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
            return;
        }
        if (how == QLatin1String("type")) {
            TypeLogin(login);
            return;
        }
        if (how != QLatin1String("create"))
            return;
        if (!login->IsFirstStart()) {
            if (attempt < kLoginPolls)
                QTimer::singleShot(kPollMs, login, [login, attempt]() { DriveLogin(login, attempt + 1); });
            return;
        }
        Log(QStringLiteral("login-first-start"));
        s_password = TakeAdminSecret();
        if (s_password.isEmpty())
            s_password = MakePassword();
        QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("editPassword")), s_password);
        QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("editConfirm")), s_password);
        // Remember the account so that later starts log in by themselves (the secret is kept protected),
        // unless the test logs in again itself.
        login->findChild<QCheckBox*>(QStringLiteral("cbxAutoLogin"))
            ->setChecked(Option(QStringLiteral("auto")) != QLatin1String("0"));
        QTest::mouseClick(login->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    }

    // The ordinary log-in by keyboard: name, the password of the owner-only file, Enter.
    static void TypeLogin(CLoginDlg* login)
    {
        s_password = TakeAdminSecret();
        StagedFlow::TypeLogin(login, QStringLiteral("admin"), s_password);
        Log(QStringLiteral("login-typed first-start=%1 open=%2 error=[%3]")
                .arg(login->IsFirstStart() ? 1 : 0)
                .arg(login->isVisible() ? 1 : 0)
                .arg(login->ErrorText()));
    }

    // The administrator's password chosen by the test, handed over in an owner-only file removed once read.
    static QString TakeAdminSecret()
    {
        QFile file(DataFile("admin-secret"));
        const QString secret =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        file.close();
        file.remove();
        return secret;
    }

    void OnMainShown(VMSMainWindow* window)
    {
        // a restart asked for while loading comes once the pages are loaded: nothing else is done here
        if (m_restartingWhileLoading)
            return;
        PageControlPanel* panel = window->GetControlPanel();
        QStringList notReady;
        if (!window->IsReady())
            notReady << window->GetName();
        if (!panel->IsReady())
            notReady << panel->GetName();
        for (int id : kFeaturePages) {
            auto* dispatcher = dynamic_cast<JXCDispatcher*>(panel->GetPage(id));
            if (dispatcher && dispatcher->GetLevel() == JXCDispatcher::Main && !dispatcher->IsReady())
                notReady << dispatcher->GetName();
        }
        // the view tiles the operator can already click
        int views = 0;
        for (SubPreviewButton* tile : panel->findChildren<SubPreviewButton*>())
            views += tile->isVisibleTo(panel) ? 1 : 0;
        Log(QStringLiteral("main-shown visible=%1 not-ready=[%2] tabs=[%3] maximised=%4 views=%5")
                .arg(window->isVisible() ? 1 : 0)
                .arg(notReady.join(QLatin1Char(' ')), TabIds(window))
                .arg(window->isMaximized() ? 1 : 0)
                .arg(views));
        const QString shot = Option(QStringLiteral("shot"));
        if (!shot.isEmpty()) {
            QTest::qWait(1000);
            // The window as it is on screen (a grab of the root window stays black without a compositor).
            const bool saved = window->grab().save(shot);
            Log(QStringLiteral("screenshot saved=%1 geometry=%2,%3 %4x%5 state=%6")
                    .arg(saved ? 1 : 0)
                    .arg(window->x())
                    .arg(window->y())
                    .arg(window->width())
                    .arg(window->height())
                    .arg(int(window->windowState())));
        }
        if (Option(QStringLiteral("verify")) == QLatin1String("1"))
            JXCConfiguration::GetJXCConfig()->GetCommonOption().verifyPassword = true;
        if (Option(QStringLiteral("download")) == QLatin1String("1"))
            StartUnreachableDownload(window);
        if (Option(QStringLiteral("pwd")) == QLatin1String("1")) {
            Log(QStringLiteral("modify-password-entry text=[%1]").arg(window->GetPwdModifyAction()->text()));
            window->GetPwdModifyAction()->trigger();
            Log(QStringLiteral("modify-password-done"));
        }
        for (const QString& id : Option(QStringLiteral("open")).split(QLatin1Char('+'), Qt::SkipEmptyParts))
            panel->OnOpenPage(id.toInt(), false);
        if (!Option(QStringLiteral("open")).isEmpty())
            Log(QStringLiteral("opened tabs=[%1]").arg(TabIds(window)));
        if (Option(QStringLiteral("settingsflow")) == QLatin1String("1"))
            return RunSettingsFlow(window, {Option, Log, [](VMSMainWindow* shown) { Close(shown); }});
        if (!Option(QStringLiteral("devflow")).isEmpty()) {
            RunDeviceFlow(window);
            return;
        }
        if (Option(QStringLiteral("devlist")) == QLatin1String("1"))
            return StoreFlow::ListDevices(window, &Log, [](VMSMainWindow* shown) { Close(shown); });
        if (Option(QStringLiteral("usersflow")) == QLatin1String("1"))
            return RunUsersFlow(window, UsersHooks());
        if (Option(QStringLiteral("rightsflow")) == QLatin1String("1"))
            return RunWindowRightsFlow(window, RightsHooks());
        if (!Option(QStringLiteral("liveflow")).isEmpty())
            return RunLiveViewFlow(
                window, Option(QStringLiteral("liveflow")), Log, [window]() { Close(window); },
                Option(QStringLiteral("liveshots")));
        if (Option(QStringLiteral("ptzflow")) == QLatin1String("1") ||
            Option(QStringLiteral("ptzflow")) == QLatin1String("iot"))
            return RunPtzFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("ptzshots")),
                Option(QStringLiteral("ptzflow")) == QLatin1String("iot"));
        if (Option(QStringLiteral("audioflow")) == QLatin1String("1"))
            return RunAudioFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("audioshots")),
                Option(QStringLiteral("audiohold")).toInt());
        if (Option(QStringLiteral("eventflow")) == QLatin1String("1"))
            return RunEventFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("eventshots")));
        if (Option(QStringLiteral("evsearchflow")) == QLatin1String("1") ||
            Option(QStringLiteral("evsearchflow")) == QLatin1String("download"))
            return RunEventSearchFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("evsearchshots")),
                Option(QStringLiteral("evsearchflow")) == QLatin1String("download"));
        if (Option(QStringLiteral("coaxflow")) == QLatin1String("1"))
            return RunCoaxialFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("coaxshots")));
        if (Option(QStringLiteral("cruiseflow")) == QLatin1String("1"))
            return RunCruiseFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("cruiseshots")));
        if (Option(QStringLiteral("winflow")) == QLatin1String("1"))
            return RunWindowActionsFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("winshots")));
        if (!Option(QStringLiteral("pageflow")).isEmpty())
            return RunLivePageFlow(
                window, Option(QStringLiteral("pageflow")), Log, [window]() { Close(window); },
                Option(QStringLiteral("pageshots")));
        if (Option(QStringLiteral("sideflow")) == QLatin1String("1"))
            return RunSidePanelsFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("sideshots")));
        if (!Option(QStringLiteral("emapflow")).isEmpty())
            return RunEMapFlow(
                window, Option(QStringLiteral("emapflow")), Option(QStringLiteral("emapfiles")), Log,
                [window]() { Close(window); }, Option(QStringLiteral("emapshots")));
        if (Option(QStringLiteral("playflow")) == QLatin1String("1"))
            return RunPlaybackFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("playshots")));
        if (Option(QStringLiteral("playflow")) == QLatin1String("download"))
            return RunPlaybackFlow(
                window, Log,
                [window]() {
                    RunDownloadFlow(
                        window, Log, [window]() { Close(window); }, Option(QStringLiteral("playshots")));
                },
                Option(QStringLiteral("playshots")));
        if (Option(QStringLiteral("classicflow")) == QLatin1String("1"))
            return RunClassicFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("classicshots")));
        if (Option(QStringLiteral("facedbflow")) == QLatin1String("1"))
            return RunFaceDbFlow(
                window, Option(QStringLiteral("facedir")), Option(QStringLiteral("facedbexport")), Log,
                [window]() { Close(window); }, Option(QStringLiteral("facedbshots")));
        if (Option(QStringLiteral("frameflow")) == QLatin1String("1"))
            return RunFrameFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("frameshots")));
        if (Option(QStringLiteral("pictureflow")) == QLatin1String("1"))
            return RunPictureFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("pictureshots")));
        if (Option(QStringLiteral("smartflow")) == QLatin1String("detect"))
            return RunSmartDetectFlow(
                window, Option(QStringLiteral("smartdir")), Log, [window]() { Close(window); },
                Option(QStringLiteral("smartshots")));
        if (Option(QStringLiteral("facesearchflow")) == QLatin1String("1"))
            return RunFaceSearchFlow(
                window, Option(QStringLiteral("facesearchdir")), Log, [window]() { Close(window); },
                Option(QStringLiteral("facesearchshots")));
        if (Option(QStringLiteral("facertflow")) == QLatin1String("1"))
            return RunFaceRealtimeFlow(
                window, DataFile("facert-device"), DataFile("facert-stored.png"), Log,
                [window]() { Close(window); }, Option(QStringLiteral("facertshots")));
        if (Option(QStringLiteral("lprflow")) == QLatin1String("1"))
            return RunLprFlow(
                window, Option(QStringLiteral("lprdir")), Log, [window]() { Close(window); },
                Option(QStringLiteral("lprshots")));
        if (Option(QStringLiteral("platelibflow")) == QLatin1String("1"))
            return RunPlateLibFlow(
                window, Option(QStringLiteral("platelibfile")), Log, [window]() { Close(window); },
                Option(QStringLiteral("platelibshots")));
        if (Option(QStringLiteral("lprrecflow")) == QLatin1String("1"))
            return RunLprRecordsFlow(
                window, Option(QStringLiteral("lprrecdir")), Log, [window]() { Close(window); },
                Option(QStringLiteral("lprrecshots")));
        if (Option(QStringLiteral("lightsflow")) == QLatin1String("1"))
            return RunCellLightsFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("lightsshots")));
        if (Option(QStringLiteral("smartflow")) == QLatin1String("people"))
            return RunPeopleCountingFlow(
                window, Option(QStringLiteral("smartfile")), Log, [window]() { Close(window); },
                Option(QStringLiteral("smartshots")));
        if (Option(QStringLiteral("groupflow")) == QLatin1String("1"))
            return RunGroupFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("groupshots")));
        if (Option(QStringLiteral("rulesflow")) == QLatin1String("1"))
            return RunRulesFlow(
                window, Option, Log, [window]() { Close(window); }, Option(QStringLiteral("rulesshots")));
        if (Option(QStringLiteral("recserverflow")) == QLatin1String("1"))
            return RunRecServerFlow(
                window, Log, [window]() { Close(window); }, DataFile("recserver"),
                Option(QStringLiteral("recservershots")));
        if (Option(QStringLiteral("cloudflow")) == QLatin1String("1"))
            return RunCloudFlow(
                window, DataFile("cloud-secrets"), Log, [window]() { Close(window); },
                Option(QStringLiteral("cloudshots")));
        if (!Option(QStringLiteral("wallflow")).isEmpty())
            return RunVideoWallFlow(
                window, Option(QStringLiteral("wallflow")), DataFile("wall-decoder"), Log,
                [window]() { Close(window); }, Option(QStringLiteral("wallshots")));
        if (Option(QStringLiteral("silentflow")) == QLatin1String("1"))
            return RunSilentFlow(window, Log, [window]() { Close(window); });
        if (Option(QStringLiteral("addflow")) == QLatin1String("1"))
            return RunDeviceAddFlow(
                window, DataFile("add-devices"), Log, [window]() { Close(window); },
                Option(QStringLiteral("addshots")));
        if (Option(QStringLiteral("streamflow")) == QLatin1String("1"))
            return RunDeviceStreamFlow(
                window, DataFile("stream-devices"), Log, [window]() { Close(window); },
                Option(QStringLiteral("streamshots")));
        if (Option(QStringLiteral("recordflow")) == QLatin1String("1"))
            return RunRecordFlow(
                window, Log, [window]() { Close(window); }, Option(QStringLiteral("recordshots")));
        const QString then = Option(QStringLiteral("main"));
        if (then == QLatin1String("close"))
            Close(window);
        else if (then == QLatin1String("restart-once"))
            RestartOnce(window);
        else if (then == QLatin1String("wait"))
            WaitForCloseRequest(window);
        else if (then == QLatin1String("switch"))
            SwitchUserOnce(window);
    }

    // The user switch as the operator starts it: the account button, then its menu's entry. A heartbeat
    // counts how often the event loop runs until the client leaves it for the restart.
    void SwitchUserOnce(VMSMainWindow* window)
    {
        QFile marker(DataFile("switched"));
        if (marker.exists()) {
            Close(window);
            return;
        }
        marker.open(QIODevice::WriteOnly);
        auto* beat = new QTimer(this);
        m_beatClock.start();
        connect(beat, &QTimer::timeout, this, [this]() {
            ++m_beats;
            const qint64 now = m_beatClock.elapsed();
            if (m_beatsAtSwitchSplash >= 0)
                m_longestBeatGap = std::max(m_longestBeatGap, now - m_lastBeat);
            m_lastBeat = now;
        });
        beat->start(kBeatMs);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() {
            if (m_beatsAtSwitchSplash >= 0)
                Log(QStringLiteral("switch beats-after-splash=%1 longest-gap-ms=%2")
                        .arg(m_beats - m_beatsAtSwitchSplash)
                        .arg(m_longestBeatGap));
        });
        // the menu runs its own event loop from the press: its entry is clicked from there
        QTimer::singleShot(kPollMs, window, [window]() { ClickSwitchEntry(window, 0); });
        Log(QStringLiteral("switch account-button=[%1]").arg(window->GetBtnAccount()->text()));
        WidgetClicks::ClickCenter(window->GetBtnAccount());
    }

    static void ClickSwitchEntry(VMSMainWindow* window, int attempt)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* entry = window->GetSwitchUserAction();
        if (!menu || !menu->actions().contains(entry)) {
            if (attempt < kLoginPolls)
                QTimer::singleShot(kPollMs, window,
                                   [window, attempt]() { ClickSwitchEntry(window, attempt + 1); });
            return;
        }
        Log(QStringLiteral("switch entry=[%1]").arg(entry->text()));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    }

    static UsersFlowHooks UsersHooks()
    {
        return {Option, Log, [](VMSMainWindow* shown) { Close(shown); }};
    }
    static WindowRightsHooks RightsHooks()
    {
        return {Option, Log, [](VMSMainWindow* shown) { Close(shown); }};
    }

    static void RunDeviceFlow(VMSMainWindow* window)
    {
        QFile file(DataFile("device-secret"));
        DeviceFlow::Options options;
        options.log = &Log;
        options.close = [](VMSMainWindow* shown) { Close(shown); };
        options.secret =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
        options.shot = Option(QStringLiteral("devshot"));
        options.icons = Option(QStringLiteral("devflow")) == QLatin1String("icons");
        options.hold = Option(QStringLiteral("devflow")) == QLatin1String("hold");
        options.importList = Option(QStringLiteral("devimport"));
        file.close();
        file.remove();
        DeviceFlow::Run(window, std::move(options));
    }

    static QString TabIds(VMSMainWindow* window)
    {
        QStringList ids;
        for (int i = 0; i < window->GetTabWidget()->count(); ++i) {
            if (ZODUD::PageBase* page = window->GetPageByIndex(i))
                ids << QString::number(page->GetId()) +
                           (i == window->GetTabWidget()->currentIndex() ? "*" : "");
        }
        return ids.join(QLatin1Char(' '));
    }

    // Closes as the operator would; a refused close is tried once more.
    static void Close(VMSMainWindow* window, int attempt = 1)
    {
        Log(QStringLiteral("closing"));
        const bool closed = window->close();
        Log(QStringLiteral("close-result closed=%1 visible=%2")
                .arg(closed ? 1 : 0)
                .arg(window->isVisible() ? 1 : 0));
        if (!closed && attempt < 2)
            QTimer::singleShot(kPollMs, window, [window, attempt]() { Close(window, attempt + 1); });
    }

    // From inside the account page's first-data handler, whose splash text is being shown.
    void ActWhileLoading()
    {
        const QString what = Option(QStringLiteral("loading"));
        VMSMainWindow* window = m_app.GetVMSMainWindow();
        if (what == QLatin1String("close") && window) {
            Close(window);
        } else if (what == QLatin1String("restart-once")) {
            QFile marker(DataFile("restarted-loading"));
            if (marker.exists())
                return;
            marker.open(QIODevice::WriteOnly);
            Log(QStringLiteral("restarting while loading"));
            m_restartingWhileLoading = true;
            m_app.Restart();
        }
    }

    void RestartOnce(VMSMainWindow* window)
    {
        QFile marker(DataFile("restarted"));
        if (marker.exists()) {
            Close(window);
            return;
        }
        marker.open(QIODevice::WriteOnly);
        Log(QStringLiteral("restarting"));
        m_app.Restart();
    }

    void WaitForCloseRequest(VMSMainWindow* window)
    {
        auto* poll = new QTimer(window);
        connect(poll, &QTimer::timeout, window, [poll, window]() {
            if (!QFile::exists(DataFile("close-request")))
                return;
            poll->stop();
            Close(window);
        });
        poll->start(kPollMs);
        Log(QStringLiteral("waiting"));
    }

    CVMSApplication& m_app;
    QStringList m_answers;
    QStringList m_logouts;
    // The administrator's password made at the first start, kept in memory for the exit dialog.
    static QString s_password;
    QTimer* m_watch = nullptr;
    bool m_restartingWhileLoading = false;
    int m_beats = 0;
    int m_beatsAtSwitchSplash = -1;
    QElapsedTimer m_beatClock;
    qint64 m_lastBeat = 0;
    qint64 m_longestBeatGap = 0;
};

QString Hook::s_password;
} // namespace

int main(int argc, char** argv)
{
    Hook* hook = nullptr;
    ClientHooks hooks;
    hooks.onApplication = [&hook](CVMSApplication& app) { hook = new Hook(app); };
    const int code = VMSClientMain(argc, argv, hooks);
    Log(QStringLiteral("exit code=%1").arg(code));
    delete hook;
    return code;
}
