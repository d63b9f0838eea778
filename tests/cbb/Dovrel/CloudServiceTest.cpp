// The cloud account service against the cloud simulator: log-in answers, binding a device, shares as the
// receiving account sees them, and the fixed records the calls exchange.
#include "support/CloudsimLauncher.h"
#include "support/TempDataDir.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudShareDevice.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/WMKCloudRecords.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
const QString kOwner = QStringLiteral("alice");
const QString kOwnerPwd = QStringLiteral("Alice-pw-1");
const QString kFriend = QStringLiteral("bob");
const QString kFriendPwd = QStringLiteral("Bob-pw-2");
const QString kThird = QStringLiteral("carol");
const QString kThirdPwd = QStringLiteral("Carol-pw-3");
const QString kLocked = QStringLiteral("dave");
const QString kLockedPwd = QStringLiteral("Dave-pw-4");
const QString kDevice = QStringLiteral("JX1001");
const QString kChannelDevice = QStringLiteral("JX1002");
const QString kCode = QStringLiteral("CODE1001");
constexpr int kLockAfter = 3;
constexpr int kLockMinutes = 10;

struct ShareRule
{
    QString powers;
    QString weekdays;
    QString periods;
};

tag_WMKCLOUD_SHARE_DEVICE WholeShare(const QString& cloudId, const QString& to, const ShareRule& rule)
{
    tag_WMKCLOUD_SHARE_DEVICE request{};
    WMKText::Write(request.cloudId, cloudId);
    WMKText::Write(request.account, to);
    WMKText::Write(request.powers, rule.powers);
    WMKText::Write(request.weekdays, rule.weekdays);
    WMKText::Write(request.periods, rule.periods);
    return request;
}
} // namespace

class CloudServiceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_data = new TempDataDir();
        s_cloud = new CloudsimLauncher({QStringLiteral("--lock-after"), QString::number(kLockAfter),
                                        QStringLiteral("--lock-minutes"), QString::number(kLockMinutes)});
        s_cloud->AddAccount(kOwner, kOwnerPwd);
        s_cloud->AddAccount(kFriend, kFriendPwd);
        s_cloud->AddAccount(kThird, kThirdPwd);
        s_cloud->AddAccount(kLocked, kLockedPwd);
        s_cloud->AddDevice(kDevice, 9, 10,
                           {{QStringLiteral("code"), kCode},
                            {QStringLiteral("channels"), 4},
                            {QStringLiteral("name"), QStringLiteral("Gate")}});
        s_cloud->AddDevice(kChannelDevice, 9, 10,
                           {{QStringLiteral("code"), QStringLiteral("CODE1002")},
                            {QStringLiteral("channels"), 4},
                            {QStringLiteral("owner"), kOwner},
                            {QStringLiteral("devuser"), QStringLiteral("admin")},
                            {QStringLiteral("devpassword"), QStringLiteral("dev-secret")}});
        ASSERT_TRUE(s_cloud->Start()) << s_cloud->Error().toStdString();
        s_config = VMSCloudConfig::CreateObject();
        s_config->SetType(2);
        s_config->SetServer(QStringLiteral("127.0.0.1"));
        s_config->SetPort(static_cast<uint16_t>(s_cloud->port()));
    }
    static void TearDownTestSuite()
    {
        s_config->Release();
        delete s_cloud;
        delete s_data;
    }

    static RefPtr<IVMSDataDEV> Request(const QString& cloudId, const QString& user, const QString& password)
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetCloudID(cloudId);
        device->SetAccount(user);
        device->SetAccountPwd(password);
        return device;
    }

    static RefPtr<IVMSDataCloudDev> Listed(const QString& user, const QString& password,
                                           const QString& cloudId)
    {
        RefPtr<VMSCloudAccount> account(VMSCloudAccount::Create(user, password));
        account->SetConfig(s_config);
        EXPECT_EQ(account->Login(0, nullptr), 0);
        RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
        EXPECT_EQ(account->LoadDevices(devices.get(), true), 0);
        account->Logout();
        for (int i = 0; i < devices->GetCount(); ++i) {
            auto* device = static_cast<IVMSDataCloudDev*>(devices->Get(i));
            if (device->GetCloudId() == cloudId)
                return RefPtr<IVMSDataCloudDev>::Share(device);
        }
        return RefPtr<IVMSDataCloudDev>();
    }

    static TempDataDir* s_data;
    static CloudsimLauncher* s_cloud;
    static VMSCloudConfig* s_config;
};

