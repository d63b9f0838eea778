// The download window on the simulator's recordings: one task at a time with the rest queued, progress to
// 100 % and files of the asked length; stopping by mouse leaves no file; the queue reordered by mouse; a
// start refused for want of space shows on its row.
#include "DownloadFixture.h"

#include "download/DownLoadDialog.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"
#include "download/RecordDownloads.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "ui_DownLoadDialog.h"
#include "ui_DownLoadItemWidget.h"

#include "support/MediaProbe.h"
#include "support/WidgetClicks.h"

#include "base/AppRequests.h"

#include "Plimsa/DesktopOpener.h"
#include "Plimsa/NotifierManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace WidgetClicks;

namespace {
// Three minutes is an upper limit for real downloads; the waits end as soon as their condition
// holds.
constexpr int kDownloadWaitMs = 180000;

class DownloadWindowTest : public DownloadFixture
{
protected:
    // Builds the path from the row's present save name, so it has to be read before a row is
    // removed or swapped. It does not follow a download that had to write under another name
    // because the file already existed.
    QString FileOf(int row) const
    {
        return Folder() + QLatin1Char('/') + QString::fromUtf8(Row(row)->GetFileName());
    }
    // Right click on a row: its menu's entry with that data is clicked where the menu paints it.
    void ChooseRowMenu(DownLoadItemWidget* row, const QString& data)
    {
        // Set by the timer below while the menu is open, and read after sendEvent has returned.
        bool clicked = false;
        // The menu blocks inside sendEvent, so the click has to be prepared beforehand. With no
        // popup open after 300 ms nothing is clicked, and the check at the end fails.
        QTimer::singleShot(300, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->data().toString() == data) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                    clicked = true;
                }
            }
            // If no entry carries the data, the menu is closed here. Otherwise it would stay open
            // and sendEvent would not come back.
            if (!clicked)
                menu->close();
        });
        // The event carries the same point twice, in the row's coordinates and in screen
        // coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, row->rect().center(), row->mapToGlobal(row->rect().center()));
        QApplication::sendEvent(row, &event);
        EXPECT_TRUE(clicked) << data.toStdString();
    }
    QString Names() const
    {
        QStringList names;
        // each task by its channel
        for (int i = 0; i < window->GetRowCount(); ++i) {
            // Goes through the save name to the service's record, so the text shows the order of
            // the tasks behind the rows. A row without a record appears as -1.
            const DownloadRecManager::TaskRecord* task =
                DownloadRecManager::GetInstance()->FindTask(0, 0, Row(i)->GetFileName());
            names << QString::number(task ? task->channelIndex : -1);
        }
        return names.join(QLatin1Char(' '));
    }
};
} // namespace

