/*
 * Plays a day of recordings on the playback page through simulated mouse input, as a chain of
 * steps that pair a wait condition with an action. Positions are compared as seconds from midnight
 * of m_day, the unit shared by the time line, the play position and the file bounds. An action
 * records where it clicked in m_picked, or what it opened in m_fileBegin and m_fileEnd, and the
 * next condition waits until playback is there. The seek, file and pause steps watch window 0
 * alone, while the steps after sync compare both windows.
 */
#include "PlaybackFlow.h"

#include "ProgramFlow.h"

#include "support/WidgetClicks.h"

#include "playback/PagePlaybackNew.h"
#include "playback/calendar/CalendarWnd.h"
#include "playback/filetree/RecordFileNode.h"
#include "playback/filetree/RecordFileTreeView.h"
#include "playback/seek/TimeSeekThread.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlInner.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_PagePlaybackNew.h"

#include "cell/playback/PlaybackCellPanel.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDesc.h"
#include "Plimsa/CalendarCtrl.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/PageMainWindow.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kNear = 20; // seconds between the picked and the played moment after a seek
// Well above kNear, so the wait after the seek can't be met by the window just playing on from
// where it was.
constexpr int kFarAway = 3600;
constexpr int kInStep = 2; // seconds two windows in step may lie apart
constexpr int kHalfPastTen = 10 * 3600 + 30 * 60;
constexpr int kTwoPm = 14 * 3600;
constexpr int kWatchMs = 3000; // how long the windows are watched staying in step

class PlaybackFlow : public ProgramFlow
{
public:
    PlaybackFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                 QString shots)
        : ProgramFlow(window, QStringLiteral("playflow"), std::move(log), std::move(done), std::move(shots)),
          m_day(QDate::currentDate().addDays(-1))
    {
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("playback-stuck"));
    }

