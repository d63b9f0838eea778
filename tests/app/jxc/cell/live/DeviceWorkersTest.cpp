// The device workers of the live view against the simulator: a camera offers image stitching only when
// its ability record has it and the channel has stitching switched on; the listen question is answered
// even when the device does not tell the user's rights.
#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/live/workers/ImageStitchingThread.h"
#include "cell/live/workers/ListenThread.h"

#include "support/DevsimLauncher.h"

#include "ZOZizIRI/JXCGIChannelControls.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

#include <gtest/gtest.h>

namespace {
constexpr int kAnswerMs = 10000;

// Switches stitching on channel 0 (counted from 0) of the device behind the address; the device's answer.
int SwitchStitching(const QByteArray& cgi, bool on)
{
    JXCGIHANDLE handle = nullptr;
    int rc = JXCGIConfigCreate(&handle, cgi.constData());
    if (rc != 0)
        return rc;
    JXCGIImageStitching config;
    rc = JXCGIConfigGetImageStitchingConfig(handle, 0, &config);
    if (rc == 0) {
        config.enabled = on ? 1 : 0;
        rc = JXCGIConfigSetImageStitchingConfig(handle, 0, config);
    }
    JXCGIConfigDelete(handle);
    return rc;
}
} // namespace

TEST(DeviceWorkersTest, StitchingIsOfferedWhenTheDeviceHasTheAbilityAndTheChannelHasItOn)
{
    const struct
    {
        bool ability;
        bool switchedOn;
        bool offered;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        DevsimLauncher sim(c.ability ? QStringList() : QStringList{QStringLiteral("--no-stitching")});
        ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
        const QByteArray cgi = sim.CgiUrl().toUtf8();
        ASSERT_EQ(SwitchStitching(cgi, c.switchedOn), 0);
        DeviceWorkerReports reports;
        // the answer crosses from the worker's thread to this one, as it reaches a page
        QObject receiver;
        std::vector<bool> answers;
        QObject::connect(
            &reports, &DeviceWorkerReports::SigSupportStitching, &receiver,
            [&answers](QWidget*, bool supported) { answers.push_back(supported); }, Qt::QueuedConnection);
        ImageStitchingThread worker(&reports, nullptr, cgi, 0, ImageStitchingThread::kAskSupport);
        QElapsedTimer waited;
        waited.start();
        while (answers.empty() && waited.elapsed() < kAnswerMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front(), c.offered) << c.ability << " " << c.switchedOn;
    }
}

TEST(DeviceWorkersTest, ListeningIsAnsweredEvenWhenTheDeviceDoesNotTellTheUsersRights)
{
    DevsimLauncher sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const QByteArray cgi = sim.CgiUrl().toUtf8();
    // the simulator tells the rights of the user who asks only; another user's read fails, and so does a
    // device record without a user name
    for (const QString& user : {sim.user(), QStringLiteral("ghost"), QString()}) {
        DeviceWorkerReports reports;
        QObject receiver;
        std::vector<bool> answers;
        QObject::connect(
            &reports, &DeviceWorkerReports::SigListenSupport, &receiver,
            [&answers](QWidget*, bool supported) { answers.push_back(supported); }, Qt::QueuedConnection);
        ListenThread worker(&reports, nullptr, cgi, user, 1);
        QElapsedTimer waited;
        waited.start();
        while (answers.empty() && waited.elapsed() < kAnswerMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(answers.size(), 1u) << user.toStdString();
        EXPECT_TRUE(answers.front()) << user.toStdString();
    }
}