TEST_F(DownloadWindowTest, OneTaskRunsAtATimeTheOthersQueueAndEachBecomesAFileOfItsLength)
{
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    const int id = static_cast<int>(device->GetID());
    // All three are queued before anything starts, so the single StartDown below can start only
    // the first and the others have to follow by themselves.
    for (int channel = 1; channel <= 3; ++channel) {
        const auto span = Span(channel, 20);
        ASSERT_TRUE(span) << channel;
        ASSERT_EQ(service->AddTask(span.get(), id, channel, 3, 0), 0);
    }
    const QByteArray target = Locator(QStringLiteral("mp4")).toUtf8();
    ASSERT_EQ(service->StartDown(id, 1, target.constData(), "", ""), 0);
    EXPECT_FALSE(service->IsDownloading()) << "a page's start counts once the window lists it";
    // Connected before the announcement, so that the earliest progress value is not missed.
    QSignalSpy progress(window.get(), &DownLoadDialog::signal_showwholeprogress);
    Announce(Locator(QStringLiteral("mp4")));
    EXPECT_TRUE(service->IsDownloading());
    ASSERT_EQ(window->GetRowCount(), 3);
    // States in row order: 1 is downloading, 0 waiting, and 2, expected later, is complete.
    EXPECT_EQ(RowStates(), QStringLiteral("1 0 0"));
    EXPECT_FALSE(Row(0)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()));
    EXPECT_FALSE(Row(1)->GetForm()->m_btnOrderUp->isVisibleTo(window.get())) << "it follows the running task";
    // The last row shows its down button too, although there is nothing below it; a click there
    // has no effect.
    EXPECT_TRUE(Row(2)->GetForm()->m_btnOrderDown->isVisibleTo(window.get()));
    // The running row offers cancel and a waiting one offers delete. isVisibleTo asks whether a
    // button would show if the window did, so the result does not depend on the window being on
    // screen.
    EXPECT_TRUE(Row(0)->GetForm()->pushButton_cancel->isVisibleTo(window.get()));
    EXPECT_TRUE(Row(1)->GetForm()->pushButton_deltask->isVisibleTo(window.get()));

    // Counted at every poll and kept as a maximum, so two tasks running together at any poll would
    // still be noticed at the end.
    int mostRunning = 0;
    QString speedLine;
    const bool done = WaitFor(
        [&] {
            int running = 0;
            for (const DownloadRecManager::TaskRecord* task : *service->GetTaskList())
                running += task->state == TaskDownloading ? 1 : 0;
            mostRunning = qMax(mostRunning, running);
            // Keeps the newest speed line seen while the first row was running, since a later poll
            // can find that row finished.
            if (Row(0)->GetDownState() == TaskDownloading && !Row(0)->GetForm()->label_speed->text().isEmpty())
                speedLine = Row(0)->GetForm()->label_speed->text();
            return RowStates() == QStringLiteral("2 2 2");
        },
        kDownloadWaitMs);
    ASSERT_TRUE(done) << RowStates().toStdString();
    EXPECT_EQ(mostRunning, 1);
    // on an idle machine a short file may finish between two polls: the line's form is the row text table's
    if (!speedLine.isEmpty()) {
        EXPECT_TRUE(speedLine.contains(QStringLiteral("/s - "))) << speedLine.toStdString();
    }
    ASSERT_FALSE(progress.isEmpty());
    // The first value has to be below 100 and the last exactly 100, so the whole progress cannot
    // have been reported complete from the start.
    EXPECT_LT(progress.first().at(0).toInt(), 100);
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i)->GetForm()->progressBar_downloadProgress->value(), 100);
        EXPECT_TRUE(Row(i)->GetForm()->m_btnPlay->isVisibleTo(window.get()));
        EXPECT_NEAR(ProbeSeconds(FileOf(i)), 20.0, 1.5) << FileOf(i).toStdString();
    }
    // Exactly three entries also means that no temporary file is left beside the recordings.
    EXPECT_EQ(Entries().size(), 3) << Entries().join(' ').toStdString();
    EXPECT_FALSE(service->IsDownloading());
}

TEST_F(DownloadWindowTest, StopByMouseLeavesNoFileAndTheNextTaskRuns)
{
    // Ten minutes of recording, so that the download is still running when the cancel button is
    // clicked.
    const auto longSpan = Span(1, 600);
    const auto shortSpan = Span(2, 10);
    ASSERT_TRUE(longSpan && shortSpan);
    Request(*longSpan, 1, 3, 0, Locator(QStringLiteral("mp4")));
    Request(*shortSpan, 2, 3, 0, Locator(QStringLiteral("mp4")));
    ASSERT_EQ(RowStates(), QStringLiteral("1 0"));
    // Taken now because the click removes this row, and Row(0) then belongs to the other task.
    const QString stopped = FileOf(0);
    // Either sign will do, a percent above zero or a speed text: the download must really be under
    // way, or the stop would prove nothing about its file.
    ASSERT_TRUE(WaitFor([&] { return Row(0)->GetForm()->progressBar_downloadProgress->value() > 0 ||
                                     !Row(0)->GetForm()->label_speed->text().isEmpty(); },
                        60000));
    // Both spies are set up right before the click, so their first entries come from the stop and
    // not from the start of the downloads.
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    QSignalSpy progress(window.get(), &DownLoadDialog::signal_showwholeprogress);
    ClickCenter(Row(0)->GetForm()->pushButton_cancel);
    // No waiting here: by the time the click returns, the row is gone and the next task has been
    // started.
    ASSERT_EQ(window->GetRowCount(), 1);
    EXPECT_EQ(RowStates(), QStringLiteral("1")) << "the waiting task starts";
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.first().at(1).toString(), QStringLiteral("The download was stopped."));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first().at(0).toInt(), 100);
    ASSERT_TRUE(WaitFor([&] { return RowStates() == QStringLiteral("2"); }, kDownloadWaitMs));
    // Checked after the second download has completed, which gives the stopped one time to clear
    // away its file.
    EXPECT_FALSE(QFileInfo::exists(stopped));
    EXPECT_EQ(Entries(), QStringList{QFileInfo(FileOf(0)).fileName()}) << "nothing of the stopped file is left";

    ClickCenter(Row(0)->GetForm()->pushButton_deltask);
    EXPECT_EQ(window->GetRowCount(), 0);
    EXPECT_TRUE(window->GetForm()->label_noTask->isVisibleTo(window.get()));
    // With the last task gone the service returns null, not an empty list, so callers have to test
    // the pointer.
    EXPECT_EQ(DownloadRecManager::GetInstance()->GetTaskList(), nullptr);
}

