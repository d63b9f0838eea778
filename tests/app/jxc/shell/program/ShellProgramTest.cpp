// Whole-program checks: the client started as a process on a temporary data folder, driven through its
// real dialogs by the test hook build, and the real client executable itself.
#include "support/HookClient.h"
#include "support/SessionLogs.h"
#include "support/TempDataDir.h"
#include "support/TestPaths.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/JXCConfiguration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 90000;
constexpr int kExitSecondInstance = 255;
constexpr int kExitLoginFailed = 254;
// the switch's four seconds of waiting in 50 ms beats: half of them at least, and no gap near a second
constexpr int kSwitchBeatsAtLeast = 40;
constexpr int kSwitchGapBelowMs = 900;
// A sanitized client does the switch's own work several times slower, and its gaps say nothing of a sleep:
// the ordinary build's run checks them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kGapsMeasured = false;
#else
constexpr bool kGapsMeasured = true;
#endif
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kGapsMeasured = false;
#else
constexpr bool kGapsMeasured = true;
#endif
const char* const kAdministrator = "admin";

class ShellProgramTest : public ::testing::Test
{
protected:
    QString LogPath(const QString& name = QStringLiteral("hook.log")) const { return m_data.filePath(name); }

    QProcessEnvironment Environment(const QString& hook, const QString& log) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VMS_HOME"), m_data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VMS_TEST_HOOK"), hook);
        env.insert(QStringLiteral("VMS_TEST_LOG"), log);
        return env;
    }

    void Start(QProcess& process, const QString& program, const QString& hook, const QString& log) const
    {
        process.setProcessEnvironment(Environment(hook, log));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(TestPaths::BinDir() + QLatin1Char('/') + program, QStringList());
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the hook build to its end and answers its exit code (255, 254 for -1, -2).
    int Run(const QString& hook, const QString& log)
    {
        QProcess process;
        Start(process, QStringLiteral("vmsclient_testhook"), hook, log);
        if (process.state() == QProcess::NotRunning)
            return -1000;
        EXPECT_TRUE(process.waitForFinished(kRunLimitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
    int Run(const QString& hook) { return Run(hook, LogPath()); }

    static QStringList LogLines(const QString& log) { return HookLogLines(log); }
    QStringList LogLines() const { return LogLines(LogPath()); }

    static bool FileContains(const QString& path, const char* text)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    }

    static int IndexOf(const QStringList& lines, const QString& part, int from = 0)
    {
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].contains(part))
                return i;
        }
        return -1;
    }

    // The administrator made through the client library, remembered for automatic log-in the way the
    // log-in dialog keeps it (protected with the installation key). The password exists only here.
    void CreateAdministratorWithAutoLogin(bool restoreLast)
    {
        QString password = QStringLiteral("Aa1!");
        for (int i = 0; i < 16; ++i)
            password += QChar('a' + QRandomGenerator::system()->bounded(26));
        ASSERT_EQ(JXCInitialize(), 0);
        JXCServer* server = nullptr;
        ASSERT_EQ(JXCCreateServer(&server, m_data.path()), 0);
        ASSERT_EQ(JXCCreateAdministrator(server, QLatin1String(kAdministrator), password), 0);
        JXCDeleteServer(server);
        JXCInvalidate();
        ClientCfg::Reset();
        ClientCfg* cfg = ClientCfg::GetInstance();
        cfg->SetUserName(QLatin1String(kAdministrator));
        cfg->SetRememberUser(1);
        cfg->SetSavedSecret(password);
        cfg->SetAutoLogin(1);
        ASSERT_EQ(cfg->OnSave(), 0);
        ClientCfg::Reset();
        JXCConfiguration::GetJXCConfig()->GetCommonOption().restoreLast = restoreLast;
        ASSERT_EQ(JXCConfiguration::GetJXCConfig()->SaveAll(), 0);
        JXCConfiguration::Teardown();
    }

    // The log-in records of the data folder's operation log.
    int StoredLogIns() const
    {
        EXPECT_EQ(JXCInitialize(), 0);
        JXCServer* server = nullptr;
        EXPECT_EQ(JXCCreateServer(&server, m_data.path()), 0);
        const int count = StoredSessionLogs(server, LOG_OP_LOGIN);
        JXCDeleteServer(server);
        JXCInvalidate();
        return count;
    }

    TempDataDir m_data;
};

