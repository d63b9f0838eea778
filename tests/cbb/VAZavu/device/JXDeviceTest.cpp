/*
 * Runs the JXDevice functions against a simulated recorder: opening, reading and writing settings,
 * upgrading, going offline and recording schedules. Nearly all of it passes through
 * JXDeviceIoControl, where the code decides which record class is expected and whether it goes in
 * the input or the output position. Writes are checked by reading into a fresh record or by asking
 * the simulator itself. Tests that disturb the device with a local upgrade or an outage start a
 * simulator of their own. Progress of a local upgrade arrives on other threads and is gathered in
 * ProgressLog.
 */
#include "VAZavu/JXDevice.h"
#include "VAZavu/VAZavuError.h"

#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXChannelsName.h"
#include "JXConfig/CJXCloudUpgradeInfo.h"
#include "JXConfig/CJXHDDCfg.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "JXConfig/CJXNetCfg.h"
#include "JXConfig/CJXOnlineUserCfg.h"
#include "JXConfig/CJXRecordCfg.h"
#include "JXConfig/CJXSystemMaintain.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/TempDataDir.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr int kTimeoutMs = 5000;
const QString kNewVersion = QStringLiteral("V2.1.0 Build 260601");
// The simulator gets this text as an argument and the cloud query has to return it, so both sides
// use one constant.
const QString kCloudVersion = QStringLiteral("V3.0.0 Build 261201");

// Keeps a connection open for the length of a scope and closes it on any way out, a failed ASSERT
// included. The constructor stores the result of opening for the test to check, since fatal
// assertions cannot be used in constructors. It must not be copied, because each copy would close
// the same handle.
struct Device
{
    explicit Device(const QString& url)
    {
        result = JXDeviceOpen(&handle, url.toUtf8().constData(), nullptr, nullptr);
    }
    ~Device() { JXDeviceClose(handle); }
    JXDEVICE handle = nullptr;
    int result = 0;
};

// Collects the progress callback's calls of a local upgrade (made on the library's threads).
struct ProgressLog
{
    // Guards calls and ended, which the library's threads write and the test reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int32_t, int32_t>> calls;
    bool ended = false;

    // A static function, so that it can be passed as a plain function pointer; the log it belongs
    // to comes back through the user pointer set in Follow.
    static void Callback(CJXSystemMaintain*, int, int32_t total, int32_t current, void* user)
    {
        auto* log = static_cast<ProgressLog*>(user);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->calls.emplace_back(total, current);
        // A total of 0 marks the last call of an upgrade. The second number then holds the
        // outcome, either finished or an error code.
        if (total == 0)
            log->ended = true;
        log->changed.notify_all();
    }
    bool WaitEnd(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before waiting, so an end that came earlier is not missed, and
        // again after every wake-up. The result is false when the time runs out first.
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended; });
    }
    // An upgrade with the image file whose progress this log keeps.
    void Follow(CJXSystemMaintain& maintain, const QString& image)
    {
        maintain.SetUpgradeFile(image.toUtf8().constData(), 0);
        // The library reports to this object from its own threads, so the log has to live until
        // the upgrade has ended.
        maintain.SetUserData(this);
        maintain.m_pfnProgress = &ProgressLog::Callback;
    }
};
// Matches the --channels argument of the fixture. Valid indexes are 0 to 3, so the value itself is
// the first channel the device lacks.
constexpr int kScheduleChannels = 4;

// Weekdays 08:00:00-12:00:00 regular and motion, 13:30:15-18:00:00 alarm; Saturday all day motion only.
CJXAlarmScheduleCfg WorkWeek()
{
    CJXAlarmScheduleCfg schedule;
    for (int day = JX_MONDAY; day <= JX_FRIDAY; ++day) {
        // The kinds of recording are bits, joined here to give one period two of them.
        schedule.AddPeriod(day, CJXTimePeriod(JXTimeOfDay(8, 0, 0), JXTimeOfDay(12, 0, 0),
                                              JX_DEFENSE_COMMON | JX_DEFENSE_MD));
        schedule.AddPeriod(day,
                           CJXTimePeriod(JXTimeOfDay(13, 30, 15), JXTimeOfDay(18, 0, 0), JX_DEFENSE_ALARM));
    }
    schedule.AddPeriod(JX_SATURDAY,
                       CJXTimePeriod(JXTimeOfDay(0, 0, 0), JXTimeOfDay(23, 59, 59), JX_DEFENSE_MD));
    // Sunday has no period. In total there are 5 x 2 + 1 = 11, a number checked again on the
    // simulator's side.
    return schedule;
}

