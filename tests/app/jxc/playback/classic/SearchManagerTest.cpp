// The search coordinator and its workers on the simulator: record, event and smart searches, the merge of
// the two streams, refusals and stale reports.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/classic/search/SearchObject.h"
#include "playback/classic/search/SearchRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDescList.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

class SearchManagerTest : public ClassicFixture
{
protected:
    RefPtr<IVMSList> Items(std::initializer_list<int> channels)
    {
        m_group = DefaultGroup();
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        for (int channel : channels)
            list->Add(ItemOf(m_group.get(), channel));
        return list;
    }
    // How many recordings the simulator made on the channel yesterday.
    int RecordingCount(int channel, int stream)
    {
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=%2&date=%3")
                                                      .arg(channel)
                                                      .arg(stream)
                                                      .arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    }
    RefPtr<IVMSDataGRP> m_group;
};

TEST_F(SearchManagerTest, ARecordSearchFillsEachWindowWithItsChannelsFiles)
{
    const RefPtr<IVMSList> items = Items({1, 2, 3});
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    RecordSearchManager* manager = DayFileSearch(0);
    ASSERT_EQ(manager->SetChannels(items.get(), RecordSearchManager::kDevices, {}), 0);
    // three channels of one device share one worker
    EXPECT_EQ(manager->WorkerCount(), 1);
    manager->SetStream(2);
    ASSERT_EQ(manager->Start(), 0);
    EXPECT_EQ(manager->Start(), -1); // busy
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 3; }));
    for (int wnd = 0; wnd < 3; ++wnd) {
        EXPECT_EQ(ended.at(wnd).at(0).toInt(), 0);
        CJXFileDescList* files = m_engine->GetWindowFiles(ended.at(wnd).at(3).toInt());
        ASSERT_TRUE(files);
        const int channel = ended.at(wnd).at(3).toInt() + 1;
        EXPECT_EQ(files->GetCount(), RecordingCount(channel, 2)) << channel;
        for (const CJXFileDesc* file : *files)
            EXPECT_EQ(file->GetChannelNum() + 1, channel);
    }
    EXPECT_TRUE(m_search->IsIdle());
}

TEST_F(SearchManagerTest, AGroupSearchPutsItsChannelsInConsecutiveWindows)
{
    m_group = DefaultGroup();
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    ASSERT_EQ(m_search->SearchGroup(m_group.get(), 6, RecordSearchManager::kRecord, At(0), At(86399), 2,
                                    RecordSearchManager::kDevices, 0),
              0);
    // windows 6, 7 and 8 of nine
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 3; }));
    QList<int> windows;
    for (const auto& args : ended)
        windows << args.at(3).toInt();
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (QList<int>{6, 7, 8}));
}

TEST_F(SearchManagerTest, AnEventSearchCollectsEventsOfEveryCheckedChannel)
{
    const RefPtr<IVMSList> items = Items({1, 2});
    RecordSearchManager* manager = m_search->GetEventManager();
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    manager->Reset();
    manager->SetType(RecordSearchManager::kEvent);
    manager->SetSubType(RecordSearchManager::kEvents);
    const CJXTime begin = At(0);
    const CJXTime end = At(86399);
    manager->SetTimeRange(&begin, &end);
    ASSERT_EQ(manager->SetChannels(items.get(), RecordSearchManager::kDevices, {}), 0);
    manager->SetStream(1);
    manager->SetEventMask(0x2 | 0x4); // alarm inputs and motion
    ASSERT_EQ(manager->Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    EXPECT_EQ(ended.first().at(2).toInt(), RecordSearchManager::kEvents);
    EXPECT_EQ(ended.first().at(3).toInt(), 0);
    QList<PlaybackEventItem*>* events = manager->GetEventResults();
    ASSERT_TRUE(events);
    ASSERT_FALSE(events->isEmpty());
    for (const PlaybackEventItem* event : *events) {
        EXPECT_TRUE(event->record.channel == 0 || event->record.channel == 1);
        EXPECT_EQ(event->groupId, static_cast<int>(m_group->GetID()));
        EXPECT_EQ(event->name.ToQString(), QStringLiteral("Cam %1").arg(event->record.channel + 1));
    }
}

TEST_F(SearchManagerTest, ASmartSearchReturnsTheSecondMapOfTheDay)
{
    // a channel that recorded motion yesterday
    int channel = 0;
    for (int c = 1; c <= kChannels && channel == 0; ++c) {
        const QString text = s_devsim->Recordings(
            QStringLiteral("idc=%1&ids=1&date=%2").arg(c).arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char(' '));
            if (fields.size() > 4 && (fields[4] == QLatin1String("2") || fields[4] == QLatin1String("33")))
                channel = c;
        }
    }
    ASSERT_GT(channel, 0);
    const RefPtr<IVMSList> items = Items({channel});
    RecordSearchManager* manager = m_search->GetSmartManager();
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    manager->Reset();
    manager->SetType(RecordSearchManager::kSmart);
    manager->SetSubType(RecordSearchManager::kSmartMap);
    manager->SetSmartType(1);
    const CJXTime begin = At(0);
    const CJXTime end = At(86399);
    manager->SetTimeRange(&begin, &end);
    ASSERT_EQ(manager->SetChannels(items.get(), RecordSearchManager::kDevices, {}), 0);
    ASSERT_EQ(manager->Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    ASSERT_EQ(ended.first().at(0).toInt(), 0);
    const uint8_t* map = manager->GetSmartMap();
    ASSERT_TRUE(map);
    int marked = 0;
    for (int s = 0; s < 86400; ++s)
        marked += map[s] ? 1 : 0;
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 86400);
}

