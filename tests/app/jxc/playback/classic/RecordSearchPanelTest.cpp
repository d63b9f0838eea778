// The search panel on the simulator: a channel search listed in the record table, locking read back from
// the device, downloads of checked rows that ffprobe reads, and closing during an event download.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/VMSAppEvent.h"
#include "download/DownloadRecManager.h"

#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/UserRights.h"
#include "Plimsa/VMSPermWidget.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVector>

#include <algorithm>

namespace {
// Opening the device and two calls, each ending on its time-out when the device stays silent.
constexpr int kSilentCallMs = 20000;

// ffprobe's count of video frames in a file, -1 when it cannot read it.
int ProbeFrames(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const int frames = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? frames : -1;
}
} // namespace

class RecordSearchPanelTest : public ClassicFixture
{
protected:
    // recordings of 15 to 30 s: a download of whole files takes seconds, also on a loaded machine
    static void SetUpTestSuite()
    {
        CellFixture::SetUpTestSuiteWith(
            {QStringLiteral("--record-file-max"), QString::number(kLongestFileSec)});
    }
    static constexpr int kLongestFileSec = 30;
    static constexpr int kSearchWaitMs = 60000;
    // a record search the device answers this late
    static constexpr int kSlowSearchMs = 12000;

    // The download service's tasks: state, percent and file written, for failure messages.
    static QString TaskStates()
    {
        QStringList states;
        DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
        for (DownloadRecManager::TaskRecord* task : list ? *list : DownloadRecManager::TaskList()) {
            int percent = -1;
            uint64_t done = 0;
            DownloadRecManager::GetInstance()->GetProgress(0, 0, nullptr, &percent, nullptr, &done, nullptr,
                                                           nullptr, task->saveName.constData());
            states << QStringLiteral("%1:%2%/%3B[%4]")
                          .arg(task->state)
                          .arg(percent)
                          .arg(done)
                          .arg(task->writtenPath);
        }
        return states.join(QLatin1Char(' '));
    }
    void SetUp() override
    {
        ClassicFixture::SetUp();
        ASSERT_TRUE(m_downloads.isValid());
        JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder = m_downloads.path();
        m_panelHost = std::make_unique<QWidget>();
        // no page holds this panel: its result panel is shown on its own
        m_searchPanel = new RecordSearch(m_panelHost.get());
        m_searchPanel->Init(m_engine.get(), m_search.get());
        m_searchPanel->FillGroupTree();
        m_searchPanel->Form()->m_dateEdit->setDate(m_day);
        m_panelHost->show();
        Results()->show();
    }
    void TearDown() override
    {
        s_devsim->SetSearchDelay(0);
        m_panelHost.reset();
        DownloadRecManager::ReleaseInstance();
        ClassicFixture::TearDown();
    }
    // Searches channel n into window 0 through the panel and waits for its rows.
    bool SearchChannel(int channel)
    {
        RefPtr<IVMSDataGRP> group = DefaultGroup();
        IVMSDataGRPVideoItem* item = ItemOf(group.get(), channel);
        m_engine->SetWindowChannel(0, item->GetID(), group->GetID(), m_device->GetID(), channel);
        QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
        m_searchPanel->searchByGroupChn(group->GetID(), item->GetID(), 0);
        // a day of short files comes in several answers
        return WaitFor([&] { return ended.count() > 0; }, kSearchWaitMs) &&
               m_searchPanel->ResultModel()->GetRowCount() > 0;
    }
    // Locks (or toggles) a row's file and waits for the device's answer: 0, or its code; -100 when none came.
    int Lock(int row, bool lock)
    {
        QSignalSpy answered(m_searchPanel, &RecordSearch::signalLockAnswered);
        if (m_searchPanel->LockRecordFile(row, lock) != 0)
            return -1;
        if (!WaitFor([&answered] { return answered.count() > 0; }, kSilentCallMs))
            return -100;
        return answered.first().at(0).toInt();
    }
    // Searches channel 1's motion events of the day into the event table (at least two rows).
    bool SearchEvents()
    {
        m_searchPanel->SetPlayMode(RecordSearch::kEventMode, 0);
        RecordSearchManager* events = m_search->GetEventManager();
        RefPtr<IVMSDataGRP> group = DefaultGroup();
        RefPtr<IVMSList> items(IVMSList::CreateObject());
        items->Add(ItemOf(group.get(), 1));
        QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
        events->Reset();
        events->SetType(RecordSearchManager::kEvent);
        events->SetSubType(RecordSearchManager::kEvents);
        const CJXTime begin = At(0);
        const CJXTime end = At(86399);
        events->SetTimeRange(&begin, &end);
        events->SetChannels(items.get(), RecordSearchManager::kDevices, {});
        // motion only: the rows' sources are the searched video items (an alarm input's event is looked up
        // among the group's alarm inputs, which this search did not cover)
        events->SetEventMask(0x4);
        return events->Start() == 0 && WaitFor([&] { return ended.count() > 0; }) &&
               Results()->Form()->m_listEventResult->rowCount() > 1;
    }
    // The ticked events' recordings of a few seconds around each, downloaded by the download button to the
    // run's end.
    bool DownloadShortClips()
    {
        Ui::RecordSearchResult* form = Results()->Form();
        form->m_ComboxPlayBefore->setCurrentIndex(0);
        form->m_ComboxPlayDelay->setCurrentIndex(0);
        QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
        return m_searchPanel->IsEventDownloading() &&
               WaitFor([&] { return !m_searchPanel->IsEventDownloading(); }, kSearchWaitMs);
    }
    WidgetResult* Results() const { return m_searchPanel->ResultWidget(); }
    IJXRFileInfoAV* Row(int row) const
    {
        return dynamic_cast<IJXRFileInfoAV*>(m_searchPanel->ResultModel()->GetRowData(row));
    }