int Read(JXDEVICE handle, int channel, CJXRecordCfg& record)
{
    // The channel is part of the request and must be set before the call, although the record is
    // passed as output.
    record.SetRelatedChannel(channel);
    return JXDeviceIoControl(handle, JXDEV_IO_GET_RECORDCFG, nullptr, &record, kTimeoutMs);
}

int Write(JXDEVICE handle, int channel, const CJXAlarmScheduleCfg& schedule)
{
    CJXRecordCfg record;
    // A new record holds no channel, so the one added next is the only one sent and the schedules
    // of the others are not touched.
    record.SetRelatedChannel(channel);
    *record.GetOrAddRecChannel(channel)->GetGuardSchedule() = schedule;
    return JXDeviceIoControl(handle, JXDEV_IO_SET_RECORDCFG, &record, nullptr, kTimeoutMs);
}
} // namespace

class JXDeviceTest : public DevsimSuite<JXDeviceTest, true>
{
public:
    static QStringList DevsimArguments()
    {
        // The short install and reboot times keep the upgrade test of this fixture brief.
        return {QStringLiteral("--type"),          QStringLiteral("NVR"),
                QStringLiteral("--channels"),      QStringLiteral("4"),
                QStringLiteral("--cloud-version"), kCloudVersion,
                QStringLiteral("--install-ms"),    QStringLiteral("600"),
                QStringLiteral("--reboot-ms"),     QStringLiteral("500")};
    }
};

TEST_F(JXDeviceTest, OpensOverHttpAndTls)
{
    for (bool tls : {false, true}) {
        Device device(s_devsim->DeviceUrl(tls));
        ASSERT_EQ(device.result, VAZAVU_OK) << "tls " << tls;
        // The value is compared with what the simulator says about itself, so both kinds of
        // connection must reach the same device.
        EXPECT_EQ(QString::fromUtf8(JXDeviceGetInfo(device.handle, "mac")), s_devsim->mac());
        EXPECT_STREQ(JXDeviceGetInfo(device.handle, "channels"), "4");
    }
}

TEST_F(JXDeviceTest, OpenFailuresGiveTheirCodes)
{
    // The first two rows need an answer from the device and get different codes for a wrong
    // password and an unknown user. The others fail on the URL: one has a foreign scheme, one
    // names no host.
    const struct
    {
        QString url;
        int code;
    } cases[] = {
        {s_devsim->DeviceUrl(false, s_devsim->user(), QStringLiteral("wrong")), VAZAVU_ERR_PASSWORD},
        {s_devsim->DeviceUrl(false, QStringLiteral("nobody"), s_devsim->password()), VAZAVU_ERR_USER},
        {QStringLiteral("rtsp://127.0.0.1:554/"), VAZAVU_ERR_ARGUMENT},
        {QStringLiteral("tovi://"), VAZAVU_ERR_ARGUMENT},
    };
    for (const auto& testCase : cases) {
        JXDEVICE handle = nullptr;
        EXPECT_EQ(JXDeviceOpen(&handle, testCase.url.toUtf8().constData(), nullptr, nullptr), testCase.code);
        // A failed opening leaves the handle null, so the caller has nothing to close.
        EXPECT_EQ(handle, nullptr);
    }
    // The missing handle is reported ahead of the missing record, which would give the argument
    // code.
    EXPECT_EQ(JXDeviceIoControl(nullptr, JXDEV_IO_GET_NETCFG, nullptr, nullptr, kTimeoutMs),
              VAZAVU_ERR_NOT_OPEN);
}

