/*
 * Tests the notices through what the screen shows: they are found among the application's
 * top-level widgets by object name and examined through their child widgets. One test starts this
 * same program as a second process, where an environment variable turns on a body that is
 * otherwise skipped, and counts the lines printed as the notices are destroyed. The others share
 * the one notifier instance of this process, so they first close what earlier tests left open, and
 * the one that shortens the display time sets it back at its end. Closing is awaited with a time
 * limit, since it need not be complete when a click returns.
 */
#include "Plimsa/NotifierManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

namespace {
const char* const kChildVariable = "PLIMSA_NOTICES_CHILD";
// Printed by the child for each notice destroyed and counted by the parent, so both sides must use
// the same text.
const char* const kReleasedLine = "notice released";
} // namespace

// Not a test of its own: the body of the second process, which ends with notices on screen.
TEST(NoticesAtExitChild, Run)
{
    // In a normal run the variable is unset. Without the skip, this body would leave notices open
    // for a minute in the process that runs the other tests.
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only as the second process";
    auto& notices = ZODUD::NotifierManager::instance();
    // A minute keeps the notices from timing out while the child still runs, so the release of the
    // open ones can come only from the program's end.
    notices.SetDuration(60 * 1000);
    notices.notify(QStringLiteral("first"), QStringLiteral("still open"));
    notices.notify(QStringLiteral("second"), QStringLiteral("still open"), 1);
    notices.notify(QStringLiteral("third"), QStringLiteral("closed, its deletion still queued"));
    int found = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("NotifierNotice"))
            continue;
        ++found;
        // The handler captures nothing, because it may run during shutdown, long after this body
        // has returned. The flush sends each line to the parent's pipe at once.
        QObject::connect(window, &QObject::destroyed, [] {
            std::fprintf(stdout, "%s\n", kReleasedLine);
            std::fflush(stdout);
        });
        const QWidget* title = window->findChild<QWidget*>(QStringLiteral("NoticeTitle"));
        ASSERT_NE(title, nullptr);
        // Only the third is closed, so the program ends with notices in two states: two still open
        // and one closed but not yet deleted.
        if (title->property("text").toString() == QLatin1String("third"))
            window->close();
    }
    ASSERT_EQ(found, 3);
    // The program ends here, without an event loop to run the queued deletion.
}

TEST(NotifierTest, NoticesStillOpenWhenTheProgramEndsAreDeleted)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The child's error output goes straight to this program's own, which leaves only its standard
    // output to be read below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The filter runs the child body alone; without it the child would run this test too and start
    // yet another process.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NoticesAtExitChild.Run")});
    // False on a timeout and also when the child could not start. A child that hangs is killed and
    // waited for, so none is left running when the QProcess goes.
    const bool finished = child.waitForFinished(60 * 1000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(finished);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // A crash while the notices are released could come after all three lines were printed, so the
    // way the child ended is checked as well as the count.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_EQ(output.count(QLatin1String(kReleasedLine)), 3) << qPrintable(output);
}

namespace {
// A closed notice can remain a top-level widget until its deletion runs, so only visible ones
// count as open.
QList<QWidget*> OpenNotices()
{
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("NotifierNotice") && window->isVisible())
            found << window;
    return found;
}

// Other suites of this program leave their transient notices up for the default four seconds; the counts
// below are of this test's own notices.
void CloseNoticesLeftOpen()
{
    // The loop runs over a list of its own, so closing a notice cannot disturb it.
    for (QWidget* notice : OpenNotices())
        notice->close();
}
} // namespace

