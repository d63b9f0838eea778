// A test's data folder goes: with the object, when the program is killed first (as ctest kills a program past
// its time-out), and when a thread still at work made it again after it went.
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
constexpr int kWaitMs = 20000;
const char kRoleVariable[] = "VMS_FOLDER_HOLDER";

// The second program's part: a data folder, its path printed, then either held until the program is
// killed or removed and made again before a normal end.
void HoldFolder(const QByteArray& role)
{
    QString path;
    {
        TempDataDir data;
        path = data.path();
        std::printf("folder=%s\n", qPrintable(path));
        std::fflush(stdout);
        if (role == "killed")
            QThread::sleep(600);
    }
    QDir().mkpath(path + QStringLiteral("/rec/Download"));
}

// Runs this program as the holder in that role; the folder it printed, empty when none came.
QString StartHolder(QProcess& holder, const QString& role)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), role);
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=TempDataDirTest.GoesAlsoWhenTheProgramCannotRemoveIt")});
    QByteArray output;
    QDeadlineTimer deadline(kWaitMs);
    while (!output.contains('\n') || !output.contains("folder=")) {
        if (deadline.hasExpired() || !holder.waitForReadyRead(int(deadline.remainingTime())))
            return QString();
        output += holder.readAllStandardOutput();
    }
    const int at = output.indexOf("folder=") + 7;
    return QString::fromUtf8(output.mid(at, output.indexOf('\n', at) - at));
}

bool GoneWithin(const QString& path, int ms)
{
    QDeadlineTimer deadline(ms);
    while (QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(100);
    return !QFileInfo::exists(path);
}
} // namespace

TEST(TempDataDirTest, GoesAlsoWhenTheProgramCannotRemoveIt)
{
    const QByteArray role = qgetenv(kRoleVariable);
    if (!role.isEmpty()) {
        HoldFolder(role);
        return;
    }
    for (const QString& role : {QStringLiteral("killed"), QStringLiteral("remade")}) {
        QProcess holder;
        const QString path = StartHolder(holder, role);
        ASSERT_FALSE(path.isEmpty()) << role.toStdString();
        if (role == QLatin1String("killed")) {
            ASSERT_TRUE(QFileInfo::exists(path));
            holder.kill(); // SIGKILL: no destructor runs
        }
        EXPECT_TRUE(holder.waitForFinished(kWaitMs)) << role.toStdString();
        EXPECT_TRUE(GoneWithin(path, kWaitMs)) << role.toStdString() << " " << path.toStdString();
    }
}

TEST(TempDataDirTest, GoesWithTheObjectAndPointsTheDataFolderThereMeanwhile)
{
    const QByteArray before = qgetenv("VMS_HOME");
    QString path;
    {
        TempDataDir data;
        path = data.path();
        EXPECT_EQ(qEnvironmentVariable("VMS_HOME"), path);
        QDir().mkpath(data.filePath(QStringLiteral("rec/Download")));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(qgetenv("VMS_HOME"), before);
}