TEST_F(JXDeviceTest, ReadCodesFillTheirRecords)
{
    Device device(s_devsim->DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);

    CJXNetCfg net;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kTimeoutMs), VAZAVU_OK);
    ASSERT_NE(net.GetDefaultAdapter(), nullptr);
    EXPECT_STREQ(net.GetDefaultAdapter()->GetHostIP(), "127.0.0.1");
    EXPECT_EQ(QString::fromLatin1(net.GetDefaultAdapter()->GetMacAddr()), s_devsim->mac());
    // The simulator's ports are compared with the ports it reports in its settings, so the test
    // depends on no fixed number.
    EXPECT_EQ(net.GetHttpPort(), s_devsim->httpPort());
    EXPECT_EQ(net.GetHttpsPort(), s_devsim->httpsPort());

    CJXAbilityFunctionOption options;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_FUNCTION_OPTION, nullptr, &options, kTimeoutMs),
              VAZAVU_OK);
    EXPECT_TRUE(options.IsSupportFunctionOpt(CJXAbilityFunctionOption::kOptionHttps));

    CJXHDDCfg disks;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_HDDCFG, nullptr, &disks, kTimeoutMs), VAZAVU_OK);
    ASSERT_EQ(disks.GetHDDCount(), 2);
    EXPECT_GT(disks.GetHDD(0)->GetCapacity(), disks.GetHDD(0)->GetUsedSpace());
    EXPECT_EQ(disks.GetHDD(1)->GetStatus(), 7);

    CJXHttpsCfg https;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_HTTPSCFG, nullptr, &https, kTimeoutMs),
              VAZAVU_OK);
    EXPECT_TRUE(https.IsCtfEnabled());

    CJXOnlineUserCfg users;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_ONLINE_USERS, nullptr, &users, kTimeoutMs),
              VAZAVU_OK);
    // This connection is itself a logged-in user, so at least one must be listed; other
    // connections may add more.
    ASSERT_GE(users.GetOnlineUserCount(), 1);
    EXPECT_EQ(users.GetOnlineUser(0)->GetUserNameW(), s_devsim->user());
    EXPECT_STREQ(users.GetOnlineUser(0)->GetIP(), "127.0.0.1");
    EXPECT_STREQ(users.GetOnlineUser(0)->GetLoginType(), "CMS");

    CJXChannelsName names;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_CHANNELS_NAME, nullptr, &names, kTimeoutMs),
              VAZAVU_OK);
    ASSERT_EQ(names.GetCount(), 4);
    EXPECT_EQ(names.GetChannelName(0), QStringLiteral("Channel 01"));
    // Four channels have the indexes 0 to 3. One beyond gives a null string, which Qt tells apart
    // from an empty name.
    EXPECT_TRUE(names.GetChannelName(4).isNull());
}

TEST_F(JXDeviceTest, WrongRecordKindOrCodeIsRefused)
{
    Device device(s_devsim->DeviceUrl());
    CJXHDDCfg disks;
    // The code fixes the record class. A disk record does not fit the network code and is refused,
    // just like a missing record below.
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &disks, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT);
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, nullptr, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT);
    // An unknown code is reported as such, even though no record was given either.
    EXPECT_EQ(JXDeviceIoControl(device.handle, 4242, nullptr, nullptr, kTimeoutMs), VAZAVU_ERR_UNSUPPORTED);
}

TEST_F(JXDeviceTest, NetworkWriteIsReadBack)
{
    Device device(s_devsim->DeviceUrl());
    CJXNetCfg net;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kTimeoutMs), VAZAVU_OK);
    // Kept before any change, to be written back at the end.
    const CJXNetCfg original = net;
    CJXNetAdapterCfg* adapter = net.GetDefaultAdapter();
    // The record read from the device is changed in place, so the fields not mentioned here go
    // back with the values they had.
    adapter->SetGateway("127.0.0.254", -1);
    adapter->SetSubMask("255.255.0.0", -1);
    adapter->SetDHCPEnable(1);
    net.SetPrimaryDNS("127.0.0.2", -1);
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_SET_NETCFG, &net, nullptr, kTimeoutMs), VAZAVU_OK);

    CJXNetCfg read;
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &read, kTimeoutMs), VAZAVU_OK);
    EXPECT_STREQ(read.GetDefaultAdapter()->GetGateway(), "127.0.0.254");
    EXPECT_STREQ(read.GetDefaultAdapter()->GetSubMask(), "255.255.0.0");
    EXPECT_EQ(read.GetDefaultAdapter()->GetDHCPEnable(), 1);
    EXPECT_STREQ(read.GetPrimaryDNS(), "127.0.0.2");
    // Puts gateway, mask, DHCP and DNS back for any test that uses the same simulator afterwards.
    CJXNetCfg restore = original;
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_SET_NETCFG, &restore, nullptr, kTimeoutMs),
              VAZAVU_OK);
}