TEST_F(ShellProgramTest, FirstStartAsksForTheAdministratorAndShowsTheMainWindowOnlyWithAllData)
{
    EXPECT_EQ(Run(QStringLiteral("login=create,main=close")), 0);
    const QStringList lines = LogLines();
    const int login = IndexOf(lines, QStringLiteral("login-first-start"));
    const int created = IndexOf(lines, QStringLiteral("main-created hidden=1"));
    const int splash = IndexOf(lines, QStringLiteral(" splash "));
    const int shown = IndexOf(lines, QStringLiteral("main-shown"));
    ASSERT_GE(login, 0) << lines.join('\n').toStdString();
    EXPECT_GT(splash, login);
    EXPECT_GT(created, login);
    ASSERT_GT(shown, created);
    // Shown only once every main page had its initial data and the main view's tile is placed; the control
    // panel is the only tab.
    EXPECT_TRUE(lines[shown].contains(QStringLiteral("visible=1 not-ready=[] tabs=[0*]")))
        << lines[shown].toStdString();
    EXPECT_TRUE(lines[shown].endsWith(QStringLiteral(" views=1"))) << lines[shown].toStdString();
    EXPECT_GE(IndexOf(lines, QStringLiteral("close-result closed=1"), shown), 0);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=0")));
    // The account made on the first start logs in by itself next time: no dialog.
    QFile::remove(LogPath());
    EXPECT_EQ(Run(QStringLiteral("main=close")), 0);
    EXPECT_EQ(IndexOf(LogLines(), QStringLiteral("login-dialog")), -1);
    EXPECT_GE(IndexOf(LogLines(), QStringLiteral("main-shown visible=1")), 0);
}

TEST_F(ShellProgramTest, CancelledLogInEndsWith254AndAttachesNothing)
{
    EXPECT_EQ(Run(QStringLiteral("login=cancel")), kExitLoginFailed);
    const QStringList lines = LogLines();
    EXPECT_GE(IndexOf(lines, QStringLiteral("login-dialog")), 0);
    EXPECT_EQ(IndexOf(lines, QStringLiteral("main-created")), -1);
    EXPECT_EQ(IndexOf(lines, QStringLiteral(" splash ")), -1);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=-2")));
}

TEST_F(ShellProgramTest, SecondStartWhileTheRealClientRunsIsRefusedWith255)
{
    ASSERT_NO_FATAL_FAILURE(CreateAdministratorWithAutoLogin(true));
    QProcess client;
    ASSERT_NO_FATAL_FAILURE(
        Start(client, QStringLiteral("vmsclient"), QString(), LogPath(QStringLiteral("unused.log"))));
    // The real client logs in by itself and restores its last run once its pages have their data.
    const QString vmsLog = m_data.filePath(QStringLiteral("vms.log"));
    QTRY_VERIFY_WITH_TIMEOUT(FileContains(vmsLog, "restore last run state"), kRunLimitMs);
    ASSERT_EQ(client.state(), QProcess::Running);

    const QString second = LogPath(QStringLiteral("second.log"));
    EXPECT_EQ(Run(QStringLiteral("login=create"), second), kExitSecondInstance);
    const QStringList lines = LogLines(second);
    // A warning (icon 2) naming the program; no title of its own is given.
    const int warning = IndexOf(lines, QStringLiteral("message icon=2 title="));
    ASSERT_GE(warning, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[warning].contains(QStringLiteral("text=[VMS Client ")));
    EXPECT_EQ(IndexOf(lines, QStringLiteral("login-dialog")), -1);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=-1")));

    client.kill();
    client.waitForFinished();
}

TEST_F(ShellProgramTest, RestartStartsExactlyOneNewProcessWithoutArguments)
{
    CreateAdministratorWithAutoLogin(false);
    EXPECT_EQ(Run(QStringLiteral("main=restart-once")), 0);
    // The new process is not a child of the test: follow it through the log until it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(LogLines().filter(QStringLiteral("exit code=0")).size() == 2, kRunLimitMs);
    const QStringList started = LogLines().filter(QStringLiteral(" started "));
    ASSERT_EQ(started.size(), 2) << LogLines().join('\n').toStdString();
    const QString secondPid = started[1].section(QLatin1Char(' '), 0, 0);
    EXPECT_NE(started[0].section(QLatin1Char(' '), 0, 0), secondPid);
    EXPECT_TRUE(started[1].endsWith(QStringLiteral("args=0")));
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(QStringLiteral("/proc/") + secondPid).exists(), kRunLimitMs);
    EXPECT_EQ(LogLines().filter(QStringLiteral(" started ")).size(), 2);
    EXPECT_GE(IndexOf(LogLines(), QStringLiteral("restarting")), 0);
}

