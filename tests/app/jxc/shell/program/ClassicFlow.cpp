/*
 * Runs the classic playback page through a day's recordings as a chain of steps, each waiting for
 * its condition before its action is carried out. Two channels are opened in two windows, then a
 * row of the result table is played and locked, and the two rows after it are downloaded as MP4.
 * Times are compared as milliseconds from midnight of the chosen day, so playback positions and
 * file limits share one scale. The played row's window, name and limits are stored before the
 * double-click, as later steps check against them. Both the normal end and a stuck step go through
 * Finish().
 */
#include "ClassicFlow.h"

#include "ProgramFlow.h"
#include "WrittenDownloads.h"

#include "support/WidgetClicks.h"

#include "download/DownLoadDialog.h"
#include "download/DownloadRecManager.h"
#include "download/DownloadTaskState.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/SearchManager.h"
#include "shell/PlaybackFrameHost.h"
#include "shell/VMSMainWindow.h"
#include "ui_PagePlayback.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoGrid.h"

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 200;
constexpr int kStepLimitMs = 120000; // a search, a play start or two short downloads on a loaded machine
constexpr int kFileSlackMs = 10000;  // how far into its file a played row may be when first seen
// Counted from 0, so this is the third row of the table; rows 3 and 4 are then the ones ticked for
// download.
constexpr int kPlayedRow = 2;
constexpr int kDownloads = 2;

class ClassicFlow : public ProgramFlow
{
public:
    ClassicFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                QString shots)
        : ProgramFlow(window, QStringLiteral("classicflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_day(QDate::currentDate().addDays(-1))
    {
        // The picture is taken before Finish(), because done ends the run.
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            Shot(QStringLiteral("classic-stuck"));
            Finish();
        });
    }