private:
    PagePlaybackNew* Page() const { return Visible<PagePlaybackNew>(); }
    Ui::PagePlaybackNew* Form() const { return Page() ? Page()->GetForm() : nullptr; }
    PlaybackCellPanel* Grid() const { return Page() ? Page()->GetRecordGrid() : nullptr; }
    // Channel n (from 0) of the first group that has channels.
    QStandardItem* Channel(int n) const
    {
        if (!Form())
            return nullptr;
        QStandardItemModel* model = Form()->treeViewGroup->getModel();
        // Groups with n or fewer rows are passed over, so child(n) is in range; no such group
        // gives null.
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() > n)
                return model->item(row)->child(n);
        return nullptr;
    }
    QStandardItem* FirstChannel() const { return Channel(0); }
    // Gives -1 when there is no grid, the query fails or the time is empty. Otherwise the span
    // since midnight of m_day comes in milliseconds and is cut to whole seconds: 10:30:00 is
    // 37,800,000 ms and gives 37800.
    int PlaySecond(int window = 0) const
    {
        CJXTime time;
        if (!Grid() || Grid()->GetPlayTime(window, &time) != CELL_OK || time.IsEmpty())
            return -1;
        return int(CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day())) / 1000);
    }
    int FileRows() const
    {
        RecordFileModel* model = Form() ? Form()->treeViewVideo->Model() : nullptr;
        return model && model->rowCount() > 0 ? model->rowCount(model->index(0, 0)) : 0;
    }
    QString State() const override
    {
        // Each arg call fills the lowest marker left, so the last one, the second window's
        // position, lands in %6, although that stands before %4 in the text.
        return QStringLiteral("page=%1 playing=%2 second=%3 other=%6 segments=%4 files=%5")
            .arg(Page() ? 1 : 0)
            .arg(Grid() ? Grid()->GetWorkingCellCount() : -1)
            .arg(PlaySecond())
            .arg(Form() ? Form()->timebar->Segments(0).size() : -1)
            .arg(FileRows())
            .arg(PlaySecond(1));
    }
    // Both windows play within kInStep seconds of each other, near the picked second when one is given.
    bool InStep(int picked = -1) const
    {
        // A window without a position gives -1 and fails at once. Only the first window is held to
        // the picked second, at most 19 seconds off, so the second may be up to 21 away. With
        // picked below 0 only the gap counts: 100 and 102 pass, 100 and 103 do not.
        const int first = PlaySecond(0);
        const int second = PlaySecond(1);
        if (first < 0 || second < 0 || qAbs(first - second) > kInStep)
            return false;
        return picked < 0 || qAbs(first - picked) < kNear;
    }
    // A click on the time line's axis where it paints that second of the day.
    int ClickTimeLine(int second)
    {
        // PointOf works in the time line's coordinates, while the click goes to the axis inside
        // it, hence the mapping. Callers must compare with the returned time, not the one they
        // asked for: on an axis showing 86400 seconds over 1200 pixels, one pixel is 72 seconds,
        // more than kNear.
        TimeControlBar* timeline = Form()->timebar;
        TimeCtrlInner* axis = timeline->Axis();
        QTest::mouseClick(axis, Qt::LeftButton, Qt::NoModifier,
                          axis->mapFrom(timeline, timeline->PointOf(second)));
        return timeline->GetTime();
    }
    // Clicks the day in the month control where it is painted.
    bool ClickDay(const QDate& day)
    {
        // Only the day number reaches the click, so the calendar must already show the right
        // month. No table inside the month control gives false.
        CalendarWnd* calendar = Page()->GetCalendar();
        auto* view = calendar->MonthControl()->findChild<QTableView*>();
        if (!view)
            return false;
        return WidgetClicks::ClickMonthDay(view, day.day());
    }
    // The middle of the longest recording of the shown window at least an hour from where it plays.
    int FarRecordedSecond() const
    {
        // longest grows only with accepted segments, so a long one too close to the play position
        // can't shut out the rest. Playing at 1000, segment 0 to 9000 has its middle at 4500 and
        // is refused; 40000 to 43600 gives 41800, then 50000 to 57200 is longer and gives 53600.
        // Without a match the result is -1.
        const int now = PlaySecond();
        int best = -1;
        int longest = 0;
        for (const TimeSegment& segment : Form()->timebar->Segments(0)) {
            const int middle = (segment.begin + segment.end) / 2;
            if (segment.end - segment.begin > longest && qAbs(middle - now) > kFarAway) {
                longest = segment.end - segment.begin;
                best = middle;
            }
        }
        return best;
    }

    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open"),
             [this] {
                 return m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pagePlaybackButton"));
             },
             [this] {
                 m_window->resize(1600, 900);
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pagePlaybackButton")));
             }},
            {QStringLiteral("tick-channels"), [this] { return Channel(1) != nullptr; },
             [this] {
                 GroupTreeView* tree = Form()->treeViewGroup;
                 ClickBranch(tree, FirstChannel()->parent()->index());
                 for (int n = 0; n < 2; ++n) {
                     ClickCheck(tree, Channel(n)->index());
                     m_log(QStringLiteral("playflow ticked %1 checked=%2")
                               .arg(Channel(n)->text())
                               .arg(Channel(n)->checkState() == Qt::Checked ? 1 : 0));
                 }
             }},
            {QStringLiteral("pick-day"),
             [this] {
                 return FirstChannel()->checkState() == Qt::Checked &&
                        Channel(1)->checkState() == Qt::Checked;
             },
             [this] {
                 CalendarWnd* calendar = Page()->GetCalendar();
                 // Yesterday can lie in the month before, as on 1 March, and one step back is then
                 // enough for a calendar showing today's month.
                 if (calendar->ShownMonth() != m_day.month())
                     ClickCenter(calendar->PrevMonthButton());
                 m_log(QStringLiteral("playflow day clicked=%1").arg(ClickDay(m_day) ? 1 : 0));
             }},
            {QStringLiteral("search"),
             [this] {
                 return Page()->GetCalendar()->GetSelectedDate() == m_day &&
                        Page()->GetCalendar()->MonthControl()->IsMarked(m_day);
             },
             [this] {
                 m_log(QStringLiteral("playflow marked day=%1").arg(m_day.day()));
                 Shot(QStringLiteral("playback-finder"));
                 ClickCenter(Form()->btnSearch);
             }},
            {QStringLiteral("playing"),
             [this] {
                 return PlaySecond(0) >= 0 && PlaySecond(1) >= 0 && Form()->timebar->Segments(0).size() > 1 &&
                        FileRows() > 1;
             },
             [this] {
                 m_log(QStringLiteral("playflow playing %1").arg(State()));
                 Shot(QStringLiteral("playback-playing"));
                 m_target = FarRecordedSecond();
                 m_log(QStringLiteral("playflow target=%1").arg(m_target));
                 // Without a target nothing is clicked and m_target stays -1, which the next
                 // condition never accepts, so the run gets no further.
                 if (m_target < 0)
                     return;
                 m_picked = ClickTimeLine(m_target);
                 m_log(QStringLiteral("playflow clicked picked=%1 seeking=%2")
                           .arg(m_picked)
                           .arg(Page()->GetSeekThread()->IsSeeking() ? 1 : 0));
             }},
            {QStringLiteral("seeked"),
             [this] { return m_target >= 0 && qAbs(PlaySecond() - m_picked) < kNear; },
             [this] {
                 m_log(
                     QStringLiteral("playflow seeked picked=%1 playing=%2").arg(m_picked).arg(PlaySecond()));
                 Shot(QStringLiteral("playback-seeked"));
                 RecordFileTreeView* files = Form()->treeViewVideo;
                 // Row 1 under the first top-level row is the second file; the playing step waited
                 // for FileRows() above 1, so that it exists here.
                 const QModelIndex second = files->Model()->index(1, 0, files->Model()->index(0, 0));
                 const CJXFileDesc& desc = files->Model()->NodeOf(second)->Desc();
                 // Bounds in the unit of PlaySecond(): a file starting at 08:00:00 and lasting 30
                 // minutes gives 28800 and 30600, and the next step accepts 28798 to 30602. They
                 // are set before the double click, since that step's condition reads them.
                 m_fileBegin = int(CJXTime::GetTimeSpan(desc.GetTimeS(),
                                                        CJXTime(m_day.year(), m_day.month(), m_day.day())) /
                                   1000);
                 m_fileEnd = m_fileBegin + int(CJXTime::GetTimeSpan(desc.GetTimeE(), desc.GetTimeS()) / 1000);
                 ClickRow(files, second, true);
             }},
            {QStringLiteral("file"),
             [this] { return PlaySecond() >= m_fileBegin - 2 && PlaySecond() <= m_fileEnd + 2; },
             [this] {
                 m_log(QStringLiteral("playflow file begin=%1 end=%2 playing=%3")
                           .arg(m_fileBegin)
                           .arg(m_fileEnd)
                           .arg(PlaySecond()));
                 ClickCenter(Form()->btnPause);
             }},
            {QStringLiteral("paused"),
             [this] {
                 // The call can fail, so its result is checked before state is used; 2 is the
                 // value awaited after pause and 1 after play. The button swap is awaited too,
                 // because btnPlay is what the action clicks.
                 int state = 0;
                 return Grid()->GetPlayState(0, &state) == CELL_OK && state == 2 &&
                        Form()->btnPlay->isVisible();
             },
             [this] {
                 m_log(QStringLiteral("playflow paused"));
                 ClickCenter(Form()->btnPlay);
             }},
            {QStringLiteral("resumed"),
             [this] {
                 int state = 0;
                 return Grid()->GetPlayState(0, &state) == CELL_OK && state == 1 &&
                        Form()->btnPause->isVisible();
             },
             [this] {
                 m_log(QStringLiteral("playflow resumed %1").arg(State()));
                 ClickCenter(Form()->btnSync);
             }},
            // both windows in step, moved together by clicks on the time line
            {QStringLiteral("sync"),
             [this] { return Page()->State().syncOn && Form()->btnAsync->isVisible(); },
             [this] {
                 m_log(QStringLiteral("playflow sync on"));
                 // From here on both windows must reach the picked time, so the recordings of both
                 // have to cover 10:30 and 14:00 for the run to go on.
                 m_picked = ClickTimeLine(kHalfPastTen);
             }},
            {QStringLiteral("half-past-ten"), [this] { return InStep(m_picked); },
             [this] {
                 m_log(QStringLiteral("playflow in step picked=%1 first=%2 second=%3")
                           .arg(m_picked)
                           .arg(PlaySecond(0))
                           .arg(PlaySecond(1)));
                 Shot(QStringLiteral("playback-in-step"));
                 m_picked = ClickTimeLine(kTwoPm);
             }},
            {QStringLiteral("two-pm"), [this] { return InStep(m_picked); },
             [this] {
                 m_log(QStringLiteral("playflow in step picked=%1 first=%2 second=%3")
                           .arg(m_picked)
                           .arg(PlaySecond(0))
                           .arg(PlaySecond(1)));
                 // The watch starts only once both windows have settled at the second pick, so the
                 // seek is not part of the watched time.
                 m_watch.start();
                 m_watchFrom = PlaySecond(0);
             }},
            {QStringLiteral("watched"), [this] { return m_watch.isValid() && m_watch.elapsed() > kWatchMs; },
             [this] {
                 // Being out of step does not stop the run here: instep=0 is only logged.
                 // Comparing first with from tells whether the first window kept playing.
                 m_log(QStringLiteral("playflow watched from=%1 first=%2 second=%3 instep=%4")
                           .arg(m_watchFrom)
                           .arg(PlaySecond(0))
                           .arg(PlaySecond(1))
                           .arg(InStep() ? 1 : 0));
                 m_done();
             }},
        };
    }

    // Set once in the constructor, so a run that passes midnight keeps searching and measuring
    // against the same day.
    QDate m_day;
    int m_target = -1;
    // The second the time line held after its last click; reused by each seek in turn.
    int m_picked = -1;
    int m_fileBegin = 0;
    int m_fileEnd = 0;
    QElapsedTimer m_watch;
    int m_watchFrom = -1;
};
} // namespace

void RunPlaybackFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                     const std::function<void()>& done, const QString& shots)
{
    new PlaybackFlow(window, log, done, shots);
}
