// Where the device area sends a device's CGI requests, with the device's credentials.
#include "device/tools/DevicesStatusServices.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(DevicesStatusServices, CgiAddressComesFromThePageOrTheRecordNeverFromAStaleHost)
{
    constexpr uint32_t kPaged = 7;
    DevicesStatusServices::SetCgiResolver([](uint32_t id) {
        return id == kPaged ? QStringLiteral("http://127.0.0.1:41000/wmkcgi/") : QString();
    });
    const struct
    {
        const char* what;
        uint32_t id;
        QString recordCgi;
        QString expected; // host and port, empty for no address
    } cases[] = {
        {"the page's address", kPaged, QStringLiteral("http://10.0.0.9:80/wmkcgi/"),
         QStringLiteral("127.0.0.1:41000")},
        {"the record's address", 8, QStringLiteral("http://127.0.0.1:42000/wmkcgi/"),
         QStringLiteral("127.0.0.1:42000")},
        {"a stored device without one", 9, QString(), QString()},
        {"a device not stored yet", 0, QString(), QStringLiteral("127.0.0.5:43000")},
    };
    for (const auto& c : cases) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetID(c.id);
        device->SetAddress(QStringLiteral("127.0.0.5"));
        device->SetIPPort(43000);
        device->SetUser(QStringLiteral("admin"));
        device->SetPwd(QStringLiteral("p@ss word"));
        device->SetCgiUrl(c.recordCgi);
        const QUrl url(DevicesStatusServices::CgiUrl(device.get()));
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(url.isEmpty()) << c.what << ": " << url.toString().toStdString();
            continue;
        }
        EXPECT_EQ(QStringLiteral("%1:%2").arg(url.host()).arg(url.port()), c.expected) << c.what;
        EXPECT_EQ(url.userName(), QStringLiteral("admin")) << c.what;
        EXPECT_EQ(url.password(), QStringLiteral("p@ss word")) << c.what;
    }
    DevicesStatusServices::SetCgiResolver(nullptr);
}
