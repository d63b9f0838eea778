/*
 * Runs the client's start-up and shut-down services against real files, processes and signals.
 * Tests that need files work in a TempDataDir of their own, filled through WriteFile and checked
 * through ReadFile. The crash tests fork a child that dies by a signal, then read the report that
 * the handler program left in the data folder under the child's process id. The process tests read
 * /proc to see whether a process still exists, so they need Linux. Style sheet, crash hooks and
 * signal handling apply to the whole test process, so a test that sets them there also has to take
 * them back.
 */
#include "support/TempDataDir.h"
#include "support/TestPaths.h"

#include "base/LocalServers.h"
#include "base/PendingConfig.h"
#include "shell/AppStyleSheet.h"
#include "shell/ClientMain.h"
#include "shell/CVMSApplication.h"
#include "shell/CrashHandler.h"
#include "shell/JXCSplash.h"
#include "shell/StopSignals.h"
#include "shell/VMSMainWindow.h"

#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Creates missing parent folders, so callers can name nested paths directly. The ASSERT leaves
// only this helper: after a failed open the calling test still runs on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, so an empty result does not tell a missing file
// from an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Six entries are staged and two are taken: options.json and config.ini. The program, the key, the
// file in a sub folder and the link are all left out.
TEST(PendingConfigTest, TakesOnlyTheImportedConfigurationFilesThenRemovesTheStaging)
{
    TempDataDir data;
    const QString staging = data.filePath(QStringLiteral("TempBak"));
    WriteFile(staging + QStringLiteral("/options.json"), "{\"imported\":1}");
    WriteFile(staging + QStringLiteral("/config.ini"), "[a]\nb=1\n");
    WriteFile(staging + QStringLiteral("/vmsclient"), "program");
    WriteFile(staging + QStringLiteral("/install.key"), "key");
    WriteFile(staging + QStringLiteral("/sub/settings.ini"), "nested");
    WriteFile(data.filePath(QStringLiteral("outside.txt")), "outside");
    // The name ends in .ini like config.ini, but the entry is a link, and it must not bring in
    // content from outside the staging folder.
    ASSERT_TRUE(
        QFile::link(data.filePath(QStringLiteral("outside.txt")), staging + QStringLiteral("/client.ini")));
    // The data folder has a key of its own, which the staged one must not overwrite.
    WriteFile(data.filePath(QStringLiteral("install.key")), "own key");

    EXPECT_EQ(PendingConfig::Apply(data.path()), 2);
    EXPECT_EQ(ReadFile(data.filePath(QStringLiteral("options.json"))), QByteArray("{\"imported\":1}"));
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("config.ini"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("vmsclient"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("settings.ini"))));
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("client.ini"))));
    EXPECT_EQ(ReadFile(data.filePath(QStringLiteral("install.key"))), QByteArray("own key"));
    // The refused files go together with the folder, so the second Apply finds nothing and answers
    // 0.
    EXPECT_FALSE(QDir(staging).exists());
    // Nothing staged: nothing to do.
    EXPECT_EQ(PendingConfig::Apply(data.path()), 0);
}

TEST(StartupTest, OnlyTheAccessibleObjectQueryIsDroppedAndOnlyOnWindows)
{
    MyNativeFilter filter;
    // Has the same first two fields as the Windows MSG structure, so the filter can read the
    // message id through the untyped pointer on other platforms too.
    struct Message
    {
        void* window;
        unsigned int id;
    };
    Message query{nullptr, 61};
    Message paint{nullptr, 15};
    EXPECT_TRUE(filter.nativeEventFilter("windows_generic_MSG", &query, nullptr));
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &paint, nullptr));
    // A null message must pass through unread. The result pointer is null in all four calls, so
    // the filter has to answer without writing to it.
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", nullptr, nullptr));
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &query, nullptr));
}

TEST(StartupTest, CopyDirectoryCopiesFilesAndSubFoldersIntoANewDestination)
{
    TempDataDir data;
    WriteFile(data.filePath(QStringLiteral("from/a.txt")), "a");
    WriteFile(data.filePath(QStringLiteral("from/sub/deeper/b.txt")), "b");
    // Neither "to" nor "to/new" exists yet, so the copy has to create both levels as well as
    // sub/deeper.
    CopyDirectory(data.filePath(QStringLiteral("from")), data.filePath(QStringLiteral("to/new")));
    EXPECT_EQ(ReadFile(data.filePath(QStringLiteral("to/new/a.txt"))), QByteArray("a"));
    EXPECT_EQ(ReadFile(data.filePath(QStringLiteral("to/new/sub/deeper/b.txt"))), QByteArray("b"));
    // a missing source copies nothing and makes no destination
    CopyDirectory(data.filePath(QStringLiteral("missing")), data.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("nowhere"))));
}