TEST_F(DownloadWindowTest, TheQueueIsReorderedByMouseAndClearedFromTheMenu)
{
    const int channels[] = {1, 2, 3, 4};
    for (int channel : channels) {
        // Channel 1 gets 15 minutes so that it keeps running while the others are moved. If it
        // ended in between, the next task would start and the expected orders would no longer
        // hold.
        const auto span = Span(channel, channel == 1 ? 900 : 10);
        ASSERT_TRUE(span) << channel;
        Request(*span, channel, 3, 0, Locator(QStringLiteral("mp4")));
    }
    ASSERT_EQ(RowStates(), QStringLiteral("1 0 0 0"));
    EXPECT_EQ(Names(), QStringLiteral("1 2 3 4"));
    // the last row moves up one place: the two swap and the moved task's row is selected
    ClickCenter(Row(3)->GetForm()->m_btnOrderUp);
    // Names() lists channels: the tasks of channels 3 and 4 have changed places and the running
    // one is still first.
    EXPECT_EQ(Names(), QStringLiteral("1 2 4 3"));
    // The selection follows the moved task from row 3 to row 2, so a further click can go on
    // moving it.
    EXPECT_EQ(window->GetForm()->listWidget->currentRow(), 2);
    // order down on the last row changes nothing
    ClickCenter(Row(3)->GetForm()->m_btnOrderDown);
    EXPECT_EQ(Names(), QStringLiteral("1 2 4 3"));
    // "download next" from the last row's menu: it follows the running task
    ChooseRowMenu(Row(3), QStringLiteral("quicktop"));
    // Channel 3 jumps from the last place to the one behind the running task; 2 and 4 each move
    // back one place and keep their order.
    EXPECT_EQ(Names(), QStringLiteral("1 3 2 4"));
    EXPECT_EQ(RowStates(), QStringLiteral("1 0 0 0"));
    // The up button depends on the place and not on the task: the row behind the running one has
    // none, and the one after it has.
    EXPECT_FALSE(Row(1)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()));
    EXPECT_TRUE(Row(2)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()));
    // the list's own menu clears everything: the running download stops and leaves no file
    QSignalSpy progress(window.get(), &DownLoadDialog::signal_showwholeprogress);
    ChooseRowMenu(Row(0), QStringLiteral("clear"));
    EXPECT_EQ(window->GetRowCount(), 0);
    EXPECT_EQ(DownloadRecManager::GetInstance()->GetTaskList(), nullptr);
    EXPECT_FALSE(DownloadRecManager::GetInstance()->IsDownloading());
    ASSERT_FALSE(progress.isEmpty());
    // Clearing the list must also bring the whole progress to 100, or the display would stay at
    // the value of the stopped download.
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    // That no file appears cannot be waited for as a condition, so a fixed time passes in which a
    // late write would show up.
    QTest::qWait(1500);
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(' ').toStdString();
}

TEST_F(DownloadWindowTest, AStartRefusedForWantOfSpaceShowsOnItsRowAndTheNextTaskRuns)
{
    auto huge = Span(1, 10);
    const auto small = Span(2, 10);
    ASSERT_TRUE(huge && small);
    // A length of 2 to the power of 60 bytes makes the free space check fail, whatever disk the
    // test runs on.
    huge->GetHead()->SetLength(uint64_t(1) << 60);
    Request(*huge, 1, 3, 0, Locator(QStringLiteral("mp4")));
    Request(*small, 2, 3, 0, Locator(QStringLiteral("mp4")));
    ASSERT_EQ(window->GetRowCount(), 2);
    // Read without waiting: the refusal is already on the row when Request returns, and the row
    // stays in the list so that it can be retried.
    EXPECT_EQ(Row(0)->GetDownState(), TaskStartFailed);
    EXPECT_EQ(Row(0)->GetErrorCode(), DownloadRecManager::ErrNoSpace);
    EXPECT_TRUE(Row(0)->GetForm()->m_btnDownloadRetry->isVisibleTo(window.get()));
    EXPECT_TRUE(Row(0)->GetForm()->label_speed->text().startsWith(QStringLiteral("-50, ")));
    // The refused start must not block the queue. The second task runs to its end without any
    // click.
    ASSERT_TRUE(WaitFor([&] { return Row(1)->GetDownState() == TaskStopped; }, kDownloadWaitMs)) << RowStates().toStdString();
    EXPECT_EQ(Entries(), QStringList{QFileInfo(FileOf(1)).fileName()});
}

