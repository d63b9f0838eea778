/*
 * Drives the first live window of the running client with synthetic mouse clicks: snapshot, local
 * recording, alarm output and a one-minute instant replay, then a look at the group row's menu and
 * a stored monitor task played as a tour. The scenario is the list built by Steps(), where an
 * entry pairs a name with a condition on the client's state and an action that relies on that
 * condition, so the order of entries matters. Page, panel and cell are looked up anew at each use;
 * a few timers and the stored task's id carry values from one action to later conditions. Progress
 * goes out as log lines and pictures, and the last action calls the done callback.
 */
#include "WindowActionsFlow.h"

#include "LiveChannelStep.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "PlayingCells.h"
#include "LiveViewFlow.h"
#include "RowIcons.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/RecordDisplay.h"
#include "cell/live/bars/ToolBarRules.h"
#include "base/tour/CruiseManager.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "preview/tree/GroupChanWidget.h"
#include "ui_PagePreview.h"
#include "shell/VMSMainWindow.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/TreeComboBox.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

namespace {
constexpr int kPollMs = 100;
// The longest wait built into a condition is the ten seconds of recording, so the limit has to
// stay well above that.
constexpr int kStepLimitMs = 45000;
// GroupRow() accepts the default group only with exactly this many child rows, so the tree steps
// wait until all of them are listed.
constexpr int kChannels = 4;
// In seconds: the "recorded" step multiplies it by 1000 for its own millisecond clock and compares
// it unscaled with the recorder's Elapsed().
constexpr int kRecordSeconds = 10;
// Time for a window's player to draw its own pictures after a switch.
constexpr int kSettleMs = 2000;
// The monitor task's windows.
constexpr int kTaskLayout = 4;

using Step = FlowSteps::Step;

using StagedFlow::Server;

// Menu entries are found by their displayed text, so the keys go through the loaded translation.
// Qt returns the key itself when it has no translation for it.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

class WindowActionsFlow : public ProgramFlow
{
public:
    // Builds the flow and starts it at once. The open handler is installed before Start(), so a
    // request made by any step already reaches it.
    WindowActionsFlow(VMSMainWindow* window, std::function<void(const QString&)> log,
                      std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("winflow"), std::move(log), std::move(done), std::move(shots)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("win-stuck")))
    {
        // nothing is launched: the flow notes what the desktop was asked to open
        DesktopOpener::SetHandler([this](const QUrl& url) {
            m_log(QStringLiteral("winflow desktop-open path=[%1]").arg(url.toLocalFile()));
            return true;
        });
        m_steps->Start(Steps());
    }
    // The handler captures this, so it has to be replaced before the object is gone; otherwise a
    // later open request would call into a destroyed flow.
    ~WindowActionsFlow() override { DesktopOpener::SetHandler({}); }

private:
    // Searched for on every call instead of being stored, so a page that is hidden or replaced
    // leaves no stale pointer behind. Panel(), Cell() and CellState() pass its null on.
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    // Unlike Panel(), this does not check Page(), and neither does Tour() or TaskRow(): they may
    // be used only while the live page is visible.
    JXCGroupTreeView* Tree() const { return Page()->GetGroupTree(); }
    PreviewCell* Cell() const { return Panel() ? Panel()->LiveCell(0) : nullptr; }
    // Null exactly when there is no first window. Conditions after "window-playing" dereference it
    // without a check, because that step has already waited for the window.
    const PreviewState* CellState() const
    {
        return Cell() ? Cell()->GetPreviewCtrl()->GetPreviewState() : nullptr;
    }
    SubWinToolbar* ToolBar() const { return PreviewCell::SharedToolBar(); }
    // Looks for a decoded picture, which is a separate question from the live count in the state.
    // A step that waited for this may use render view 0 directly, as SavePicture() does.
    bool Decoding() const
    {
        return Cell() && Cell()->GetRenderView(0) && Cell()->GetRenderView(0)->HasPicture();
    }
    // Gives an invalid index while the group has any other number of rows, so the result doubles
    // as a condition. A group that is not found stays invalid too, whatever rowCount() says about
    // the top level.
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    // Cell() needs no check of its own after the state was found, since the state comes from it.
    // During the instant replay the line has live=0 and replay=1; replay needs playback mode, the
    // bar and a player together.
    QString State() const override
    {
        const PreviewState* state = CellState();
        if (!state)
            return QStringLiteral("no window");
        return QStringLiteral("channel=%1 live=%2 recording=%3 instant=%4 picture=%5 toolbar=%6 replay=%7")
            .arg(Cell()->Channel().channelIndex)
            .arg(state->live)
            .arg(state->recording)
            .arg(state->instantType)
            .arg(Decoding() ? 1 : 0)
            .arg(ToolBar()->IsAttached() ? 1 : 0)
            .arg(Cell()->IsPlayback() && Cell()->InstantBar() && Cell()->InstantBar()->GetPlayer() ? 1 : 0);
    }
    // The leading :: is needed because this method hides the free function of the same name.
    void HoverCell() { ::HoverCell(m_window, Cell()); }
    bool ButtonReady(int id) const { return ToolButtonReady(Cell(), id); }
    // Clicks a tool-bar icon at its rectangle on the window.
    void ClickTool(int id) { ClickCenter(ToolBar()->Button(id)); }
    // The window's last picture as decoded, kept in the data folder for the test to read.
    QString SavePicture(const QString& name) const
    {
        // A failed save yields an empty string, so the log then shows picture=[] instead of the
        // path of a file that was not written. The name is fixed, so a later run writes to the
        // same file.
        const QString path = DAVIrovude::GetDataFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        return Cell()->GetRenderView(0)->Picture().save(path) ? path : QString();
    }
    CruiseManager* Tour() const { return Page()->GetCruiseManager(); }
    // The tour's windows: window=channel index of every window showing a channel.
    QString TourState() const
    {
        // Windows with channel index 0 count as empty and are left out. With a tour showing
        // channel 2 in the first window alone, the text is "running=1 windows=[0=2]".
        QStringList shown;
        for (int i = 0; Panel() && i < Panel()->GetCellCount(); ++i) {
            const PreviewCell* cell = Panel()->LiveCell(i);
            if (cell && cell->Channel().channelIndex != 0)
                shown << QStringLiteral("%1=%2").arg(i).arg(cell->Channel().channelIndex);
        }
        return QStringLiteral("running=%1 windows=[%2]")
            .arg(Tour()->IsCruiseRunning() ? 1 : 0)
            .arg(shown.join(QLatin1Char(' ')));
    }
    void ClickMenuEntry(const QString& text)
    {
        // Nothing is checked here: the step calling this must have waited for MenuEntry() with the
        // same text, which proves that a menu is open and holds the entry.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(MenuEntry(text)).center());
    }
    static ZODUD::MessageBox* SavedBox() { return Visible<ZODUD::MessageBox>(); }
    QAction* MenuEntry(const QString& text) const
    {
        // No popup, or a popup that is not a QMenu, gives an empty list and so null, which lets
        // conditions ask before the menu is up. The text has to match exactly.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    QList<Step> Steps();
    // The monitor task the monitor-project page would have stored (that page is not built): channels 2, 3
    // and 4 of the group in turn in the first window of a four-window layout, five seconds each.
    uint32_t StoreMonitorTask()
    {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        // The group is read from the server, not from the tree, because the task's channels need
        // ids, device ids and stream types as they are stored.
        JXCGetGroup(Server(), IVMSDataGRP::kDefaultGroupId, group.get());
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(QStringLiteral("Gate round"));
        task->SetLayoutID(kTaskLayout);
        for (int index = 2; index <= 4; ++index) {
            // The item is matched by channel index, not by its position in the group; the loop
            // ends at the first match because item is no longer null.
            const IVMSDataGRPVideoItem* item = nullptr;
            for (int i = 0; i < group->GetVideoItemCount() && !item; ++i) {
                if (group->GetVideoItemByIndex(i)->GetChnIndex() == index)
                    item = group->GetVideoItemByIndex(i);
            }
            // A channel the group lacks is left out, so the task can end up with fewer than three;
            // the count in the "task-stored" line shows it.
            if (!item)
                continue;
            RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
            channel->SetName(item->GetName());
            channel->SetSeq(index);
            channel->SetChnIndex(item->GetChnIndex());
            channel->SetChnID(item->GetID());
            channel->SetDevID(item->GetDevId());
            channel->SetGroupID(IVMSDataGRP::kDefaultGroupId);
            channel->SetStreamType(item->GetStreamType());
            channel->SetTimeInterval(5);
            // All the channels name the same window, so they follow one another in window 0 while
            // the other three windows of the layout stay without a channel from this task.
            channel->SetGridNumber(0);
            task->InsertChannel(channel.get());
        }
        const int rc = JXCCreateData(Server(), VMS_CAT_CRUISE, task.get());
        m_log(QStringLiteral("winflow task-stored rc=%1 channels=%2")
                  .arg(rc)
                  .arg(task->GetChans()->GetCount()));
        // Read after the create call, for TaskRow() to look up. An id of 0 means no task there,
        // and the "task-listed" condition then stays unmet.
        return task->GetID();
    }
    // The task's row in the tour bar's list, once listed.
    QModelIndex TaskRow() const
    {
        // The model has two levels: header rows on top, entries below them. An entry is recognised
        // by the "id,type" text in its user role, so task 7 is looked for as "7," followed by the
        // task type's number. With no task stored yet the outer loop does not run.
        QStandardItemModel* model = Page()->GetPlanModel();
        const QString wanted = QStringLiteral("%1,%2").arg(m_taskId).arg(VMS_OBJ_CRUISE_TASK);
        for (int top = 0; m_taskId != 0 && top < model->rowCount(); ++top) {
            const QModelIndex header = model->index(top, 0);
            for (int row = 0; row < model->rowCount(header); ++row) {
                if (model->index(row, 0, header).data(Qt::UserRole + 1).toString() == wanted)
                    return model->index(row, 0, header);
            }
        }
        return QModelIndex();
    }

    FlowSteps* m_steps;
    // Runs from the click on the record icon until the saved box is logged.
    QElapsedTimer m_recording;
    // Shared by the replay, live and task-list waits. Each is started by the action just before
    // the step that reads it, so the waits never overlap.
    QElapsedTimer m_settle;
    // Started when the task is seen running and restarted at channel 3, so the time logged for
    // channel 4 counts from channel 3 and not from the start of the tour.
    QElapsedTimer m_tour;
    uint32_t m_taskId = 0;
    // The split layout before the task starts; the last step compares with it to see the page's
    // own view come back.
    int m_pageLayout = 0;
};

// Conditions only read the client's state and may be asked many times; whatever changes the client
// belongs in an action. Actions dereference boxes, buttons and players that their own or an
// earlier condition has found.
QList<Step> WindowActionsFlow::Steps()
{
    return {
        LiveViewStep(),
        FirstChannelStep([this] { return GroupRow(); }),
        {QStringLiteral("window-playing"),
         [this] {
             // The order of the terms matters: CellState() is null without a cell, and Cell() is
             // tested first.
             return Cell() && Cell()->Channel().channelIndex == 1 && CellState()->live > 0 && Decoding();
         },
         [this] { HoverCell(); }},
        {QStringLiteral("tool-bar"), [this] { return ButtonReady(TOOL_SNAPSHOT); },
         [this] {
             m_log(QStringLiteral("winflow playing %1").arg(State()));
             Shot(QStringLiteral("win-toolbar"));
             ClickTool(TOOL_SNAPSHOT);
         }},
        {QStringLiteral("snapshot-saved"), [] { return SavedBox() != nullptr; },
         [this] {
             // The path and the text are logged before the click, since OK closes the box they are
             // read from.
             m_log(QStringLiteral("winflow snapshot file=[%1] box=[%2]")
                       .arg(Page()->GetToolBar()->GetControl()->GetSnapshotPath(), SavedBox()->text()));
             ClickCenter(SavedBox()->button(QMessageBox::Ok));
         }},
        {QStringLiteral("record"), [this] { return !SavedBox() && ButtonReady(TOOL_LOCAL_RECORD); },
         [this] {
             // the clock starts with the click: a loaded machine may see the recording begin much later
             m_recording.start();
             ClickTool(TOOL_LOCAL_RECORD);
         }},
        {QStringLiteral("recording"), [this] { return CellState()->recording > 0; },
         [this] {
             m_log(QStringLiteral("winflow recording %1").arg(State()));
             HoverCell();
         }},
        {QStringLiteral("recorded"),
         [this] {
             // Both clocks must reach ten seconds. If the recording begins three seconds after the
             // click, the flow's clock passes 10000 ms while the recorder stands near 7, and the
             // step goes on waiting until about 13 seconds after the click.
             return m_recording.elapsed() >= kRecordSeconds * 1000 && ButtonReady(TOOL_LOCAL_RECORD) &&
                    Cell()->StatusBar()->Recorder()->Elapsed() >= kRecordSeconds;
         },
         [this] {
             Shot(QStringLiteral("win-recording"));
             ClickTool(TOOL_LOCAL_RECORD);
         }},
        {QStringLiteral("record-saved"), [this] { return CellState()->recording == 0 && SavedBox(); },
         [this] {
             // The time runs from the first click to the saved box, so it is at least 10000 ms and
             // includes the start and the saving, not just the recorded length.
             m_log(QStringLiteral("winflow recorded file=[%1] ms=[%2] box=[%3]")
                       .arg(Cell()->GetPreviewCtrl()->GetRecordPath())
                       .arg(m_recording.elapsed())
                       .arg(SavedBox()->text()));
             ClickCenter(SavedBox()->button(QMessageBox::Ok));
         }},
        {QStringLiteral("alarm-out"), [this] { return !SavedBox() && ButtonReady(TOOL_ALARM_OUT); },
         [this] {
             HoverCell();
             ClickTool(TOOL_ALARM_OUT);
         }},
        // the device answered: the button is back, checked
        {QStringLiteral("alarm-out-on"),
         [this] {
             return ToolBar()->Button(TOOL_ALARM_OUT)->isChecked() &&
                    ToolBar()->Button(TOOL_ALARM_OUT)->isEnabled();
         },
         [this] {
             m_log(QStringLiteral("winflow alarm-out on"));
             HoverCell();
         }},
        {QStringLiteral("instant-button"), [this] { return ButtonReady(TOOL_INSTANT_PLAY); },
         [this] { ClickTool(TOOL_INSTANT_PLAY); }},
        // the lengths pop up over the window
        {QStringLiteral("instant-menu"), [this] { return MenuEntry(QStringLiteral("1min")) != nullptr; },
         [this] { ClickMenuEntry(QStringLiteral("1min")); }},
        // the page plays what its search found on a player of its own, in the window's strip
        {QStringLiteral("instant-playing"),
         [this] {
             // A live count of 0 tells the replay from the live stream, which also satisfies
             // Decoding(). The bar and its player are checked here because the following step
             // dereferences them.
             return Cell()->IsPlayback() && CellState()->live == 0 && Cell()->InstantBar() &&
                    Cell()->InstantBar()->isVisible() && Cell()->InstantBar()->GetPlayer() && Decoding();
         },
         [this] { m_settle.start(); }},
        // the replay's own pictures have come: the bar's line has moved
        {QStringLiteral("instant-replaying"),
         [this] {
             return m_settle.elapsed() >= kSettleMs && Cell()->InstantBar()->ProgressBar()->GetValue() > 0;
         },
         [this] {
             m_log(QStringLiteral("winflow instant %1 bar=%2 picture=[%3]")
                       .arg(State())
                       .arg(Cell()->InstantBar()->IsRunning())
                       .arg(SavePicture(QStringLiteral("instant"))));
             Shot(QStringLiteral("win-instant"));
             ClickCenter(Cell()->InstantBar()->CloseButton());
         }},
        {QStringLiteral("live-again"),
         [this] { return CellState()->live > 0 && !Cell()->IsPlayback() && Decoding(); },
         [this] { m_settle.start(); }},
        {QStringLiteral("live-settled"), [this] { return m_settle.elapsed() >= kSettleMs; },
         [this] {
             m_log(QStringLiteral("winflow live-again %1 picture=[%2]")
                       .arg(State(), SavePicture(QStringLiteral("live"))));
             // the group row's menu: the live page's offers no tours of the group
             QWidget* first = Panel()->GetCellByIndex(0, false);
             QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
             // A missing icon is only logged; the flow goes on to "group-menu", which waits for
             // the menu itself.
             if (!ClickRowIcon(Tree(), GroupRow(), GroupChanWidget::kActionMenu))
                 m_log(QStringLiteral("winflow no-icon"));
         }},
        {QStringLiteral("group-menu"), [this] { return MenuEntry(Tr("K0637_StreamType")) != nullptr; },
         [this] {
             // The condition waited for the stream-type entry, so the menu is known to be open. A
             // count of 0 therefore means that the tour entries are absent, not that the menu has
             // yet to appear.
             const int tours = (MenuEntry(Tr("K0856_SingleWindowCruise")) ? 1 : 0) +
                               (MenuEntry(Tr("K0857_Multi-windowCruise")) ? 1 : 0);
             m_log(QStringLiteral("winflow group-menu tours=%1").arg(tours));
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         }},
        {QStringLiteral("group-menu-closed"), [] { return QApplication::activePopupWidget() == nullptr; },
         [this] {
             // The layout has to be noted before the task starts, because the task switches the
             // page to its own four-window layout.
             m_pageLayout = Panel()->GetSplitLayout().GetId();
             m_taskId = StoreMonitorTask();
         }},
        // the monitor task, from the list of the tour bar
        {QStringLiteral("task-listed"), [this] { return TaskRow().isValid(); },
         [this] { ClickCenter(Page()->GetForm()->cbxMonitorPlan); }},
        {QStringLiteral("task-list-open"),
         [this] { return Page()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible(); },
         [this] { m_settle.start(); }},
        // the list takes no release until a double-click's time has passed since it opened
        {QStringLiteral("task-list-settled"),
         [this] { return m_settle.elapsed() > QApplication::doubleClickInterval() + 50; },
         [this] {
             QTreeView* list = Page()->GetForm()->cbxMonitorPlan->GetTreeView();
             // The parent index comes from the plan model, so this holds only while the list shows
             // that model directly, without a proxy in between.
             const QModelIndex row = list->model()->index(TaskRow().row(), 0, TaskRow().parent());
             const QRect entry = list->visualRect(row);
             // The click lands near the left edge, but never past the middle of the entry: 12
             // pixels in for an entry 200 wide, 8 for one only 16 wide.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(entry.left() + qMin(entry.width() / 2, 12), entry.center().y()));
         }},
        {QStringLiteral("task-chosen"),
         [this] {
             return !Page()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible() &&
                    Page()->GetForm()->cbxMonitorPlan->currentData(Qt::UserRole + 1) ==
                        QStringLiteral("%1,%2").arg(m_taskId).arg(VMS_OBJ_CRUISE_TASK);
         },
         [this] {
             m_log(QStringLiteral("winflow task-chosen [%1]")
                       .arg(Page()->GetForm()->cbxMonitorPlan->currentText()));
             ClickCenter(Page()->GetForm()->btnMonitorPlay);
         }},
        {QStringLiteral("task-running"),
         [this] {
             return Tour()->IsCruiseRunning() && Cell()->Channel().channelIndex == 2 && Decoding() &&
                    Panel()->GetSplitLayout().GetId() == kTaskLayout;
         },
         [this] {
             // Counting begins when channel 2 already has a picture, not when it was opened, so
             // the first interval logged can be shorter than the task's five seconds.
             m_tour.start();
             m_log(QStringLiteral("winflow task-started %1 layout=%2 play=%3")
                       .arg(TourState())
                       .arg(Panel()->GetSplitLayout().GetId())
                       .arg(Page()->GetForm()->btnMonitorPlay->isChecked() ? 1 : 0));
         }},
        {QStringLiteral("task-second-channel"), [this] { return Cell()->Channel().channelIndex == 3; },
         [this] { m_log(QStringLiteral("winflow task-step channel=3 ms=[%1]").arg(m_tour.restart())); }},
        {QStringLiteral("task-third-channel"),
         [this] { return Cell()->Channel().channelIndex == 4 && Decoding(); },
         [this] {
             m_log(QStringLiteral("winflow task-step channel=4 ms=[%1] %2")
                       .arg(m_tour.elapsed())
                       .arg(TourState()));
             Shot(QStringLiteral("win-task"));
             ClickCenter(Page()->GetForm()->closeAllChannels);
         }},
        {QStringLiteral("task-stopped"),
         [this] {
             // Stopping is complete only when the page is back as it was: channel 1 live in the
             // first window and the layout noted before the task.
             return !Tour()->IsCruiseRunning() && Cell()->Channel().channelIndex == 1 &&
                    CellState()->live > 0 && Panel()->GetSplitLayout().GetId() == m_pageLayout;
         },
         [this] {
             m_log(QStringLiteral("winflow task-stopped %1 layout=%2").arg(TourState()).arg(m_pageLayout));
             Shot(QStringLiteral("win-task-stopped"));
             m_done();
         }},
    };
}
} // namespace

void RunWindowActionsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                          const std::function<void()>& done, const QString& shots)
{
    // The constructor starts the steps itself, so nothing more has to be called on the object and
    // its pointer is not kept here.
    new WindowActionsFlow(window, log, done, shots);
}