    QTemporaryDir m_downloads;
    std::unique_ptr<QWidget> m_panelHost;
    RecordSearch* m_searchPanel = nullptr;
};

TEST_F(RecordSearchPanelTest, AChannelSearchListsItsFilesAndLabelsTheWindow)
{
    ASSERT_TRUE(SearchChannel(2));
    const int rows = m_searchPanel->ResultModel()->GetRowCount();
    EXPECT_EQ(rows, m_engine->GetWindowFiles(0)->GetCount());
    EXPECT_EQ(Results()->Form()->m_cmbChannel->itemText(0), QStringLiteral("Grid1(Cam 2)"));
    EXPECT_EQ(Results()->Form()->m_cmbChannel->itemText(1), QStringLiteral("Grid2"));
    // the filter keeps only rows whose texts match
    const QString name = QString::fromUtf8(Row(0)->GetFileName());
    Results()->Form()->lineEditFilter->setText(name);
    EXPECT_EQ(m_searchPanel->FilterModel()->rowCount(), 1);
    Results()->Form()->lineEditFilter->clear();
    EXPECT_EQ(m_searchPanel->FilterModel()->rowCount(), rows);
}

TEST_F(RecordSearchPanelTest, ALockIsKeptByTheDeviceAndReadBack)
{
    ASSERT_TRUE(SearchChannel(3));
    ASSERT_FALSE(PlaybackResultModel::GetFileLockStatus(Row(1)));
    const QByteArray name = Row(1)->GetFileName();
    ASSERT_EQ(Lock(1, true), 0);
    EXPECT_TRUE(PlaybackResultModel::GetFileLockStatus(Row(1)));
    // a new search answers the file as locked
    ASSERT_TRUE(SearchChannel(3));
    bool found = false;
    for (int r = 0; r < m_searchPanel->ResultModel()->GetRowCount(); ++r) {
        if (QByteArray(Row(r)->GetFileName()) == name) {
            EXPECT_TRUE(PlaybackResultModel::GetFileLockStatus(Row(r)));
            found = true;
        } else {
            EXPECT_FALSE(PlaybackResultModel::GetFileLockStatus(Row(r)));
        }
    }
    EXPECT_TRUE(found);
    // toggling unlocks it again
    for (int r = 0; r < m_searchPanel->ResultModel()->GetRowCount(); ++r) {
        if (QByteArray(Row(r)->GetFileName()) == name)
            ASSERT_EQ(Lock(r, false), 0);
    }
    ASSERT_TRUE(SearchChannel(3));
    for (int r = 0; r < m_searchPanel->ResultModel()->GetRowCount(); ++r)
        EXPECT_FALSE(PlaybackResultModel::GetFileLockStatus(Row(r)));
}