TEST_F(SearchManagerTest, TheMergedStreamsCoverTheSubStreamAndFillItsGaps)
{
    const RefPtr<IVMSList> items = Items({7});
    RecordSearchManager* manager = m_search->GetWindowManager(0);
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    manager->Reset();
    manager->SetType(RecordSearchManager::kRecord);
    const CJXTime begin = At(0);
    const CJXTime end = At(86399);
    manager->SetTimeRange(&begin, &end);
    ASSERT_EQ(manager->SetChannels(items.get(), RecordSearchManager::kDevices, {}), 0);
    manager->SetStream(2);
    manager->SetMergeStreams(1);
    ASSERT_EQ(manager->Start(), 0);
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    CJXFileDescList* files = m_engine->GetWindowFiles(0);
    ASSERT_TRUE(files);
    int sub = 0;
    int main = 0;
    for (const CJXFileDesc* file : *files)
        (file->GetStreamType() == 1 ? sub : main) += 1;
    EXPECT_EQ(sub, RecordingCount(7, 2));
    // main-stream files only fill the sub stream's gaps
    CJXFileDescList subFiles;
    for (const CJXFileDesc* file : *files) {
        if (file->GetStreamType() == 1)
            subFiles.AddCopy(*file);
    }
    const QVector<DaySpan> gaps = SearchRules::BuildDayCoverage(subFiles, true);
    for (const CJXFileDesc* file : *files) {
        if (file->GetStreamType() != 0)
            continue;
        const int begin = file->GetTimeS().GetHour() * 3600 + file->GetTimeS().GetMinute() * 60 +
                          file->GetTimeS().GetSecond();
        bool inGap = false;
        for (const DaySpan& gap : gaps)
            inGap = inGap || (begin >= gap.start - 1 && begin <= gap.end);
        EXPECT_TRUE(inGap) << file->GetFileName().c_str();
    }
    for (int i = 0; i + 1 < files->GetCount(); ++i)
        EXPECT_LE(files->GetAt(i)->GetTimeS().Compare(files->GetAt(i + 1)->GetTimeS()), 0) << i;
    EXPECT_EQ(main, files->GetCount() - subFiles.GetCount());
}

TEST_F(SearchManagerTest, RecordServerModeWithoutServersRefuses)
{
    const RefPtr<IVMSList> items = Items({1});
    RecordSearchManager* manager = m_search->GetWindowManager(0);
    CurrentPlaybackType = RecordSearchManager::kRecord;
    manager->SetType(RecordSearchManager::kRecord);
    EXPECT_EQ(manager->SetChannels(items.get(), RecordSearchManager::kRecordServers, {}), -1);
    EXPECT_EQ(manager->WorkerCount(), 0);
    // nothing to start: refused and idle again
    EXPECT_EQ(manager->Start(), -1);
    EXPECT_FALSE(manager->IsSearching());
}