TEST_F(JXDeviceTest, CloudUpgradeRunsToDone)
{
    Device device(s_devsim->DeviceUrl());
    CJXCloudUpgradeInfo info;
    // The record goes in as input, yet it also receives the answer; the start call below then
    // takes the same record with the version found.
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_CLOUD_UPGRADE_QUERY, &info, nullptr, kTimeoutMs),
              VAZAVU_OK);
    EXPECT_EQ(info.GetResult(), CJXCloudUpgradeInfo::kResultNewVersion);
    EXPECT_EQ(QString::fromUtf8(info.GetVerNew()), kCloudVersion);
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_CLOUD_UPGRADE_START, &info, nullptr, kTimeoutMs),
              VAZAVU_OK);
    std::vector<int> results;
    // Percentages are zero or above and the final state is negative, which ends the loop. Ten
    // readings are the limit in case the end does not come; the expected run takes five.
    for (int i = 0; i < 10 && (results.empty() || results.back() >= 0); ++i) {
        CJXCloudUpgradeInfo progress;
        ASSERT_EQ(
            JXDeviceIoControl(device.handle, JXDEV_IO_CLOUD_UPGRADE_PROGRESS, nullptr, &progress, kTimeoutMs),
            VAZAVU_OK);
        results.push_back(progress.GetResult());
    }
    EXPECT_EQ(results, (std::vector<int>{0, 25, 50, 75, CJXCloudUpgradeInfo::kResultDone}));
}

TEST(JXDeviceUpgradeTest, LocalUpgradeReportsProgressAndChangesTheVersion)
{
    TempDataDir data;
    DevsimLauncher devsim({QStringLiteral("--install-ms"), QStringLiteral("600"),
                           QStringLiteral("--reboot-ms"), QStringLiteral("300")});
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    const QString image = data.filePath(QStringLiteral("firmware.bin"));
    ASSERT_TRUE(DevsimLauncher::MakeFirmware(image, kNewVersion));

    // Declared outside the block, so it outlives both the connection and the upgrade that reports
    // to it.
    ProgressLog log;
    {
        Device device(devsim.DeviceUrl());
        ASSERT_EQ(device.result, VAZAVU_OK);
        // Copied into a byte array, so the later comparison does not depend on memory owned by the
        // library.
        const QByteArray oldVersion = JXDeviceGetInfo(device.handle, "version");
        CJXSystemMaintain maintain;
        log.Follow(maintain, image);
        // The same record serves as input and output. The call only starts the upgrade, which goes
        // on in the library's threads, so the record must stay alive until the stop call below.
        ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_LOCAL_UPGRADE, &maintain, &maintain, kTimeoutMs),
                  VAZAVU_OK);
        ASSERT_TRUE(log.WaitEnd(20000));
        // Stopping an upgrade that has already ended still succeeds.
        EXPECT_EQ(
            JXDeviceIoControl(device.handle, JXDEV_IO_LOCAL_UPGRADE_STOP, &maintain, &maintain, kTimeoutMs),
            VAZAVU_OK);
        EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_COMMIT, nullptr, nullptr, kTimeoutMs), VAZAVU_OK);
        // If the simulator already had the new version, the check after the restart would prove
        // nothing.
        EXPECT_NE(oldVersion, kNewVersion.toUtf8());
    }
    {
        // The calls were recorded on other threads, so they are read under the same lock.
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_FALSE(log.calls.empty());
        const qint64 size = QFile(image).size();
        // Transfer up to the whole file, then the device's own percentages, then the end.
        EXPECT_EQ(log.calls.front().first, size);
        bool sentAll = false;
        // Starts below 0 so that a first report of 0 percent passes, and so that a value still
        // negative after the loop reveals that no installation was reported.
        int lastInstall = -1;
        for (const auto& call : log.calls) {
            // During the transfer the total is the file size; both numbers are equal once the last
            // byte is sent.
            if (call.first == size && call.second == size)
                sentAll = true;
            // A special total marks the installation phase. It may begin only after the whole file
            // was sent, and its percentage must not fall.
            if (call.first == CJXSystemMaintain::kTotalInstalling) {
                EXPECT_TRUE(sentAll);
                EXPECT_GE(call.second, lastInstall);
                lastInstall = call.second;
            }
        }
        EXPECT_TRUE(sentAll);
        EXPECT_GE(lastInstall, 0);
        EXPECT_EQ(log.calls.back(), std::make_pair(int32_t{0}, CJXSystemMaintain::kCurrentFinished));
    }
    // The device restarts and comes back with the new firmware.
    ASSERT_TRUE(devsim.WaitOnline(10000));
    // A new connection is opened, because the version has to come from the restarted device and
    // not from what the first connection learned.
    Device again(devsim.DeviceUrl());
    ASSERT_EQ(again.result, VAZAVU_OK);
    EXPECT_EQ(QString::fromUtf8(JXDeviceGetInfo(again.handle, "version")), kNewVersion);
}