TempDataDir* CloudServiceTest::s_data = nullptr;
CloudsimLauncher* CloudServiceTest::s_cloud = nullptr;
VMSCloudConfig* CloudServiceTest::s_config = nullptr;

TEST_F(CloudServiceTest, LogInAnswersGoodWrongAndLocked)
{
    RefPtr<VMSCloudAccount> good(VMSCloudAccount::Create(kOwner, kOwnerPwd));
    // Without a configuration there is nowhere to log in.
    EXPECT_EQ(good->Login(0, nullptr), VMSCloudAccount::kErrNoServer);
    good->SetConfig(s_config);
    LoginOutcome outcome;
    EXPECT_EQ(good->Login(0, &outcome), 0);
    EXPECT_TRUE(good->IsLoggedIn());
    RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
    EXPECT_EQ(good->LoadDevices(devices.get(), true), 0);
    good->Logout();
    EXPECT_FALSE(good->IsLoggedIn());
    EXPECT_EQ(good->LoadDevices(devices.get(), true), VMSCloudAccount::kErrNoServer);

    // Wrong passwords count down to the lock; then even the right one is refused.
    RefPtr<VMSCloudAccount> account(VMSCloudAccount::Create(kLocked, QStringLiteral("wrong")));
    account->SetConfig(s_config);
    for (int left = kLockAfter - 1; left > 0; --left) {
        EXPECT_EQ(account->Login(0, &outcome), VMSCloudAccount::kErrWrongPassword);
        EXPECT_EQ(outcome.attemptsLeft, left);
    }
    EXPECT_EQ(account->Login(0, &outcome), VMSCloudAccount::kErrLocked);
    EXPECT_EQ(outcome.lockedMinutes, kLockMinutes);
    account->SetCredentials(kLocked, kLockedPwd);
    EXPECT_EQ(account->Login(0, &outcome), VMSCloudAccount::kErrLocked);
    EXPECT_GT(outcome.lockedMinutes, 0);
    EXPECT_FALSE(account->IsLoggedIn());

    // An unknown account is a wrong password too.
    RefPtr<VMSCloudAccount> unknown(VMSCloudAccount::Create(QStringLiteral("nobody"), QStringLiteral("x")));
    unknown->SetConfig(s_config);
    EXPECT_EQ(unknown->Login(0, nullptr), VMSCloudAccount::kErrWrongPassword);
}