// The user switch from the account button's menu by mouse: the client asks, confirms the exit, shows its
// splash and restarts into the log-in dialog. While its splash stands and its log-out settles the event loop
// keeps running: about 80 beats of 50 ms in those 4 s with no long gap (a second asleep under the splash
// leaves a gap of a second, three asleep for the log-out leave 20 beats at most).
TEST_F(ShellProgramTest, SwitchingTheUserKeepsTheClientRunningUntilItRestartsIntoTheLogIn)
{
    CreateAdministratorWithAutoLogin(false);
    EXPECT_EQ(Run(QStringLiteral("main=switch")), 0);
    QTRY_VERIFY_WITH_TIMEOUT(LogLines().filter(QStringLiteral("exit code=")).size() == 2, kRunLimitMs);
    const QStringList lines = LogLines();
    const int entry = IndexOf(lines, QStringLiteral("switch entry=[Switch user]"));
    ASSERT_GE(entry, 0) << lines.join('\n').toStdString();
    EXPECT_GE(IndexOf(lines, QStringLiteral("switch account-button=[admin]")), 0);
    const int question = IndexOf(lines, QStringLiteral("message icon=4 title=[Switch user]"), entry);
    EXPECT_GT(question, entry) << lines.join('\n').toStdString();
    const int exitDialog = IndexOf(lines, QStringLiteral("logout-dialog need-password=0"), entry);
    EXPECT_GT(exitDialog, question);
    const int splash = IndexOf(lines, QStringLiteral("switch-splash"), entry);
    EXPECT_GT(splash, exitDialog);
    const int beats = IndexOf(lines, QStringLiteral("switch beats-after-splash="), splash);
    ASSERT_GT(beats, splash) << lines.join('\n').toStdString();
    const QString beatLine = lines[beats].section(QStringLiteral("beats-after-splash="), 1);
    EXPECT_GE(beatLine.section(QLatin1Char(' '), 0, 0).toInt(), kSwitchBeatsAtLeast)
        << lines[beats].toStdString();
    if (kGapsMeasured) {
        EXPECT_LT(beatLine.section(QLatin1Char('='), -1).toInt(), kSwitchGapBelowMs)
            << lines[beats].toStdString();
    }
    // the new client asks who logs in, though the account logs in by itself otherwise
    const int again = IndexOf(lines, QStringLiteral("login-dialog after-switch"), beats);
    EXPECT_GT(again, beats) << lines.join('\n').toStdString();
    // the new client's own end (the old one may write its end after it)
    const QString newPid = lines[again].section(QLatin1Char(' '), 0, 0);
    EXPECT_GE(IndexOf(lines, newPid + QStringLiteral(" exit code=-2"), again), 0)
        << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral(" started ")).size(), 2);
}

// A page shows its loading text from inside its first-data handler, and showing it runs the event loop:
// a close or restart asked for there must wait until the page has returned rather than delete it.
TEST_F(ShellProgramTest, CloseOrRestartAskedWhileAPageLoadsWaitsForThePage)
{
    CreateAdministratorWithAutoLogin(false);
    EXPECT_EQ(Run(QStringLiteral("loading=close")), 0);
    QStringList lines = LogLines();
    const int loading = IndexOf(lines, QStringLiteral("splash Loading Account management"));
    ASSERT_GE(loading, 0) << lines.join('\n').toStdString();
    EXPECT_GE(IndexOf(lines, QStringLiteral("close-result closed=1"), loading), 0)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=0")));

    QFile::remove(LogPath());
    EXPECT_EQ(Run(QStringLiteral("loading=restart-once,main=close")), 0);
    const bool bothEnded = QTest::qWaitFor(
        [this] { return LogLines().filter(QStringLiteral("exit code=0")).size() == 2; }, kRunLimitMs);
    lines = LogLines();
    EXPECT_TRUE(bothEnded);
    ASSERT_EQ(lines.filter(QStringLiteral("exit code=0")).size(), 2) << lines.join('\n').toStdString();
    EXPECT_GE(IndexOf(lines, QStringLiteral("restarting while loading")), 0);
    EXPECT_EQ(lines.filter(QStringLiteral(" started ")).size(), 2);
    // the new process is not a child of the test: follow it until it has ended
    const QString secondPid =
        lines.filter(QStringLiteral(" started ")).last().section(QLatin1Char(' '), 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(QStringLiteral("/proc/") + secondPid).exists(), kRunLimitMs);
}