// A refusal outlives the transient notices' time and goes by its close button or the operator's next
// press.
TEST(NotifierTest, ALastingNoticeStaysUntilClosedOrTheOperatorActsAgain)
{
    CloseNoticesLeftOpen();
    auto& notices = ZODUD::NotifierManager::instance();
    const int duration = notices.GetDuration();
    // With 50 ms for a transient notice, the wait of 400 ms below leaves ample time for it to go,
    // and the lasting one must be the only one left.
    notices.SetDuration(50);
    // A window that is not a notice, to receive the key press and the click made elsewhere.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    notices.notify(QStringLiteral("brief"), QStringLiteral("goes"));
    notices.notifyUntilClosed(QStringLiteral("refused"), QStringLiteral("stays"));
    QTest::qWait(400);
    QList<QWidget*> open = OpenNotices();
    ASSERT_EQ(open.size(), 1);
    QWidget* lasting = open.first();
    EXPECT_EQ(lasting->findChild<QLabel*>(QStringLiteral("NoticeText"))->text(), QStringLiteral("stays"));

    auto* close = lasting->findChild<QToolButton*>(QStringLiteral("NoticeClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenNotices().isEmpty(); }, 5000));

    notices.notifyUntilClosed(QStringLiteral("refused"), QStringLiteral("stays"));
    notices.notifyUntilClosed(QStringLiteral("refused"), QStringLiteral("again"));
    // Two lasting notices with the same title stand side by side; the single key press below must
    // close both.
    ASSERT_EQ(OpenNotices().size(), 2);
    QTest::keyClick(&other, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenNotices().isEmpty(); }, 5000)) << "a key press elsewhere";

    notices.notifyUntilClosed(QStringLiteral("refused"), QStringLiteral("stays"));
    ASSERT_EQ(OpenNotices().size(), 1);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenNotices().isEmpty(); }, 5000)) << "a click elsewhere";

    notices.notifyUntilClosed(QStringLiteral("refused"), QStringLiteral("stays"));
    ASSERT_EQ(OpenNotices().size(), 1);
    QTest::mouseClick(OpenNotices().first()->findChild<QLabel*>(QStringLiteral("NoticeText")),
                      Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenNotices().isEmpty(); }, 5000)) << "a click on the notice";
    notices.SetDuration(duration);
}

// The notice answering a Save button in the screen's lower right corner leaves the button free to press.
TEST(NotifierTest, ANoticeCoversNoControlShown)
{
    CloseNoticesLeftOpen();
    auto& notices = ZODUD::NotifierManager::instance();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Without a frame the page's own coordinates start at the corner of the area, so the offsets
    // below place the controls in the screen's lower right.
    QWidget page(nullptr, Qt::FramelessWindowHint);
    page.setGeometry(area);
    QPushButton save(QStringLiteral("Save"), &page);
    save.setGeometry(area.width() - 120, area.height() - 50, 100, 30);
    QLineEdit field(&page);
    // The field ends 110 pixels above the bottom and the button starts 50 above it, which leaves a
    // strip 60 pixels high between them.
    field.setGeometry(area.width() - 300, area.height() - 140, 280, 30);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    notices.notify(QStringLiteral("Success"), QStringLiteral("Saved."));
    notices.notify(QStringLiteral("Fail"),
                   QStringLiteral("A second notice, longer, that takes two lines or more"
                                  " in the notice's width"),
                   1);
    const QList<QWidget*> open = OpenNotices();
    ASSERT_EQ(open.size(), 2);
    // The controls' geometry is relative to the page and the notices' to the screen, so the
    // controls are mapped to screen coordinates before the two are compared.
    const QRect saveShown(save.mapToGlobal(QPoint(0, 0)), save.size());
    const QRect fieldShown(field.mapToGlobal(QPoint(0, 0)), field.size());
    for (QWidget* notice : open) {
        const QRect shown = notice->frameGeometry();
        EXPECT_TRUE(area.contains(shown));
        EXPECT_FALSE(shown.intersects(saveShown));
        EXPECT_FALSE(shown.intersects(fieldShown));
    }
    EXPECT_FALSE(open.first()->frameGeometry().intersects(open.last()->frameGeometry()));
    for (QWidget* notice : open)
        notice->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenNotices().isEmpty(); }, 5000));
}