// An operator who may play a channel's recordings but not download them locks a file by a click in the
// lock column all the same: locking asks for no right of its own.
TEST_F(RecordSearchPanelTest, AClickInTheLockColumnLocksAlsoWithoutTheDownloadRight)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    const IVMSDataGRPVideoItem* item = ItemOf(group.get(), 3);
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{RecordSearch::kPlaybackRight, {__AolAct{true, int(item->GetID()), int(group->GetID()), 0}}}},
        USER_TYPE_OPERATOR);
    ASSERT_TRUE(SearchChannel(3));
    ASSERT_FALSE(PlaybackResultModel::GetFileLockStatus(Row(1)));
    QSignalSpy answered(m_searchPanel, &RecordSearch::signalLockAnswered);
    WidgetClicks::ClickRow(Results()->Form()->m_listResult,
                           m_searchPanel->FilterModel()->mapFromSource(
                               m_searchPanel->ResultModel()->index(1, PlaybackResultModel::kLockColumn)));
    ASSERT_TRUE(WaitFor([&answered] { return answered.count() > 0; }, kSilentCallMs));
    EXPECT_EQ(answered.first().at(0).toInt(), 0);
    EXPECT_TRUE(PlaybackResultModel::GetFileLockStatus(Row(1)));
}

TEST_F(RecordSearchPanelTest, ALockOnASilentDeviceWaitsOnAWorkerAndItsAnswerComesBack)
{
    ASSERT_TRUE(SearchChannel(3));
    QTableView* list = Results()->Form()->m_listResult;
    QSignalSpy answered(m_searchPanel, &RecordSearch::signalLockAnswered);
    ASSERT_TRUE(s_devsim->SetOffline(true));
    ASSERT_EQ(m_searchPanel->LockRecordFile(1, true), 0);
    // the device says nothing: the list is covered and the GUI thread keeps serving its timers meanwhile
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(list));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(WaitFor([&ticks] { return ticks >= 20; }));
    EXPECT_EQ(answered.count(), 0);
    // the unanswered call fails on its time-out and the row stays as it was (the device stays silent till
    // then: back any sooner on a slow machine, it would answer the call still waiting)
    ASSERT_TRUE(WaitFor([&answered] { return answered.count() > 0; }, kSilentCallMs));
    ASSERT_TRUE(s_devsim->SetOffline(false));
    EXPECT_NE(answered.first().at(0).toInt(), 0);
    EXPECT_FALSE(PlaybackResultModel::GetFileLockStatus(Row(1)));
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(list));
    // with the device back the next lock is applied
    ASSERT_EQ(Lock(1, true), 0);
    EXPECT_TRUE(PlaybackResultModel::GetFileLockStatus(Row(1)));
    ASSERT_EQ(Lock(1, false), 0);
}

TEST_F(RecordSearchPanelTest, CheckedRowsDownloadAsFilesFfprobeReads)
{
    ASSERT_TRUE(SearchChannel(4));
    // the two shortest files (half a minute at most) keep the test quick
    QVector<QPair<int64_t, int>> spans;
    for (int r = 0; r < m_searchPanel->ResultModel()->GetRowCount(); ++r) {
        const JXFILEAVINFO& info = Row(r)->GetInfo();
        spans.append({CJXTime::GetTimeSpan(CJXTime(info.end), CJXTime(info.begin)), r});
    }
    ASSERT_GE(spans.size(), 2);
    std::sort(spans.begin(), spans.end());
    ASSERT_LE(spans[1].first, kLongestFileSec * 1000);
    const int shortest[2] = {spans[0].second, spans[1].second};
    m_searchPanel->ResultModel()->SetRowChecked(shortest[0], true);
    m_searchPanel->ResultModel()->SetRowChecked(shortest[1], true);
    Results()->Form()->m_rdbtnMp4->setChecked(true);
    int started = 0;
    QByteArray locator;
    QByteArray key;
    QObject::connect(m_searchPanel,
                     QOverload<long, uint, const char*, const char*>::of(&RecordSearch::signalDownLoadStar),
                     [&](long, uint, const char* target, const char* access) {
                         ++started;
                         locator = target;
                         key = access;
                     });
    QTest::mouseClick(Results()->Form()->m_btnDownLoad, Qt::LeftButton);
    ASSERT_EQ(started, 1);
    EXPECT_TRUE(locator.contains("&format=mp4&pathname="));
    EXPECT_EQ(key, m_device->GetAccessKey().toUtf8());
    // the download window's part: start the next task when one ends
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    QString folder;
    m_searchPanel->DownloadFolder(0, folder, m_device->GetName(), QStringLiteral("Cam 4"));
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!service->IsDownloading())
                service->StartDown(m_device->GetID(), 4, locator.constData(), key.constData(), "");
            return QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files).size() == 2;
        },
        120000))
        << QDir(folder).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString() << " in "
        << folder.toStdString() << "; tasks " << TaskStates().toStdString();
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files))
        EXPECT_GT(ProbeFrames(QDir(folder).filePath(file)), 25) << file.toStdString();
    EXPECT_TRUE(folder.startsWith(m_downloads.path() + QStringLiteral("/Download/")));
}