TEST(LocalServersTest, ProcessesAreFoundByProgramNameAndNoneInstalledIsNormal)
{
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(LocalServers::IsProcessRunning(own));
    // The first five characters of the name are enough for a match, while an empty name finds
    // nothing.
    EXPECT_TRUE(LocalServers::IsProcessRunning(own.left(5)));
    EXPECT_FALSE(LocalServers::IsProcessRunning(own.toUpper() + QStringLiteral("-none")));
    EXPECT_FALSE(LocalServers::IsProcessRunning(QString()));

    TempDataDir data;
    QElapsedTimer timer;
    timer.start();
    // No localservers.ini was written to the fresh folder; Start must accept that and be back
    // within 3 seconds.
    LocalServers::Start(data.path(), data.filePath(QStringLiteral("localservers.ini")));
    EXPECT_LT(timer.elapsed(), 3000);
    // nothing was started, so there is nothing of this client's to end
    EXPECT_EQ(LocalServers::StopStarted(0), 0);
}

TEST(AppStyleSheetTest, TokensAreReplacedInTheMainSheetOnly)
{
    TempDataDir program;
    // Both sheets hold the same token. In the result the main sheet comes first with its token
    // turned into a colour starting with #ff, and picture.qss follows with the token as written.
    WriteFile(program.filePath(QStringLiteral("res/default/qss/default.qss")), "QWidget{color:#UX_FONT#;}");
    WriteFile(program.filePath(QStringLiteral("res/default/qss/picture.qss")), "QLabel{color:#UX_FONT#;}");
    const QString sheet = AppStyleSheet::Build(program.path());
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("QWidget{color:#ff"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.startsWith(QStringLiteral("QWidget{color:#UX_FONT#")));
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("QLabel{color:#UX_FONT#;}")));
    // Missing files read as empty text, not an error.
    EXPECT_TRUE(AppStyleSheet::Build(program.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(AppStyleSheetTest, PageTabsHaveNoLightBaseLineInTheDarkTheme)
{
    // The sheet applies to the whole application. It is removed as soon as the picture is taken,
    // so later tests run without it.
    qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));
    ZODUD::PageMainWindow window;
    window.GetTabWidget()->addTab(new QWidget(), QStringLiteral("Control panel"));
    window.resize(800, 400);
    window.show();
    const QImage image = window.grab().toImage();
    // A point 100 pixels to the right of the only tab, level with its top. The loop checks four
    // pixels downwards from there; lightness runs from 0 to 255, so below 128 means the dark half.
    const QPoint besideTab =
        window.GetTabBar()->mapTo(&window, window.GetTabBar()->tabRect(0).topRight()) + QPoint(100, 0);
    qApp->setStyleSheet(QString());
    EXPECT_FALSE(window.GetTabBar()->drawBase());
    for (int y = besideTab.y(); y < besideTab.y() + 4; ++y)
        EXPECT_LT(image.pixelColor(besideTab.x(), y).lightness(), 128) << y;
}

TEST(SplashTest, PicturesByLanguageAndClicksDoNotClose)
{
    // The language name is matched with its case: "chinese" gets its own picture, "Chinese" gets
    // the one for other languages.
    EXPECT_EQ(JXCSplash::LanguagePixmapPath(QStringLiteral("chinese")),
              QStringLiteral(":res/default/image/splash-cn.png"));
    EXPECT_EQ(JXCSplash::LanguagePixmapPath(QStringLiteral("Chinese")),
              QStringLiteral(":res/default/image/splash-other.png"));
    // Built from a null pixmap, the splash must still end up with a picture.
    JXCSplash splash(nullptr, QPixmap());
    EXPECT_FALSE(splash.pixmap().isNull());
    splash.show();
    // A plain QSplashScreen hides itself on a mouse press, so staying visible is behaviour this
    // class has to add.
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_TRUE(splash.isVisible());
}

