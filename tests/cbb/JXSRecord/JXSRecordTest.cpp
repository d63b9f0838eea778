// The record-server library against a simulated record server (devsim --type record-server).
#include "JXSRecord/JXSRecord.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
constexpr int kDaySeconds = 86400;

// Builds one channel with the same daily recording period on all seven days. The defaults cover
// the whole day, 0 to 86400 seconds.
RefPtr<IVMSDataCHNRec> Setting(const QString& cuid, int stream, int beginSec = 0, int endSec = kDaySeconds)
{
    RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
    setting->SetCUID(cuid);
    // The name ends with the last two characters of the id: SIMA0001 becomes "Front 01".
    setting->SetName(QStringLiteral("Front ") + cuid.right(2));
    setting->SetURL(0, QStringLiteral("tovi://127.0.0.1:8000/mode=real&idc=1&ids=1"));
    setting->SetUsername(QStringLiteral("admin"));
    // A recognisable word, which a test later looks for in the server's state to prove it was
    // never passed on.
    setting->SetPassword(QStringLiteral("secret"));
    setting->SetRecSTM(IVMSDataCHNRec::REC_SCHEDULE, stream);
    // The schedule takes a start and a length, not an end: 08:00 to 12:00 goes in as 28800 and
    // 14400.
    for (int day = 0; day < 7; ++day)
        setting->GetSchedule(IVMSDataCHNRec::REC_EVENT)->Add(day, static_cast<uint32_t>(beginSec), endSec - beginSec);
    return setting;
}

CJXTime JXTime(const QDateTime& value)
{
    return CJXTime::FromQDateTime(value);
}
} // namespace