TEST(JXDeviceUpgradeTest, CorruptFirmwareIsRefused)
{
    TempDataDir data;
    DevsimLauncher devsim;
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    const QString image = data.filePath(QStringLiteral("corrupt.bin"));
    // The last argument asks for a damaged image with an otherwise normal version.
    ASSERT_TRUE(DevsimLauncher::MakeFirmware(image, kNewVersion, true));

    Device device(devsim.DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);
    const QByteArray version = JXDeviceGetInfo(device.handle, "version");
    ProgressLog log;
    CJXSystemMaintain maintain;
    log.Follow(maintain, image);
    // Success means only that the upgrade was started. The damage is found later and reported
    // through the callback.
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_LOCAL_UPGRADE, &maintain, &maintain, kTimeoutMs),
              VAZAVU_OK);
    ASSERT_TRUE(log.WaitEnd(20000));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        // The end is marked by the total 0 as in a good upgrade, but the second number is the
        // error code.
        EXPECT_EQ(log.calls.back(), std::make_pair(int32_t{0}, int32_t{VAZAVU_ERR_FIRMWARE}));
    }
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_LOCAL_UPGRADE_STOP, &maintain, &maintain, kTimeoutMs),
              VAZAVU_OK);

    CJXSystemMaintain missing;
    // A file that does not exist is noticed by the call itself, so neither callback nor waiting is
    // needed here.
    missing.SetUpgradeFile(data.filePath(QStringLiteral("none.bin")).toUtf8().constData(), 0);
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_LOCAL_UPGRADE, &missing, &missing, kTimeoutMs),
              VAZAVU_ERR_FILE);

    // Connects anew, so the version is fetched again after the refused image.
    Device again(devsim.DeviceUrl());
    EXPECT_EQ(QByteArray(JXDeviceGetInfo(again.handle, "version")), version);
}

TEST(JXDeviceOfflineTest, OfflineDeviceTimesOutWithinTheLimit)
{
    TempDataDir data;
    DevsimLauncher devsim;
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    Device device(devsim.DeviceUrl(true));
    ASSERT_EQ(device.result, VAZAVU_OK);
    // The device goes silent only after the connection was opened, so the timeout belongs to the
    // setting call and not to opening.
    ASSERT_TRUE(devsim.SetOffline(true));
    constexpr int kShortMs = 1000;
    CJXNetCfg net;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kShortMs),
              VAZAVU_ERR_TIMEOUT);
    // The call must use the time it was given: not less than 1000 ms, and below 3000 ms, which is
    // well short of the usual limit of 5000.
    EXPECT_GE(clock.elapsed(), kShortMs);
    EXPECT_LT(clock.elapsed(), kShortMs + 2000);
    EXPECT_NE(QByteArray(JXDeviceGetLastError(device.handle)), QByteArray());
    ASSERT_TRUE(devsim.SetOffline(false));
    // The same handle works again once the device answers; it need not be opened anew.
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kTimeoutMs), VAZAVU_OK);
}

