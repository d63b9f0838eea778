// Recording search of an ONVIF recorder: the simulator answers as one (--onvif), the worker searches it
// through the device control and its files play on the device's record path.
#include "CellFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXHTTPSocket.h"
#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/JXPlayerRecord.h"
#include "VAZavu/VAZavuError.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <memory>

// Stores the simulated recorder as an ONVIF device with two channels, then searches it through
// SearchManager and reads the files left in window 0 of a CDisplayManager. One simulator process
// serves the whole suite, while the device record and the searched day are made anew for each
// test. SetUp stores the device before its channels, which carry its ID, and SearchYesterday picks
// channel 2 back out of the default group. The tests hold the result against the recorder's own
// listing, post a raw SOAP request, and point the stored device at places that cannot be searched.
class OnvifSearchTest : public CellFixture
{
protected:
    static void SetUpTestSuite()
    {
        CellFixture::SetUpTestSuite();
        // The two extra tokens hold a parent path and an added pathname parameter, either of which
        // would change a file address it was copied into; the first test expects neither in its
        // results. The password contains @ and :, which separate the parts of a URL and so need
        // escaping there.
        s_onvif = new DevsimLauncher(
            {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
             QStringLiteral("2"), QStringLiteral("--onvif"), QStringLiteral("--onvif-token"),
             QStringLiteral("../../etc/x"), QStringLiteral("--onvif-token"),
             QStringLiteral("a&pathname=/tmp/y"), QStringLiteral("--password"), QStringLiteral("On@vif:1"),
             // the recorder's clock is ten minutes behind: the search signs with the recorder's time
             QStringLiteral("--clock-offset"), QStringLiteral("-600")});
        // A failed start only warns here; the assertion in SetUp then fails each test before its
        // body runs.
        if (!s_onvif->Start())
            qWarning("onvif devsim did not start: %s", qPrintable(s_onvif->Error()));
    }
    static void TearDownTestSuite()
    {
        delete s_onvif;
        s_onvif = nullptr;
        CellFixture::TearDownTestSuite();
    }
    void SetUp() override
    {
        CellFixture::SetUp();
        ASSERT_TRUE(s_onvif && s_onvif->IsRunning());
        m_device = RefPtr<IVMSDataDEV>(IVMSDataDEV::CreateObject());
        m_device->SetName(QStringLiteral("Onvif NVR"));
        m_device->SetType(VMS_DEV_NVR);
        m_device->SetProtocal(QStringLiteral("onvif"));
        m_device->SetAddress(QStringLiteral("127.0.0.1"));
        m_device->SetIPPort(static_cast<uint16_t>(s_onvif->httpPort()));
        m_device->SetUser(s_onvif->user());
        m_device->SetPwd(s_onvif->password());
        m_device->SetOnline(1);
        m_device->SetChanNumber(2);
        // Comes after the address, port and log-in are set; a test that changes any of them later
        // calls it again before storing the device.
        m_device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // Channel indexes count from 1 here, while a found file reports its channel from 0: index
        // 2 comes back as 1.
        for (int i = 1; i <= 2; ++i) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            channel->SetDeviceId(m_device->GetID());
            channel->SetChnIndex(i);
            channel->SetChnName(QStringLiteral("Cam %1").arg(i));
            channel->SetStatus(VMS_CHN_ONLINE);
            list->Add(channel.get());
        }
        ASSERT_EQ(JXCBatchAddChn(m_server, list.get(), true), 0);
        // Yesterday is a finished day, so the searched range lies wholly in the past. The date is
        // taken once, so a test running over midnight still searches and lists the same day.
        m_day = QDate::currentDate().addDays(-1);
    }

    // Searches yesterday on channel 2 of the stored recorder into window 0 of the engine; the coordinator's
    // result (1 when it gave none).
    int SearchYesterday(CDisplayManager* engine)
    {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(m_server, IVMSDataGRP::kDefaultGroupId, group.get()) != 0)
            return 1;
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // The group may also hold channels of other devices, so both the device and the index must
        // match. Anything but exactly one match makes the search return 1 below.
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            if (group->GetVideoItemByIndex(i)->GetDevId() == m_device->GetID() &&
                group->GetVideoItemByIndex(i)->GetChnIndex() == 2)
                list->Add(group->GetVideoItemByIndex(i));
        }
        // Lives only for this call. The files stay readable afterwards because they are held by
        // the engine, which belongs to the caller.
        SearchManager search(engine, 4);
        search.SetReportDelay(0);
        RecordSearchManager* manager = search.GetWindowManager(0);
        // Attached before Start, so that an end signalled early is still counted.
        QSignalSpy ended(manager, &RecordSearchManager::signalSearchEnd);
        const CJXTime begin(m_day.year(), m_day.month(), m_day.day());
        const CJXTime end(m_day.year(), m_day.month(), m_day.day(), 23, 59, 59);
        manager->SetType(RecordSearchManager::kRecord);
        manager->SetTimeRange(&begin, &end);
        // The same stream that the first test names with ids=1 when it asks the recorder for its
        // listing.
        manager->SetStream(1);
        // The conditions run from left to right and stop at the first failure, so the search
        // starts only with its one channel accepted, and the wait begins only after a successful
        // start.
        if (list->GetCount() != 1 ||
            manager->SetChannels(list.get(), RecordSearchManager::kDevices, {}) != 0 ||
            manager->Start() != 0 || !WaitFor([&] { return ended.count() == 1; }))
            return 1;
        return ended.first().at(0).toInt();
    }
    static int FileCount(CDisplayManager& engine)
    {
        // A window without a list and one with an empty list both count as 0.
        CJXFileDescList* files = engine.GetWindowFiles(0);
        return files ? files->GetCount() : 0;
    }

    static DevsimLauncher* s_onvif;
    RefPtr<IVMSDataDEV> m_device;
    QDate m_day;
};

