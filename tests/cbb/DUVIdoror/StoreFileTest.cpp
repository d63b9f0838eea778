// The database file: survives restarts, keeps secrets sealed, refuses what is not ours.
#include "ServerFixture.h"

#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>

#include <map>
#include <sys/stat.h>

using StoreFileTest = ServerFixture;

// Reads a device before and after a restart and compares the two copies field by field through
// Equals, then checks that the channel still points at its device.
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
    // The delete counted 2, the device and its channel with it. No device is left in the store
    // now, so the next id cannot be worked out from the remaining records and has to come from
    // something kept apart from them.
    ASSERT_EQ(Reopen(), JXC_OK);
    EXPECT_GT(AddDevice(2), device);
}

TEST_F(StoreFileTest, ALargeSiteComesBackWithItsIndexes)
{
    // enough channels to be read back in several parts
    constexpr int kDevices = 300;
    // 300 devices with 16 channels each make 4800 channel records.
    constexpr int kChannels = 16;
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (int n = 0; n < kDevices; ++n) {
        RefPtr<IVMSDataDEV> device = MakeDevice(n);
        device->SetEnabled(false); // nothing to probe at these addresses
        devices->Add(device.get());
    }
    // The whole list is stored in one call, which writes the new ids into the list's own records.
    // The channel loop below relies on that when it asks devices->At(n) for its id, so the devices
    // have to be stored first.
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, devices.get()), JXC_OK);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int n = 0; n < kDevices; ++n) {
        // The RefPtr that MakeChannel returns ends with the statement, so the list has to keep the
        // record alive by itself.
        for (int index = 0; index < kChannels; ++index)
            channels->Add(MakeChannel(devices->At(n)->GetID(), index).get());
    }
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CHANNEL, channels.get()), JXC_OK);
    // Kept for the last check: a channel added after the restart, at index 16, the first one free
    // after 0 to 15, must get a higher id.
    const uint32_t lastChannel = channels->At(channels->GetCount() - 1)->GetID();

    ASSERT_EQ(Reopen(), JXC_OK);
    RefPtr<IVMSList> allDevices(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, allDevices.get()), kDevices);
    RefPtr<IVMSList> allChannels(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_CHN, allChannels.get()), kDevices * kChannels);
    // Samples the first, middle and last device (0, 150 and 299), so that a part dropped at either
    // end of the read-back would show.
    for (int n : {0, kDevices / 2, kDevices - 1}) {
        const uint32_t device = devices->At(n)->GetID();
        RefPtr<IVMSData> stored(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->Equals(devices->At(n)));
        // relations: the device's channels
        RefPtr<IVMSList> own(IVMSList::CreateObject());
        EXPECT_EQ(JXCGetVideoChnList(m_server, device, own.get()), kChannels);
        // unique keys: the same device again is refused
        RefPtr<IVMSDataDEV> again = MakeDevice(n);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, again.get()), JXC_ERR_DEV_EXIST);
    }
    // ids go on after the newest
    EXPECT_GT(AddChannel(devices->At(0)->GetID(), kChannels), lastChannel);
}

TEST_F(StoreFileTest, DevicePasswordIsSealedAtRestAndClearWhenRead)
{
    RefPtr<IVMSDataDEV> device = MakeDevice(1);
    const QString secret = QStringLiteral("S3cret-Device-Pa55");
    device->SetPwd(secret);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    // Closing folds the log into the database file, so the search below runs over the finished
    // files.
    CloseServer();

    const QByteArray bytes = FolderBytes();
    // The device name is stored in clear and must be found. This proves that the search reaches
    // the record; without it, the missing password would also be reported for an empty folder.
    EXPECT_TRUE(bytes.contains("Device 1"));
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    const QFile key(QDir(m_dir.path()).filePath(QStringLiteral("vms.key")));
    // Only the group and other bits are compared; what the owner may do is left open.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());

    ASSERT_EQ(Reopen(), JXC_OK);
    RefPtr<IVMSDataDEV> read(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(m_server, device->GetID(), read.get()), JXC_OK);
    // The caller gets the clear password back, even though the key had to be loaded from the
    // folder again after the restart.
    EXPECT_EQ(read->GetPwd(), secret);
}