// The connection's observers hear once that the device went silent and once that it answered again; a
// detached observer hears nothing more.
TEST(JXDeviceOfflineTest, StatusObserversHearTheDeviceGoAndComeBack)
{
    DevsimLauncher devsim;
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    Device device(devsim.DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);
    // The observer is a plain function with an object pointer, so a static member turns that
    // pointer back into the list to be filled.
    struct Heard
    {
        std::vector<int> statuses;
        static void Note(void* object, int status)
        {
            static_cast<Heard*>(object)->statuses.push_back(status);
        }
    } heard;
    EXPECT_EQ(JXDeviceAttachStatus(nullptr, &heard, &Heard::Note), VAZAVU_ERR_NOT_OPEN);
    ASSERT_EQ(JXDeviceAttachStatus(device.handle, &heard, &Heard::Note), VAZAVU_OK);
    // attached twice, told once
    ASSERT_EQ(JXDeviceAttachStatus(device.handle, &heard, &Heard::Note), VAZAVU_OK);
    constexpr int kShortMs = 1000;
    CJXNetCfg net;
    // A successful call on a device that was reachable all along is no change, so nothing is
    // reported.
    ASSERT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kTimeoutMs), VAZAVU_OK);
    EXPECT_TRUE(heard.statuses.empty());
    ASSERT_TRUE(devsim.SetOffline(true));
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kShortMs),
              VAZAVU_ERR_TIMEOUT);
    // The second timeout finds the device already marked as silent and adds no further message.
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kShortMs),
              VAZAVU_ERR_TIMEOUT);
    // Read without waiting: the message must have arrived by the time the failing call returns.
    EXPECT_EQ(heard.statuses, std::vector<int>{JXDEV_STATUS_DISCONNECTED});
    ASSERT_TRUE(devsim.SetOffline(false));
    // This first answered call must have brought the message of the return by the time it comes
    // back.
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kTimeoutMs), VAZAVU_OK);
    EXPECT_EQ(heard.statuses, (std::vector<int>{JXDEV_STATUS_DISCONNECTED, JXDEV_STATUS_RECONNECTED}));

    ASSERT_EQ(JXDeviceDetachStatus(device.handle, &heard, &Heard::Note), VAZAVU_OK);
    // Function and object together identify an observer. Although it was attached twice, one
    // detach removed it, so there is nothing left for the second.
    EXPECT_EQ(JXDeviceDetachStatus(device.handle, &heard, &Heard::Note), VAZAVU_ERR_ARGUMENT);
    ASSERT_TRUE(devsim.SetOffline(true));
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kShortMs),
              VAZAVU_ERR_TIMEOUT);
    ASSERT_TRUE(devsim.SetOffline(false));
    // The second outage happened after the detach and must not lengthen the list.
    EXPECT_EQ(heard.statuses.size(), 2u);
}

TEST_F(JXDeviceTest, WrittenScheduleReadsBackEqualAndOnlyForItsChannel)
{
    Device device(s_devsim->DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);
    // Channel 2 is read first and left unwritten, so the end of the test can show that writing
    // channel 1 did not reach it.
    CJXRecordCfg before;
    ASSERT_EQ(Read(device.handle, 2, before), VAZAVU_OK);
    ASSERT_NE(before.FindRecChannel(2), nullptr);
    // A new device records around the clock.
    EXPECT_EQ(before.FindRecChannel(2)->GetGuardSchedule()->GetPeriodCount(JX_WEDNESDAY), 1);

    ASSERT_EQ(Write(device.handle, 1, WorkWeek()), VAZAVU_OK);

    CJXRecordCfg after;
    ASSERT_EQ(Read(device.handle, 1, after), VAZAVU_OK);
    ASSERT_NE(after.FindRecChannel(1), nullptr);
    // Compared with a schedule built anew, so all days count, the empty Sunday as well.
    EXPECT_TRUE(*after.FindRecChannel(1)->GetGuardSchedule() == WorkWeek());
    // The simulator counts channels from 1, so index 1 is its channel 2. It gives one line per
    // period: two for each of five weekdays and one for Saturday.
    EXPECT_EQ(s_devsim->Schedule(2).split(QLatin1Char('\n')).size(), 5 * 2 + 1);
    // A line holds day number, begin, end and kinds. The 15 seconds show that times are not
    // rounded to minutes.
    EXPECT_TRUE(s_devsim->Schedule(2).contains(QStringLiteral("3 13:30:15 18:00:00 2\n")));

    CJXRecordCfg other;
    ASSERT_EQ(Read(device.handle, 2, other), VAZAVU_OK);
    EXPECT_TRUE(*other.FindRecChannel(2)->GetGuardSchedule() ==
                *before.FindRecChannel(2)->GetGuardSchedule());
}