TEST_F(RecordSearchPanelTest, ClosingDuringAnEventDownloadReturnsAtOnce)
{
    ASSERT_TRUE(SearchEvents());
    QTableWidget* table = Results()->Form()->m_listEventResult;
    // long clips so that the download is still running when the page closes
    Results()->Form()->m_ComboxPlayBefore->setCurrentIndex(Results()->Form()->m_ComboxPlayBefore->count() -
                                                           1);
    Results()->Form()->m_ComboxPlayDelay->setCurrentIndex(Results()->Form()->m_ComboxPlayDelay->count() - 1);
    table->item(0, 0)->setCheckState(Qt::Checked);
    table->item(1, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(Results()->Form()->m_btnDownLoad, Qt::LeftButton);
    ASSERT_TRUE(m_searchPanel->IsEventDownloading());
    ASSERT_TRUE(WaitFor([&] { return m_searchPanel->EventDownloader()->Progress() > 0; }));
    QElapsedTimer clock;
    clock.start();
    m_panelHost.reset();
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(RecordSearchPanelTest, AnEventDownloadThatEndsSaysWhereTheClipsWentAndAStopIsAskedFirst)
{
    ASSERT_TRUE(SearchEvents());
    Ui::RecordSearchResult* form = Results()->Form();
    QTableWidget* table = form->m_listEventResult;
    QStringList boxes;
    int answer = QMessageBox::Cancel;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return answer;
    });
    // long clips: the run is still going when the download button is pressed again
    form->m_ComboxPlayBefore->setCurrentIndex(form->m_ComboxPlayBefore->count() - 1);
    form->m_ComboxPlayDelay->setCurrentIndex(form->m_ComboxPlayDelay->count() - 1);
    table->item(0, 0)->setCheckState(Qt::Checked);
    // the window chosen for the results (a window never opened here) has no record: nothing starts
    const int unopened = form->m_cmbChannel->count() - 1;
    ASSERT_EQ(m_engine->GetWindowData(form->m_cmbChannel->itemData(unopened).toInt()), nullptr);
    form->m_cmbChannel->setCurrentIndex(unopened);
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    EXPECT_FALSE(m_searchPanel->IsEventDownloading());
    EXPECT_TRUE(boxes.isEmpty());
    form->m_cmbChannel->setCurrentIndex(0);
    ASSERT_NE(m_engine->GetWindowData(0), nullptr);
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    ASSERT_TRUE(m_searchPanel->IsEventDownloading());
    EXPECT_EQ(form->m_btnDownLoad->text(), QCoreApplication::translate("RecordSearch", "K3523_StopDownload"));
    // a press during the run asks first; Cancel lets it go on, OK stops it without a word of its folder
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QCoreApplication::translate("RecordSearch", "K3517_MsgStopDownloading"));
    EXPECT_TRUE(m_searchPanel->IsEventDownloading());
    answer = QMessageBox::Ok;
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    EXPECT_FALSE(m_searchPanel->IsEventDownloading());
    EXPECT_EQ(boxes.size(), 2);
    // a short clip of one event runs to its end and tells the folder it went to
    EXPECT_TRUE(DownloadShortClips());
    ZODUD::MessageBox::SetAnswerer(nullptr);
    const QString folder = m_searchPanel->LastEventFolder();
    ASSERT_EQ(boxes.size(), 3) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxes.last(),
              QCoreApplication::translate("RecordSearch", "K6013_Downloaded") + QLatin1Char('\n') + folder);
    EXPECT_TRUE(folder.startsWith(m_downloads.path() + QStringLiteral("/Download")));
    EXPECT_EQ(m_searchPanel->EventFilesDownloaded(), 1);
    EXPECT_FALSE(form->m_progCtrl->isVisible());
}

