#include "Plimsa/NotifierManager.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>

namespace
{
const char* const kChildVariable = "PLIMSA_NOTICES_CHILD";
const char* const kReleasedLine = "notice released";
} // namespace

// Not a test of its own: the body of the second process, which ends with notices on screen.
TEST(NoticesAtExitChild, Run)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only as the second process";
    auto& notices = ZODUD::NotifierManager::instance();
    notices.SetDuration(60 * 1000);
    notices.notify(QStringLiteral("first"), QStringLiteral("still open"));
    notices.notify(QStringLiteral("second"), QStringLiteral("still open"), 1);
    notices.notify(QStringLiteral("third"), QStringLiteral("closed, its deletion still queued"));
    int found = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String("NotifierNotice"))
            continue;
        ++found;
        QObject::connect(window, &QObject::destroyed, [] {
            std::fprintf(stdout, "%s\n", kReleasedLine);
            std::fflush(stdout);
        });
        const QWidget* title = window->findChild<QWidget*>(QStringLiteral("NoticeTitle"));
        ASSERT_NE(title, nullptr);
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
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NoticesAtExitChild.Run")});
    const bool finished = child.waitForFinished(60 * 1000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(finished);
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_EQ(output.count(QLatin1String(kReleasedLine)), 3) << qPrintable(output);
}