TEST_F(DownloadWindowTest, TheSameClipQueuedTwiceBecomesTwoFilesEachDownloadedOnce)
{
    const auto span = Span(1, 10);
    ASSERT_TRUE(span);
    RecordDownloadRequest request;
    // The request holds only a pointer, so the span has to outlive both passes of the loop.
    request.files = span.get();
    request.clip = true;
    request.deviceId = static_cast<int>(device->GetID());
    request.channel = 1;
    request.format = 3;
    request.locator = Locator(QStringLiteral("mp4"));
    request.key = device->GetAccessKey();
    // the playback window's road, twice: queue (the first starts at once), then the window is told
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RecordDownloads::Queue(request));
        Announce(request.locator);
    }
    ASSERT_EQ(window->GetRowCount(), 2);
    // Wrapped in QByteArray so that the contents of the names are compared.
    ASSERT_NE(QByteArray(Row(0)->GetFileName()), QByteArray(Row(1)->GetFileName()))
        << "the save name is the only key of a task";
    ASSERT_TRUE(WaitFor([&] { return RowStates() == QStringLiteral("2 2"); }, kDownloadWaitMs))
        << RowStates().toStdString();
    // Two entries, no fewer and no more: the second download neither replaced the first file nor
    // left an extra one behind.
    ASSERT_EQ(Entries().size(), 2) << Entries().join(' ').toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(ProbeSeconds(FileOf(i)), 10.0, 1.5) << FileOf(i).toStdString();
}

TEST_F(DownloadWindowTest, AStartRefusedAfterACompletionHandsOverAndTheRowBehindKeepsItsPlace)
{
    const auto first = Span(1, 10);
    auto huge = Span(2, 10);
    const auto third = Span(3, 10);
    const auto fourth = Span(4, 10);
    ASSERT_TRUE(first && huge && third && fourth);
    // The free space is checked when a task starts, not when it is queued. This one therefore
    // waits like the others at first and is refused only when its turn comes.
    huge->GetHead()->SetLength(uint64_t(1) << 60);
    Request(*first, 1, 3, 0, Locator(QStringLiteral("mp4")));
    Request(*huge, 2, 3, 0, Locator(QStringLiteral("mp4")));
    Request(*third, 3, 3, 0, Locator(QStringLiteral("mp4")));
    Request(*fourth, 4, 3, 0, Locator(QStringLiteral("mp4")));
    ASSERT_EQ(RowStates(), QStringLiteral("1 0 0 0"));
    // the first completes, the second cannot start, the third starts instead
    ASSERT_TRUE(WaitFor([&] { return Row(2)->GetDownState() == TaskDownloading; }, kDownloadWaitMs))
        << RowStates().toStdString();
    // The handover goes on past the refused task within the same step of the queue, so the third
    // one runs although the second never did.
    EXPECT_EQ(Row(1)->GetDownState(), TaskStartFailed);
    // The row above the running one is a failed task, but a running row still gets no up button.
    EXPECT_FALSE(Row(2)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()));
    EXPECT_FALSE(Row(3)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()))
        << "the row behind the running one cannot pass it";
    // Also read from the service, because a hidden button alone does not prove that the stored
    // order was brought up to date.
    const DownloadRecManager::TaskRecord* behind =
        DownloadRecManager::GetInstance()->FindTask(0, 0, Row(3)->GetFileName());
    ASSERT_TRUE(behind);
    // Flag 0 marks the place directly behind the running task. It has to be set anew when the
    // running task changes by way of a refused start.
    EXPECT_EQ(behind->orderFlag, 0);
}

