/*
 * Drives the playback frame of the main window through one long scripted run with simulated mouse
 * and keyboard input, writing what it sees to a log and taking screenshots. The run is a list of
 * named steps, each with a condition to wait for and an action; an action mostly just sets
 * something going, and the next step's condition waits for the outcome. Dialogs that open on the
 * way are answered by an application-wide event filter, because a modal dialog keeps the step that
 * opened it from going on. Filter and steps share member fields, such as the path of the
 * downloaded clip and the count of boxes shown, so the order of the steps matters. It covers four
 * channels of yesterday's recordings, seek, synchronous play, layout, clip download, local file,
 * smart playback and event search.
 */
#include "FrameFlow.h"

#include "ProgramFlow.h"
#include "WrittenDownloads.h"

#include "support/WidgetClicks.h"
#include "support/WindowDrag.h"

#include "download/DownloadRecManager.h"
#include "download/DownloadTaskState.h"
#include "download/RecordClipDialog.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/timeline/TimeAxisMath.h"
#include "playback/timeline/TimeControlBar.h"
#include "playback/timeline/TimeCtrlInner.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "shell/PlaybackFrameHost.h"
#include "shell/VMSMainWindow.h"
#include "ui_PagePlayback.h"
#include "ui_RecordClipDialog.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VideoGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QToolButton>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 200;
constexpr int kStepLimitMs = 120000; // a search, a play start or a download on a loaded machine
// Serves both as the number of windows played (numbered from 0) and as the highest channel asked
// of the tree (numbered from 1), so the tree needs a group with at least this many children.
constexpr int kChannels = 4;
constexpr int kClipPlayMs = 6000;      // how long the clip's marks lie apart
constexpr int kSeekSlackSeconds = 300; // one pixel of the 24-hour bar is about a minute and a half
constexpr int kCursorSlackSeconds = 3; // the cursor follows the play time once a second
// Ticks of the one-second sampler that had a valid play time. 90 of them take about a minute and a
// half, which stays below the two minutes of kStepLimitMs, so the speed step can end by itself
// even if one of the speeds never turns up.
constexpr int kSmartSamples = 90;
constexpr int kFileListTries = 100; // polls of kPollMs for the folder's list
constexpr int kSettleMs = 1000;     // late answers of other searches laying the results out again
// a window counts as following synchronous play once it plays within this of the synchronised time (the test
// judges where each went)
constexpr int kSyncedSeconds = 60;

// Steps() and eventFilter() are the two halves of the flow. The steps click and wait; the filter
// notices windows as they show and answers them from timers, which still fire inside a modal
// dialog's own event loop.
class FrameFlow : public ProgramFlow
{
public:
    // The played day is yesterday, so it is a complete day and the search doesn't meet recordings
    // that are still growing. The day is fixed here once, and a run that goes past midnight keeps
    // it.
    FrameFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
              QString shots)
        : ProgramFlow(window, QStringLiteral("frameflow"), std::move(log), std::move(done), std::move(shots)),
          m_day(QDate::currentDate().addDays(-1))
    {
        // Installed on the application object, the filter sees the events of every object in the
        // main thread, including dialogs the page creates itself and the flow holds no pointer to.
        // It has to be in place before the steps run, or a dialog could open unanswered and block
        // them.
        qApp->installEventFilter(this);
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("frame-stuck"));
    }

    // The clip dialog is answered with mp4; in the open-file dialog the clip is opened from its folder.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded &&
            qobject_cast<QDrag*>(static_cast<QChildEvent*>(event)->child()))
            m_log(QStringLiteral("frameflow drag started"));
        // The drop is only noted, with the window under the pointer in the video area's own
        // coordinates. The event goes on to the video area, which does the real work.
        if (event->type() == QEvent::Drop && Page() && watched == Page()->Video())
            m_log(QStringLiteral("frameflow dropped window=%1")
                      .arg(Page()->Video()->WindowAt(static_cast<QDropEvent*>(event)->pos())));
        // Past this point only windows being shown matter. Each return of this filter is false, so
        // no event is swallowed and the application behaves as it would without it.
        if (event->type() != QEvent::Show)
            return false;
        // Asked before the general FrameLessDialog branch, so that the clip dialog gets its format
        // chosen first and is not counted in m_boxes.
        if (auto* clip = qobject_cast<RecordClipDialog*>(watched)) {
            // A Show event arrives before the dialog is running its event loop, so the clicks wait
            // one poll interval. With the dialog as the timer's context, the call is dropped if
            // the dialog is destroyed first.
            QTimer::singleShot(kPollMs, clip, [this, clip] {
                QComboBox* format = clip->GetForm()->comboBox_format;
                m_log(QStringLiteral("frameflow clip dialog shown formats=%1").arg(format->count()));
                ClickComboEntry(format, QStringLiteral("mp4"));
                ClickCenter(clip->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
            });
        } else if (auto* box = qobject_cast<ZODUD::FrameLessDialog*>(watched);
                   box && box->objectName() != QLatin1String("record_result_pop")) {
            // any other box is written down and confirmed (the popped-out results are the operator's window)
            QStringList texts;
            // The search goes through nested children too, so the log line holds all the non-empty
            // label texts of the box, joined by a bar.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            m_log(QStringLiteral("frameflow box shown [%1]").arg(texts.join(QLatin1Char('|'))));
            // Counted at the moment of showing, before the confirming click, since LocalRefused()
            // compares this count with the one taken just before the open-file dialog.
            m_boxes += 1;
            QTimer::singleShot(kPollMs, box, [box] {
                if (QPushButton* ok = box->GetButton(ZODUD::FrameLessDialog::ConfirmButton))
                    ClickCenter(ok);
            });
        } else if (auto* message = qobject_cast<QMessageBox*>(watched)) {
            m_log(QStringLiteral("frameflow message shown [%1]").arg(message->text()));
            m_messages += 1;
            QTimer::singleShot(kPollMs, message, [message] {
                // value(0) gives null for a message without buttons, and such a message is then
                // left alone.
                if (QAbstractButton* ok = message->buttons().value(0))
                    ClickCenter(ok);
            });
        } else if (auto* files = qobject_cast<QFileDialog*>(watched)) {
            m_log(QStringLiteral("frameflow file dialog shown"));
            // Until the "downloaded" step has stored a path there is nothing to open. Rejecting
            // the dialog keeps it from blocking the run for good.
            if (m_clipPath.isEmpty()) {
                QTimer::singleShot(kPollMs, files, [files] { files->reject(); });
            } else {
                // the dialog goes to the clip's folder, as the operator would go there first; the clip is
                // double-clicked where the folder's list shows it
                const QFileInfo clip(m_clipPath);
                // The directory is set first because the list only shows the current folder;
                // OpenWhenListed() then looks for the bare file name there.
                files->setDirectory(clip.absolutePath());
                OpenWhenListed(files, clip.fileName(), kFileListTries);
            }
        }
        return false;
    }

