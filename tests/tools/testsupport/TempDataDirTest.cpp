// A test's data folder goes: with the object, when the program is killed first (as ctest kills a program past
// its time-out), when it crashes (and what it started ends too), and when a thread still at work made it
// again after it went.
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <signal.h>

namespace {
constexpr int kWaitMs = 20000;
const char kRoleVariable[] = "VMS_FOLDER_HOLDER";

// The second program's part: a data folder, its path printed, then either held until the program is
// killed, or a child started and the program crashed, or removed and made again before a normal end.
void HoldFolder(const QByteArray& role)
{
    QString path;
    {
        TempDataDir data;
        path = data.path();
        if (role == "crashed") {
            auto* sleeper = new QProcess;
            sleeper->start(QStringLiteral("sleep"), {QStringLiteral("600")});
            sleeper->waitForStarted();
            std::printf("child=%lld\n", static_cast<long long>(sleeper->processId()));
        }
        std::printf("folder=%s\n", qPrintable(path));
        std::fflush(stdout);
        if (role == "killed")
            QThread::sleep(600);
        if (role == "crashed")
            std::abort();
    }
    QDir().mkpath(path + QStringLiteral("/rec/Download"));
}

// Runs this program as the holder in that role, leading a process group of its own as under ctest; what it
// printed up to its folder's line, empty when that did not come.
QByteArray StartHolder(QProcess& holder, const QString& role)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), role);
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral("setsid"),
                 {QCoreApplication::applicationFilePath(),
                  QStringLiteral("--gtest_filter=TempDataDirTest.GoesAlsoWhenTheProgramCannotRemoveIt")});
    QByteArray output;
    QDeadlineTimer deadline(kWaitMs);
    while (!output.contains("folder=") || !output.mid(output.indexOf("folder=")).contains('\n')) {
        if (deadline.hasExpired() || !holder.waitForReadyRead(int(deadline.remainingTime())))
            return QByteArray();
        output += holder.readAllStandardOutput();
    }
    return output;
}

// The value of "name=" in the holder's output.
QString Printed(const QByteArray& output, const char* name)
{
    const QByteArray key = QByteArray(name) + '=';
    const int at = output.indexOf(key);
    if (at < 0)
        return QString();
    const int from = at + key.size();
    return QString::fromUtf8(output.mid(from, output.indexOf('\n', from) - from));
}

// A process that has ended: gone, or a zombie not reaped yet.
bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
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
    for (const QString& role :
         {QStringLiteral("killed"), QStringLiteral("crashed"), QStringLiteral("remade")}) {
        QProcess holder;
        const QByteArray output = StartHolder(holder, role);
        const QString path = Printed(output, "folder");
        ASSERT_FALSE(path.isEmpty()) << role.toStdString();
        if (role == QLatin1String("killed")) {
            ASSERT_TRUE(QFileInfo::exists(path));
            holder.kill(); // SIGKILL to the program alone: no destructor runs
        }
        EXPECT_TRUE(holder.waitForFinished(kWaitMs)) << role.toStdString();
        EXPECT_TRUE(GoneWithin(path, kWaitMs)) << role.toStdString() << " " << path.toStdString();
        if (role == QLatin1String("crashed")) {
            const qint64 child = Printed(output, "child").toLongLong();
            ASSERT_GT(child, 0);
            QDeadlineTimer deadline(kWaitMs);
            while (!Ended(child) && !deadline.hasExpired())
                QThread::msleep(100);
            EXPECT_TRUE(Ended(child)) << "the crashed program's child still runs";
            if (!Ended(child))
                ::kill(pid_t(child), SIGKILL);
        }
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