TEST_F(RecordSearchPanelTest, ANewSearchWhileTheDeviceHoldsTheLastOneStartsAtOnce)
{
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    IVMSDataGRPVideoItem* first = ItemOf(group.get(), 1);
    IVMSDataGRPVideoItem* second = ItemOf(group.get(), 2);
    QSignalSpy ended(m_search.get(), &SearchManager::signalSearchEnd);
    // the device holds the first channel's search past the library's time-out
    ASSERT_TRUE(s_devsim->SetSearchDelay(kSlowSearchMs));
    m_engine->SetWindowChannel(0, first->GetID(), group->GetID(), m_device->GetID(), 1);
    m_searchPanel->searchByGroupChn(group->GetID(), first->GetID(), 0);
    ASSERT_TRUE(WaitFor([] { return s_devsim->WaitingSearches() > 0; }));
    ASSERT_TRUE(s_devsim->SetSearchDelay(0));
    // the window bound to another channel of the same device searches again meanwhile
    QElapsedTimer clock;
    clock.start();
    m_engine->SetWindowChannel(0, second->GetID(), group->GetID(), m_device->GetID(), 2);
    m_searchPanel->searchByGroupChn(group->GetID(), second->GetID(), 0);
    EXPECT_LT(clock.elapsed(), kSlowSearchMs / 4) << "the new search waited on the device";
    // the new search ends by itself; the one handed over reports nothing into it
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }, kSearchWaitMs));
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    EXPECT_GT(m_searchPanel->ResultModel()->GetRowCount(), 0);
}

TEST_F(RecordSearchPanelTest, StoppingAnEventDownloadWhileItsDeviceIsSlowToAnswerReturnsAtOnce)
{
    ASSERT_TRUE(SearchEvents());
    Ui::RecordSearchResult* form = Results()->Form();
    QTableWidget* table = form->m_listEventResult;
    QStringList boxes;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    table->item(0, 0)->setCheckState(Qt::Checked);
    // the device takes its time over the search of the first event's recordings
    ASSERT_TRUE(s_devsim->SetSearchDelay(kSlowSearchMs));
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    ASSERT_TRUE(m_searchPanel->IsEventDownloading());
    ASSERT_TRUE(WaitFor([] { return s_devsim->WaitingSearches() > 0; }));
    // stopped while the worker waits on the device: the stop question, then the panel is free at once
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form->m_btnDownLoad, Qt::LeftButton);
    const qint64 stopMs = clock.elapsed();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_LT(stopMs, kSlowSearchMs / 4) << "the stop waited on the device";
    EXPECT_FALSE(m_searchPanel->IsEventDownloading());
    EXPECT_FALSE(form->m_progCtrl->isVisible());
    EXPECT_EQ(form->m_btnDownLoad->text(), QCoreApplication::translate("RecordSearch", "K0069_strDownLoad"));
    // with the device quick again the next run goes to its end while the stopped one may still wait
    ASSERT_TRUE(s_devsim->SetSearchDelay(0));
    EXPECT_TRUE(DownloadShortClips());
    ZODUD::MessageBox::SetAnswerer(nullptr);
    EXPECT_EQ(m_searchPanel->EventFilesDownloaded(), 1);
    ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.last().startsWith(QCoreApplication::translate("RecordSearch", "K6013_Downloaded")));
}

