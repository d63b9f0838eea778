#include "support/TempDataDir.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Dovrel/VMSSecretFields.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/RefPtr.h"
#include "RecordKinds.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <vector>

TEST(VMSSecretFields, DevicePasswordAndKeysAreListedAndPresent)
{
    const QStringList& secrets = VMSSecretFields(VMS_OBJ_DEV);
    EXPECT_TRUE(secrets.contains(QStringLiteral("password")));
    EXPECT_TRUE(secrets.contains(QStringLiteral("accesskey")));
    EXPECT_FALSE(secrets.contains(QStringLiteral("user")));

    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetUser(QStringLiteral("admin"));
    device->SetPwd(QStringLiteral("hunter2"));
    device->SetSubDevChannelPwd(2, QStringLiteral("sub-secret"));
    const QJsonObject node = QJsonDocument::fromJson(device->ToJsonString()).object();
    EXPECT_EQ(node.value(QStringLiteral("user")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(node.value(QStringLiteral("password")).toString(), QStringLiteral("hunter2"));

    // Every secret of every kind is a top-level string, and no other key holds the device's secrets.
    for (uint32_t type : AllRecordKinds()) {
        RefPtr<IVMSData> record(VMSCreateObject(type));
        const QJsonObject json = QJsonDocument::fromJson(record->ToJsonString()).object();
        for (const QString& key : VMSSecretFields(type))
            EXPECT_TRUE(json.value(key).isString()) << type << " " << key.toStdString();
    }
    QJsonObject rest = node;
    for (const QString& key : secrets)
        rest.remove(key);
    const QByteArray others = QJsonDocument(rest).toJson();
    EXPECT_FALSE(others.contains("hunter2"));
    EXPECT_FALSE(others.contains("sub-secret"));
}

TEST(IVMSDataUSR, CarriesNoPasswordInJsonOrGetter)
{
    RefPtr<IVMSDataUSR> user(IVMSDataUSR::CreateObject());
    user->SetName(QStringLiteral("operator1"));
    user->SetPwd(QStringLiteral("Secret#1"));
    EXPECT_TRUE(user->GetPwd().isEmpty());
    EXPECT_EQ(user->GetNewPwd(), QStringLiteral("Secret#1"));
    EXPECT_FALSE(user->ToJsonString().contains("Secret#1"));
    EXPECT_TRUE(VMSSecretFields(VMS_OBJ_USR).isEmpty());

    user->SetAuthority(UA_MainView, true);
    user->SetDevAuthority(UA_DeviceManager, 7, true);
    user->SetGroupAuthority(UA_Playback, {3, 11, 0}, true);
    RefPtr<IVMSData> copy(user->Clone());
    auto* copied = static_cast<IVMSDataUSR*>(copy.get());
    EXPECT_TRUE(copied->HaveAuthority(UA_MainView));
    EXPECT_TRUE(copied->HaveDevAuthority(UA_DeviceManager, 7));
    EXPECT_TRUE(copied->HaveGroupAuthority(UA_Playback, {3, 11, 0}));
    EXPECT_FALSE(copied->HaveGroupAuthority(UA_Playback, {3, 11, 1}));
    copied->Clear();
    EXPECT_TRUE(copied->GetNewPwd().isEmpty());
}

TEST(VMSUrlText, MaskSecrets)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"open tovi://admin:s3cret@1.2.3.4:80/x", "open tovi://admin:*****@1.2.3.4:80/x"},
        {"file .../authen=admin&s3cret/cloudid=7", "file .../authen=admin&*****/cloudid=7"},
        {"login user=a&password=s3cret&x=1", "login user=a&password=*****&x=1"},
        {"plain text without secrets", "plain text without secrets"},
        {"tovi://admin@1.2.3.4:80/mode=real", "tovi://admin@1.2.3.4:80/mode=real"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VMSUrlText::MaskSecrets(QString::fromLatin1(c.in)).toStdString(), c.out);
}

TEST(VMSDBG, WritesMaskedLinesFromManyThreads)
{
    TempDataDir dir;
    VMSDBG_SetLevelMask(0x7FFF, 3);
    VMSDBG_Printf_f(0x1, 5, "Test::Hidden", "level above the set level");
    VMSDBG_Printf_f(0x8000, 1, "Test::Hidden", "mask outside the set mask");
    VMSDBG_Printf_f(0x1, 1, "PreviewForm::StartView", "open %s ch=%d", "tovi://admin:s3cret@10.0.0.1:34567/x",
                    2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                VMSDBG_Printf_f(0x1, 2, "Worker::Run", "thread %d line %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    VMSDBG_SetLevelMask(0x7FFF, 7);

    QFile file(dir.filePath(QStringLiteral("vms.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << VMSDBG_LogPath().toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 200 + 1) << "one line per call, nothing filtered out leaks";
    EXPECT_TRUE(
        lines[0].contains("[1] PreviewForm::StartView: open tovi://admin:*****@10.0.0.1:34567/x ch=2"))
        << lines[0].constData();
    EXPECT_FALSE(lines[0].contains("s3cret"));
    for (int i = 1; i <= 200; ++i)
        EXPECT_TRUE(lines[i].contains("[2] Worker::Run: thread ")) << lines[i].constData();
}

TEST(VMSDBG, TheLogIsForItsOwnerOnlyAlsoWhenItExistedBefore)
{
    const mode_t previousMask = ::umask(022);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    for (const bool existed : {false, true}) {
        TempDataDir dir;
        const QString path = dir.filePath(QStringLiteral("vms.log"));
        if (existed) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an older line\n");
            old.close();
            ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
        }
        VMSDBG_Printf_f(0x1, 1, "Test::Mode", "a line");
        ASSERT_TRUE(QFile::exists(path)) << existed;
        EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions()) << existed;
    }
    ::umask(previousMask);
}