// SIGTERM at each step of the loading (the start, the main window's pages being made, the data, a page's
// first data): each ends in order with 0.
TEST_F(ShellProgramTest, StoppedWhileLoadingEndsWithZero)
{
    CreateAdministratorWithAutoLogin(false);
    for (const char* splash :
         {"Starting...", "Loading the control panel...", "Loading data...", "Loading Account management"}) {
        SCOPED_TRACE(splash);
        QFile::remove(LogPath());
        EXPECT_EQ(Run(QStringLiteral("term=") + QLatin1String(splash)), 0);
        const QStringList lines = LogLines();
        EXPECT_GE(IndexOf(lines, QStringLiteral("sending SIGTERM")), 0) << lines.join('\n').toStdString();
        EXPECT_TRUE(!lines.isEmpty() && lines.last().endsWith(QStringLiteral("exit code=0")))
            << lines.join('\n').toStdString();
    }
}

TEST_F(ShellProgramTest, LastRunPagesComeBackAndARefusedCloseKeepsTheWindow)
{
    CreateAdministratorWithAutoLogin(true);
    // The first close is answered No and keeps the window; the second is confirmed.
    EXPECT_EQ(Run(QStringLiteral("open=104+107,main=close,logout=no+yes")), 0);
    QStringList lines = LogLines();
    EXPECT_GE(IndexOf(lines, QStringLiteral("opened tabs=[0 104 107*]")), 0)
        << lines.join('\n').toStdString();
    const int refused = IndexOf(lines, QStringLiteral("close-result closed=0 visible=1"));
    EXPECT_GE(refused, 0);
    EXPECT_GE(IndexOf(lines, QStringLiteral("close-result closed=1"), refused), 0);

    QFile::remove(LogPath());
    EXPECT_EQ(Run(QStringLiteral("main=close")), 0);
    lines = LogLines();
    EXPECT_GE(IndexOf(lines, QStringLiteral("main-shown visible=1 not-ready=[] tabs=[0 104 107*]")), 0)
        << lines.join('\n').toStdString();
}
TEST_F(ShellProgramTest, ExitWithPasswordRefusesAWrongOneAndEndsWithTheRightOne)
{
    // The first exit dialog gets a wrong password and is cancelled; the second gets the right one.
    EXPECT_EQ(Run(QStringLiteral("login=create,verify=1,main=close,logout=wrong.no+right")), 0);
    const QStringList lines = LogLines();
    // Each check is answered after the click has returned: the slow hash runs off the GUI thread.
    const int wrong =
        IndexOf(lines, QStringLiteral("logout-step wrong pending=1 open=1 error=[The password is wrong."));
    ASSERT_GE(wrong, 0) << lines.join('\n').toStdString();
    EXPECT_GT(IndexOf(lines, QStringLiteral("logout-dialog need-password=1")), 0);
    const int kept = IndexOf(lines, QStringLiteral("close-result closed=0 visible=1"), wrong);
    ASSERT_GT(kept, wrong);
    EXPECT_GT(IndexOf(lines, QStringLiteral("logout-step right pending=1 open=0 error=[]"), kept), kept);
    EXPECT_GT(IndexOf(lines, QStringLiteral("close-result closed=1"), kept), kept);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=0")));
    // The confirmation is no log-in: the operation log holds the one log-in of the run.
    EXPECT_EQ(StoredLogIns(), 1);
}

TEST_F(ShellProgramTest, ChangePasswordEntryOpensTheDialogForTheLoggedInUser)
{
    EXPECT_EQ(Run(QStringLiteral("login=create,pwd=1,main=close")), 0);
    const QStringList lines = LogLines();
    const int entry = IndexOf(lines, QStringLiteral("modify-password-entry text=[Modify password]"));
    ASSERT_GE(entry, 0) << lines.join('\n').toStdString();
    const int dialog = IndexOf(lines, QStringLiteral("modify-password-dialog user=[admin]"), entry);
    EXPECT_GT(dialog, entry);
    EXPECT_GT(IndexOf(lines, QStringLiteral("modify-password-done"), dialog), dialog);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("exit code=0")));
}
TEST_F(ShellProgramTest, ClosingWhileDownloadingAsksAndStopsOnlyOnYes)
{
    EXPECT_EQ(Run(QStringLiteral("login=create,download=1,main=close,answers=no+yes")), 0);
    const QStringList lines = LogLines();
    const int asked = IndexOf(lines, QStringLiteral("message icon=2 title=["));
    ASSERT_GE(asked, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[asked].endsWith(QStringLiteral("answer=no")));
    const int kept = IndexOf(lines, QStringLiteral("close-result closed=0 visible=1"), asked);
    EXPECT_GT(kept, asked);
    EXPECT_GT(IndexOf(lines, QStringLiteral("answer=yes"), kept), kept);
    EXPECT_GT(IndexOf(lines, QStringLiteral("close-result closed=1"), kept), kept);
}
} // namespace