DevsimLauncher* OnvifSearchTest::s_onvif = nullptr;

TEST_F(OnvifSearchTest, FoundRecordingsMatchTheRecorderAndHostileTokensAreLeftOut)
{
    CDisplayManager engine(4);
    ASSERT_EQ(SearchYesterday(&engine), 0);
    CJXFileDescList* files = engine.GetWindowFiles(0);
    ASSERT_TRUE(files);
    const QStringList lines =
        s_onvif->Recordings(QStringLiteral("idc=2&ids=1&date=%1").arg(m_day.toString(Qt::ISODate)))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fatal on a mismatch, because the loop uses one index for both lists. A recording left out by
    // the search but listed by the recorder, or the other way round, shows up here.
    ASSERT_EQ(files->GetCount(), lines.size());
    for (int i = 0; i < files->GetCount(); ++i) {
        const CJXFileDesc* file = files->GetAt(i);
        EXPECT_EQ(file->GetChannelNum(), 1);
        EXPECT_FALSE(file->GetUri().ToQString().contains(QStringLiteral("..")));
        EXPECT_FALSE(file->GetUri().ToQString().contains(QStringLiteral("pathname")));
        // local times as the recorder recorded them, whole seconds
        const QString begins = file->GetTimeS().ToString(true);
        // Only the first 16 characters are compared, enough for a date and a time to the minute
        // such as 2024-05-01 08:00.
        EXPECT_EQ(begins.left(16), lines[i].left(16)) << i;
        // 102,400 bytes a second of recording
        EXPECT_EQ(file->GetLength() % 102400, 0u);
    }
    // the first recording plays from its address
    QWidget window;
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, &window, nullptr), 0);
    CJXFileDescList one;
    // A list of its own with a copy of the first file, so that playback cannot run on into the
    // next recording.
    one.AddCopy(*files->GetHead());
    ASSERT_EQ(JXPlayerOpenFile(player, &one), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    // A playback time that is no longer empty is the sign that playback is really under way, which
    // the return code of the start alone does not show.
    EXPECT_TRUE(WaitFor([&] {
        CJXTime time;
        return JXPlayerGetPlaybackTime(player, &time) == 0 && !time.IsEmpty();
    }));
    JXPlayerStop(player);
    JXPlayerDelete(player);
}

// Posts straight to the simulator, past the client's own signing. The password element is a fixed
// text, not a digest derived from the nonce, the creation time and the recorder's password.
TEST_F(OnvifSearchTest, ASearchWithoutAValidDigestIsRefused)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/onvif/search_service").arg(s_onvif->httpPort());
    QByteArray body =
        "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
        "xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd\" "
        "xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\"><s:Header><wsse:Security><wsse:UsernameToken>"
        "<wsse:Username>admin</wsse:Username><wsse:Password>bm90IGEgZGlnZXN0</wsse:Password>"
        "<wsse:Nonce>AAAA</wsse:Nonce><wsu:Created>2024-05-01T00:00:00Z</wsu:Created></wsse:UsernameToken>"
        "</wsse:Security></s:Header><s:Body><tse:FindRecordings/></s:Body></s:Envelope>";
    CJXHTTPSocket socket;
    socket.SetHeader("Content-Type", "application/soap+xml");
    // The body goes out as the request and holds the answer afterwards, which is why the fault is
    // looked for in the same variable.
    EXPECT_EQ(socket.Commit("POST", url, body, 5000), 400);
    EXPECT_TRUE(body.contains("NotAuthorized"));
}

TEST_F(OnvifSearchTest, ARecorderThatCannotBeSearchedIsReportedWithItsCode)
{
    quint16 closedPort = 0;
    {
        // The system picks a free port, and the listener closes it at the end of this block,
        // leaving a port number on which nothing should answer.
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
        closedPort = listener.serverPort();
    }
    struct Case
    {
        const char* what;
        int port;
        QString password;
        int expected;
    };
    const Case cases[] = {
        // the device control cannot open the recorder
        {"refused log-in", s_onvif->httpPort(), QStringLiteral("not its password"), -1},
        {"nothing listens", closedPort, s_onvif->password(), -1},
        // opened, but a device that is no ONVIF recorder refuses the search: the search's own code
        {"no recorder", s_devsim->httpPort(), s_devsim->password(), VAZAVU_ERR_DEVICE},
    };
    for (const Case& c : cases) {
        m_device->SetIPPort(static_cast<uint16_t>(c.port));
        // Only the plain simulator's port takes that simulator's user. The refused log-in
        // therefore differs from a good one in its password alone.
        m_device->SetUser(c.port == s_devsim->httpPort() ? s_devsim->user() : s_onvif->user());
        m_device->SetPwd(c.password);
        m_device->UpdateDeviceURL();
        // The search is handed channel items, not m_device, so the changed record has to be stored
        // first.
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
        // A new engine for each case, so that the file count cannot include results of an earlier
        // one.
        CDisplayManager engine(4);
        EXPECT_EQ(SearchYesterday(&engine), c.expected) << c.what;
        EXPECT_EQ(FileCount(engine), 0) << c.what;
    }
    // the same worker path finds the recordings once the device is right again
    m_device->SetIPPort(static_cast<uint16_t>(s_onvif->httpPort()));
    // Undoes the last case completely: port, user and password all pointed at the other simulator.
    m_device->SetUser(s_onvif->user());
    m_device->SetPwd(s_onvif->password());
    m_device->UpdateDeviceURL();
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    CDisplayManager engine(4);
    EXPECT_EQ(SearchYesterday(&engine), 0);
    EXPECT_GT(FileCount(engine), 0);
}
