#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {
RefPtr<IVMSDataDEV> MakeDevice(const QString& user, const QString& pwd, bool tls)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetAddress(QStringLiteral("192.168.1.20"));
    device->SetIPPort(34567);
    device->SetUser(user);
    device->SetPwd(pwd);
    device->SetIsTls(tls);
    device->SetGUID(QStringLiteral("{5109dd2d-5f1e-4ced-81a5-5bf7da678353}"));
    device->UpdateDeviceURL();
    return device;
}

struct StreamCase
{
    const char* user;
    const char* pwd;
    bool tls;
    bool withPassword;
    const char* expected;
};
} // namespace

TEST(DeviceAddress, StreamUrlFormsWithEncodedUserInfo)
{
    const StreamCase cases[] = {
        {"admin", "", false, true, "tovi://admin@192.168.1.20:34567/mode=real&idc=2&ids=1"},
        {"admin", "abc", false, true, "tovi://admin:abc@192.168.1.20:34567/mode=real&idc=2&ids=1"},
        {"admin", "abc", true, true, "tovi://admin:abc@192.168.1.20:34567/mode=real&idc=2&ids=1/tls=1"},
        {"admin", "abc", false, false, "tovi://admin:*****@192.168.1.20:34567/mode=real&idc=2&ids=1"},
        // A password that could move the host or add path segments stays inside the user info.
        {"ad min", "p@ss:w/rd&x=1#", false, true,
         "tovi://ad%20min:p%40ss%3Aw%2Frd%26x%3D1%23@192.168.1.20:34567/mode=real&idc=2&ids=1"},
        {"ü", "ö", false, true, "tovi://%C3%BC:%C3%B6@192.168.1.20:34567/mode=real&idc=2&ids=1"},
    };
    for (const StreamCase& c : cases) {
        RefPtr<IVMSDataDEV> device = MakeDevice(QString::fromUtf8(c.user), QString::fromUtf8(c.pwd), c.tls);
        QString url;
        ASSERT_TRUE(device->GetStreamURL(url, 2, 1, c.withPassword));
        EXPECT_EQ(url.toStdString(), c.expected);
        const QUrl parsed(url);
        EXPECT_EQ(parsed.host(), QStringLiteral("192.168.1.20")) << url.toStdString();
        if (c.withPassword) {
            EXPECT_EQ(parsed.password(QUrl::FullyDecoded), QString::fromUtf8(c.pwd));
        }
    }
}

TEST(DeviceAddress, CloudDevicesGetAuthenAndCloudIdSegments)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(QStringLiteral("admin"), QStringLiteral("s&cret"), false);
    device->SetCloud(20000);
    device->SetCloudID(QStringLiteral("abc123"));
    RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
    config->SetServer(QStringLiteral("127.0.0.1"));
    config->SetPort(6001);
    QString access;
    ASSERT_TRUE(config->GetCloudidUrl(device.get(), access, QStringLiteral("admin")));
    EXPECT_EQ(access, QStringLiteral("tovi://admin:*****@127.0.0.1:6001/cloudid=abc123"));
    device->SetAccessUrl(access);
    device->UpdateDeviceURL();

    QString url;
    ASSERT_TRUE(device->GetStreamURL(url, 1, 2, true));
    EXPECT_EQ(url, QStringLiteral("tovi://admin:s%26cret@127.0.0.1:6001/mode=real&idc=1&ids=2"
                                  "/authen=admin&s%26cret/cloudid=abc123"));
    ASSERT_TRUE(device->GetStreamURL(url, 1, 2, false));
    EXPECT_FALSE(url.contains(QStringLiteral("cret"))) << url.toStdString();

    QString deviceUrl;
    ASSERT_TRUE(device->GetDeviceURL(deviceUrl));
    EXPECT_EQ(deviceUrl, QStringLiteral("tovi://admin:s%26cret@127.0.0.1:6001/cloudid=abc123"));

    // A direct cloud log-in (type 4) is treated like a local device.
    device->SetCloudLoginType(IVMSDataDEV::kCloudLoginDirect);
    ASSERT_TRUE(device->GetStreamURL(url, 1, 2, true));
    EXPECT_FALSE(url.contains(QStringLiteral("cloudid")));
}

TEST(DeviceAddress, DeviceTalkBroadcastAndCuid)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(QStringLiteral("admin"), QStringLiteral("pw"), true);
    QString url;
    ASSERT_TRUE(device->GetDeviceURL(url));
    EXPECT_EQ(url, QStringLiteral("tovi://admin:pw@192.168.1.20:34567/tls=1"));
    ASSERT_TRUE(device->GetTalkURL(url, 0));
    EXPECT_EQ(url, QStringLiteral("tovi://admin:pw@192.168.1.20:34567/mode=talk&idc=0/tls=1"));
    std::bitset<256> video, ips;
    EXPECT_FALSE(device->GetBroadcastURL(url, video, ips));
    video.set(0);
    video.set(2);
    ips.set(1);
    ASSERT_TRUE(device->GetBroadcastURL(url, video, ips));
    EXPECT_TRUE(url.endsWith(QStringLiteral("/mode=broadcast&chns=1,3&ips=2/tls=1"))) << url.toStdString();

    QString cuid;
    ASSERT_TRUE(device->GetCUID(cuid, 3));
    EXPECT_EQ(cuid, QStringLiteral("5109DD2D5F1E4CED003"));
    EXPECT_EQ(cuid.size(), 19);
    device->SetChannelInfo({{3, QStringLiteral("REPORTED-CUID"), true, false, false}});
    ASSERT_TRUE(device->GetCUID(cuid, 3));
    EXPECT_EQ(cuid, QStringLiteral("REPORTED-CUID"));
    EXPECT_TRUE(device->IsThirdStreamSupported(3));
    EXPECT_FALSE(device->GetCUID(cuid, 0));
}

TEST(DeviceAddress, HostsThatWouldRedirectAreRefused)
{
    for (const char* host : {"evil.com/x", "a@b", "", "bad host", "h?q"}) {
        RefPtr<IVMSDataDEV> device = MakeDevice(QStringLiteral("admin"), QStringLiteral("pw"), false);
        device->SetAddress(QString::fromLatin1(host));
        device->UpdateDeviceURL();
        QString url;
        EXPECT_FALSE(device->GetStreamURL(url, 1, 1)) << host;
        EXPECT_FALSE(device->GetDeviceURL(url)) << host;
    }
    RefPtr<IVMSDataDEV> v6 = MakeDevice(QStringLiteral("admin"), QString(), false);
    v6->SetAddress(QStringLiteral("fe80::1"));
    EXPECT_EQ(v6->GetStreamURL(1, 1), QStringLiteral("tovi://admin@[fe80::1]:34567/mode=real&idc=1&ids=1"));
}

TEST(DeviceAddress, GroupItemUrlGetsEncodedCredentials)
{
    RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
    item->SetURL(1, QStringLiteral("tovi://old:pw@10.0.0.5:34567/mode=real&idc=1&ids=1"));
    EXPECT_EQ(item->GetRawURL(1), QStringLiteral("tovi://10.0.0.5:34567/mode=real&idc=1&ids=1"))
        << "stored addresses carry no credentials";
    EXPECT_EQ(item->GetURL(1, QStringLiteral("admin"), QStringLiteral("a:b@c")),
              QStringLiteral("tovi://admin:a%3Ab%40c@10.0.0.5:34567/mode=real&idc=1&ids=1"));
    EXPECT_TRUE(item->GetURL(3, QStringLiteral("admin"), QStringLiteral("x")).isEmpty());
}