TEST_F(DownloadWindowTest, PlayOnAFinishedRowMovedByTheUpButtonPlaysTheFileItsDownloadWrote)
{
    // a folder with "&" in its name; an older file of the same name is kept, so the download writes "(1)"
    const QString folder = m_dir->filePath(QStringLiteral("rec/R&D"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locator =
        QStringLiteral("filew://local/type=rec&format=mp4&merge=true&pathname=%1").arg(folder);
    const auto span = Span(1, 10);
    auto huge = Span(2, 10);
    ASSERT_TRUE(span && huge);
    huge->GetHead()->SetLength(uint64_t(1) << 60);
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    const int id = static_cast<int>(device->GetID());
    ASSERT_EQ(service->AddTask(span.get(), id, 1, 3, 0), 0);
    // The save name is known once the task is queued, which leaves time to put an older file of
    // that name in its way before the start.
    const QString name = QString::fromUtf8(service->GetTaskList()->first()->saveName);
    QFile older(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // Deliberately not playable. If the row opened this file instead of its own, the player would
    // not reach the playing state.
    older.write("not a recording");
    older.close();
    const QByteArray target = locator.toUtf8();
    // Queueing, starting and announcing are done one by one here, because the older file has to
    // exist before the download chooses where to write.
    ASSERT_EQ(service->StartDown(id, 1, target.constData(), "", ""), 0);
    Announce(locator);
    ASSERT_TRUE(WaitFor([&] { return RowStates() == QStringLiteral("2"); }, kDownloadWaitMs));
    // a refused start listed after the finished row may move
    Request(*huge, 2, 3, 0, locator);
    // 2 is the finished download and 3 the refused start. Nothing is running, so the second row
    // may move up.
    ASSERT_EQ(RowStates(), QStringLiteral("2 3"));
    ASSERT_TRUE(Row(1)->GetForm()->m_btnOrderUp->isVisibleTo(window.get()));
    ClickCenter(Row(1)->GetForm()->m_btnOrderUp);
    // The swap exchanges the contents of the two tasks. The path of the written file has to go
    // along, or the play and show buttons of the moved row would lose it.
    ASSERT_EQ(RowStates(), QStringLiteral("3 2"));
    ASSERT_EQ(QString::fromUtf8(Row(1)->GetFileName()), name);

    bool played = false;
    bool seen = false;
    // The player is modal and blocks the click that opens it, so this timer watches it from within
    // and closes it.
    QTimer watch;
    int ticks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Null until the player is the active modal window. Ticks before that are not counted.
        auto* player = qobject_cast<JXCPlayer*>(QApplication::activeModalWidget());
        if (!player)
            return;
        seen = true;
        played = player->GetPlayerWidget()->GetState() == StatePlaying;
        // Closes as soon as playback runs, or otherwise after more than 50 looks at 100 ms each,
        // about 5 s. Without this limit a file that does not play would hold the test for good.
        if (played || ++ticks > 50)
            player->close();
    });
    watch.start(100);
    ClickCenter(Row(1)->GetForm()->m_btnPlay);
    watch.stop();
    // Tells a player that never opened apart from one that opened but did not play.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(played) << "the row's own file, not the older one of the same name";

    // show in folder: that file selected in the file manager; once it is gone, its folder opens
    QString selected;
    QString opened;
    // The handlers stand in for the desktop and note the path. Returning true reports the request
    // as done.
    DesktopOpener::SetSelectHandler([&](const QUrl& url) {
        selected = url.toLocalFile();
        return true;
    });
    DesktopOpener::SetHandler([&](const QUrl& url) {
        opened = url.toLocalFile();
        return true;
    });
    ClickCenter(Row(1)->GetForm()->m_btnShowFile);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(QFileInfo(selected).absolutePath(), folder);
    // The folder is right but the name differs from the row's save name, because the older file
    // kept that one. The length check below confirms that it is the real recording.
    EXPECT_NE(QFileInfo(selected).fileName(), name);
    EXPECT_NEAR(ProbeSeconds(selected), 10.0, 1.5);
    ASSERT_TRUE(QFile::remove(selected));
    // Emptied so that the check after the second click shows whether the select handler was called
    // again.
    selected.clear();
    ClickCenter(Row(1)->GetForm()->m_btnShowFile);
    EXPECT_TRUE(selected.isEmpty());
    // With the file gone, the folder goes to the other handler. Comparing as QDir ignores
    // differences in spelling such as a trailing slash.
    EXPECT_EQ(QDir(opened), QDir(folder));
}
