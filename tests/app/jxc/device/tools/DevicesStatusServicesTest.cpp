// Where the device tools send a device's CGI requests, which carry the device's credentials: only where
// the device's current record (or the device page) says, never to a host an older copy names.
#include "DeviceToolsFixture.h"

#include "base/DevicesStatusServices.h"

#include <QUrl>

namespace {
class CgiAddressTest : public DeviceToolsFixture
{
protected:
    void TearDown() override
    {
        DevicesStatusServices::SetCgiResolver(nullptr);
        DeviceToolsFixture::TearDown();
    }

    // A copy as a dialog may hold it: same id and credentials, any address.
    static RefPtr<IVMSDataDEV> CopyOf(const IVMSDataDEV* device, const QString& address, uint16_t port,
                                      const QString& cgi)
    {
        RefPtr<IVMSDataDEV> copy(IVMSDataDEV::CreateObject());
        copy->Copy(device, 1);
        copy->SetAddress(address);
        copy->SetIPPort(port);
        copy->SetCgiUrl(cgi);
        return copy;
    }

    static QString HostPort(const QString& text)
    {
        const QUrl url(text);
        return text.isEmpty() ? QString() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    }
};
} // namespace

TEST_F(CgiAddressTest, StoredDevicesAreAskedWhereTheirCurrentRecordSays)
{
    constexpr uint16_t kStoredPort = 41000;
    constexpr uint16_t kCgiPort = 42000;
    RefPtr<IVMSDataDEV> plain =
        AddDevice(QStringLiteral("plain"), VMS_DEV_IPC, QStringLiteral("tovi"), kStoredPort, 0);
    RefPtr<IVMSDataDEV> withCgi =
        AddDevice(QStringLiteral("cgi"), VMS_DEV_IPC, QStringLiteral("tovi"), 41001, 0);
    withCgi->SetCgiUrl(QStringLiteral("http://127.0.0.1:%1/wmkcgi/").arg(kCgiPort));
    ASSERT_EQ(JXCUpdateDev(m_server, withCgi.get()), 0);
    RefPtr<IVMSDataDEV> gone =
        AddDevice(QStringLiteral("gone"), VMS_DEV_IPC, QStringLiteral("tovi"), 41002, 0);
    ASSERT_GT(JXCDeleteDev(m_server, gone->GetID()), 0);
    RefPtr<IVMSDataDEV> cloud =
        AddDevice(QStringLiteral("cloud"), VMS_DEV_IPC, QStringLiteral("tovi"), 41003, 0);
    cloud->SetCloud(20000);
    cloud->SetCloudID(QStringLiteral("ab12cd34"));
    ASSERT_EQ(JXCUpdateDev(m_server, cloud.get()), 0);
    RefPtr<IVMSDataDEV> answer(IVMSDataDEV::CreateObject());
    answer->SetAddress(QStringLiteral("127.0.0.7"));
    answer->SetIPPort(43000);
    answer->SetUser(QStringLiteral("admin"));
    answer->SetPwd(QStringLiteral("p@ss word"));

    const QString staleCgi = QStringLiteral("http://10.9.9.9:80/wmkcgi/");
    const struct
    {
        const char* what;
        RefPtr<IVMSDataDEV> device;
        QString expected; // host:port, empty for no request at all
    } cases[] = {
        {"its own copy", plain, QStringLiteral("127.0.0.1:%1").arg(kStoredPort)},
        {"a copy naming a host it left", CopyOf(plain.get(), QStringLiteral("10.9.9.9"), 80, staleCgi),
         QStringLiteral("127.0.0.1:%1").arg(kStoredPort)},
        {"the stored CGI address", CopyOf(withCgi.get(), QStringLiteral("10.9.9.9"), 80, QString()),
         QStringLiteral("127.0.0.1:%1").arg(kCgiPort)},
        {"a deleted device", CopyOf(gone.get(), QStringLiteral("127.0.0.1"), 41002, staleCgi), QString()},
        {"a cloud device without its tunnel",
         CopyOf(cloud.get(), QStringLiteral("127.0.0.1"), 41003, staleCgi), QString()},
        {"a LAN answer not stored yet", answer, QStringLiteral("127.0.0.7:43000")},
    };
    for (const auto& c : cases) {
        const QString text = DevicesStatusServices::CgiUrl(c.device.get());
        EXPECT_EQ(HostPort(text), c.expected) << c.what << ": " << text.toStdString();
        if (c.expected.isEmpty())
            continue;
        const QUrl url(text);
        EXPECT_EQ(url.userName(), c.device->GetUser()) << c.what;
        EXPECT_EQ(url.password(), c.device->GetPwd()) << c.what;
        EXPECT_EQ(url.path(), QStringLiteral("/wmkcgi/")) << c.what;
    }
}

TEST_F(CgiAddressTest, ThePagesAnswerDecidesAndItsSilenceStops)
{
    RefPtr<IVMSDataDEV> tunnelled =
        AddDevice(QStringLiteral("t"), VMS_DEV_IPC, QStringLiteral("tovi"), 41010, 0);
    RefPtr<IVMSDataDEV> unknown =
        AddDevice(QStringLiteral("u"), VMS_DEV_IPC, QStringLiteral("tovi"), 41011, 0);
    const uint32_t tunnelledId = tunnelled->GetID();
    DevicesStatusServices::SetCgiResolver([tunnelledId](uint32_t id) {
        return id == tunnelledId ? QStringLiteral("http://127.0.0.1:45000/wmkcgi") : QString();
    });
    EXPECT_EQ(HostPort(DevicesStatusServices::CgiUrl(tunnelled.get())), QStringLiteral("127.0.0.1:45000"));
    // The record still holds an address, but the page gives none: nothing is asked.
    EXPECT_EQ(DevicesStatusServices::CgiUrl(unknown.get()), QString());
}