// The store already holds a password sealed with the removed key. Opening with a newly made key
// would leave that password unreadable, so the server has to report the missing key instead.
TEST_F(StoreFileTest, MissingKeyIsRefusedRatherThanLosingSecrets)
{
    AddDevice(1);
    CloseServer();
    ASSERT_TRUE(QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("vms.key"))));
    EXPECT_EQ(Reopen(), JXC_ERR_STORE_KEY);
}

// Puts three kinds of unusable vms.db in place of the real one and expects a distinct code for
// each group: corrupt for what cannot be read as a database, foreign for a sound database that
// belongs to something else. The vms.key of the first store stays in the folder throughout, so a
// missing key cannot be the cause of a refusal.
TEST_F(StoreFileTest, DamagedOrForeignFileIsRefusedAndLeftUntouched)
{
    AddDevice(1);
    CloseServer();
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("vms.db"));
    QFile ours(path);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    QByteArray damaged = ours.readAll();
    ours.close();
    // An SQLite header takes the first 100 bytes, which the loop below keeps; a longer file is
    // needed for the overwriting to reach real content.
    ASSERT_GT(damaged.size(), 200);
    // Our own header, then pages overwritten.
    for (int i = 100; i < damaged.size(); ++i)
        damaged[i] = char(0x5a);
    // Returns nothing because ASSERT needs a void function. A fatal failure ends only the lambda,
    // and the case loop then goes on to its own checks.
    const auto writeFile = [&path](const QByteArray& bytes) {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto foreignSqlite = [&path] {
        QFile::remove(path);
        {
            // The inner block makes db and query go out of scope before removeDatabase, since Qt
            // wants no object still using a connection when it is removed.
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
        // Run later, from the loop, one case at a time: every case writes to the same path, so
        // preparing them all up front would leave only the last.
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
        // Taken after the case has written its file and before the server sees it, as the
        // reference for the comparison at the end.
        const QByteArray original = before.readAll();
        before.close();

        EXPECT_EQ(Reopen(), c.code) << c.what;
        // A refused open must not leave a handle behind. The next Reopen and TearDown would
        // otherwise close a server that was never opened.
        EXPECT_EQ(m_server, nullptr) << c.what;

        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(after.readAll(), original) << c.what;
    }
}

// The server from SetUp holds the folder, so a second one is turned away even within the same
// process.
TEST_F(StoreFileTest, SecondClientOfTheSameFolderIsRefused)
{
    JXCHandle second = nullptr;
    EXPECT_EQ(JXCCreateServer(&second, m_dir.path()), JXC_ERR_STORE_LOCKED);
    EXPECT_EQ(second, nullptr);
    // Free again once the first client has gone.
    CloseServer();
    ASSERT_EQ(JXCCreateServer(&second, m_dir.path()), JXC_OK);
    // This handle is not m_server, so TearDown would not close it.
    EXPECT_EQ(JXCDeleteServer(second), JXC_OK);
}

TEST_F(StoreFileTest, DefaultFolderIsTheDataFolderOfTheEnvironment)
{
    // The default folder is expected to be the fixture's own, which can be opened again only after
    // its server has let go of it.
    CloseServer();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server), JXC_OK);
    // Compared as QDir, so that a different spelling of the same folder, such as a trailing slash,
    // does not count as a difference.
    EXPECT_EQ(QDir(JXCGetDataFolder(server)), QDir(m_dir.path()));
    EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("vms.db"))));
    JXCDeleteServer(server);
}

namespace {
// SQLite keeps its write-ahead log in the -wal file and the index to that log in -shm. Both belong
// to the state of a database in use, so a copy without them could lack committed data.
const QStringList kStoreFiles = {QStringLiteral("vms.db"), QStringLiteral("vms.db-wal"),
                                 QStringLiteral("vms.db-shm"), QStringLiteral("vms.key")};

// The files of a store as a process killed now would leave them (the lock file goes with its process).
void Snapshot(const QString& from, const QString& to)
{
    for (const QString& name : kStoreFiles) {
        const QString source = QDir(from).filePath(name);
        // The log files need not exist at the time, so a missing one is skipped. QFile::copy does
        // not overwrite, so the target folder must not hold any of these names yet.
        if (QFile::exists(source)) {
            ASSERT_TRUE(QFile::copy(source, QDir(to).filePath(name))) << name.toStdString();
        }
    }
}

// Maps each entry of a folder to its bytes, so that comparing two maps shows added, removed and
// changed files alike. Hidden entries are included for the same reason.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(QDir(folder).filePath(name));
        // A folder cannot be opened as a file and gets a marker instead of content; so does a file
        // that cannot be read.
        contents[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>");
    }
    return contents;
}