// All tests share one simulated server, so channels and disk states outlive a test. Each test that
// depends on channels therefore sends its own list first, and SetUp clears the disk failures.
class JXSRecordTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_sim = new DevsimLauncher({QStringLiteral("--type"), QStringLiteral("record-server"),
                                    QStringLiteral("--record-days"), QStringLiteral("3")});
        ASSERT_TRUE(s_sim->Start()) << s_sim->Error().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        // Cleared so that the static pointer doesn't dangle after the suite.
        s_sim = nullptr;
    }

    void SetUp() override
    {
        QUrl url;
        url.setScheme(QStringLiteral("vmsr"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(s_sim->httpPort());
        url.setUserName(s_sim->user());
        url.setPassword(s_sim->password());
        m_url = url.toString().toUtf8();
        // Takes back a failure that an earlier test may have set on disk 1 or 2.
        for (int disk = 1; disk <= 2; ++disk)
            s_sim->RecorderControl(QStringLiteral("disk?disk=%1&fail=0").arg(disk));
    }

    // Sends the complete channel list and returns the library's result. The list replaces the
    // server's previous one, so a channel left out is gone afterwards.
    int Sync(std::initializer_list<RefPtr<IVMSDataCHNRec>> settings)
    {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        for (const auto& setting : settings)
            list->Add(setting.get());
        return JXSRSyncChannels(m_url.constData(), list.get(), kJXSRTimeoutMs);
    }

    // Finds the files of one stream between two times; without a cuid the search covers all
    // channels.
    RefPtr<IVMSList> Search(const QDateTime& from, const QDateTime& to, int stream, const char* cuid = nullptr)
    {
        IJXFSSearchParam param(1);
        param.SetTimeS(JXTime(from));
        param.SetTimeE(JXTime(to));
        param.SetStreamType(stream);
        if (cuid)
            param.AddCUID(cuid);
        IVMSList* list = nullptr;
        // A non-fatal check, since gtest's ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_EQ(JXSRGetFileInfo(m_url.constData(), &param, &list, kJXSRTimeoutMs), 0);
        return RefPtr<IVMSList>(list);
    }

    static DevsimLauncher* s_sim;
    QByteArray m_url;
};

DevsimLauncher* JXSRecordTest::s_sim = nullptr;

TEST_F(JXSRecordTest, GivenChannelsAreListedWithTheirStreamsAndCuids)
{
    ASSERT_EQ(Sync({Setting(QStringLiteral("SIMA0001"), 0), Setting(QStringLiteral("SIMB0002"), 1)}), 0);
    IVMSList* raw = nullptr;
    ASSERT_EQ(JXSRGetChanInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    const RefPtr<IVMSList> channels(raw);
    ASSERT_EQ(channels->GetCount(), 2);
    const auto* first = dynamic_cast<const IJXRChanInfo*>(channels->At(0));
    const auto* second = dynamic_cast<const IJXRChanInfo*>(channels->At(1));
    // dynamic_cast gives null for an item of another type, so both are checked before their first
    // use.
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->GetCUID(), "SIMA0001");
    EXPECT_STREQ(first->GetName(), "Front 01");
    // Both streams are listed although each channel records only one of them.
    ASSERT_EQ(first->GetStreamNum(), 2);
    // recording all day on its main stream, so the main stream records and the sub stream rests
    EXPECT_EQ(first->GetStreamInfo(0)->GetData().recordType, 1);
    EXPECT_EQ(first->GetStreamInfo(0)->GetData().width, 1280);
    EXPECT_EQ(first->GetStreamInfo(1)->GetData().recordType, 0);
    EXPECT_EQ(second->GetStreamInfo(1)->GetData().recordType, 1);
    // Stream ids count from 1 while the index counts from 0, so index 1 carries id 2.
    EXPECT_EQ(second->GetStreamInfo(1)->GetID(), 2u);

    // The same out pointer serves the next call; channels keeps holding the first list.
    raw = nullptr;
    ASSERT_EQ(JXSRGetCUIDInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    const RefPtr<IVMSList> cuids(raw);
    ASSERT_EQ(cuids->GetCount(), 2);
    // The ids come back in the order in which the channels were given.
    EXPECT_STREQ(dynamic_cast<const IVMSText*>(cuids->At(1))->GetText(), "SIMB0002");

    // the server is told the channel's address without credentials, and never hands the password back
    const QString state = s_sim->RecorderControl(QStringLiteral("recorder"));
    EXPECT_TRUE(state.contains(QStringLiteral("SIMA0001 1 Front 01 tovi://127.0.0.1:8000/mode=real&idc=1&ids=1")))
        << state.toStdString();
    EXPECT_FALSE(state.contains(QStringLiteral("secret")));
}

TEST_F(JXSRecordTest, ABadChannelListIsRefusedWhole)
{
    // Puts a known list in place, which must still be there after the refusal.
    ASSERT_EQ(Sync({Setting(QStringLiteral("SIMA0001"), 0)}), 0);
    // a stream other than main or sub is refused, and with it the whole list
    EXPECT_EQ(Sync({Setting(QStringLiteral("SIMC0003"), 0), Setting(QStringLiteral("SIMD0004"), 2)}), ZOZ_ERR_DEVICE);
    IVMSList* raw = nullptr;
    ASSERT_EQ(JXSRGetCUIDInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    const RefPtr<IVMSList> cuids(raw);
    // One entry means that SIMC0003 wasn't taken over either, although its own setting was valid.
    ASSERT_EQ(cuids->GetCount(), 1);
    EXPECT_STREQ(dynamic_cast<const IVMSText*>(cuids->At(0))->GetText(), "SIMA0001");
}

TEST_F(JXSRecordTest, FilesOfADayFollowTheScheduleStreamAndCuid)
{
    // channel A records 08:00-12:00 on its main stream, channel B all day on its sub stream
    ASSERT_EQ(Sync({Setting(QStringLiteral("SIMA0001"), 0, 8 * 3600, 12 * 3600),
                    Setting(QStringLiteral("SIMB0002"), 1)}),
              0);
    // Yesterday is a complete day within the three recorded ones, whereas today's recordings would
    // stop at the current time.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QDateTime from(yesterday, QTime(0, 0));
    const QDateTime to(yesterday, QTime(23, 59, 59));
    const RefPtr<IVMSList> main = Search(from, to, 0);
    ASSERT_TRUE(main);
    // Without this an empty result would skip the loop and pass every check in it.
    ASSERT_GT(main->GetCount(), 0);
    for (int i = 0; i < main->GetCount(); ++i) {
        const auto* file = dynamic_cast<const IJXRFileInfoAV*>(main->At(i));
        ASSERT_TRUE(file);
        EXPECT_STREQ(file->GetInfo().cuid, "SIMA0001");
        const QDateTime begin = CJXTime(file->GetInfo().begin).ToQDateTime();
        const QDateTime end = CJXTime(file->GetInfo().end).ToQDateTime();
        EXPECT_GE(begin.time(), QTime(8, 0));
        // A file may end exactly at 12:00 but must not begin there, because the period excludes
        // its end.
        EXPECT_LT(begin.time(), QTime(12, 0));
        EXPECT_LE(end, QDateTime(yesterday, QTime(12, 0)));
        EXPECT_EQ(file->GetInfo().recordType, 1);
        EXPECT_GT(file->GetInfo().size, 0u);
        // Results are numbered from 1 in list order, so the item at index 0 has id 1.
        EXPECT_EQ(file->GetID(), static_cast<uint32_t>(i + 1));
        // The files are addressed on the record server itself, under its vmsr scheme, not on the
        // camera that was recorded.
        EXPECT_TRUE(QByteArray(file->GetURI()).startsWith("vmsr://127.0.0.1:"));
        EXPECT_TRUE(QByteArray(file->GetURI()).contains("/mode=file&type=rec&filename="));
    }
    const RefPtr<IVMSList> sub = Search(from, to, 1, "SIMB0002");
    ASSERT_TRUE(sub);
    // Channel B has 24 scheduled hours against 4 for channel A, hence more files.
    EXPECT_GT(sub->GetCount(), main->GetCount());
    // A stream that the channel doesn't record and an unknown id both give an empty list, not an
    // error; Search itself checks that the call returned 0.
    EXPECT_EQ(Search(from, to, 1, "SIMA0001")->GetCount(), 0);
    EXPECT_EQ(Search(from, to, 0, "NOSUCH")->GetCount(), 0);
}

TEST_F(JXSRecordTest, DisksReportSpaceStateAndFailures)
{
    // Two channels are needed because they record to different disks: when disk 1 fails below,
    // SIMA0001 loses its files and SIMB0002 keeps them.
    ASSERT_EQ(Sync({Setting(QStringLiteral("SIMA0001"), 0), Setting(QStringLiteral("SIMB0002"), 0)}), 0);
    IVMSList* raw = nullptr;
    ASSERT_EQ(JXSRGetDiskInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    RefPtr<IVMSList> disks(raw);
    ASSERT_EQ(disks->GetCount(), 2);
    // Refers into an item of the disks list, so it must not be used once disks is assigned anew
    // further down.
    const CJXFSDiskInfo& first = dynamic_cast<const IJXRDiskInfo*>(disks->At(0))->GetInfo();
    EXPECT_EQ(disks->At(0)->GetID(), 1u);
    // The mask leaves other state bits out of the comparison: 0x17 is 0x10 + 0x04 + 0x02 + 0x01.
    EXPECT_EQ(first.GetState() & 0x17u, 0x17u); // mounted, formatted, ready, writing
    EXPECT_GT(first.GetSpaceUsed(), 0u);
    EXPECT_EQ(first.GetSpaceTotal(), 2u * 1024 * 1024);

    // The simulator prints the state in decimal; 129 is 0x81, the value the library has to report
    // below.
    EXPECT_TRUE(s_sim->RecorderControl(QStringLiteral("disk?disk=1&fail=1")).startsWith(QStringLiteral("disk=1 state=129")));
    raw = nullptr;
    ASSERT_EQ(JXSRGetDiskInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    disks = RefPtr<IVMSList>(raw);
    EXPECT_EQ(dynamic_cast<const IJXRDiskInfo*>(disks->At(0))->GetInfo().GetState(), 0x81u);
    EXPECT_EQ(dynamic_cast<const IJXRDiskInfo*>(disks->At(0))->GetInfo().GetSpaceTotal(), 0u);
    // a failed disk cannot be formatted and lists no blocks; its channel's files are unreachable
    RefPtr<IJXRDiskFormat> format(IJXRDiskFormat::CreateObject());
    format->SetID(1);
    EXPECT_EQ(JXSRFormatDisk(m_url.constData(), format.get(), nullptr, kJXSRTimeoutMs), ZOZ_ERR_DEVICE);
    RefPtr<IVMSList> blocks(IVMSList::CreateObject());
    // For a failed disk this call still succeeds and just adds nothing to the caller's list.
    ASSERT_EQ(JXSRGetBlockInfo(m_url.constData(), 1, 0, blocks.get(), kJXSRTimeoutMs), 0);
    EXPECT_EQ(blocks->GetCount(), 0);
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(Search(now.addDays(-1), now, 0, "SIMA0001")->GetCount(), 0);
    // The healthy disk goes on serving its channel over the same period.
    EXPECT_GT(Search(now.addDays(-1), now, 0, "SIMB0002")->GetCount(), 0);
}

TEST_F(JXSRecordTest, BlocksDescribeTheRecordedDaysAndFormattingEmptiesTheDisk)
{
    ASSERT_EQ(Sync({Setting(QStringLiteral("SIMA0001"), 0)}), 0);
    RefPtr<IVMSList> blocks(IVMSList::CreateObject());
    ASSERT_EQ(JXSRGetBlockInfo(m_url.constData(), 1, 0, blocks.get(), kJXSRTimeoutMs), 0);
    ASSERT_GE(blocks->GetCount(), 3); // today, at least one earlier day, two free blocks
    // Used blocks come first and free ones last, which is why the first and the last item are
    // examined.
    const CJXFSBlockInfo& full = dynamic_cast<const IJXRBlockInfo*>(blocks->At(0))->GetInfo();
    EXPECT_EQ(full.GetCUID(), QStringLiteral("SIMA0001"));
    EXPECT_EQ(full.GetState(), 0x10u);
    EXPECT_EQ(full.GetClusterUsed(), 256);
    EXPECT_GT(full.GetFileNum(), 0);
    const CJXFSBlockInfo& free = dynamic_cast<const IJXRBlockInfo*>(blocks->At(blocks->GetCount() - 1))->GetInfo();
    EXPECT_EQ(free.GetState(), 0u);
    EXPECT_EQ(free.GetClusterUsed(), 0);

    // Makes the disk blank, so it reports no space until it is formatted again.
    s_sim->RecorderControl(QStringLiteral("disk?disk=1&blank=1"));
    IVMSList* raw = nullptr;
    ASSERT_EQ(JXSRGetDiskInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    RefPtr<IVMSList> disks(raw);
    EXPECT_EQ(dynamic_cast<const IJXRDiskInfo*>(disks->At(0))->GetInfo().GetSpaceTotal(), 0u);
    RefPtr<IJXRDiskFormat> format(IJXRDiskFormat::CreateObject());
    format->SetID(1);
    // The reply is handed out with a reference that belongs to the caller; since no RefPtr holds
    // it, it is released by hand below.
    IJXRef* reply = nullptr;
    ASSERT_EQ(JXSRFormatDisk(m_url.constData(), format.get(), &reply, kJXSRTimeoutMs), 0);
    ASSERT_NE(reply, nullptr);
    reply->Release();
    raw = nullptr;
    ASSERT_EQ(JXSRGetDiskInfo(m_url.constData(), 0, &raw, kJXSRTimeoutMs), 0);
    // Drops the list read before the format, so the figures below come from the new answer.
    disks = RefPtr<IVMSList>(raw);
    const CJXFSDiskInfo& formatted = dynamic_cast<const IJXRDiskInfo*>(disks->At(0))->GetInfo();
    EXPECT_EQ(formatted.GetSpaceTotal(), 2u * 1024 * 1024);
    // The channel is still scheduled all day, so a little space may already be in use again.
    EXPECT_LT(formatted.GetSpaceUsed(), 100u);
    // recordings made before the format are gone
    const QDateTime now = QDateTime::currentDateTime();
    // The period stops two minutes before now, which keeps anything recorded since the format out
    // of the count.
    EXPECT_EQ(Search(now.addDays(-2), now.addSecs(-120), 0)->GetCount(), 0);
}

TEST_F(JXSRecordTest, AnAddressThatIsNotARecordServersIsRefusedWithoutTraffic)
{
    IVMSList* raw = nullptr;
    // The scheme alone rules this address out: the error is the one for a bad argument, not for a
    // failed connection.
    EXPECT_EQ(JXSRGetDiskInfo("tovi://127.0.0.1:1/", 0, &raw, kJXSRTimeoutMs), ZOZ_ERR_ARGUMENT);
    // The out pointer stays null on failure, so there is nothing to release.
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(JXSRGetChanInfo(nullptr, 0, &raw, kJXSRTimeoutMs), ZOZ_ERR_ARGUMENT);
    QByteArray wrong = m_url;
    // Works on the text of the address, so it relies on the password standing there unescaped.
    wrong.replace(s_sim->password().toUtf8(), "wrong");
    // The address itself is valid this time, so the failure is reported as a wrong password and
    // not as a bad argument.
    EXPECT_EQ(JXSRGetDiskInfo(wrong.constData(), 0, &raw, kJXSRTimeoutMs), ZOZ_ERR_PASSWORD);
}