TEST(BuildTagTest, OnlyShiftControlNearTheTopCentre)
{
    // QRect takes the centre from its edges: (100 + 899) / 2 = 499. The accepted area reaches 100
    // pixels sideways and down from the top edge: x 599 and y 150 still count, x 600 and y 151 do
    // not. The modifiers must be exactly Shift and Control, so adding Alt or leaving out Control
    // refuses the press.
    const QRect window(100, 50, 800, 600); // centre x 499
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    EXPECT_TRUE(CVMSApplication::IsBuildTagPress(window, QPoint(499, 60), both));
    EXPECT_TRUE(CVMSApplication::IsBuildTagPress(window, QPoint(599, 150), both));
    EXPECT_FALSE(CVMSApplication::IsBuildTagPress(window, QPoint(600, 60), both));
    EXPECT_FALSE(CVMSApplication::IsBuildTagPress(window, QPoint(499, 151), both));
    EXPECT_FALSE(CVMSApplication::IsBuildTagPress(window, QPoint(499, 60), both | Qt::AltModifier));
    EXPECT_FALSE(CVMSApplication::IsBuildTagPress(window, QPoint(499, 60), Qt::ShiftModifier));
}

TEST(UserRightsTest, DeviceEntriesAreUniqueGroupEntriesKeptAsGiven)
{
    RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
    user->SetAuthority(UA_Playback, true);
    user->SetAuthority(UA_MainView, true);
    user->SetDevAuthority(UA_Playback, 7, true);
    user->SetDevAuthority(UA_PtzConfig, 8, true); // right not held: ignored
    // The first number is the group and the second the item: the entry comes back with id 12 and
    // groupId 3.
    user->SetGroupAuthority(UA_MainView, GroupItemId{3, 12, 0}, true);
    const auto rights = VMSMainWindow::BuildRightMap(user.get());
    // Only the two rights switched on for the user become keys; the device entry for UA_PtzConfig
    // does not add one.
    ASSERT_EQ(rights.keys(), (QList<int>{UA_Playback, UA_MainView}));
    ASSERT_EQ(rights[UA_Playback].size(), 1);
    EXPECT_EQ(rights[UA_Playback][0].id, 7);
    ASSERT_EQ(rights[UA_MainView].size(), 1);
    EXPECT_EQ(rights[UA_MainView][0].id, 12);
    EXPECT_EQ(rights[UA_MainView][0].groupId, 3);
    EXPECT_TRUE(VMSMainWindow::BuildRightMap(nullptr).isEmpty());
}

namespace {
// Uses up the stack: every level keeps a buffer that the compiler cannot drop.
__attribute__((noinline)) int Overflow(volatile char* previous, long depth)
{
    volatile char frame[4096];
    frame[0] = char(previous ? previous[0] + 1 : 0);
    // Never reached in practice: 2^40 levels of 4096 bytes would need 4 PiB of stack. It only
    // gives the recursion a formal end.
    if (depth > (1L << 40))
        return frame[0];
    // Reading frame after the call returns means this is no tail call, so it cannot become a loop
    // that reuses one stack frame.
    return Overflow(frame, depth + 1) + frame[0];
}

// How a forked child ended. status is the raw value from waitpid, to be read with WIFSIGNALED and
// WTERMSIG; -1 means the fork or the wait failed and does not count as ended by a signal.
struct ChildEnd
{
    pid_t pid = -1;
    int status = -1;
};

// Forks a child that runs body (with start, the build's crash handler for data first); answers how the
// child ended.
ChildEnd InChild(const QString& data, bool start, void (*body)())
{
    ChildEnd end;
    end.pid = ::fork();
    if (end.pid == 0) {
        // The child leaves by _exit, so it runs none of the exit handlers and static destructors
        // copied from the test process. Code 3 means the handler did not start, 4 that body
        // returned without crashing; in the raw status they show as 768 and 1024.
        if (start && !CrashHandler::StartCrashHandler(TestPaths::BinDir(), data))
            ::_exit(3);
        body();
        ::_exit(4);
    }
    // Blocks until the child has ended and collects it. The callers read the report straight
    // afterwards, so it must be complete before the crashed process is gone.
    if (end.pid < 0 || ::waitpid(end.pid, &end.status, 0) != end.pid)
        end.status = -1;
    return end;
}

// The report the handler wrote for the crashed process.
QByteArray ReportOf(const QString& data, pid_t pid)
{
    return ReadFile(CrashHandler::CrashFolder(data) + QStringLiteral("/crash-%1.txt").arg(long(pid)));
}

// What the build's handler program writes for a crashed process: the signal, the backtrace and the
// process's modules (which only a reader outside the dying process adds).
void ExpectReport(const QString& data, const ChildEnd& end)
{
    ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
    // The handler must let the process die by its original signal instead of turning the crash
    // into a normal exit.
    EXPECT_EQ(WTERMSIG(end.status), SIGSEGV);
    const QByteArray text = ReportOf(data, end.pid);
    EXPECT_TRUE(text.startsWith("VMS Client crashed, signal 11\n")) << text.left(400).constData();
    // indexOf answers -1 when the heading is missing, so the ASSERT below also protects the calls
    // to left and mid.
    const int modules = text.indexOf(QByteArray("Modules of process ") + QByteArray::number(end.pid) + ":\n");
    ASSERT_GT(modules, 0);
    // The signal line uses up one line break, so at least two more lines have to stand before the
    // module list.
    EXPECT_GT(text.left(modules).count('\n'), 2);
    EXPECT_TRUE(text.mid(modules).contains("ShellTest")) << text.mid(modules, 400).constData();
}

// The /proc entry stays until the parent has collected the process, so a zombie still counts as
// present here.
bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.open(QIODevice::ReadOnly);
}
} // namespace

