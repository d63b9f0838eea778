/*
 * Gives the playback tests an engine and a search that work on recordings of one day, m_day. A
 * test usually asks RecordedSecond for a start, then calls PlayChannel, which first has
 * SearchWindow fill the window's file list and then plays from that list. Positions are counted
 * from midnight of m_day: At turns a second into a time, and PlayMs turns the played time back
 * into milliseconds. Searching, playing and reading the time need the engine, search and device
 * that SetUp creates.
 */
#include "ClassicFixture.h"

#include "support/StoredNvr.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/UserRights.h"
#include "Plimsa/VMSPermWidget.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <vector>

void ClassicFixture::SetUp()
{
    CellFixture::SetUp();
    // Applied before each test because the rights are set through a static call, and a test that
    // narrows them to an operator's does not put them back.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    // the NVR with its channels in the default group, as the device page stores them
    m_device = AddStoredNvr(m_server, *s_devsim, StoredNvr{QStringLiteral("Hall NVR"), kChannels});
    m_day = QDate::currentDate().addDays(-1);
    m_host = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(m_host.get());
    // The host widget owns the panel, so m_panel is a plain pointer that is valid only while
    // m_host lives.
    m_panel = new VideoPanelPlayback(m_host.get());
    layout->addWidget(m_panel);
    m_panel->SetGridLayout(3, 3);
    m_host->resize(900, 600);
    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    // Nine windows match the 3 x 3 grid, numbered 0 to 8; the search manager below gets the same
    // count.
    m_engine = std::make_unique<CDisplayManager>(9);
    m_engine->SetDisplayPanel(m_panel);
    m_engine->SetCurrentWindow(0);
    m_search = std::make_unique<SearchManager>(m_engine.get(), 9);
    m_search->SetReportDelay(0);
}

void ClassicFixture::TearDown()
{
    // The reverse of the order of creation: the search was given the engine's pointer, and the
    // engine the panel inside the host.
    m_search.reset();
    m_engine.reset();
    m_host.reset();
    CellFixture::TearDown();
}

RefPtr<IVMSDataGRP> ClassicFixture::DefaultGroup() const
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    EXPECT_EQ(JXCGetGroup(m_server, IVMSDataGRP::kDefaultGroupId, group.get()), 0);
    return group;
}

IVMSDataGRPVideoItem* ClassicFixture::ItemOf(IVMSDataGRP* group, int channel) const
{
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        // A channel number alone is not enough to identify an item, so the device must match too.
        if (item->GetDevId() == m_device->GetID() && item->GetChnIndex() == channel)
            return item;
    }
    return nullptr;
}

bool ClassicFixture::SearchWindow(int wnd, int channel, int stream)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    IVMSDataGRPVideoItem* item = ItemOf(group.get(), channel);
    if (!item)
        return false;
    m_engine->SetWindowChannel(wnd, item->GetID(), group->GetID(), m_device->GetID(),
                               static_cast<uint32_t>(channel));
    // Listening starts before Start, so a search that ends quickly is still counted.
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    // DayFileSearch resets the manager, so the channels and the stream are set after it.
    RecordSearchManager* manager = DayFileSearch(wnd);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(item);
    manager->SetChannels(list.get(), RecordSearchManager::kDevices, {});
    manager->SetStream(stream);
    if (manager->Start() != 0)
        return false;
    if (!WaitFor([&] { return ended.count() > 0; }))
        return false;
    CJXFileDescList* files = m_engine->GetWindowFiles(wnd);
    return ended.first().at(0).toInt() == 0 && files && !files->IsEmpty();
}

bool ClassicFixture::PlayChannel(int wnd, int channel, int secondOfDay, int stream)
{
    if (!SearchWindow(wnd, channel, stream))
        return false;
    const CJXTime start = At(secondOfDay);
    const QByteArray key = m_device->GetAccessKey().toUtf8();
    if (m_engine->PlayFiles(wnd, &start, false, false, key.constData()) != 0)
        return false;
    // A successful PlayFiles is not enough: the played time must reach the start, so second 3600
    // waits for 3600000 ms. The -1 of a window without a time keeps it waiting.
    return WaitFor([&] { return PlayMs(wnd) >= int64_t(secondOfDay) * 1000; });
}

int ClassicFixture::RecordedSecond(int channel, int span, int stream) const
{
    const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=%2&date=%3")
                                                  .arg(channel)
                                                  .arg(stream)
                                                  .arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
    const QDateTime midnight(m_day, QTime(0, 0));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QDateTime begin = QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QDateTime end = QDateTime::fromString(line.mid(20, 19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // A recording begun the day before is passed over, as its start would give a negative
        // second.
        if (!begin.isValid() || !end.isValid() || begin.date() != m_day)
            continue;
        // With a span of 600, a recording from 01:00:00 must last 660 s and gives 3630: 30 s are
        // left free before the span and at least 30 s after it.
        if (begin.secsTo(end) >= span + 60)
            return static_cast<int>(midnight.secsTo(begin)) + 30;
    }
    return -1;
}

CJXTime ClassicFixture::At(int secondOfDay) const
{
    CJXTime at(m_day.year(), m_day.month(), m_day.day());
    at.AddMS(int64_t(secondOfDay) * 1000);
    return at;
}

RecordSearchManager* ClassicFixture::DayFileSearch(int wnd)
{
    RecordSearchManager* manager = m_search->GetWindowManager(wnd);
    manager->Reset();
    manager->SetType(RecordSearchManager::kRecord);
    manager->SetSubType(RecordSearchManager::kFiles);
    const CJXTime begin = At(0);
    // 86399 is 23:59:59; 86400 would already be the next day.
    const CJXTime end = At(86399);
    manager->SetTimeRange(&begin, &end);
    return manager;
}

int64_t ClassicFixture::PlayMs(int wnd) const
{
    CJXTime time;
    if (m_engine->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
        return -1;
    CJXTime midnight(m_day.year(), m_day.month(), m_day.day());
    return CJXTime::GetTimeSpan(time, midnight);
}