TEST_F(CloudServiceTest, BoundDeviceSharedForPlaybackOnWeekdaysReachesTheFriendExactly)
{
    CJXString info1;
    CJXString info2;
    int value1 = 0;
    int value2 = 0;
    RefPtr<IVMSDataDEV> bind = Request(kDevice, kOwner, kOwnerPwd);
    bind->SetName(QStringLiteral("Front gate"));
    bind->SetVerifiCodeValue(QStringLiteral("WRONG"));
    EXPECT_EQ(VMSCloudAccountWMK::BindDevice(bind.get(), s_config, info1, info2, value1, value2), 100152002);
    bind->SetVerifiCodeValue(kCode);
    ASSERT_EQ(VMSCloudAccountWMK::BindDevice(bind.get(), s_config, info1, info2, value1, value2), 0);
    RefPtr<IVMSDataDEV> other = Request(kDevice, kFriend, kFriendPwd);
    other->SetVerifiCodeValue(kCode);
    EXPECT_EQ(VMSCloudAccountWMK::BindDevice(other.get(), s_config, info1, info2, value1, value2), 100101152);
    RefPtr<IVMSDataDEV> unknown = Request(QStringLiteral("NOPE"), kOwner, kOwnerPwd);
    unknown->SetVerifiCodeValue(kCode);
    EXPECT_EQ(VMSCloudAccountWMK::BindDevice(unknown.get(), s_config, info1, info2, value1, value2),
              100152004);

    const RefPtr<IVMSDataCloudDev> own = Listed(kOwner, kOwnerPwd, kDevice);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetName(), QStringLiteral("Front gate"));
    EXPECT_FALSE(own->IsFromShare());
    EXPECT_EQ(own->GetToken(), kCode);
    EXPECT_EQ(own->GetChannelNum(), 4);

    const ShareRule playback{QStringLiteral("1,3"), QStringLiteral("0,1,2,3,4"),
                             QStringLiteral("09:00:00-17:00:00")};
    tag_WMKCLOUD_SHARE_DEVICE request = WholeShare(kDevice, QStringLiteral("nobody"), playback);
    EXPECT_EQ(VMSCloudAccountWMK::AddFriendShare(kOwner, kOwnerPwd, s_config, &request),
              VMSCloudAccountWMK::kErrNoAccount);
    request = WholeShare(kDevice, kFriend, playback);
    ASSERT_EQ(VMSCloudAccountWMK::AddFriendShare(kOwner, kOwnerPwd, s_config, &request), 0);

    // Offered, not yet accepted: listed without the device's code.
    RefPtr<IVMSDataCloudDev> offered = Listed(kFriend, kFriendPwd, kDevice);
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->IsFromShare());
    EXPECT_EQ(offered->GetShareState(), 0);
    EXPECT_TRUE(offered->GetToken().isEmpty());
    EXPECT_EQ(offered->GetMemoName(), kOwner);
    ASSERT_EQ(VMSCloudAccountWMK::ShareDeviceAudit(kFriend, kFriendPwd, s_config, kDevice, 1), 0);
    offered = Listed(kFriend, kFriendPwd, kDevice);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->GetShareState(), 1);
    EXPECT_EQ(offered->GetToken(), kCode);

    // The friend gets exactly the rule: playback besides preview, Monday to Friday, 09:00 to 17:00.
    tag_WMKCLOUD_DEVICE_INFO info{};
    ASSERT_EQ(VMSCloudAccountWMK::GetDeviceInfo(kFriend, kFriendPwd, s_config, kDevice, &info), 0);
    EXPECT_EQ(info.shareKind, 0);
    EXPECT_EQ(WMKText::Read(info.powers), playback.powers);
    EXPECT_EQ(WMKText::Read(info.weekdays), playback.weekdays);
    EXPECT_EQ(WMKText::Read(info.periods), playback.periods);

    RefPtr<IVMSArray> shares(IVMSArray::CreateObject());
    ASSERT_EQ(VMSCloudAccountWMK::GetAllDevicesShareTo(kOwner, kOwnerPwd, s_config, shares.get()), 0);
    ASSERT_EQ(shares->GetCount(), 1);
    const auto* share = static_cast<const IVMSCloudShareDevice*>(shares->Get(0));
    EXPECT_EQ(share->GetDeviceid(), kDevice);
    EXPECT_EQ(share->GetAccount(), kFriend);
    EXPECT_EQ(share->GetShareMode(), QStringLiteral("whole"));
    EXPECT_EQ(share->GetPowers(), playback.powers);
    EXPECT_EQ(share->GetShareState(), 1);

    // Stopped by the owner, the share is gone for the friend.
    tag_WMKCLOUD_SHARE_DEVICE stop{};
    WMKText::Write(stop.cloudId, kDevice);
    WMKText::Write(stop.account, kFriend);
    ASSERT_EQ(VMSCloudAccountWMK::CancelFriendShare(kOwner, kOwnerPwd, s_config, &stop), 0);
    EXPECT_FALSE(Listed(kFriend, kFriendPwd, kDevice));
    EXPECT_NE(VMSCloudAccountWMK::GetDeviceInfo(kFriend, kFriendPwd, s_config, kDevice, &info), 0);

    ASSERT_EQ(VMSCloudAccountWMK::UnBindDevice2(Request(kDevice, kOwner, kOwnerPwd).get(), s_config), 0);
    EXPECT_FALSE(Listed(kOwner, kOwnerPwd, kDevice));
}