// Reads the application id that SQLite stores big-endian in bytes 68 to 71 of the header, hence
// the minimum of 72 bytes. A file that is unreadable or too short gives 0, the same as a database
// that has no id set, so callers that expect 0 should check by other means that the file is there.
uint32_t HeaderApplicationId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(100);
    return header.size() < 72 ? 0 : qFromBigEndian<quint32>(header.constData() + 68);
}
} // namespace

TEST_F(StoreFileTest, AStoreLeftByAKilledClientOpensWithEverythingCommitted)
{
    // A new store, written to and never closed: its identity is still only in the log.
    const uint32_t device = AddDevice(1);
    const uint32_t channel = AddChannel(device, 0);
    TempDataDir killed;
    ASSERT_NO_FATAL_FAILURE(Snapshot(m_dir.path(), killed.path()));
    // This and the next line make sure that the copy really shows the state after a kill:
    // committed data in the log, and a header that does not carry the id yet. Opening must
    // therefore take the log into account before it judges whose file this is.
    ASSERT_GT(QFileInfo(QDir(killed.path()).filePath(QStringLiteral("vms.db-wal"))).size(), 0);
    ASSERT_EQ(HeaderApplicationId(QDir(killed.path()).filePath(QStringLiteral("vms.db"))), 0u);

    // The fixture's server stays open meanwhile; its lock covers another folder.
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, killed.path()), JXC_OK);
    RefPtr<IVMSData> read(JXCGetVMSObject(server, VMS_OBJ_DEV, device));
    EXPECT_TRUE(read);
    RefPtr<IVMSData> readChannel(JXCGetVMSObject(server, VMS_OBJ_CHN, channel));
    EXPECT_TRUE(readChannel);
    // Has to come before the header is read again, since it is the closing that moves the log into
    // the file.
    EXPECT_EQ(JXCDeleteServer(server), JXC_OK);
    // Closed in order, the log is folded into the file and the identity is where it belongs.
    EXPECT_EQ(HeaderApplicationId(QDir(killed.path()).filePath(QStringLiteral("vms.db"))), 0x564D5331u);
    EXPECT_FALSE(QFile::exists(QDir(killed.path()).filePath(QStringLiteral("vms.db-wal"))));
}