TEST_F(RecordSearchPanelTest, ACloudDevicesDownloadsGoUnderItsCloudIdAndChannelName)
{
    ASSERT_TRUE(SearchChannel(2));
    // the NVR as a device of a cloud account, reached through the cloud: the account is no folder of it
    m_device->SetCloud(7);
    m_device->SetCloudLoginType(0);
    m_device->SetCloudID(QStringLiteral("CID0042"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
    m_searchPanel->ResultModel()->SetRowChecked(0, true);
    QByteArray locator;
    QObject::connect(m_searchPanel,
                     QOverload<long, uint, const char*, const char*>::of(&RecordSearch::signalDownLoadStar),
                     [&](long, uint, const char* target, const char*) { locator = target; });
    QTest::mouseClick(Results()->Form()->m_btnDownLoad, Qt::LeftButton);
    const QString folder = m_downloads.path() + QStringLiteral("/Download/CID0042/Cam 2");
    EXPECT_TRUE(locator.endsWith("&pathname=" + folder.toUtf8())) << locator.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(RecordSearchPanelTest, ASettingsSwitchShowsTheStoredSearchLocation)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    QComboBox* location = m_searchPanel->Form()->cbSearch;
    for (int stored : {0, 1}) {
        config->GetPlaybackOption().searchLocation = stored;
        location->setCurrentIndex(stored == 0 ? 1 : 0);
        // as a settings page switches the configuration: every listener hears it
        config->OnSwitchConfig(0);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(location->currentData().toInt(), stored) << stored;
    }
}

TEST_F(RecordSearchPanelTest, TheHeaderBoxChecksEveryRowAndTheListsOfferTheirEntries)
{
    ASSERT_TRUE(SearchChannel(2));
    Ui::RecordSearchResult* form = Results()->Form();
    ZODUD::TableHeaderView* header = m_searchPanel->HeaderView();
    ASSERT_EQ(form->m_listResult->horizontalHeader(), header);
    // the header's box checks every row, and unchecks them again
    const QPoint box = header->CheckBoxRect().center();
    for (bool checked : {true, false}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box);
        for (int r = 0; r < m_searchPanel->ResultModel()->GetRowCount(); ++r)
            EXPECT_EQ(m_searchPanel->ResultModel()->IsRowChecked(r), checked) << r;
    }
    // nine windows to pick, and seven spans around an event
    ASSERT_GE(form->m_cmbChannel->count(), 9);
    EXPECT_EQ(form->m_cmbChannel->itemText(8), QStringLiteral("Grid9"));
    EXPECT_EQ(form->m_cmbChannel->itemData(8).toInt(), 8);
    QStringList spans;
    for (int i = 0; i < form->m_ComboxPlayBefore->count(); ++i)
        spans << form->m_ComboxPlayBefore->itemText(i);
    EXPECT_EQ(spans.join(QLatin1Char(',')), QStringLiteral("5S,10S,30S,60S,120S,300S,600S"));
    EXPECT_EQ(form->m_ComboxPlayDelay->itemData(6).toInt(), 600);
}

TEST_F(RecordSearchPanelTest, TheTreeFindsChannelsOneAfterAnotherAndKeepsGroupsOnAChange)
{
    GroupTreeView* tree = m_searchPanel->Form()->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    ASSERT_TRUE(model && model->rowCount() > 0);
    // "Cam" finds every channel, one after another, then the first again
    QTest::keyClicks(m_searchPanel->Form()->edtsearch, QStringLiteral("Cam"));
    const QList<QStandardItem*> matches =
        model->findItems(QStringLiteral("Cam"), Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_GE(matches.size(), 2);
    for (int i = 0; i <= matches.size(); ++i) {
        QMetaObject::invokeMethod(m_searchPanel, "on_btnsearch_clicked");
        EXPECT_EQ(tree->currentIndex(), matches[i % matches.size()]->index()) << i;
        EXPECT_EQ(matches[i % matches.size()]->foreground().color(), QColor(255, 0, 0));
    }
    // a group modified elsewhere changes its own row; the others keep what was open
    QStandardItem* first = model->item(0);
    const int channels = first->rowCount();
    tree->expand(first->index());
    RefPtr<IVMSDataGRP> group = DefaultGroup();
    RefPtr<IVMSDataGRP> before(IVMSDataGRP::CreateObject());
    before->Copy(group.get(), 1);
    group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, ItemOf(group.get(), 1)->GetID());
    VMSAppEvent changed(VMS_EVT_DATA_CHANGE);
    changed.SetOperation(2);
    changed.SetData(group.get(), before.get(), 0, 0);
    m_searchPanel->OnDataChangeEvent(&changed);
    QStandardItem* row = model->item(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->rowCount(), channels - 1);
    EXPECT_TRUE(tree->isExpanded(row->index()));
    EXPECT_EQ(model->rowCount(), 1);
}