TEST_F(CloudServiceTest, ChannelShareListsOnlyTheSharedChannelsWithTheirRules)
{
    tag_WMKCLOUD_DEV_CHANNEL* channels = nullptr;
    int count = 0;
    ASSERT_EQ(
        VMSCloudAccountWMK::GetSubdevList(kOwner, kOwnerPwd, s_config, kChannelDevice, &channels, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(channels[3].channel, 4);
    EXPECT_EQ(WMKText::Read(channels[3].subCode), QStringLiteral("ch4"));
    std::free(channels);

    tag_WMKCLOUD_SHARE_SUBDEV subs[2] = {};
    WMKText::Write(subs[0].subCode, QStringLiteral("ch1"));
    WMKText::Write(subs[0].powers, QStringLiteral("1,3"));
    WMKText::Write(subs[0].weekdays, QStringLiteral("5,6"));
    WMKText::Write(subs[0].periods, QStringLiteral("08:00:00-12:00:00,13:00:00-18:00:00"));
    WMKText::Write(subs[1].subCode, QStringLiteral("ch3"));
    WMKText::Write(subs[1].powers, QStringLiteral("1"));
    tag_WMKCLOUD_SHARE_DEVICE request{};
    WMKText::Write(request.account, kFriend);
    request.subdevs = subs;
    request.subdevCount = 2;
    ASSERT_EQ(VMSCloudAccountWMK::ShareSubdevs(kOwner, kOwnerPwd, kChannelDevice, s_config, &request), 0);
    ASSERT_EQ(VMSCloudAccountWMK::ShareDeviceAudit(kFriend, kFriendPwd, s_config, kChannelDevice, 1), 0);

    const RefPtr<IVMSDataCloudDev> shared = Listed(kFriend, kFriendPwd, kChannelDevice);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->GetChannelNum(), 2);
    ASSERT_EQ(
        VMSCloudAccountWMK::GetSubdevList(kFriend, kFriendPwd, s_config, kChannelDevice, &channels, &count),
        0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(channels[0].channel, 1);
    EXPECT_EQ(WMKText::Read(channels[0].periods), QStringLiteral("08:00:00-12:00:00,13:00:00-18:00:00"));
    EXPECT_EQ(WMKText::Read(channels[0].weekdays), QStringLiteral("5,6"));
    EXPECT_EQ(channels[1].channel, 3);
    EXPECT_EQ(WMKText::Read(channels[1].powers), QStringLiteral("1"));
    std::free(channels);
    tag_WMKCLOUD_DEVICE_INFO info{};
    ASSERT_EQ(VMSCloudAccountWMK::GetDeviceInfo(kFriend, kFriendPwd, s_config, kChannelDevice, &info), 0);
    EXPECT_EQ(info.shareKind, 1);

    // A channel the device does not have is refused whole.
    WMKText::Write(subs[1].subCode, QStringLiteral("ch9"));
    EXPECT_NE(VMSCloudAccountWMK::ShareSubdevs(kOwner, kOwnerPwd, kChannelDevice, s_config, &request), 0);
    // A third account that nothing was shared with sees no channel.
    EXPECT_NE(
        VMSCloudAccountWMK::GetSubdevList(kThird, kThirdPwd, s_config, kChannelDevice, &channels, &count), 0);
    EXPECT_EQ(channels, nullptr);
}

TEST_F(CloudServiceTest, BindCheckAndAddByTheDeviceAccount)
{
    RefPtr<IVMSDataDEV> request = Request(kChannelDevice, kFriend, kFriendPwd);
    request->SetUser(QStringLiteral("admin"));
    request->SetPwd(QStringLiteral("wrong"));
    tag_WMKCLOUD_BINDINFO check{};
    EXPECT_EQ(VMSCloudAccountWMK::DeviceBindCheck(request.get(), s_config, &check), 100101128);
    request->SetPwd(QStringLiteral("dev-secret"));
    ASSERT_EQ(VMSCloudAccountWMK::DeviceBindCheck(request.get(), s_config, &check), 0);
    // Bound to the owner already: not to be added by another account.
    EXPECT_EQ(check.canAdd, 0);
    tag_WMKCLOUD_DEVINFO info{};
    EXPECT_EQ(VMSCloudAccountWMK::DeviceAddByID(request.get(), s_config, &info), 100101152);
}

TEST(WMKCloudRecords, LayoutsAndBoundedTexts)
{
    struct Field
    {
        const char* name;
        size_t offset;
        size_t expected;
    };
    const Field fields[] = {
        {"bind check: may add", offsetof(tag_WMKCLOUD_BINDINFO, canAdd), 84},
        {"share: platform flag", offsetof(tag_WMKCLOUD_SHARE_DEVICE, platform), 32},
        {"share: account id", offsetof(tag_WMKCLOUD_SHARE_DEVICE, accountId), 36},
        {"share: receiver", offsetof(tag_WMKCLOUD_SHARE_DEVICE, account), 52},
        {"share: powers", offsetof(tag_WMKCLOUD_SHARE_DEVICE, powers), 196},
        {"share: weekdays", offsetof(tag_WMKCLOUD_SHARE_DEVICE, weekdays), 246},
        {"share: periods", offsetof(tag_WMKCLOUD_SHARE_DEVICE, periods), 260},
        {"share: sub-devices", offsetof(tag_WMKCLOUD_SHARE_DEVICE, subdevs), 392},
        {"share: sub-device count", offsetof(tag_WMKCLOUD_SHARE_DEVICE, subdevCount), 400},
        {"share: size", sizeof(tag_WMKCLOUD_SHARE_DEVICE), 408},
        {"sub-device: name", offsetof(tag_WMKCLOUD_SHARE_SUBDEV, name), 20},
        {"sub-device: powers", offsetof(tag_WMKCLOUD_SHARE_SUBDEV, powers), 116},
        {"sub-device: weekdays", offsetof(tag_WMKCLOUD_SHARE_SUBDEV, weekdays), 166},
        {"sub-device: periods", offsetof(tag_WMKCLOUD_SHARE_SUBDEV, periods), 180},
        {"sub-device: size", sizeof(tag_WMKCLOUD_SHARE_SUBDEV), 308},
        {"channel: code", offsetof(tag_WMKCLOUD_DEV_CHANNEL, subCode), 4},
        {"channel: name", offsetof(tag_WMKCLOUD_DEV_CHANNEL, name), 68},
        {"channel: rights", offsetof(tag_WMKCLOUD_DEV_CHANNEL, powers), 228},
        {"channel: weekdays", offsetof(tag_WMKCLOUD_DEV_CHANNEL, weekdays), 278},
        {"channel: periods", offsetof(tag_WMKCLOUD_DEV_CHANNEL, periods), 292},
        {"channel: size", sizeof(tag_WMKCLOUD_DEV_CHANNEL), 448},
        {"device info: share kind", offsetof(tag_WMKCLOUD_DEVICE_INFO, shareKind), 1160},
        {"device info: rights", offsetof(tag_WMKCLOUD_DEVICE_INFO, powers), 1188},
        {"device info: weekdays", offsetof(tag_WMKCLOUD_DEVICE_INFO, weekdays), 1238},
        {"device info: periods", offsetof(tag_WMKCLOUD_DEVICE_INFO, periods), 1252},
        {"device info: size", sizeof(tag_WMKCLOUD_DEVICE_INFO), 1384},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.offset, field.expected) << field.name;

    // A text that does not fit (with its closing zero) is refused and leaves the field empty, never cut.
    tag_WMKCLOUD_SHARE_SUBDEV sub{};
    std::memset(&sub, 'x', sizeof sub);
    EXPECT_TRUE(WMKText::Write(sub.subCode, QString(19, QLatin1Char('c'))));
    EXPECT_EQ(WMKText::Read(sub.subCode).size(), 19);
    EXPECT_FALSE(WMKText::Write(sub.subCode, QString(20, QLatin1Char('c'))));
    EXPECT_TRUE(WMKText::Read(sub.subCode).isEmpty());
    EXPECT_EQ(sub.name[0], 'x') << "the next field stays as it was";
    // Multi-byte characters count in bytes.
    EXPECT_FALSE(WMKText::Write(sub.weekdays, QString(7, QChar(0x00E9))));
    // A field without a zero byte reads up to its end.
    std::memset(sub.weekdays, '1', sizeof sub.weekdays);
    EXPECT_EQ(WMKText::Read(sub.weekdays).size(), 14);
}
