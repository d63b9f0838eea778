// The database file: survives restarts, keeps secrets sealed, refuses what is not ours.
#include "ServerFixture.h"

#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSqlDatabase>
#include <QSqlQuery>

using StoreFileTest = ServerFixture;

TEST_F(StoreFileTest, DataSurvivesDetachAndReattach)
{
    const uint32_t device = AddDevice(1);
    const uint32_t channel = AddChannel(device, 0);
    RefPtr<IVMSData> before(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device));
    ASSERT_TRUE(before);

    ASSERT_EQ(Reopen(), JXC_OK);
    RefPtr<IVMSData> after(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Equals(before.get()));
    RefPtr<IVMSData> chn(JXCGetVMSObject(m_server, VMS_OBJ_CHN, channel));
    ASSERT_TRUE(chn);
    EXPECT_EQ(chn->GetRelateDataID(VMS_OBJ_DEV), device);
    // Ids are never handed out twice, even after the newest record is gone.
    ASSERT_EQ(JXCDeleteDev(m_server, device), 2);
    ASSERT_EQ(Reopen(), JXC_OK);
    EXPECT_GT(AddDevice(2), device);
}

TEST_F(StoreFileTest, DevicePasswordIsSealedAtRestAndClearWhenRead)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    const QString secret = QStringLiteral("S3cret-Device-Pa55");
    device->SetPwd(secret);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    CloseServer();

    const QByteArray bytes = FolderBytes();
    EXPECT_TRUE(bytes.contains("Device 1"));
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    const QFile key(QDir(m_dir.path()).filePath(QStringLiteral("vms.key")));
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());

    ASSERT_EQ(Reopen(), JXC_OK);
    RefPtr<IVMSDataDEV> read(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(m_server, device->GetID(), read.get()), JXC_OK);
    EXPECT_EQ(read->GetPwd(), secret);
}

TEST_F(StoreFileTest, MissingKeyIsRefusedRatherThanLosingSecrets)
{
    AddDevice(1);
    CloseServer();
    ASSERT_TRUE(QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("vms.key"))));
    EXPECT_EQ(Reopen(), JXC_ERR_STORE_KEY);
}

TEST_F(StoreFileTest, DamagedOrForeignFileIsRefusedAndLeftUntouched)
{
    AddDevice(1);
    CloseServer();
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("vms.db"));
    QFile ours(path);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    QByteArray damaged = ours.readAll();
    ours.close();
    ASSERT_GT(damaged.size(), 200);
    // Our own header, then pages overwritten.
    for (int i = 100; i < damaged.size(); ++i)
        damaged[i] = char(0x5a);
    const auto writeFile = [&path](const QByteArray& bytes) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto foreignSqlite = [&path] {
        QFile::remove(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO notes VALUES ('keep me')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        int code;
    };
    const std::vector<Case> cases = {
        {"text file", [&] { writeFile(QByteArray("not a database at all\n").repeated(50)); },
         JXC_ERR_STORE_CORRUPT},
        {"damaged after the header", [&] { writeFile(damaged); }, JXC_ERR_STORE_CORRUPT},
        {"another program's database", foreignSqlite, JXC_ERR_STORE_FOREIGN},
    };
    for (const Case& c : cases) {
        c.make();
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray original = before.readAll();
        before.close();

        EXPECT_EQ(Reopen(), c.code) << c.what;
        EXPECT_EQ(m_server, nullptr) << c.what;

        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(after.readAll(), original) << c.what;
    }
}

TEST_F(StoreFileTest, SecondClientOfTheSameFolderIsRefused)
{
    JXCHandle second = nullptr;
    EXPECT_EQ(JXCCreateServer(&second, m_dir.path()), JXC_ERR_STORE_LOCKED);
    EXPECT_EQ(second, nullptr);
    // Free again once the first client has gone.
    CloseServer();
    ASSERT_EQ(JXCCreateServer(&second, m_dir.path()), JXC_OK);
    EXPECT_EQ(JXCDeleteServer(second), JXC_OK);
}

TEST_F(StoreFileTest, DefaultFolderIsTheDataFolderOfTheEnvironment)
{
    CloseServer();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server), JXC_OK);
    EXPECT_EQ(QDir(JXCGetDataFolder(server)), QDir(m_dir.path()));
    EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("vms.db"))));
    JXCDeleteServer(server);
}