TEST_F(JXDeviceTest, RefusedWritesKeepTheStoredSchedule)
{
    Device device(s_devsim->DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);
    CJXAlarmScheduleCfg backwards;
    // Ends one second before it begins.
    backwards.AddPeriod(JX_MONDAY,
                        CJXTimePeriod(JXTimeOfDay(10, 0, 0), JXTimeOfDay(9, 59, 59), JX_DEFENSE_COMMON));
    CJXAlarmScheduleCfg crowded;
    // The half hours do not overlap and each is valid alone, from 0:00-0:30 to 8:00-8:30, so only
    // their number can be the reason for the refusal.
    for (int i = 0; i < 9; ++i)
        crowded.AddPeriod(JX_TUESDAY,
                          CJXTimePeriod(JXTimeOfDay(i, 0, 0), JXTimeOfDay(i, 30, 0), JX_DEFENSE_MD));

    // Channel 3 of the simulator is index 2, the target of the first three rows. The text must not
    // be empty, or the comparison after each row would mean nothing.
    const QString stored = s_devsim->Schedule(3);
    ASSERT_FALSE(stored.isEmpty());
    const struct
    {
        const char* name;
        int channel; // from 0
        CJXAlarmScheduleCfg schedule;
        // Tells the simulator to refuse writes to its channel 3 during this row.
        bool locked;
        int code;
    } cases[] = {
        {"end before begin", 2, backwards, false, VAZAVU_ERR_DEVICE},
        {"nine periods a day", 2, crowded, false, VAZAVU_ERR_DEVICE},
        {"channel the device refuses", 2, WorkWeek(), true, VAZAVU_ERR_DEVICE},
        {"channel the device lacks", kScheduleChannels, WorkWeek(), false, VAZAVU_ERR_DEVICE},
    };
    for (const auto& testCase : cases) {
        // The second argument switches the refusal on or off before the write. The reading after
        // the write passes 0 and so lifts it again.
        s_devsim->Schedule(3, testCase.locked ? 1 : 0);
        // The device code in all rows shows that the schedules were sent and turned down by the
        // device, not by a check in the library.
        EXPECT_EQ(Write(device.handle, testCase.channel, testCase.schedule), testCase.code) << testCase.name;
        EXPECT_EQ(s_devsim->Schedule(3, 0), stored) << testCase.name;
    }
    CJXRecordCfg missing;
    // A failed read must not leave an entry for the channel behind, since a caller could take it
    // for an empty schedule.
    EXPECT_EQ(Read(device.handle, kScheduleChannels, missing), VAZAVU_ERR_DEVICE);
    EXPECT_EQ(missing.FindRecChannel(kScheduleChannels), nullptr);
}

TEST_F(JXDeviceTest, RecordsOfTheWrongKindAreRefusedWithoutTraffic)
{
    Device device(s_devsim->DeviceUrl());
    ASSERT_EQ(device.result, VAZAVU_OK);
    CJXNetCfg net;
    CJXRecordCfg empty; // holds no channel to send
    // The argument code, in contrast to the device code of the previous test, shows that the
    // library decides this by itself.
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_GET_RECORDCFG, nullptr, &net, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT);
    EXPECT_EQ(JXDeviceIoControl(device.handle, JXDEV_IO_SET_RECORDCFG, &empty, nullptr, kTimeoutMs),
              VAZAVU_ERR_ARGUMENT);
}
