/*
 * Measures how long the client's GUI thread stalls when a device no longer answers. While the
 * device is online, the steps open a live window, a file search and a playback; once a marker file
 * appears, RunPages() runs the device actions, then goes through the pages, clicking rows, icons
 * and buttons, and logs the longest gap for each. A timer works alongside, also inside the loops
 * of dialogs, and closes windows that would hold up the round. Timed(), CancelWindows() and the
 * clock share m_action, which names what is running when a gap occurs.
 */
#include "SilentFlow.h"

#include "ProgramFlow.h"
#include "LiveViewFlow.h"
#include "RowIcons.h"
#include "StagedFlow.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/panel/Cell.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/video/CellResult.h"
#include "playback/PagePlaybackNew.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "ptz/CoaxialCtrl.h"
#include "ui_CoaxialCtrl.h"
#include "ui_PagePlayback.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "shell/PlaybackFrameHost.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "support/GuiGapClock.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PageBase.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

using namespace WidgetClicks;

namespace {
// The window watch runs at half of this, every 100 ms.
constexpr int kPollMs = 200;
constexpr int kOnlineLimitMs = 90000;
constexpr int kClockMs = 5;
constexpr int kOpenSettleMs = 1500;
// Time for a click's answers and repaints. It is spent outside Timed(), so it does not add to the
// slowest action.
constexpr int kAfterActionMs = 120;
constexpr int kPageSettleMs = 1500;
// A window that stays up this long is cancelled: the round goes on as an operator who closes it would.
constexpr int kWindowLifeMs = 400;
// Choose() tries the icon numbers 0 to 7 in a cell; an icon numbered 8 or higher would not be
// clicked.
constexpr int kMaxRowIcons = 8;
// How long a device action's gap is watched: its call waits on a silent device for its time-out meanwhile.
constexpr int kActionWatchMs = 3000;
// The coaxial action clicks the menu entry after 150 ms and looks for the panel after 3 * 150 =
// 450 ms. The panel is then at most about 300 ms old, which is within kWindowLifeMs; with longer
// times CancelWindows() would close it first.
constexpr int kPopupMs = 150;

QString Tr(const char* key)
{
    // Without a loaded translation this returns the key itself, so a menu entry is looked for by
    // the text the program would show in either case.
    return QCoreApplication::translate("QObject", key);
}

// One stop of the round. The idle entry has no button either, so RunPages() has to test pageId
// before button.
struct PageEntry
{
    // Written into the log's page= field; spaces separate the fields there, so a name must hold
    // none.
    const char* name;
    const char* button; // the control panel's button; null for the live page
    int pageId;
};

// Must differ from the PageControlPanel ids in use here, since RunPages() tells the idle entry by
// this value.
constexpr int kIdle = 0;

const PageEntry kPages[] = {
    {"idle", nullptr, kIdle},
    {"live", nullptr, PageControlPanel::PagePreviewBase},
    {"devices", "pageDevicemanageButton", PageControlPanel::PageDevices},
    {"configuration", "pageConfigurationButton", PageControlPanel::PageConfiguration},
    {"record", "pageRecordbackupconfigButton", PageControlPanel::PageRecordManager},
    {"alarm-manager", "pageAlarmmanagerButton", PageControlPanel::PageAlarmManager},
    {"log-search", "pageAlarmlogseachButton", PageControlPanel::PageLogSearch},
    {"users", "pageUsermanageButton", PageControlPanel::PageUsers},
    {"playback", "pagePlaybackButton", PageControlPanel::PagePlayback},
    {"event-center", "pageEventCenterButton", PageControlPanel::PageAlarmCenter},
    {"emap", "pageEMMapButton", PageControlPanel::PageEMap},
    {"monitor-project", "pageMonitorProject", PageControlPanel::PageMonitorProjectId},
    {"broadcast", "pageBroadcastButton", PageControlPanel::PageBroadcastId},
    {"video-wall", "pageVideoWallButton", PageControlPanel::PageVideoWallId},
    {"people-counting", "pagePeopleCounting", PageControlPanel::PagePeopleCountingId},
    {"face-realtime", "pageFaceSmartButton", PageControlPanel::PageFaceSmart},
    {"face-search", "pageFaceSearchButton", PageControlPanel::PageFaceSearch},
    {"plates", "pageSmartLPR", PageControlPanel::PageAnprId},
    {"smart-detect", "pageSmartHumanShape", PageControlPanel::PageSmartDetect},
};

// Buttons the round leaves alone: they end the program or the page, change the window, or delete what the
// later pages need.
bool LeftAlone(const QAbstractButton* button)
{
    // Parts of words, matched anywhere in lower-cased text: "maxi" covers maximize and maximum
    // alike. A new entry has to be in lower case to match.
    static const char* const kWords[] = {"close",  "exit",   "quit",   "logout", "full",    "maxi", "mini",
                                         "delete", "remove", "format", "reset",  "restore", "clear"};
    // Name and caption are both searched, because a translated caption need not hold the English
    // word: a button named btnFullScreen is left out for "full", whatever it shows.
    const QString name = button->objectName().toLower() + QLatin1Char(' ') + button->text().toLower();
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&name](const char* word) { return name.contains(QLatin1String(word)); });
}