private:
    // Null before the first step has opened the frame and again if the frame is destroyed. Form(),
    // Rows() and PlayMs() allow for that; Table() and RowFile() need a page.
    PagePlayback* Page() const { return m_frame ? m_frame->PlaybackPage() : nullptr; }
    Ui::RecordSearch* Form() const { return Page() ? Page()->Panel()->Form() : nullptr; }
    QTableView* Table() const { return Page()->Results()->Form()->m_listResult; }
    // Channel n (from 1) of the first group of the classic tree that has that many.
    QStandardItem* Channel(int n) const
    {
        QStandardItemModel* model = Form() ? Form()->treeViewGroup->getModel() : nullptr;
        // Smaller groups are skipped, so two numbers can lead to different groups: with groups of
        // 1 and 4 channels, channel 1 comes from the first and channel 2 from the second. Null
        // means that no group is large enough yet.
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() >= n)
                return model->item(row)->child(n - 1);
        return nullptr;
    }
    // Where window wnd plays, in ms of the played day; -1 when it does not.
    int64_t PlayMs(int wnd) const
    {
        CJXTime time;
        // A non-zero return or an empty time both count as not playing. Position 0 is a valid
        // answer, midnight itself, so callers test for >= 0.
        if (!Page() || Page()->Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day()));
    }
    int Rows() const { return Page() ? Table()->model()->rowCount() : 0; }
    IJXRFileInfoAV* RowFile(int row) const
    {
        // The table shows the filter model, whose row numbers can differ from those of the result
        // model holding the files, so the row is mapped back first. The result is null when the
        // row data is not an IJXRFileInfoAV.
        const QModelIndex index = Table()->model()->index(row, 0);
        const int source = Page()->Panel()->FilterModel()->mapToSource(index).row();
        return dynamic_cast<IJXRFileInfoAV*>(Page()->Panel()->ResultModel()->GetRowData(source));
    }
    QString State() const override
    {
        return QStringLiteral("window=%1 first=%2 second=%3 rows=%4 current=%5 written=%6")
            .arg(m_frame ? 1 : 0)
            .arg(PlayMs(0))
            .arg(PlayMs(1))
            .arg(Rows())
            .arg(Page() ? Page()->Engine()->GetCurrentWindow() : -1)
            .arg(WrittenDownloads().size());
    }
    QWidget* ShotTarget() const override { return m_frame; }
    void Finish() { m_done(); }
    // Selects window wnd by a click on it, then double-clicks channel n in the tree: the panel searches the
    // day and the window plays what it found.
    void OpenChannel(int wnd, int channel)
    {
        // The window has to be selected first, since the double-click in the tree names a channel
        // but no window.
        ClickCenter(Page()->Video()->GetIndexGrid(wnd));
        GroupTreeView* tree = Form()->treeViewGroup;
        QStandardItem* item = Channel(channel);
        // The channel's group must be open for its row to have a place on the screen that can be
        // clicked. The parent is never null, because Channel() returns only children of top-level
        // items.
        tree->expand(item->parent()->index());
        ClickRow(tree, item->index(), true);
        m_log(QStringLiteral("classicflow opened channel=%1 window=%2 selected=%3")
                  .arg(channel)
                  .arg(wnd)
                  .arg(Page()->Engine()->GetCurrentWindow()));
    }

    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open"), [this] { return m_window->isVisible(); },
             [this] {
                 // the classic playback frame as its program opens it: its download requests reach the
                 // main window's download window
                 m_frame = PlaybackFrameHost::Open(m_window);
                 // Connected as soon as the frame exists and before any channel is opened, so the
                 // first search result is logged too. Other subtypes are passed over.
                 connect(
                     Page()->Search(), &SearchManager::signalSearchEnd, this,
                     [this](int ret, int, int subtype, int wnd) {
                         if (subtype == 0)
                             m_log(
                                 QStringLiteral("classicflow played window=%1 result=%2").arg(wnd).arg(ret));
                     });
             }},
            {QStringLiteral("type-day"),
             [this] { return Page() && Page()->isVisible() && Channel(2) != nullptr; },
             [this] {
                 QDateEdit* edit = Form()->m_dateEdit;
                 edit->setFocus(Qt::MouseFocusReason);
                 // Clicking near the left edge puts the cursor at the start of the field before
                 // the old content is deleted.
                 QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
                 for (int i = 0; i < 4; ++i)
                     QTest::keyClick(edit, Qt::Key_Delete);
                 // Digits only, without separators: 5 March 2024 is typed as 20240305. The next
                 // step goes on only when the edit's date equals m_day, so a misread entry never
                 // leads to a search of another day.
                 QTest::keyClicks(edit, m_day.toString(QStringLiteral("yyyyMMdd")));
                 m_log(QStringLiteral("classicflow typed day=[%1]").arg(edit->text()));
             }},
            {QStringLiteral("first-channel"), [this] { return Form()->m_dateEdit->date() == m_day; },
             [this] { OpenChannel(0, 1); }},
            {QStringLiteral("second-channel"), [this] { return PlayMs(0) >= 0 && Rows() > 0; },
             [this] {
                 // By now window 0 has a position and the table has rows, so the second channel is
                 // opened beside one that already plays.
                 m_log(QStringLiteral("classicflow first playing %1").arg(State()));
                 OpenChannel(1, 2);
             }},
            {QStringLiteral("results"),
             [this] { return PlayMs(1) >= 0 && Rows() > kPlayedRow && RowFile(kPlayedRow) != nullptr; },
             [this] {
                 // The wait also asked for a file behind the row to be played, because the next
                 // action reads its name and times without a null check.
                 m_log(QStringLiteral("classicflow both playing %1").arg(State()));
                 // the page's side button shows the found files beside it
                 if (!Table()->isVisible())
                     ClickCenter(Page()->Form()->hidePanelButtonSR);
             }},
            {QStringLiteral("play-row"), [this] { return Table()->isVisible(); },
             [this] {
                 Shot(QStringLiteral("classic-two-channels"));
                 // Taken from the panel rather than assumed to be window 1, and kept so that the
                 // next step measures the same window.
                 m_playWindow = Page()->Panel()->CurrentWindow();
                 m_file = RowFile(kPlayedRow)->GetFileName();
                 const JXFILEAVINFO& info = RowFile(kPlayedRow)->GetInfo();
                 const CJXTime day(m_day.year(), m_day.month(), m_day.day());
                 // Measured from the same midnight as PlayMs(), so the two can be compared
                 // directly: a file beginning at 00:10:00 gives 600000.
                 m_fileBegin = CJXTime::GetTimeSpan(CJXTime(info.begin), day);
                 m_fileEnd = CJXTime::GetTimeSpan(CJXTime(info.end), day);
                 ClickRow(Table(), Table()->model()->index(kPlayedRow, PlaybackResultModel::kStartColumn),
                          true);
             }},
            {QStringLiteral("row-played"),
             [this] {
                 // The window was already playing before the double-click, so a position alone
                 // proves nothing; it must lie near the file's start. For a file from 600000 to
                 // 1200000, 600000 up to 609999 is accepted; if the file ends at 604000, the end
                 // is the limit instead.
                 const int64_t at = PlayMs(m_playWindow);
                 return at >= m_fileBegin && at < qMin(m_fileEnd, m_fileBegin + kFileSlackMs);
             },
             [this] {
                 // Divided by 1000, so the log gives whole seconds.
                 m_log(QStringLiteral("classicflow row played window=%1 begin=%2 end=%3 at=%4")
                           .arg(m_playWindow)
                           .arg(m_fileBegin / 1000)
                           .arg(m_fileEnd / 1000)
                           .arg(PlayMs(m_playWindow) / 1000));
                 Shot(QStringLiteral("classic-row-played"));
                 // A single click in the lock column, unlike the double-click that played the row.
                 ClickRow(Table(), Table()->model()->index(kPlayedRow, PlaybackResultModel::kLockColumn));
             }},
            {QStringLiteral("locked"),
             [this] { return PlaybackResultModel::GetFileLockStatus(RowFile(kPlayedRow)); },
             [this] {
                 // Logs the name stored before playing, while the condition above reads the lock
                 // state from the row itself.
                 m_log(QStringLiteral("classicflow locked file=[%1]").arg(QString::fromUtf8(m_file)));
                 // the two rows after the locked one
                 for (int row = kPlayedRow + 1; row <= kPlayedRow + kDownloads; ++row)
                     ClickRow(Table(), Table()->model()->index(row, PlaybackResultModel::kCheckColumn));
             }},
            {QStringLiteral("download"),
             [this] {
                 int checked = 0;
                 // Counts over the whole result model, including rows the filter may hide. The
                 // number must match exactly, so a stray tick elsewhere holds the download back.
                 for (int row = 0; row < Page()->Panel()->ResultModel()->GetRowCount(); ++row)
                     checked += Page()->Panel()->ResultModel()->IsRowChecked(row) ? 1 : 0;
                 return checked == kDownloads;
             },
             [this] {
                 Ui::RecordSearchResult* result = Page()->Results()->Form();
                 // The format is chosen before the download button is pressed, so that the request
                 // is made with MP4 selected.
                 ClickBox(result->m_rdbtnMp4);
                 m_log(QStringLiteral("classicflow ticked rows=%1 mp4=%2")
                           .arg(kDownloads)
                           .arg(result->m_rdbtnMp4->isChecked() ? 1 : 0));
                 ClickCenter(result->m_btnDownLoad);
                 // the main window's download button shows the download window
                 ClickCenter(m_window->GetBtnDownload());
             }},
            {QStringLiteral("downloaded"), [this] { return WrittenDownloads().size() == kDownloads; },
             [this] {
                 // Reached once exactly two written files are found; whether the download window
                 // is visible is only reported, not waited for.
                 m_log(QStringLiteral("classicflow download window shown=%1")
                           .arg(m_window->GetDownloadDialog()->isVisible() ? 1 : 0));
                 for (const QString& path : WrittenDownloads())
                     m_log(QStringLiteral("classicflow file path=[%1]").arg(path));
                 Shot(QStringLiteral("classic-downloaded"));
                 m_log(QStringLiteral("classicflow done %1").arg(State()));
                 // Comes after the last picture and log line, since nothing should follow done.
                 Finish();
             }},
        };
    }

    // Yesterday, fixed once at construction, so a run that crosses midnight keeps typing and
    // measuring the same day.
    QDate m_day;
    // A QPointer turns null if the frame is deleted, which the conditions then see as a missing
    // page instead of a dangling pointer.
    QPointer<PagePlaybackFrame> m_frame;
    int m_playWindow = 0;
    QByteArray m_file;
    // Both limits are milliseconds from midnight of m_day and are set just before the row is
    // double-clicked.
    int64_t m_fileBegin = 0;
    int64_t m_fileEnd = 0;
};
} // namespace

void RunClassicFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                    const std::function<void()>& done, const QString& shots)
{
    // Construction alone starts the run; its end is reported through done.
    new ClassicFlow(window, log, done, shots);
}
