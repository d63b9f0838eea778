// The operator's cloud flow in the real client from a first start whose administrator was made in the
// dialog: a cloud account on the cloud simulator logged in, a device behind it added by its cloud ID and
// verification code, watched live through the cloud's tunnel, its status and preview opened on the device
// page, and two of its channels shared with a second account, which logs in too and sees the share.
#include "support/CloudsimLauncher.h"
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
constexpr int kRunLimitMs = 300000;
const QString kOwner = QStringLiteral("owner@example.com");
const QString kFriend = QStringLiteral("friend");
const QString kDevice = QStringLiteral("JX3001");
} // namespace

TEST(CloudFlowTest, AnAccountAddsACloudDeviceWatchesItLiveAndSharesTwoChannelsWithAFriend)
{
    const QString code = MakeAdminPassword(QStringLiteral("Vc"));
    DevsimLauncher sim({QStringLiteral("--verify-code"), code, QStringLiteral("--channels"),
                        QStringLiteral("4"), QStringLiteral("--version"),
                        QStringLiteral("V4.1.2 Build:2026-09-30")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    const QString ownerPassword = MakeAdminPassword(QStringLiteral("Ow1!"));
    const QString friendPassword = MakeAdminPassword(QStringLiteral("Fr1!"));
    CloudsimLauncher cloud;
    cloud.AddAccount(kOwner, ownerPassword);
    cloud.AddAccount(kFriend, friendPassword);
    cloud.AddDevice(kDevice, sim.httpPort(), sim.httpsPort(),
                    {{QStringLiteral("code"), code},
                     {QStringLiteral("channels"), 4},
                     {QStringLiteral("name"), QStringLiteral("Yard")}});
    ASSERT_TRUE(cloud.Start()) << cloud.Error().toStdString();

    TempDataDir data;
    // The installation's cloud platforms: the simulator.
    {
        QSettings config(data.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        for (int platform = 1; platform <= 2; ++platform) {
            config.setValue(QStringLiteral("Cloud/Platform%1Server").arg(platform),
                            QStringLiteral("127.0.0.1"));
            config.setValue(QStringLiteral("Cloud/Platform%1Port").arg(platform), cloud.port());
        }
    }
    // What the operator types reaches the client through owner-only files, never its command line.
    const QString adminPassword = MakeAdminPassword(QStringLiteral("Cl1!"));
    ASSERT_TRUE(WriteAdminSecret(data.path(), adminPassword));
    ASSERT_TRUE(data.WriteSecret(
        QStringLiteral("cloud-secrets"),
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("owner"), kOwner},
                                                    {QStringLiteral("ownerPassword"), ownerPassword},
                                                    {QStringLiteral("friend"), kFriend},
                                                    {QStringLiteral("friendPassword"), friendPassword},
                                                    {QStringLiteral("device"), kDevice},
                                                    {QStringLiteral("code"), code}})
                              .toJson())));
    FlowRun run(data.path(), QStringLiteral("auto=0,cloudflow=1"), QStringLiteral("cloudshots"));
    EXPECT_TRUE(run.Run(kRunLimitMs)) << run.All();
    const std::string& all = run.All();
    EXPECT_FALSE(run.Has(QStringLiteral("cloudflow stuck"))) << all;

    // Logged in on the cloud, the device bound to the account and in the client's list.
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow logged-in user=[owner@example.com] state=[Logged in]")))
        << all;
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow own-devices rows=1 name=[Yard] added=[Added]"))) << all;
    // Watched live through the tunnel.
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow live playing=1"))) << all;
    EXPECT_GE(cloud.TunnelRequests(kDevice), 1);
    // The device page reads the cloud device through its tunnel: its status lists the channels' record
    // states and the users logged in, and its preview plays a picture rather than a log-in failure.
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow device-status records=4 users="))) << all;
    // the simulator records on odd channels
    const QString records = run.Line(QStringLiteral("cloudflow device-status-records"));
    EXPECT_TRUE(records.contains(QRegularExpression(QStringLiteral("Channel 01\\|[^ ]*\\|On[ \\]]"))) &&
                records.contains(QRegularExpression(QStringLiteral("Channel 02\\|[^ ]*\\|Off[ \\]]"))))
        << records.toStdString();
    // the firmware the device told at its log-in through the tunnel: version, then build date
    const QString info = run.Line(QStringLiteral("cloudflow device-status-info"));
    EXPECT_TRUE(info.contains(QStringLiteral("|V4.1.2 |2026-09-30|"))) << info.toStdString();
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow device-preview picture=1 error=0"))) << all;
    // Two channels shared; the friend logs in, sees the offer, accepts it and has the two channels.
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow share channels=[1,1,0,0]"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow notice [Success] [Shared successfully.]"))) << all;
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow logged-in user=[friend] state=[Logged in]"))) << all;
    EXPECT_TRUE(
        run.Has(QStringLiteral("cloudflow friend-sees device=[JX3001] channels=2 owner=[owner@example.com]")))
        << all;
    EXPECT_TRUE(run.Has(QStringLiteral("cloudflow done"))) << all;
    const QJsonObject view = cloud.View(kFriend, kDevice);
    EXPECT_EQ(view.value(QStringLiteral("mode")).toString(), QStringLiteral("subdev"));
    const QJsonArray channels = view.value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels.at(0).toObject().value(QStringLiteral("number")).toInt(), 1);
    EXPECT_EQ(channels.at(1).toObject().value(QStringLiteral("number")).toInt(), 2);

    // Nothing the operator typed for the cloud reaches the log.
    for (const QString& secret : {ownerPassword, friendPassword, code})
        EXPECT_EQ(all.find(secret.toStdString()), std::string::npos);
}