// Runs from its constructor on timers and nested event loops. A click that opens a dialog, or a
// qWait(), can therefore let CancelWindows() run in the middle of another method.
class SilentFlow : public ProgramFlow
{
public:
    SilentFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done)
        : ProgramFlow(window, QStringLiteral("silentflow"), std::move(log), std::move(done), QString(), false)
    {
        // The answering function keeps this, so the flow must live as long as questions can come
        // up.
        ZODUD::MessageBox::SetAnswerer(
            [this](QMessageBox::Icon, const QString& title, const QString& text, int buttons) {
                const QString asked = (title + QLatin1Char(' ') + text).toLower();
                // Questions about destroying something or leaving the program are refused. Word
                // stems serve several forms: "delet" fits delete, deleted and deletion.
                const bool refuse =
                    asked.contains(QLatin1String("delet")) || asked.contains(QLatin1String("remov")) ||
                    asked.contains(QLatin1String("format")) || asked.contains(QLatin1String("exit"));
                m_log(QStringLiteral("silentflow asked [%1] answer=%2").arg(text, refuse ? "no" : "yes"));
                // A box need not offer the wanted button, so a refusal falls back to Cancel and an
                // agreement to Ok: a box with just Ok and Cancel gets Ok for yes.
                if (refuse)
                    return (buttons & QMessageBox::No) ? int(QMessageBox::No) : int(QMessageBox::Cancel);
                return (buttons & QMessageBox::Yes) ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
            });
        // Started before the watch, whose handler reads it.
        m_clock.start();
        // The timer also fires in a modal dialog's own event loop. That is what ends a dialog
        // while the click that opened it has not returned yet.
        connect(&m_watch, &QTimer::timeout, this, [this] { CancelWindows(); });
        m_watch.start(kPollMs / 2);
        // The order of the preparation matters: Prepare() takes the playback's device from the
        // live window, and the classic tree has to be filled before a channel in it can be
        // searched.
        NewSteps(kPollMs, kOnlineLimitMs, [this] { m_done(); })
            ->Start({
                // the live page's tree shows the channels' states once the device is logged in
                {QStringLiteral("live-view"),
                 [this] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); },
                 [this] {
                     m_window->resize(1600, 900);
                     ClickLiveViewButton(m_window);
                 }},
                // the device actions need what only an answering device gives: found record files in the
                // classic panel, a playing playback window with its clip's first mark
                {QStringLiteral("channels-online"), [this] { return AllOnline(); },
                 [this] { OpenFirstChannel(); }},
                {QStringLiteral("live-window"), [this] { return FirstLiveCell() != nullptr; },
                 [this] { Prepare(); }},
                {QStringLiteral("classic-tree"), [this] { return ClassicChannel() != nullptr; },
                 [this] { SearchClassic(); }},
                {QStringLiteral("prepared"), [this] { return Prepared(); },
                 [this] {
                     // Sets the clip's first mark while the device still answers; the
                     // playback:clip action calls ClipRecord() again for the second.
                     if (PlaybackCell* cell = PlayingCell())
                         cell->ClipRecord();
                     m_log(QStringLiteral("silentflow online channels=%1").arg(m_channels));
                 }},
                {QStringLiteral("silent"), [] { return QFile::exists(StagedFlow::DataFile("silent-now")); },
                 [this] { RunPages(); }},
            });
    }