TEST(CrashHandlerTest, AStackOverflowIsReportedFromTheAlternateStack)
{
    TempDataDir data;
    // The overflow leaves no room on the normal stack, so the signal can only be handled on a
    // separate one.
    const ChildEnd end = InChild(data.path(), true, [] { Overflow(nullptr, 0); });
    ExpectReport(data.path(), end);
    // entryList sorts by name, which puts crash- before reports.log. Comparing the whole list also
    // shows that no temporary file stays behind.
    const QStringList reports = QDir(CrashHandler::CrashFolder(data.path())).entryList(QDir::Files);
    EXPECT_EQ(reports, QStringList({QStringLiteral("crash-%1.txt").arg(long(end.pid)),
                                    QStringLiteral("reports.log")}));
}

TEST(CrashHandlerTest, TheHandlerProgramWritesTheReportOfAFatalSignal)
{
    TempDataDir data;
    const ChildEnd end = InChild(data.path(), true, [] { ::raise(SIGSEGV); });
    ExpectReport(data.path(), end);
    EXPECT_TRUE(QFileInfo(CrashHandler::CrashFolder(data.path())).absoluteFilePath().endsWith(
        QStringLiteral("/vmscrashrpt/c")));
    const QByteArray log = ReadFile(CrashHandler::CrashFolder(data.path()) + QStringLiteral("/reports.log"));
    EXPECT_TRUE(log.contains(QStringLiteral(" crash-%1.txt signal 11\n").arg(long(end.pid)).toLatin1()))
        << log.constData();
}