private:
    // The folder's list fills on a thread of the dialog's own: once it shows the clip, the clip's row is
    // double-clicked; a list that never shows it gets the name typed and Open clicked.
    void OpenWhenListed(QFileDialog* files, const QString& name, int tries)
    {
        // Each look is a single-shot timer that starts the next one, so the dialog's event loop
        // stays free to fill the list. With tries = 100 there are 101 looks, 200 ms apart, so
        // typing begins after roughly 20 seconds. The dialog is the timer's context, and the chain
        // ends with it.
        QTimer::singleShot(kPollMs, files, [this, files, name, tries] {
            // The dialog may have been closed since the last look; clicking in it or typing would
            // then go nowhere.
            if (!files->isVisible())
                return;
            // "listView" here and "fileNameEdit" below are object names inside Qt's own
            // widget-based file dialog. A native dialog has no such children, so this depends on
            // Qt drawing the dialog itself.
            auto* list = files->findChild<QListView*>(QStringLiteral("listView"));
            QAbstractItemModel* model = list ? list->model() : nullptr;
            // Starts at the first row under the list's root index, which is the shown folder, and
            // stops at one exact hit. The match is not recursive, so a file of the same name in a
            // subfolder isn't taken.
            const QModelIndexList found = model ? model->match(model->index(0, 0, list->rootIndex()),
                                                               Qt::DisplayRole, name, 1, Qt::MatchExactly)
                                                : QModelIndexList();
            if (!found.isEmpty()) {
                m_log(QStringLiteral("frameflow file listed name=[%1]").arg(name));
                ClickRow(list, found.first(), true);
                return;
            }
            if (tries > 0) {
                OpenWhenListed(files, name, tries - 1);
                return;
            }
            auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = files->findChild<QDialogButtonBox*>();
            QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            m_log(QStringLiteral("frameflow file not listed, typed name=[%1] open=%2")
                      .arg(name)
                      .arg(open ? 1 : 0));
            if (!edit || !open)
                return;
            edit->setFocus();
            // Selecting what is there makes the typed name replace it instead of being added to
            // it.
            edit->selectAll();
            QTest::keyClicks(edit, name);
            // Typing can open the name completer's popup. While it is open it would take the click
            // meant for the Open button, so it is closed first.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            ClickCenter(open);
        });
    }
    // The local file was refused: a message or a box came after the open-file dialog.
    bool LocalRefused() const { return m_messages > 0 || (m_boxesAtOpen >= 0 && m_boxes > m_boxesAtOpen); }
    // Null before the "open" step and again if the frame is destroyed, since m_frame is a
    // QPointer. The accessors below use the result unchecked, so callers must know that the page
    // exists; the steps after "type-day" rely on that step's condition for it.
    PagePlayback* Page() const { return m_frame ? m_frame->PlaybackPage() : nullptr; }
    Ui::PagePlayback* Form() const { return Page()->Form(); }
    CDisplayManager* Engine() const { return Page()->Engine(); }
    GroupTreeView* Tree() const { return Page()->Panel()->Form()->treeViewGroup; }
    // n counts from 1. The first top-level row with at least n children supplies the item, so
    // different n can lead to different groups: with groups of 2 and 6 children, Channel(1) comes
    // from the first and Channel(4) from the second. Null means the tree has no such group, or not
    // yet.
    QStandardItem* Channel(int n) const
    {
        QStandardItemModel* model = Page() ? Tree()->getModel() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() >= n)
                return model->item(row)->child(n - 1);
        return nullptr;
    }
    // Where window wnd plays, in seconds of the played day; -1 when it does not.
    int PlaySecond(int wnd) const
    {
        CJXTime time;
        // An error code, an empty time and a page that isn't there all count as not playing, which
        // lets the step conditions call this at any moment.
        if (!Page() || Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        // The span from midnight of the played day comes in milliseconds. A play time of 08:30:15
        // gives 28800 + 1800 + 15 = 30615.
        return static_cast<int>(
            CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day())) / 1000);
    }
    // Looks only at the first kChannels windows, also when the layout shows nine, so the full
    // result is 4 in both layouts.
    int Playing() const
    {
        int playing = 0;
        for (int wnd = 0; wnd < kChannels; ++wnd)
            playing += PlaySecond(wnd) >= 0 ? 1 : 0;
        return playing;
    }
    QString State() const override
    {
        // The state can be asked for before the frame has opened; everything below goes through
        // Page() and needs it.
        if (!Page())
            return QStringLiteral("frame=0");
        // The second half of the line describes window 0 in more detail. The return codes of the
        // two engine calls are logged next to their values, so an empty time or file can be told
        // apart from a failed call.
        CJXTime local;
        CJXFileDesc file;
        const int read = Engine()->ReadPlaybackTime(0, local);
        const int current = Engine()->GetCurrentFile(0, file);
        const QString localState = QStringLiteral(" local=%1/%2/%3/%4 file=%5/%6-%7 slider=%8")
                                       .arg(Engine()->GetPlayState(0))
                                       .arg(read)
                                       .arg(local.ToQDateTime().toString(Qt::ISODateWithMs))
                                       .arg(Engine()->GetCurrentWindow())
                                       .arg(current)
                                       .arg(file.GetTimeS().ToQDateTime().toString(Qt::ISODate))
                                       .arg(file.GetTimeE().ToQDateTime().toString(Qt::ISODate))
                                       .arg(Form()->m_sliderDlg->value());
        return QStringLiteral(
                   "tab=%1 windows=%2,%3,%4,%5 sync=%6 layout=%7 current=%8 written=%9 periods=%10")
                   .arg(Page()->CurrentTab())
                   .arg(PlaySecond(0))
                   .arg(PlaySecond(1))
                   .arg(PlaySecond(2))
                   .arg(PlaySecond(3))
                   .arg(Engine()->IsSyncPlay() ? 1 : 0)
                   .arg(Page()->Layout().GetCellCount())
                   .arg(Engine()->GetCurrentWindow())
                   .arg(WrittenDownloads().size())
                   .arg(Page()->SmartPeriods().size()) +
               localState;
    }
    QWidget* WindowCell(int wnd) const { return Page()->Video()->GetIndexGrid(wnd); }
    // The point is in the coordinates of the tree's viewport, the widget OpenByDrag() presses on.
    // The group is expanded and the row scrolled into view first, because visualRect() gives no
    // usable rectangle for a collapsed row, and a row outside the viewport can't be pressed.
    QPoint RowPoint(int channel) const
    {
        QStandardItem* item = Channel(channel);
        Tree()->expand(item->parent()->index());
        Tree()->scrollTo(item->index());
        const QRect rect = Tree()->visualRect(item->index());
        return QPoint(rect.left() + 30, rect.center().y());
    }
    // The window is clicked first because the double-click on the tree names only a channel; the
    // current window decides where it plays. The log line carries the engine's current window, to
    // check that the click took effect.
    void OpenByDoubleClick(int wnd, int channel)
    {
        ClickCenter(WindowCell(wnd));
        QStandardItem* item = Channel(channel);
        Tree()->expand(item->parent()->index());
        ClickRow(Tree(), item->index(), true);
        m_log(QStringLiteral("frameflow double-clicked channel=%1 window=%2 current=%3")
                  .arg(channel)
                  .arg(wnd)
                  .arg(Engine()->GetCurrentWindow()));
    }
    // Drags the channel's row onto the window as a hand does: pressed on its name, moved past the drag
    // distance, let go over the window.
    void OpenByDrag(int wnd, int channel)
    {
        const bool dropped = WindowDrag::DragTo(Tree()->viewport(), RowPoint(channel), WindowCell(wnd),
                                                WindowCell(wnd)->rect().center());
        m_log(QStringLiteral("frameflow dragged channel=%1 window=%2 dropped=%3")
                  .arg(channel)
                  .arg(wnd)
                  .arg(dropped ? 1 : 0));
    }
    // A second the window's row of the record bar shows as recorded, in the middle of the recordings.
    // A second that the record bar shows recorded for the window it shows, at a pixel of its own: the
    // middle of its longest segment as a click finds it again (a pixel spans about a minute and a half, so
    // the middle of a short file may lie in a gap).
    int ClickableRecordedSecond() const
    {
        // Depends on the window the bar currently shows, so the wanted window has to be clicked
        // before this is called.
        TimeControlBar* line = Page()->Bar()->Line();
        TimeCtrlInner* axis = line->Axis();
        const TimeSegments segments = line->Segments(line->GetCurWnd());
        int best = -1;
        int longest = -1;
        for (const TimeSegment& segment : segments) {
            // Going to a pixel and back gives the second a real click would yield. With 90 seconds
            // to a pixel, say, the middle 1030 of a segment 1000 to 1060 could come back as 990,
            // which lies before the segment.
            const int clicked = axis->XToSeconds(axis->SecondsToX((segment.begin + segment.end) / 2));
            // A segment counts as the longest only if its clicked second is recorded, so a long
            // one that fails doesn't shut out a shorter one that passes. Among equals the first is
            // kept; if none passes, the result is -1.
            if (segment.end - segment.begin > longest && TimeAxis::Contains(segments, clicked)) {
                longest = segment.end - segment.begin;
                best = clicked;
            }
        }
        return best;
    }
    int RecordedSecond(int wnd) const
    {
        CJXFileDescList* files = Engine()->GetWindowFiles(wnd);
        if (!files || files->IsEmpty())
            return -1;
        const CJXTime day(m_day.year(), m_day.month(), m_day.day());
        const CJXFileDesc* middle = files->GetAt(files->GetCount() / 2);
        const QPair<int, int> segment =
            ClassicPageRules::RecordSegment(middle->GetTimeS(), middle->GetTimeE(), day);
        return (segment.first + segment.second) / 2;
    }
    // The time label as the operator reads it ("played / total"), and its played part in milliseconds
    // (-1 when it shows no time).
    QString LocalTimeShown() const
    {
        // The label's text() returns the markup it was given. Passing it through a document leaves
        // just the readable characters.
        QTextDocument shown;
        shown.setHtml(Form()->label_localtime->text());
        return shown.toPlainText().trimmed();
    }
    // The colour the local time label gives its played (0) or total (1) time.
    QString LocalTimeColour(int part) const
    {
        QTextDocument shown;
        shown.setHtml(Form()->label_localtime->text());
        int seen = 0;
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // The counter goes up only for fragments with a colour of their own, because the
                // property test comes first. For part 1 the first coloured fragment is counted and
                // passed over, an uncoloured separator is ignored, and the second coloured one is
                // returned, as "#rrggbb". With too few coloured fragments the result is empty.
                if (fragment.charFormat().hasProperty(QTextFormat::ForegroundBrush) && seen++ == part)
                    return fragment.charFormat().foreground().color().name();
            }
        }
        return QString();
    }
    // Takes the text before the slash: "00:00:05:250 / 00:10:00:000" gives 5250. Text that doesn't
    // parse gives -1, so the test for more than 0 in "local-moving" holds only once a real time is
    // shown.
    int PlayedShown() const
    {
        const QTime played = QTime::fromString(LocalTimeShown().section(QLatin1Char('/'), 0, 0).trimmed(),
                                               QStringLiteral("HH:mm:ss:zzz"));
        return played.isValid() ? played.msecsSinceStartOfDay() : -1;
    }
    // The result pane docked at the page's edge and showing the results.
    bool ResultsDocked() const
    {
        // The results widget moves between the page and a dialog of its own, so an anchored pane
        // isn't proof enough. Comparing the top-level windows tells whether the widget really sits
        // in the page now.
        ZODUD::HelperContainer* pane = Page()->Panel()->ResultHelper();
        return pane && pane->IsAnchored() && Page()->Results()->isVisible() &&
               Page()->Results()->window() == Page()->window();
    }
    // Not the opposite of ResultsDocked(): with the results hidden both are false, and the event
    // steps wait for each state separately.
    bool ResultsPopped() const
    {
        ZODUD::FrameLessDialog* dialog = Page()->Panel()->ResultDialog();
        return dialog && dialog->isVisible() && Page()->Results()->window() == dialog;
    }
    // Where the results show, and what the page's toggle says (its icon: the pane open or closed).
    QString ResultsState() const
    {
        // A QIcon doesn't tell which file it was made from, so the toggle's state is read by
        // comparing pixels. Both icons are rendered at the same size to make equal icons give
        // equal images.
        const QPixmap open{QString::fromLatin1(ClassicPageText::kExpandIcon)};
        ZODUD::FrameLessDialog* dialog = Page()->Panel()->ResultDialog();
        return QStringLiteral("docked=%1 popped=%2 dialog=%3x%4 toggle=%5")
            .arg(ResultsDocked() ? 1 : 0)
            .arg(ResultsPopped() ? 1 : 0)
            .arg(dialog ? dialog->width() : 0)
            .arg(dialog ? dialog->height() : 0)
            .arg(Page()->Form()->hidePanelButtonSR->icon().pixmap(16).toImage() ==
                         QIcon(open).pixmap(16).toImage()
                     ? QStringLiteral("open")
                     : QStringLiteral("closed"));
    }
    // The index is that of the frame's navigation box, while the logged mode is the page's own
    // current tab. The steps that follow check the page's value, with the constants of
    // PagePlayback.
    void ClickTab(int tab)
    {
        ZODUD::ToolBoxWidget* widget = m_frame->GetNavigationBox()->GetToolBox()->GetTab(tab);
        ClickCenter(widget->GetHeader());
        m_log(QStringLiteral("frameflow tab clicked=%1 mode=%2").arg(tab).arg(Page()->CurrentTab()));
    }

    // An entry holds the step's name for the log, the condition that is polled and the action run
    // once it holds. The lambdas capture this and read the members at the time they run, so a
    // value stored by one step is seen by the later ones. A new step has to wait for the effect of
    // the action before it, not just for time to pass.
    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open"), [this] { return m_window->isVisible(); },
             [this] {
                 // The width of the window decides how many seconds one pixel of the record bar
                 // stands for, and kSeekSlackSeconds is chosen for that ratio. Changing the size
                 // means checking the slack again.
                 m_window->resize(1600, 900);
                 // as the frame's program opens it
                 m_frame = PlaybackFrameHost::Open(m_window);
                 m_log(QStringLiteral("frameflow opened frame=%1 windows=%2 sync=%3")
                           .arg(m_frame ? 1 : 0)
                           .arg(Page() ? Page()->MaxWndNum() : 0)
                           .arg(Page() ? Page()->MaxSyncNum() : 0));
             }},
            {QStringLiteral("type-day"),
             [this] { return Page() && Page()->isVisible() && Channel(kChannels); },
             [this] {
                 // The day is entered by keyboard, as an operator would. The click near the left
                 // edge puts the cursor into the first section of the field, and the eight digits
                 // are typed without separators. Nothing is taken for granted: the next step waits
                 // until the field's date equals m_day.
                 QDateEdit* edit = Page()->Panel()->Form()->m_dateEdit;
                 edit->setFocus(Qt::MouseFocusReason);
                 QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
                 for (int i = 0; i < 4; ++i)
                     QTest::keyClick(edit, Qt::Key_Delete);
                 QTest::keyClicks(edit, m_day.toString(QStringLiteral("yyyyMMdd")));
                 m_log(QStringLiteral("frameflow typed day=[%1]").arg(edit->text()));
             }},
            {QStringLiteral("first"), [this] { return Page()->Panel()->Form()->m_dateEdit->date() == m_day; },
             [this] { OpenByDoubleClick(0, 1); }},
            {QStringLiteral("second"), [this] { return PlaySecond(0) >= 0; },
             [this] { OpenByDoubleClick(1, 2); }},
            {QStringLiteral("third"), [this] { return PlaySecond(1) >= 0; }, [this] { OpenByDrag(2, 3); }},
            {QStringLiteral("fourth"), [this] { return PlaySecond(2) >= 0; }, [this] { OpenByDrag(3, 4); }},
            {QStringLiteral("seek"), [this] { return Playing() == kChannels; },
             [this] {
                 m_log(QStringLiteral("frameflow four playing %1").arg(State()));
                 Shot(QStringLiteral("frame-four-playing"));
                 // Makes window 0 the current one, so that the record bar shows its recordings
                 // before a second is picked from them.
                 ClickCenter(WindowCell(0));
                 m_seekTarget = ClickableRecordedSecond();
                 TimeControlBar* line = Page()->Bar()->Line();
                 // PointOf() answers in the coordinates of the whole bar, but the click goes to
                 // the axis inside it, hence the mapping in the call below.
                 const QPoint at = line->PointOf(m_seekTarget);
                 QTest::mouseClick(line->Axis(), Qt::LeftButton, Qt::NoModifier,
                                   line->Axis()->mapFrom(line, at));
                 m_log(QStringLiteral("frameflow seek clicked target=%1 x=%2 row=%3")
                           .arg(m_seekTarget)
                           .arg(at.x())
                           .arg(Page()->Bar()->CurrentIndex()));
             }},
            // the operator presses sync once the record bar's cursor shows where the window plays now: sync
            // starts at the cursor's time, and the cursor keeps its place until the seek has landed
            {QStringLiteral("sync"),
             [this] {
                 // The play time is read once so that both comparisons see the same value. With a
                 // target of 36000, a window playing at 36120 and the cursor at 36118, the
                 // differences are 120 and 2 seconds and the step goes on. A target of -1, when no
                 // recorded second was found, never passes.
                 const int played = PlaySecond(0);
                 return m_seekTarget >= 0 && std::abs(played - m_seekTarget) < kSeekSlackSeconds &&
                        std::abs(Page()->Bar()->GetCurTime() - played) <= kCursorSlackSeconds;
             },
             [this] {
                 m_log(QStringLiteral("frameflow seeked window=0 at=%1 target=%2 cursor=%3")
                           .arg(PlaySecond(0))
                           .arg(m_seekTarget)
                           .arg(Page()->Bar()->GetCurTime()));
                 ClickCenter(Form()->m_btnSync);
             }},
            {QStringLiteral("synced"), [this] { return Engine()->IsSyncPlay() && Playing() == kChannels; },
             [this] {
                 // Keeps where each window was when synchronous play was first seen. The first
                 // entry, window 0, becomes the mark the others are measured against in the
                 // "picker" step.
                 m_syncStart.clear();
                 for (int wnd = 0; wnd < kChannels; ++wnd)
                     m_syncStart << PlaySecond(wnd);
                 m_log(QStringLiteral("frameflow sync on=%1 checked=%2 %3")
                           .arg(Engine()->IsSyncPlay() ? 1 : 0)
                           .arg(Form()->m_btnSync->isChecked() ? 1 : 0)
                           .arg(State()));
                 Shot(QStringLiteral("frame-sync"));
                 // Gives the windows at least four seconds before they are judged. Without it,
                 // windows that happened to play near the mark already would pass at once.
                 QTimer::singleShot(4000, this, [this] { m_syncWaited = true; });
             }},
            // each window moves once its player has opened the recording at the new time: a loaded machine
            // takes a while for that, so the flow waits for every window (or is stuck)
            {QStringLiteral("picker"),
             [this] {
                 if (!m_syncWaited || m_syncStart.isEmpty())
                     return false;
                 // Only a lower limit is checked: with window 0 at 36000 when sync began, each
                 // window must have reached 35940. A window whose player is still opening reports
                 // -1 and holds the step back. The log line of the action then shows where all
                 // four ended up.
                 for (int wnd = 0; wnd < kChannels; ++wnd) {
                     if (PlaySecond(wnd) < m_syncStart.first() - kSyncedSeconds)
                         return false;
                 }
                 return true;
             },
             [this] {
                 QStringList seconds;
                 for (int wnd = 0; wnd < kChannels; ++wnd)
                     seconds << QString::number(PlaySecond(wnd));
                 m_log(QStringLiteral("frameflow sync seconds=%1").arg(seconds.join(QLatin1Char(','))));
                 ClickCenter(Form()->m_btnSelectView);
             }},
            {QStringLiteral("layout"),
             [this] { return Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible(); },
             [this] {
                 ViewSelectWnd* picker = Page()->LayoutPicker();
                 // The button is looked up by window count through ButtonIndex(), not by a fixed
                 // position. Either button may be null or hidden, which the log line records as 0
                 // beside the page's window limit.
                 QToolButton* sixteen = picker->StandardButton(PreviewLayoutRules::ButtonIndex(16));
                 QToolButton* nine = picker->StandardButton(PreviewLayoutRules::ButtonIndex(9));
                 m_log(QStringLiteral("frameflow picker nine=%1 sixteen=%2 limit=%3")
                           .arg(nine && nine->isVisible() ? 1 : 0)
                           .arg(sixteen && sixteen->isVisible() ? 1 : 0)
                           .arg(Page()->MaxWndNum()));
                 Shot(QStringLiteral("frame-picker"));
                 ClickCenter(nine);
             }},
            {QStringLiteral("async"), [this] { return Page()->Layout().GetCellCount() == 9; },
             [this] {
                 m_log(QStringLiteral("frameflow layout windows=%1 playing=%2")
                           .arg(Page()->Layout().GetCellCount())
                           .arg(Playing()));
                 // Synchronous play is left before the clip is marked; the next step waits until
                 // the engine says so.
                 ClickCenter(Form()->m_btnAsyn);
             }},
            {QStringLiteral("clip-start"), [this] { return !Engine()->IsSyncPlay(); },
             [this] {
                 m_log(QStringLiteral("frameflow async %1").arg(State()));
                 // The record button works on the current window, so window 0 is picked first. The
                 // same button is clicked twice in the flow: this click sets the start mark, the
                 // one in "clip-end" sets the end mark.
                 ClickCenter(WindowCell(0));
                 ClickCenter(Form()->m_btnRecord);
                 m_log(QStringLiteral("frameflow clip start checked=%1 at=%2")
                           .arg(Form()->m_btnRecord->isChecked() ? 1 : 0)
                           .arg(PlaySecond(0)));
                 // The end mark can't be set before this has fired, so the two marks lie at least
                 // kClipPlayMs apart in real time.
                 QTimer::singleShot(kClipPlayMs, this, [this] { m_clipWaited = true; });
             }},
            // the end mark takes the window's play time: a stream that broke off under load plays again first
            {QStringLiteral("clip-end"), [this] { return m_clipWaited && PlaySecond(0) >= 0; },
             [this] {
                 // the clip dialog runs modally: the event filter answers it
                 ClickCenter(Form()->m_btnRecord);
                 // Written after the click has returned, so with the modal dialog answered in
                 // between, the time logged can be later than the mark itself.
                 m_log(QStringLiteral("frameflow clip end at=%1").arg(PlaySecond(0)));
             }},
            {QStringLiteral("downloaded"), [this] { return !WrittenDownloads().isEmpty(); },
             [this] {
                 // Stored before any file dialog is opened, because the event filter decides by
                 // this path whether to open the clip or to reject the dialog.
                 m_clipPath = WrittenDownloads().first();
                 m_log(QStringLiteral("frameflow clip file path=[%1]").arg(m_clipPath));
                 ClickCenter(Form()->m_btnLocalSource);
             }},
            {QStringLiteral("open-file"),
             [this] { return Page()->IsLocalSource() && Form()->m_btnOpenFile->isVisible(); },
             [this] {
                 ClickCenter(WindowCell(0));
                 // Taken before the click, since the click runs the dialog and a refusal may show
                 // its box before it returns; that box would otherwise be part of the baseline. If
                 // 2 boxes have been shown so far, the third makes LocalRefused() true.
                 m_boxesAtOpen = m_boxes;
                 // the open-file dialog runs modally: the event filter types the clip's path
                 ClickCenter(Form()->m_btnOpenFile);
             }},
            {QStringLiteral("local-played"),
             [this] {
                 // a refusal is written down and the flow goes on to smart playback
                 return LocalRefused() ||
                        (Engine()->GetWindowPlayer(0) != nullptr &&
                         Engine()->GetPlayState(0) == VMSDataPBGrid::kPlaying && Page()->IsLocalSource());
             },
             [this] {
                 m_log(QStringLiteral("frameflow local played player=%1 %2")
                           .arg(Engine()->GetWindowPlayer(0) ? 1 : 0)
                           .arg(State()));
             }},
            // the position slider and the time label follow the file as it plays
            {QStringLiteral("local-moving"),
             [this] { return LocalRefused() || (Form()->m_sliderDlg->value() > 0 && PlayedShown() > 0); },
             [this] {
                 // The baseline for "local-moved": slider value, played milliseconds and a picture
                 // of the slider. After a refusal the step still runs and stores whatever is
                 // shown, because the conditions let a refusal through.
                 m_localSlider = Form()->m_sliderDlg->value();
                 m_localPlayed = PlayedShown();
                 m_localPicture = Form()->m_sliderDlg->grab().toImage();
                 m_log(QStringLiteral("frameflow local position slider=%1 played=%2 label=[%3]")
                           .arg(m_localSlider)
                           .arg(m_localPlayed)
                           .arg(LocalTimeShown()));
             }},
            {QStringLiteral("local-moved"),
             [this] {
                 // Slider and label must both have gone past the baseline; one of them standing
                 // still keeps the step waiting.
                 return LocalRefused() ||
                        (Form()->m_sliderDlg->value() > m_localSlider && PlayedShown() > m_localPlayed);
             },
             [this] {
                 // A changed value alone doesn't show that the widget was redrawn, so the rendered
                 // slider is compared with the earlier picture as well.
                 const bool painted = Form()->m_sliderDlg->grab().toImage() != m_localPicture;
                 // the label paints its coloured times, not their markup
                 const bool markup = Form()->label_localtime->textFormat() == Qt::PlainText;
                 m_log(QStringLiteral(
                           "frameflow local moved slider=%1 played=%2 painted=%3 markup=%4 label=[%5]")
                           .arg(Form()->m_sliderDlg->value())
                           .arg(PlayedShown())
                           .arg(painted ? 1 : 0)
                           .arg(markup ? 1 : 0)
                           .arg(LocalTimeShown()));
                 m_log(QStringLiteral("frameflow local colours played=%1 total=%2")
                           .arg(LocalTimeColour(0), LocalTimeColour(1)));
                 Shot(QStringLiteral("frame-local"));
                 // The page goes back to the device's recordings before the tab changes, because
                 // the smart step opens a channel from the tree again.
                 ClickCenter(Form()->m_btnDeviceSource);
                 ClickTab(PagePlaybackFrame::kSmartTab);
             }},
            {QStringLiteral("smart-channel"),
             [this] {
                 // Waits for the single-window layout too, so that the double-click that follows
                 // lands on a window 0 already in its final place.
                 return Page()->CurrentTab() == PagePlayback::kSmartTab &&
                        Page()->Layout().GetCellCount() == 1;
             },
             [this] { OpenByDoubleClick(0, 1); }},
            {QStringLiteral("smart-tool"), [this] { return PlaySecond(0) >= 0; },
             [this] {
                 // The kind of search is chosen before the search is started, and the log records
                 // whether the page took it over.
                 ClickCenter(Form()->m_btnSmartMotionFull);
                 m_log(QStringLiteral("frameflow smart tool checked=%1 kind=%2")
                           .arg(Form()->m_btnSmartMotionFull->isChecked() ? 1 : 0)
                           .arg(Page()->SmartKind()));
                 ClickCenter(Form()->m_btnSmartSearch);
             }},
            {QStringLiteral("smart-found"), [this] { return !Page()->SmartPeriods().isEmpty(); },
             [this] {
                 const auto& periods = Page()->SmartPeriodSeconds();
                 m_log(QStringLiteral("frameflow smart periods=%1 first=%2-%3")
                           .arg(periods.size())
                           .arg(periods.first().first)
                           .arg(periods.first().second));
                 Shot(QStringLiteral("frame-smart"));
                 // plays on from the first recording: outside the periods fast, inside at normal speed
                 m_sampler = new QTimer(this);
                 connect(m_sampler, &QTimer::timeout, this, [this] {
                     const int second = PlaySecond(0);
                     const QByteArray& map = Page()->SmartSecondMap();
                     // The map holds one entry for each second of the day, so any other size means
                     // there is no complete map to look the play second up in. Such a tick is
                     // neither logged nor counted in m_samples.
                     if (second < 0 || map.size() != ClassicPageRules::kDaySeconds)
                         return;
                     const bool inside = ClassicPageRules::FlagBefore(map, second);
                     m_log(QStringLiteral("frameflow smart tick second=%1 inside=%2 level=%3")
                               .arg(second)
                               .arg(inside ? 1 : 0)
                               .arg(Engine()->GetSpeedLevel(0)));
                     // the speed follows a period change on the next tick: wait for each speed where it
                     // belongs
                     const int level = Engine()->GetSpeedLevel(0);
                     // Level 0 is the speed expected inside a period and level 3 the one outside.
                     // Both flags stay set once seen, and a mismatch is simply passed over, since
                     // the speed lags one tick behind a change of period.
                     if (inside && level == 0)
                         m_seenInside = true;
                     else if (!inside && level == 3)
                         m_seenOutside = true;
                     ++m_samples;
                 });
                 m_sampler->start(1000);
             }},
            {QStringLiteral("smart-speeds"),
             [this] {
                 // Seeing both speeds is enough once seven ticks have been taken. Otherwise the
                 // step ends after kSmartSamples ticks and the flow goes on, leaving the logged
                 // ticks to show which speed was missing.
                 return (m_seenInside && m_seenOutside && m_samples > 6) || m_samples >= kSmartSamples;
             },
             [this] {
                 // Left running, the timer would go on asking for window 0 and writing smart ticks
                 // during the event steps.
                 m_sampler->stop();
                 m_log(QStringLiteral("frameflow smart done %1").arg(State()));
                 ClickTab(PagePlaybackFrame::kEventTab);
             }},
            // the event tab: a channel ticked and searched; the results show docked at once, pop out into a
            // dialog of their own, come back with the page's toggle and go with the pane's hide button
            {QStringLiteral("event-tab"),
             [this] { return Page()->CurrentTab() == PagePlayback::kEventTab && Channel(1); },
             [this] {
                 // The event search takes its channels from the ticks in the tree, not from a
                 // window, so the check box is clicked here instead of the row being opened. The
                 // next step waits for the tick before it searches.
                 QStandardItem* item = Channel(1);
                 Tree()->expand(item->parent()->index());
                 ClickCheck(Tree(), item->index());
             }},
            {QStringLiteral("event-checked"), [this] { return Channel(1)->checkState() == Qt::Checked; },
             [this] { ClickCenter(Page()->Panel()->Form()->devSearchButton); }},
            // the other tabs' last answers may still come in and lay the results out again: docked and
            // listed for a second before the pop
            {QStringLiteral("event-found"),
             [this] {
                 // Any poll that finds the list empty or the pane undocked throws the measured
                 // time away. The results must therefore hold for kSettleMs without a break: at
                 // 200 ms a poll, about five good polls after the first.
                 if (Page()->Results()->Form()->m_listEventResult->rowCount() == 0 || !ResultsDocked()) {
                     m_found.invalidate();
                     return false;
                 }
                 // An invalidated or never started timer is not valid, so the clock starts at the
                 // first good poll and isn't restarted by those after it.
                 if (!m_found.isValid())
                     m_found.start();
                 return m_found.elapsed() >= kSettleMs;
             },
             [this] {
                 m_log(QStringLiteral("frameflow events rows=%1 %2")
                           .arg(Page()->Results()->Form()->m_listEventResult->rowCount())
                           .arg(ResultsState()));
                 Shot(QStringLiteral("frame-events"));
                 // Three different buttons move the results: this one pops them out, the page's
                 // toggle brings them back, and the pane's hide button closes them.
                 ClickCenter(Page()->Panel()->PopButton());
             }},
            {QStringLiteral("event-popped"), [this] { return ResultsPopped(); },
             [this] {
                 m_log(QStringLiteral("frameflow events popped %1").arg(ResultsState()));
                 // The dialog is passed along because the popped-out results are a window of their
                 // own and no longer part of the main window.
                 SettledShot(QStringLiteral("frame-events-popped"), Page()->Panel()->ResultDialog());
                 ClickCenter(Form()->hidePanelButtonSR);
             }},
            {QStringLiteral("event-docked"), [this] { return ResultsDocked() && !ResultsPopped(); },
             [this] {
                 m_log(QStringLiteral("frameflow events docked again %1").arg(ResultsState()));
                 ClickCenter(Page()->Panel()->HideButton());
             }},
            {QStringLiteral("event-hidden"), [this] { return !ResultsDocked(); },
             [this] {
                 m_log(QStringLiteral("frameflow events hidden %1").arg(ResultsState()));
                 m_log(QStringLiteral("frameflow done %1").arg(State()));
                 // Comes after the last log lines, since the caller may end the run from this
                 // callback.
                 m_done();
             }},
        };
    }

    QDate m_day;
    // Clears itself when the frame is destroyed, which Page() turns into a null page.
    QPointer<PagePlaybackFrame> m_frame;
    // Second of the day that was clicked on the bar; -1 until then, or when no recorded second
    // could be found.
    int m_seekTarget = -1;
    QList<int> m_syncStart;
    bool m_syncWaited = false;
    bool m_clipWaited = false;
    // Empty until the clip has been written; the event filter reads that as a reason to reject a
    // file dialog.
    QString m_clipPath;
    QTimer* m_sampler = nullptr;
    bool m_seenInside = false;
    bool m_seenOutside = false;
    int m_samples = 0;
    // Measures how long the event results have been docked and listed without a break; invalid
    // while they are not.
    QElapsedTimer m_found;
    int m_messages = 0;
    int m_boxes = 0;
    // The box count when the file was about to be opened. While it is -1, boxes alone can't make
    // LocalRefused() true.
    int m_boxesAtOpen = -1;
    int m_localSlider = 0;
    int m_localPlayed = 0;
    QImage m_localPicture;
};
} // namespace

void RunFrameFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots)
{
    // No pointer is kept here: the constructor itself installs the event filter and starts the
    // steps, and the end of the run is reported through done.
    new FrameFlow(window, log, done, shots);
}