TEST_F(SearchManagerTest, AStaleReportChangesNothing)
{
    const RefPtr<IVMSList> items = Items({1});
    RecordSearchManager* manager = m_search->GetWindowManager(0);
    QSignalSpy ended(manager, &RecordSearchManager::signalSearchEnd);
    manager->SetType(RecordSearchManager::kRecord);
    manager->SetChannels(items.get(), RecordSearchManager::kDevices, {});
    manager->search_end(0, m_device->GetID(), RecordSearchManager::kEvent, 1);
    manager->search_end(0, 4242, RecordSearchManager::kRecord, 0);
    EXPECT_EQ(ended.count(), 0);
}

// A worker's report that was already on its way when a new search of the same device handed the worker
// over is not the new search's: it neither ends the new search early nor counts for it.
TEST_F(SearchManagerTest, AReportPostedBeforeANewSearchOfTheSameDeviceIsNotItsOwn)
{
    const RefPtr<IVMSList> first = Items({1});
    RecordSearchManager* manager = DayFileSearch(0);
    ASSERT_EQ(manager->SetChannels(first.get(), RecordSearchManager::kDevices, {}), 0);
    manager->SetStream(2);
    QSignalSpy ended(manager, &RecordSearchManager::signalSearchEnd);
    ASSERT_EQ(manager->Start(), 0);
    SearchObject* worker = manager->GetWorkerForChannel(ItemOf(m_group.get(), 1)->GetID());
    ASSERT_TRUE(worker);
    // the worker reports and ends; its report waits for the GUI thread, which takes no event meanwhile
    QElapsedTimer clock;
    clock.start();
    while (worker->IsRunning() && clock.elapsed() < kWaitMs)
        QThread::msleep(10);
    ASSERT_FALSE(worker->IsRunning());
    // a new search of another channel of the device, which the device answers late
    ASSERT_TRUE(s_devsim->SetSearchDelay(2000));
    const RefPtr<IVMSList> second = Items({2});
    manager = DayFileSearch(0);
    ASSERT_EQ(manager->SetChannels(second.get(), RecordSearchManager::kDevices, {}), 0);
    manager->SetStream(2);
    ASSERT_EQ(manager->Start(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 0) << "the handed-over worker's report ended the new search";
    const bool done = WaitFor([&] { return ended.count() == 1; });
    ASSERT_TRUE(s_devsim->SetSearchDelay(0));
    ASSERT_TRUE(done);
    CJXFileDescList* files = m_engine->GetWindowFiles(0);
    ASSERT_TRUE(files && !files->IsEmpty());
    EXPECT_EQ(files->GetCount(), RecordingCount(2, 2));
    for (const CJXFileDesc* file : *files)
        EXPECT_EQ(file->GetChannelNum(), 1);
}

TEST_F(SearchManagerTest, SwappedWindowsTakeTheirSearchesAlong)
{
    RecordSearchManager* b = m_search->GetWindowManager(5);
    m_search->SwapWindows(2, 5);
    EXPECT_EQ(m_search->GetWindowManager(2), b);
    EXPECT_EQ(b->GetWindowIndex(), 2);
    EXPECT_NE(m_search->GetWindowManager(5), b);
}

TEST_F(SearchManagerTest, AnIotDevicesRecordingsAreFoundThroughItsCgiAndPlay)
{
    const int second = RecordedSecond(1, 10, 1);
    ASSERT_GE(second, 0);
    // the NVR taken for an IoT camera: its recordings are asked of its CGI, addressed as its files
    m_device->SetIOTDev(true);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    ASSERT_TRUE(PlayChannel(0, 1, second, 1));
    CJXFileDescList* files = m_engine->GetWindowFiles(0);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->GetCount(), RecordingCount(1, 1));
    for (const CJXFileDesc* file : *files) {
        const QString uri = file->GetUri().ToQString();
        EXPECT_TRUE(
            uri.endsWith(QStringLiteral("/mode=file&type=rec&filename=") + file->GetFileName().ToQString()))
            << uri.toStdString();
        EXPECT_GT(file->GetLength(), 0u);
    }
}