private:
    bool AllOnline()
    {
        PagePreview* page = Visible<PagePreview>();
        JXCGroupTreeView* tree = page ? page->GetGroupTree() : nullptr;
        if (!tree)
            return false;
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        m_channels = tree->GetModel()->rowCount(group);
        for (int row = 0; row < m_channels; ++row) {
            if (tree->GetModel()->NodeByIndex(tree->GetModel()->index(row, 0, group))->GetChnStatus() != 1)
                return false;
        }
        // An empty group passes the loop without a failing channel, so it is turned down here.
        return m_channels > 0;
    }

    // Windows other than the main one (dialogs, menus, file choosers) are cancelled once they have been up
    // a while; a modal one ends its loop.
    void CancelWindows()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A hidden window loses its entry, so one that is shown again starts a new life. The
            // main window and the splash screens are left alone.
            if (top == m_window || !top->isVisible() || top->inherits("QSplashScreen") ||
                top->inherits("JXCSplash")) {
                m_seen.remove(top);
                continue;
            }
            if (!m_seen.contains(top)) {
                // The first sighting starts the window's life: seen at 1000 ms, it is cancelled at
                // the first tick from 1400 ms on.
                m_seen.insert(top, m_clock.elapsed());
                continue;
            }
            if (m_clock.elapsed() - m_seen.value(top) < kWindowLifeMs)
                continue;
            // Forgotten before it is closed, because closing can run code of its own. A window
            // that stays up gets another 400 ms before the next try.
            m_seen.remove(top);
            m_log(QStringLiteral("silentflow cancel %1").arg(QLatin1String(top->metaObject()->className())));
            // This may run inside another action's click, so the name is put back afterwards; gaps
            // in between are booked on the cancelling.
            const QString was = m_action;
            m_action = QStringLiteral("cancel:") + QLatin1String(top->metaObject()->className());
            // Tested first, because the clipping dialog is to be accepted; if it also matched a
            // cast below, it would be rejected there.
            if (auto* clip = qobject_cast<VideoClippingDlg*>(top)) {
                clip->accept();
            } else if (auto* frameless = qobject_cast<ZODUD::FrameLessDialog*>(top))
                frameless->reject();
            else if (auto* dialog = qobject_cast<QDialog*>(top))
                dialog->reject();
            else
                top->close();
            m_action = was;
        }
    }

    QWidget* PageWidget(const PageEntry& entry) const
    {
        // The live page counts only while it is visible; the others are looked up by id. A null
        // from either makes RunPages() skip the clicking.
        if (entry.pageId == PageControlPanel::PagePreviewBase)
            return Visible<PagePreview>();
        return m_window->GetPageById(entry.pageId);
    }

    // Searches depth first. A row without children counts as a leaf, so an empty group is returned
    // itself; a model without rows gives an invalid index.
    static QModelIndex FirstLeaf(QAbstractItemModel* model, const QModelIndex& parent)
    {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (model->rowCount(index) == 0)
                return index;
            const QModelIndex leaf = FirstLeaf(model, index);
            if (leaf.isValid())
                return leaf;
        }
        return {};
    }

    // The first channel of every tree opened (double-click) and ticked; the icons of every table's first row.
    int Choose(QWidget* page)
    {
        // Added to pressed= in the log. A tree counts once, even when its row is both opened and
        // ticked.
        int actions = 0;
        for (QTreeView* tree : page->findChildren<QTreeView*>()) {
            if (!tree->isVisible() || !tree->model())
                continue;
            // Rows under a collapsed parent cannot be clicked, so the tree is opened before its
            // first leaf is used.
            tree->expandAll();
            const QModelIndex leaf = FirstLeaf(tree->model(), QModelIndex());
            if (!leaf.isValid())
                continue;
            Timed(QStringLiteral("tree:") + leaf.data().toString(), [&] {
                ClickRow(tree, leaf, true);
                if (leaf.flags() & Qt::ItemIsUserCheckable)
                    ClickCheck(tree, leaf);
            });
            ++actions;
            QTest::qWait(kAfterActionMs);
        }
        for (QTableView* table : page->findChildren<QTableView*>()) {
            // Row icons are looked for in tables drawn by a VMSDelegate; hidden tables, empty ones
            // and those with another delegate are passed over.
            if (!table->isVisible() || !table->model() || table->model()->rowCount() == 0 ||
                !qobject_cast<VMSDelegate*>(table->itemDelegate()))
                continue;
            ClickRow(table, table->model()->index(0, 0));
            // Nothing here tells which column holds which icon, so the numbers are tried in column
            // after column: 5 columns make at most 5 * 8 = 40 tries.
            for (int column = 0; column < table->model()->columnCount(); ++column) {
                for (int action = 0; action < kMaxRowIcons; ++action) {
                    // the page may have rebuilt its table meanwhile
                    if (!table->isVisible() || table->model()->rowCount() == 0)
                        break;
                    bool clicked = false;
                    Timed(QStringLiteral("row-icon:%1").arg(action),
                          [&] { clicked = ClickRowIcon(table, table->model()->index(0, column), action); });
                    // A miss costs no settling time and is not counted.
                    if (clicked) {
                        ++actions;
                        QTest::qWait(kAfterActionMs);
                    }
                }
            }
        }
        return actions;
    }

    // PressAll() takes visible buttons only, so the tool bars have to be up before it runs. Pages
    // other than the live one fail the cast and stay as they are.
    void ShowLiveBars(QWidget* page)
    {
        auto* live = qobject_cast<PagePreview*>(page);
        PreviewCellPanel* panel = live ? live->GetVideoPanel() : nullptr;
        if (!panel)
            return;
        for (int i = 0; i < panel->GridCount(); ++i) {
            if (PreviewCell* cell = panel->LiveCell(i))
                cell->ShowToolBar(true);
        }
    }

    // Runs one action and keeps the slowest of the page: the time the GUI thread spent in it (a dialog's
    // own loop counts too, but lets the clock tick).
    template <class Action> void Timed(const QString& name, Action action)
    {
        QElapsedTimer spent;
        spent.start();
        // Spaces would break the fields of the log line, so "tree:Channel 1" is noted as
        // "tree:Channel_1".
        m_action = QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        action();
        // what the event loop does next (answers, repaints) still belongs to this action
        m_action = QStringLiteral("after:") + QString(name).replace(QLatin1Char(' '), QLatin1Char('_'));
        // Of equal times the first one stays. Actions of 40, 900 and 120 ms leave 900 with the
        // second one's name.
        if (spent.elapsed() > m_slowestMs) {
            m_slowestMs = spent.elapsed();
            m_slowest = name;
        }
    }

    int PressAll(QWidget* page)
    {
        // The list is fixed before the first click, so buttons that appear later are not pressed.
        // A QPointer turns null when a click destroys its button.
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && !LeftAlone(button))
                buttons.append(button);
        }
        int pressed = 0;
        for (const QPointer<QAbstractButton>& button : buttons) {
            // Checked again, because an earlier click may have removed, hidden or disabled the
            // button.
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            // A button without an object name is logged by its class.
            Timed(button->objectName().isEmpty() ? QLatin1String(button->metaObject()->className())
                                                 : button->objectName(),
                  [&button] { ClickCenter(button); });
            ++pressed;
            QTest::qWait(kAfterActionMs);
        }
        return pressed;
    }

    // --- the device actions whose calls wait on workers ---

    void Prepare()
    {
        // the classic playback frame, opened as its program opens it, searches channel 1 of yesterday
        m_frame = PlaybackFrameHost::Open(m_window);
        if (m_frame)
            ClassicPanel()->Form()->m_dateEdit->setDate(QDate::currentDate().addDays(-1));
        // the playback page plays channel 1 of yesterday in its first window
        if (auto* button = m_window->findChild<QAbstractButton*>(QStringLiteral("pagePlaybackButton")))
            ClickCenter(button);
        // The page gets time to come up after the click. With this as context, the call is dropped
        // if the flow is destroyed first.
        QTimer::singleShot(kOpenSettleMs, this, [this] {
            auto* page =
                qobject_cast<PagePlaybackNew*>(m_window->GetPageById(PageControlPanel::PagePlayback));
            // The playback's device id comes from here, which is why a live window has to be open
            // before Prepare() runs.
            PreviewCell* live = FirstLiveCell();
            if (!page || !live || !live->GetPreviewCtrl()->GetDevice())
                return;
            // Yesterday is over, so the whole span from 12:00:00 to 23:59:59 lies in the past at
            // whatever hour the flow runs.
            const QDate day = QDate::currentDate().addDays(-1);
            CellPlaybackParam param;
            param.deviceId = live->GetPreviewCtrl()->GetDevice()->GetID();
            param.channelIndex = 1;
            param.streamType = 2;
            param.begin = CJXTime(day.year(), day.month(), day.day(), 12, 0, 0);
            param.end = CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
            page->GetRecordGrid()->PlayRecords({param});
        });
    }
    // Null before Prepare() has opened the frame, and again once RunDeviceActions() has deleted
    // it.
    RecordSearch* ClassicPanel() const { return m_frame ? m_frame->PlaybackPage()->Panel() : nullptr; }
    // The frame's tab clicked, so that its page shows.
    void ShowFrame()
    {
        // Stays -1 when the frame is not open, and then nothing is clicked. The page's index also
        // serves as its tab's index.
        const int index = m_frame ? m_window->GetPageIndex(m_frame) : -1;
        if (index < 0)
            return;
        QTabBar* bar = m_window->GetTabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    // The first child of the first top row that has children, so empty groups are skipped. Null
    // until the tree is filled, which is what the classic-tree step waits for.
    QStandardItem* ClassicChannel() const
    {
        QStandardItemModel* model =
            ClassicPanel() ? ClassicPanel()->Form()->treeViewGroup->getModel() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->item(row)->rowCount() > 0)
                return model->item(row)->child(0);
        return nullptr;
    }
    // Needs ClassicChannel() to be non-null; the classic-tree step has just checked that.
    void SearchClassic()
    {
        ShowFrame();
        QStandardItem* channel = ClassicChannel();
        // As in OpenFirstChannel(), the window is clicked first and the channel double-clicked
        // after it.
        ClickCenter(m_frame->PlaybackPage()->Video()->GetIndexGrid(0)->GetRenderView());
        GroupTreeView* tree = ClassicPanel()->Form()->treeViewGroup;
        // A row in a collapsed group has no rectangle to click, so the channel's group is expanded
        // first.
        tree->expand(channel->parent()->index());
        ClickRow(tree, channel->index(), true);
    }
    // The live page's first window opens the first channel, as a double-click on it in the tree.
    void OpenFirstChannel()
    {
        // AllOnline() has just found this page visible, so it is used without a test.
        PagePreview* page = Visible<PagePreview>();
        QWidget* first = page->GetVideoPanel()->GetCellByIndex(0, false);
        // Comes before the tree is touched, because an opening from the tree goes to the selected
        // window.
        QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
        JXCGroupTreeView* tree = page->GetGroupTree();
        const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        ClickRow(tree, tree->GetModel()->index(0, 0, group), true);
    }
    // A row count of -1 tells a missing result table from an empty one, which gives 0.
    QString State() const override
    {
        return QStringLiteral("live-window=%1 classic-rows=%2 playback-playing=%3")
            .arg(FirstLiveCell() ? 1 : 0)
            .arg(ClassicTable() ? ClassicTable()->model()->rowCount() : -1)
            .arg(PlayingCell() ? 1 : 0);
    }
    // Uses findChild() and not Visible(), so the live window is also found behind another page, as
    // in Prepare()'s delayed part, which runs after the playback page was opened. A window counts
    // once its controller has a device.
    PreviewCell* FirstLiveCell() const
    {
        PagePreview* page = m_window->findChild<PagePreview*>();
        PreviewCellPanel* panel = page ? page->GetVideoPanel() : nullptr;
        for (int i = 0; panel && i < panel->GridCount(); ++i) {
            PreviewCell* cell = panel->LiveCell(i);
            if (cell && cell->GetPreviewCtrl() && cell->GetPreviewCtrl()->GetDevice())
                return cell;
        }
        return nullptr;
    }
    // Returns the first playback window once it has a position in its record; a play time of zero
    // ticks counts as not playing yet.
    PlaybackCell* PlayingCell() const
    {
        auto* page = qobject_cast<PagePlaybackNew*>(m_window->GetPageById(PageControlPanel::PagePlayback));
        PlaybackCellPanel* panel = page ? page->GetRecordGrid() : nullptr;
        CJXTime time;
        if (!panel || panel->GetPlayTime(0, &time) != CELL_OK || time.GetTicks() == 0)
            return nullptr;
        return panel->PlaybackCellAt(0);
    }
    QTableView* ClassicTable() const
    {
        return ClassicPanel() ? ClassicPanel()->ResultWidget()->Form()->m_listResult : nullptr;
    }
    bool Prepared() const
    {
        // Both are needed later: the found files by classic:lock, the playing window by
        // playback:clip.
        return ClassicTable() && ClassicTable()->model()->rowCount() > 0 && PlayingCell() != nullptr;
    }

    // One action measured as a page of its own: the gap while its call waits on the silent device.
    void RunAction(const QString& name, const std::function<void()>& open, const std::function<bool()>& press)
    {
        m_action = QStringLiteral("between");
        m_slowestMs = 0;
        m_slowest.clear();
        if (open)
            open();
        QTest::qWait(kOpenSettleMs);
        // Made after the opening and its settling time, so their gaps are not charged to the
        // action.
        GuiGapClock clock(kClockMs, &m_action);
        bool pending = false;
        // Set before press(), which may replace it; the dash keeps the field from being empty.
        m_note = QStringLiteral("-");
        // press() tells whether a call was still waiting right after the click. The log gives this
        // as pressed=1, so a small gap with pressed=0 does not show that waiting was harmless.
        Timed(name, [&] { pending = press(); });
        // The clock goes on ticking for these 3000 ms, so a stall that comes after the click has
        // returned is caught too.
        QTest::qWait(kActionWatchMs);
        m_log(QStringLiteral("silentflow page=%1 shown=1 gap=%2 ticks=%3 pressed=%4 slowest=%5 slowest-ms=%6 "
                             "during=%7 note=%8")
                  .arg(name)
                  .arg(clock.Longest())
                  .arg(clock.Ticks())
                  .arg(pending ? 1 : 0)
                  .arg(m_slowest.isEmpty() ? QStringLiteral("-") : m_slowest)
                  .arg(m_slowestMs)
                  .arg(clock.During())
                  .arg(m_note));
    }

    // Uses up what the steps prepared: the second clip mark is set and the classic frame is
    // deleted at the end, so it runs once per preparation.
    void RunDeviceActions()
    {
        const auto livePage = [this] { ClickLiveViewButton(m_window); };
        // the coaxial panel from the first live window's menu: its opening and a held direction wait on
        // its queue; the panel is cancelled as an operator closes it
        RunAction(QStringLiteral("live:coaxial"), livePage, [this] {
            PreviewCell* cell = FirstLiveCell();
            if (!cell)
                return false;
            int pending = 0;
            // Both timers are set before the right click, because a menu can hold the click in its
            // own loop until an entry is chosen.
            QTimer::singleShot(kPopupMs, this,
                               [] { WidgetClicks::ClickPopupEntry(Tr("K0871_CoaxialCtrl")); });
            QTimer::singleShot(3 * kPopupMs, this, [&pending] {
                if (CoaxialCtrl* coax = Visible<CoaxialCtrl>()) {
                    QToolButton* left = coax->GetForm()->m_btnLeft;
                    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
                    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
                    // Read right after the release, while the calls it queued can still be
                    // waiting.
                    pending = coax->PendingCalls();
                }
            });
            QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
            // The second timer writes to the local variable pending, so this function must not
            // return before it has fired: 600 ms counted from after the click outlast its 450 ms.
            QTest::qWait(4 * kPopupMs);
            return pending > 0;
        });
        // the second clip mark of the playing playback window: the span's file list waits on a worker
        RunAction(
            QStringLiteral("playback:clip"),
            [this] {
                if (auto* button =
                        m_window->findChild<QAbstractButton*>(QStringLiteral("pagePlaybackButton")))
                    ClickCenter(button);
            },
            [this] {
                PlaybackCell* cell = PlayingCell();
                if (!cell)
                    return false;
                cell->ClipRecord();
                // Asked at once, before control goes back to the event loop and an answer can be
                // handled.
                return ZODUD::BusyLoading::IsBusy(cell);
            });
        // a click in the lock column of the classic panel's first found file
        RunAction(
            QStringLiteral("classic:lock"),
            [this] {
                ShowFrame();
                // the found files show in the result pane, which the page's fold button opens
                if (m_frame && ClassicTable() && !ClassicTable()->isVisible())
                    ClickCenter(m_frame->PlaybackPage()->Form()->hidePanelButtonSR);
            },
            [this] {
                QTableView* table = ClassicTable();
                // a device without locking answers no lock: said in the note
                m_note = QStringLiteral("table-shown=%1 lockable=%2")
                             .arg(table && table->isVisible() ? 1 : 0)
                             .arg(ClassicPanel() && ClassicPanel()->ResultModel()->IsLockSupported() ? 1 : 0);
                if (!table || table->model()->rowCount() == 0)
                    return false;
                // visualRect() gives viewport coordinates, which is why the click goes to the
                // viewport and not to the table.
                const QModelIndex lock = table->model()->index(0, PlaybackResultModel::kLockColumn);
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualRect(lock).center());
                return ZODUD::BusyLoading::IsBusy(table);
            });
        // The window is told while the frame still has a page index. After the delete m_frame
        // reads null, and ClassicPanel() and ClassicTable() give null with it.
        if (m_frame)
            m_window->OnPageClosing(m_window->GetPageIndex(m_frame));
        delete m_frame;
    }

    void RunPages()
    {
        m_window->resize(1600, 900);
        // Comes before the pages, because the round clicks through the playback page too and could
        // disturb the playing window and its clip mark.
        RunDeviceActions();
        for (const PageEntry& entry : kPages) {
            m_action = QStringLiteral("between");
            // A new clock for each entry, made before the page opens: the opening counts in the
            // page's gap, and nothing carries over from the entry before.
            GuiGapClock clock(kClockMs, &m_action);
            bool shown = true;
            m_slowestMs = 0;
            m_slowest.clear();
            if (entry.pageId == kIdle) {
            } else if (!entry.button) {
                Timed(QStringLiteral("open"), [this] { ClickLiveViewButton(m_window); });
            } else {
                auto* button = m_window->findChild<QAbstractButton*>(QLatin1String(entry.button));
                // isHidden() and not isVisible(): a button on a control panel that is behind
                // another page is not visible, yet not hidden either, and its page still belongs
                // to the round.
                shown = button && !button->isHidden();
                if (shown)
                    Timed(QStringLiteral("open"), [button] { ClickCenter(button); });
            }
            QTest::qWait(kOpenSettleMs);
            // the idle entry only lets the clock run: the machine's own gaps, to read the others against
            QWidget* page = shown && entry.pageId != kIdle ? PageWidget(entry) : nullptr;
            int pressed = 0;
            if (page) {
                pressed += Choose(page);
                Timed(QStringLiteral("live-bars"), [this, page] { ShowLiveBars(page); });
                pressed += PressAll(page);
            }
            // The clock lives to the end of the loop body, so stalls from late answers still count
            // for this page.
            QTest::qWait(kPageSettleMs);
            // shown=0 stands for the idle entry as well as for a missing or hidden button and for
            // a page that was not found.
            m_log(QStringLiteral("silentflow page=%1 shown=%2 gap=%3 ticks=%4 pressed=%5 slowest=%6 "
                                 "slowest-ms=%7 during=%8")
                      .arg(QLatin1String(entry.name))
                      .arg(page ? 1 : 0)
                      .arg(clock.Longest())
                      .arg(clock.Ticks())
                      .arg(pressed)
                      .arg(m_slowest.isEmpty()
                               ? QStringLiteral("-")
                               : QString(m_slowest).replace(QLatin1Char(' '), QLatin1Char('_')))
                      .arg(m_slowestMs)
                      .arg(clock.During()));
        }
        // Logged before m_done, which ends the run.
        m_log(QStringLiteral("silentflow done"));
        m_done();
    }

    QTimer m_watch;
    QElapsedTimer m_clock;
    // When a window was first seen up, in m_clock's milliseconds. The pointers serve as keys to
    // compare and are not followed.
    QHash<QWidget*, qint64> m_seen;
    int m_channels = 0;
    // Slowest action so far and, below, its time. The two are reset together before a page or
    // device action, so a figure does not pass to the next log line.
    QString m_slowest;
    qint64 m_slowestMs = 0;
    QString m_action; // what the round does now, for the clock
    // Turns null by itself when the frame is destroyed, whoever deletes it, so the tests on it
    // hold after closing too.
    QPointer<PagePlaybackFrame> m_frame;
    QString m_note; // what a device action saw, for the bench's line
};
} // namespace

void RunSilentFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done)
{
    // Its timers and steps go on after this call has returned, so the flow is created on the heap.
    new SilentFlow(window, log, done);
}