// Without a handler program, or with one that does not run in time, nothing is hooked and nothing is left
// running: start-up falls back to the core file.
TEST(CrashHandlerTest, WithoutARunningHandlerNothingIsHooked)
{
    TempDataDir data;
    TempDataDir program;
    // The program folder is still empty, so there is no handler to run; the next call has a
    // handler but no data folder.
    EXPECT_FALSE(CrashHandler::StartCrashHandler(program.path(), data.path()));
    EXPECT_FALSE(CrashHandler::StartCrashHandler(TestPaths::BinDir(), QString()));

    // A program that says nothing: it is waited for, then ended.
    const QString silent = CrashHandler::HandlerPath(program.path());
    const QString pidFile = program.filePath(QStringLiteral("silent.pid"));
    // The shell writes its own process id, and exec then turns that same process into sleep. The
    // id in the file is therefore the one that has to disappear.
    WriteFile(silent, QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    // WriteFile does not make the script executable; without this the case would only repeat that
    // of a handler that cannot be run.
    ASSERT_TRUE(QFile::setPermissions(silent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(CrashHandler::StartCrashHandler(program.path(), data.path(), 500));
    EXPECT_GE(waited.elapsed(), 500);
    EXPECT_EQ(CrashHandler::HandlerPid(), 0);
    // A missing or empty file gives 0. The ASSERT has to catch that, because ProcessGone(0) would
    // be true and hide a script that never ran.
    const qint64 pid = ReadFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(pid), 5000);

    // Not hooked: the child ends by its signal with no report.
    const ChildEnd end = InChild(data.path(), false, [] { ::raise(SIGSEGV); });
    // fork copies signal handlers, so hooks left by the failed starts above would show up here as
    // a report.
    ASSERT_TRUE(WIFSIGNALED(end.status));
    EXPECT_TRUE(ReportOf(data.path(), end.pid).isEmpty());
}

// A handler that ends while the client runs is started again, and the new one writes the next crash's
// report; stopped, it ends.
TEST(CrashHandlerTest, AHandlerThatEndsIsStartedAgain)
{
    TempDataDir data;
    // Started in the test process itself, not in a child, so StopCrashHandler has to run at the
    // end.
    ASSERT_TRUE(CrashHandler::StartCrashHandler(TestPaths::BinDir(), data.path()));
    const qint64 first = CrashHandler::HandlerPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    // The id may be 0 between the two handlers, so a changed id alone is not enough. The macro
    // keeps the event loop running while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(CrashHandler::HandlerPid() != first && CrashHandler::HandlerPid() > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(first), 5000);
    // Kept now because HandlerPid answers 0 once the handler is stopped.
    const qint64 second = CrashHandler::HandlerPid();

    // The child has this process's hooks and handler.
    const ChildEnd end = InChild(data.path(), false, [] { ::raise(SIGSEGV); });
    ExpectReport(data.path(), end);

    CrashHandler::StopCrashHandler();
    EXPECT_EQ(CrashHandler::HandlerPid(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(second), 5000);
}

TEST(StopSignalsTest, TermIntAndHupReachTheGuiThreadInsteadOfEndingTheProcess)
{
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        // A new object for each signal: its destruction at the end of the pass must clear the
        // request, which the next pass and the check after the loop rely on.
        StopSignals stops;
        QSignalSpy spy(&stops, &StopSignals::SigStop);
        EXPECT_FALSE(StopSignals::Requested());
        ASSERT_EQ(::raise(signo), 0);
        // Noted at once (also before an event loop runs), delivered by the event loop.
        EXPECT_TRUE(StopSignals::Requested());
        EXPECT_EQ(StopSignals::Signal(), signo);
        ASSERT_TRUE(spy.wait(5000)) << signo;
        EXPECT_EQ(spy.at(0).at(0).toInt(), signo);
    }
    EXPECT_FALSE(StopSignals::Requested());
}

TEST(LocalServersTest, OnlyTheServersThisClientStartedAreEnded)
{
    qint64 ours = 0;
    qint64 other = 0;
    ASSERT_TRUE(
        QProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, QString(), &ours));
    ASSERT_TRUE(
        QProcess::startDetached(QStringLiteral("/bin/sleep"), {QStringLiteral("31")}, QString(), &other));
    // In /proc/<pid>/stat the state follows the program name in brackets, so ") Z" marks a zombie.
    // It counts as ended here, since it only waits to be collected by its parent.
    const auto alive = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z");
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive(ours) && alive(other); }, 5000));
    LocalServers::Track(ours, QStringLiteral("/bin/sleep"));
    // A remembered id now running another program (the id was reused) is left alone.
    LocalServers::Track(other, QStringLiteral("/bin/true"));
    // Only the first process is counted: its program matches the tracked path, while the second
    // runs /bin/sleep and not /bin/true.
    EXPECT_EQ(LocalServers::StopStarted(3000), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(ours); }, 5000));
    EXPECT_TRUE(alive(other));
    ::kill(pid_t(other), SIGKILL);
    // The first call emptied the list, including the entry it skipped.
    EXPECT_EQ(LocalServers::StopStarted(), 0);
}

TEST(LocalServersTest, AServerThatIgnoresTheRequestIsKilledLaterWithoutHoldingTheCaller)
{
    // a shell that ignores the request to terminate and stays until it is killed
    qint64 stubborn = 0;
    ASSERT_TRUE(QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("trap '' TERM; while :; do sleep 1; done")}, QString(),
        &stubborn));
    const auto alive = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z");
    };
    // ready once the shell ignores the request
    const auto ignoresTerm = [](qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The line holds a hexadecimal mask in which signal n is bit n - 1. SIGTERM is 15, so
            // the mask is shifted by 14: 0x4000 gives 1, meaning ignored.
            if (line.startsWith("SigIgn:"))
                return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1U) != 0;
        }
        return false;
    };
    // A request that came before the trap was set would end the shell, and the grace period would
    // not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive(stubborn) && ignoresTerm(stubborn); }, 5000));
    LocalServers::Track(stubborn, QStringLiteral("/bin/sh"));
    constexpr int kGraceMs = 10000;
    // The answer counts servers asked to end, not those already gone.
    EXPECT_EQ(LocalServers::StopStarted(kGraceMs), 1);
    // the caller is back while the server still runs out its grace
    EXPECT_TRUE(alive(stubborn));
    // With 0 it only looks and does not wait. The next call allows 30 seconds: the 10 of the grace
    // and 20 to spare.
    EXPECT_FALSE(LocalServers::WaitStopped(0));
    EXPECT_TRUE(LocalServers::WaitStopped(kGraceMs + 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive(stubborn); }, 5000));
    EXPECT_TRUE(LocalServers::WaitStopped(0));
}