TEST_F(StoreFileTest, ARefusedStoreWithALogStaysByteForByte)
{
    // Ours, closed once (identity in the file), then written again without closing: pages in the log.
    AddDevice(1);
    // The restart closes the first server, which brings the id into the header; device 2 then goes
    // into a fresh log.
    ASSERT_EQ(Reopen(), JXC_OK);
    AddDevice(2);
    TempDataDir damaged;
    ASSERT_NO_FATAL_FAILURE(Snapshot(m_dir.path(), damaged.path()));
    const QString path = QDir(damaged.path()).filePath(QStringLiteral("vms.db"));
    ASSERT_EQ(HeaderApplicationId(path), 0x564D5331u);
    {
        // Every page after the first overwritten; the log still holds the newest of some.
        QFile file(path);
        // Opened for reading and writing, so the content is replaced in place and the file is not
        // truncated first.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 4096);
        // The first 4096 bytes stay, and with them the id at offset 68, so the file still counts
        // as ours and must be reported as corrupt, not foreign. The filler is as long as what it
        // replaces, which keeps the file size.
        bytes.replace(4096, bytes.size() - 4096, QByteArray(bytes.size() - 4096, char(0x5a)));
        // Reading everything left the position at the end, and writing from there would append.
        file.seek(0);
        file.write(bytes);
    }
    {
        // A shared-memory file as another program's connection would have left it.
        QFile shm(path + QStringLiteral("-shm"));
        // WriteOnly truncates, so nothing of the copied shared-memory file remains.
        ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
        shm.write(QByteArray(32768, char(0x11)));
    }

    // An ordinary SQLite database of another program in log mode, as it is while that program runs.
    TempDataDir foreignRun;
    TempDataDir foreign;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-wal"));
        db.setDatabaseName(QDir(foreignRun.path()).filePath(QStringLiteral("vms.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO notes VALUES ('keep me')")));
        // Copied while the connection is open, because SQLite folds in the log and deletes it when
        // the last connection closes.
        ASSERT_NO_FATAL_FAILURE(Snapshot(foreignRun.path(), foreign.path()));
        // Ends the statement first, so that the connection can close fully.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign-wal"));
    // Without a log the foreign case would only repeat the plain one in the test above.
    ASSERT_GT(QFileInfo(QDir(foreign.path()).filePath(QStringLiteral("vms.db-wal"))).size(), 0);

    const struct
    {
        const char* what;
        QString folder;
        int code;
    } cases[] = {
        {"ours, damaged", damaged.path(), JXC_ERR_STORE_CORRUPT},
        {"another program's", foreign.path(), JXC_ERR_STORE_FOREIGN},
    };
    for (const auto& testCase : cases) {
        // Covers the log, shared-memory and key files as well as vms.db. SQLite may change the
        // first two merely by opening a database, so the server has to reach its verdict without
        // leaving such traces.
        const std::map<QString, QByteArray> before = Contents(testCase.folder);
        JXCHandle server = nullptr;
        EXPECT_EQ(JXCCreateServer(&server, testCase.folder), testCase.code) << testCase.what;
        EXPECT_EQ(server, nullptr);
        std::map<QString, QByteArray> after = Contents(testCase.folder);
        // The lock file is the only trace; it is gone once the refusal returned.
        EXPECT_EQ(after.count(QStringLiteral("vms.db.lock")), 0u) << testCase.what;
        EXPECT_TRUE(after == before) << testCase.what;
    }
}

// Checks the permissions twice: on a store that has just been created, and on one whose folder and
// files were opened up to others before the server started.
TEST_F(StoreFileTest, TheStoreIsForItsOwnerOnlyAlsoWhenItsFilesExistedBefore)
{
    // With mask 022 new files would normally be readable by everyone, so any tighter mode must
    // come from the server and not from the environment of the test run. The old mask is put back
    // at the end.
    const mode_t previousMask = ::umask(022);
    AddDevice(1);
    const QDir dir(m_dir.path());
    // The execute bits count too, as on a folder they allow others to enter it. The name "."
    // stands for the data folder itself.
    const auto othersMayRead = [&dir](const QString& name) {
        return (QFile::permissions(dir.filePath(name)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                          QFileDevice::ExeGroup | QFileDevice::ExeOther)) !=
               QFileDevice::Permissions();
    };
    // A new store: folder and files, the log and the lock among them.
    for (const QString& name : {QStringLiteral("."), QStringLiteral("vms.db"), QStringLiteral("vms.db-wal"),
                                QStringLiteral("vms.db.lock"), QStringLiteral("vms.key")}) {
        // Needed before the permission check: a missing file reports no permissions at all and
        // would pass as private.
        ASSERT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_FALSE(othersMayRead(name)) << name.toStdString();
    }

    // Made readable by an older version: tightened when opened.
    CloseServer();
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    for (const QString& name : {QStringLiteral("vms.db"), QStringLiteral("vms.key")})
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(name)).constData(), 0644), 0);
    // Confirms that the looser modes took effect, so that the checks after the restart show what
    // opening the store did.
    ASSERT_TRUE(othersMayRead(QStringLiteral("vms.db")));
    // vms.db, vms.key and the folder are tightened here, while the log and the lock file are
    // created anew and have to be private from the start.
    ASSERT_EQ(Reopen(), JXC_OK);
    for (const QString& name : {QStringLiteral("."), QStringLiteral("vms.db"), QStringLiteral("vms.db-wal"),
                                QStringLiteral("vms.key"), QStringLiteral("vms.db.lock")})
        EXPECT_FALSE(othersMayRead(name)) << name.toStdString();
    ::umask(previousMask);
}
