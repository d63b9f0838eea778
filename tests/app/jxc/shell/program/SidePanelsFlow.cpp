/*
 * Drives the live view's side panels with simulated mouse and keyboard input, as a chain of steps
 * that poll the page. A step waits until the page shows what the previous action asked for, then
 * logs the state and acts again, so the list in Steps() is also the order of the run. The page's
 * state is compared as short text: Windows() gives "5=2 8=1" when window 5 shows channel 2 and
 * window 8 channel 1, and ChannelStates() gives one digit per channel. The channels of two dragged
 * rows are read at drag time and kept in members for the following check.
 */
#include "SidePanelsFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"
#include "RowIcons.h"

#include "support/WidgetClicks.h"
#include "support/WindowDrag.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "preview/view/SaveViewDlg.h"
#include "shell/VMSMainWindow.h"
#include "ui_PagePreview.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// GroupRow() takes the tree as ready at exactly this many rows. The texts "1111" and "0000" and
// the list in allWindows are written for the same four channels, so they change together with
// this.
constexpr int kChannels = 4;
// The windows are kept apart: 5 lies before 8 to 11, which the group takes, and the later drags go
// to 1, 3 and 12 to 15. No opening lands on a window that a running check still counts.
constexpr int kChannelWindow = 5;
constexpr int kGroupWindow = 8;
constexpr int kDraggedWindow = 3;
constexpr int kTreeChannelWindow = 1;
constexpr int kTreeChannelRow = 2;
constexpr int kTreeGroupWindow = 12;
const QString kViewName = QStringLiteral("Pair");
const QString kNewName = QStringLiteral("Lobby");

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

// Holds what has to last from one step to the next. The steps' lambdas capture this, so the object
// must live until m_done has been called.
class SidePanelsFlow : public ProgramFlow
{
public:
    SidePanelsFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                   QString shots)
        : ProgramFlow(window, QStringLiteral("sideflow"), std::move(log), std::move(done), std::move(shots)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("side-stuck")))
    {
        m_steps->Start(Steps());
    }

private:
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    // Goes through Page() unchecked, as Views() does: test Page() first wherever the page may not
    // be up, as State() and the tree-online step do.
    JXCGroupTreeView* Tree() const { return Page()->GetGroupTree(); }
    JXCViewTreeView* Views() const { return Page()->GetViewPanel()->GetTree(); }
    // The default group's row once it lists every channel.
    QModelIndex GroupRow() const
    {
        // The row is looked up afresh in each call, because a QModelIndex holds good only until
        // the model changes.
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        // With 3 of the 4 channels listed the row counts as missing; ChannelStates() is then empty
        // and matches neither "1111" nor "0000".
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    // The channels' statuses as the tree shows them, "1111" when all are online.
    QString ChannelStates() const
    {
        QString states;
        const QModelIndex group = GroupRow();
        for (int row = 0; group.isValid() && row < kChannels; ++row)
            states += QString::number(
                Tree()->GetModel()->NodeByIndex(Tree()->GetModel()->index(row, 0, group))->GetChnStatus());
        return states;
    }
    // Window index = channel index of every window that shows a channel.
    QString Windows() const
    {
        QStringList shown;
        const IVMSDataPRE* view = Page() ? Page()->GetPreviewData() : nullptr;
        for (int i = 0; view && Panel() && i < Panel()->GetCellCount(); ++i) {
            const PreviewCell* cell = Panel()->LiveCell(i);
            // Channel index 0 marks a window without a channel. The page's data must hold a grid
            // for the window as well, so widget and data have to agree before the window is
            // listed.
            if (cell && cell->Channel().channelIndex != 0 && view->GetGridByIndex(i))
                shown << QStringLiteral("%1=%2").arg(i).arg(cell->Channel().channelIndex);
        }
        return shown.join(QLatin1Char(' '));
    }
    // Reads the stored objects, not the tree. Compared with ShownViews(), it tells a name that
    // changed on screen from one that was also stored. A view Pair with 16 grids reads "Pair:16".
    QString StoredViews() const
    {
        RefPtr<IVMSList> views(IVMSList::CreateObject());
        JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_VIEW, views.get());
        QStringList names;
        for (int i = 0; i < views->GetCount(); ++i) {
            // The cast relies on the query above asking for VMS_OBJ_PANEL_VIEW; another object
            // type there needs another class here.
            const auto* view = static_cast<const IVMSDataPanelVIEW*>(views->At(i));
            names << QStringLiteral("%1:%2").arg(view->GetName()).arg(view->GetGridsCount());
        }
        return names.join(QLatin1Char(' '));
    }
    // The view rows of the views tab.
    QString ShownViews() const
    {
        QStringList rows;
        for (int v = 0; v < Views()->GetModel()->rowCount(); ++v)
            rows << Views()->GetModel()->index(v, 0).data().toString();
        return rows.join(QLatin1Char(' '));
    }
    QString State() const override
    {
        // Comes first because ChannelStates() and ShownViews() below dereference the page.
        if (!Page())
            return QStringLiteral("no page");
        // The four texts go in with one arg() call, which replaces all places in one pass, so a
        // percent sign in a view's name is not taken for a place to fill.
        return QStringLiteral("windows=[%1] tree=%2 views=[%3] shown=[%4]")
            .arg(Windows(), ChannelStates(), StoredViews(), ShownViews());
    }
    // Clicks a window, which selects it: openings from the tree start there.
    void SelectWindow(int window)
    {
        QWidget* cell = Panel()->GetCellByIndex(window, false);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
    }
    // Clicks an icon a tree paints on the row under the pointer.
    void ClickIcon(QAbstractItemView* tree, const QModelIndex& row, int action)
    {
        // A missing icon is logged and the run goes on, so a later wait that does not come true
        // can be traced back to it.
        if (!ClickRowIcon(tree, row, action))
            m_log(QStringLiteral("sideflow no-icon %1").arg(action));
    }
    // The flow saves a single view, so the first row is that view.
    QModelIndex ViewRow() const { return Views()->GetModel()->index(0, 0); }
    // Drags a tree row, held by its text (its icons show at its right end), onto the middle of a window.
    bool DragRow(QTreeView* tree, const QModelIndex& row, int window)
    {
        // visualRect() is measured in the viewport, so the row is scrolled into view before its
        // rectangle is taken.
        tree->scrollTo(row);
        const QRect rect = tree->visualRect(row);
        // A row 240 pixels wide is held 40 from its left edge, since 240 / 3 = 80 is capped at 40;
        // a row 90 wide is held at 30.
        const QPoint from(rect.left() + qMin(rect.width() / 3, 40), rect.center().y());
        QWidget* cell = Panel()->GetCellByIndex(window, false);
        return WindowDrag::DragTo(tree->viewport(), from, cell, cell->rect().center());
    }
    // "W=1 W+1=2 ..." for the group's channels opened from window W on.
    static QString GroupFrom(int window)
    {
        // Channels count from 1 and windows go up with them: window 12 gives "12=1 13=2 14=3
        // 15=4".
        QStringList shown;
        for (int i = 0; i < kChannels; ++i)
            shown << QStringLiteral("%1=%2").arg(window + i).arg(i + 1);
        return shown.join(QLatin1Char(' '));
    }
    // The channel of a tree row, -1 for other rows.
    static int ChannelOf(const IVMSData* record)
    {
        // The cast gives null for a null record as well as for a record of another class; both end
        // as -1.
        const auto* item = dynamic_cast<const IVMSDataGRPItem*>(record);
        return item ? item->GetChnIndex() : -1;
    }

    QList<Step> Steps();

    FlowSteps* m_steps;
    // Channel of the saved view's dragged row, set as the drag starts; the view-channel-dropped
    // step looks for it in window 3.
    int m_draggedChannel = -1;
    // Channel of the tree's dragged row, set as the drag starts; the tree-channel-dropped step
    // expects it in window 1.
    int m_treeChannel = -1;
};

// An entry is a name, a condition to wait for and an action. The action logs what the condition
// has found and then triggers the change that the next entry waits for, so moving an entry breaks
// the waits on both sides of it.
QList<Step> SidePanelsFlow::Steps()
{
    // Gives "5=2". Both texts are locals of Steps() and the lambdas run after it has returned, so
    // they are captured by value.
    const QString channelWindows = QStringLiteral("%1=2").arg(kChannelWindow);
    // Gives "5=2 8=1 9=2 10=3 11=4": the single channel in window 5, then the group's four from
    // window 8 on.
    const QString allWindows = QStringLiteral("%1=2 %2=1 %3=2 %4=3 %5=4")
                                   .arg(kChannelWindow)
                                   .arg(kGroupWindow)
                                   .arg(kGroupWindow + 1)
                                   .arg(kGroupWindow + 2)
                                   .arg(kGroupWindow + 3);
    return {
        // the window system shows the window once the start-up is over: drags look for windows there
        {QStringLiteral("live-view-button"),
         [this] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); },
         [this] {
             m_window->resize(1600, 900);
             ClickLiveViewButton(m_window);
         }},
        // the tree lists the simulator's channels online once it is logged in
        {QStringLiteral("tree-online"),
         [this] { return Page() && Page()->GetPreviewData() && ChannelStates() == QLatin1String("1111"); },
         [this] {
             m_log(QStringLiteral("sideflow opened %1").arg(State()));
             // a double-clicked channel opens into the selected window
             SelectWindow(kChannelWindow);
             ClickRow(Tree(), Tree()->GetModel()->index(1, 0, GroupRow()), true);
         }},
        {QStringLiteral("channel-opened"), [this, channelWindows] { return Windows() == channelWindows; },
         [this] {
             m_log(QStringLiteral("sideflow channel-opened %1").arg(State()));
             // the group row's open icon fills the windows from the selected one on
             SelectWindow(kGroupWindow);
             ClickIcon(Tree(), GroupRow(), GroupChanWidget::kActionOpen);
         }},
        {QStringLiteral("group-opened"), [this, allWindows] { return Windows() == allWindows; },
         [this] {
             m_log(QStringLiteral("sideflow group-opened %1").arg(State()));
             Shot(QStringLiteral("side-opened"));
             ClickCenter(Page()->GetForm()->btnSaveView);
         }},
        {QStringLiteral("view-name"), [] { return Visible<SaveViewDlg>() != nullptr; },
         [] {
             SaveViewDlg* dialog = Visible<SaveViewDlg>();
             QTest::keyClicks(dialog->NameEdit(), kViewName);
             ClickCenter(dialog->OkButton());
         }},
        // the saved view shows in the views tab with its windows' channels
        {QStringLiteral("view-listed"),
         [this] {
             // The dialog must be gone and the one view row must read exactly Pair. The five rows
             // below it are the 1 + 4 windows that showed a channel when the view was saved.
             return !Visible<SaveViewDlg>() && ShownViews() == kViewName &&
                    Views()->GetModel()->rowCount(ViewRow()) == 5;
         },
         [this] {
             m_log(QStringLiteral("sideflow saved %1").arg(State()));
             // Empty windows let the drag checks below compare against short, exact texts.
             ClickCenter(Page()->GetForm()->closeAllChannels);
         }},
        {QStringLiteral("closed"), [this] { return Windows().isEmpty(); },
         [this] {
             m_log(QStringLiteral("sideflow closed %1").arg(State()));
             // a channel dragged from the tree plays in the window it is dropped on
             const QModelIndex row = Tree()->GetModel()->index(kTreeChannelRow, 0, GroupRow());
             // Read before the drag, because the next condition compares window 1 with it.
             m_treeChannel = ChannelOf(Tree()->GetRecord(row));
             // The drag's own result is just logged; the next step judges the drop by what the
             // windows show.
             const bool dragged = DragRow(Tree(), row, kTreeChannelWindow);
             m_log(QStringLiteral("sideflow tree-channel-drag channel=%1 dragged=%2")
                       .arg(m_treeChannel)
                       .arg(dragged ? 1 : 0));
         }},
        {QStringLiteral("tree-channel-dropped"),
         [this] { return Windows() == QStringLiteral("%1=%2").arg(kTreeChannelWindow).arg(m_treeChannel); },
         [this] {
             m_log(QStringLiteral("sideflow tree-channel-dropped %1").arg(State()));
             Shot(QStringLiteral("side-channel-dragged"));
             // a group dragged onto a window fills the windows from there on
             const bool dragged = DragRow(Tree(), GroupRow(), kTreeGroupWindow);
             m_log(QStringLiteral("sideflow tree-group-drag dragged=%1").arg(dragged ? 1 : 0));
         }},
        {QStringLiteral("tree-group-dropped"),
         [this] { return Windows().endsWith(GroupFrom(kTreeGroupWindow)); },
         [this] {
             // Window 1 still plays its channel, so the condition above matches the end of the
             // text: with channel 3 there it is "1=3 12=1 13=2 14=3 15=4".
             m_log(QStringLiteral("sideflow tree-group-dropped %1").arg(State()));
             Shot(QStringLiteral("side-group-dragged"));
             // a channel row of a saved view dragged onto a window plays there
             Views()->expand(ViewRow());
             // The channel row has a rectangle to be dragged from only while its view is expanded.
             const QModelIndex row = Views()->GetModel()->index(0, 0, ViewRow());
             m_draggedChannel = ChannelOf(Views()->GetRecord(row));
             const bool dragged = DragRow(Views(), row, kDraggedWindow);
             m_log(QStringLiteral("sideflow view-drag channel=%1 dragged=%2")
                       .arg(m_draggedChannel)
                       .arg(dragged ? 1 : 0));
         }},
        {QStringLiteral("view-channel-dropped"),
         [this] {
             // The spaces keep "3=2" from matching inside "13=2" or "3=20". They need a window
             // listed before and one after, which 1 and 12 to 15 provide.
             return Windows().contains(QStringLiteral(" %1=%2 ").arg(kDraggedWindow).arg(m_draggedChannel));
         },
         [this] {
             m_log(QStringLiteral("sideflow view-channel-dropped %1").arg(State()));
             // Playing the view must bring back the saved layout exactly: the next condition stays
             // false while a dragged channel is left in window 1, 3 or 12 to 15.
             ClickRow(Views(), ViewRow(), true);
         }},
        {QStringLiteral("view-played"), [this, allWindows] { return Windows() == allWindows; },
         [this] {
             m_log(QStringLiteral("sideflow played %1").arg(State()));
             Shot(QStringLiteral("side-played"));
             ClickIcon(Views(), ViewRow(), PanelView::kActionRename);
         }},
        {QStringLiteral("rename-editor"),
         [this] { return Views()->viewport()->findChild<QLineEdit*>() != nullptr; },
         [this] {
             QLineEdit* editor = Views()->viewport()->findChild<QLineEdit*>();
             // Selects the old name, so that the typed text replaces it instead of joining it.
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, kNewName);
             Shot(QStringLiteral("side-rename"));
             // Enter closes the editor; the next press in the panel stores the name
             QTest::keyClick(editor, Qt::Key_Return);
             ClickCenter(Page()->GetViewPanel()->findChild<QLineEdit*>(QStringLiteral("lineEditSearch")));
         }},
        {QStringLiteral("renamed"),
         [this] { return ShownViews() == kNewName && StoredViews().startsWith(kNewName + QLatin1Char(':')); },
         [this] {
             m_log(QStringLiteral("sideflow renamed %1").arg(State()));
             // answered no: the view stays
             ClickIcon(Views(), ViewRow(), PanelView::kActionDelete);
         }},
        {QStringLiteral("kept"), [this] { return ShownViews() == kNewName; },
         [this] {
             m_log(QStringLiteral("sideflow kept %1").arg(State()));
             ClickIcon(Views(), ViewRow(), PanelView::kActionDelete);
         }},
        {QStringLiteral("deleted"), [this] { return ShownViews().isEmpty() && StoredViews().isEmpty(); },
         [this] {
             m_log(QStringLiteral("sideflow deleted %1").arg(State()));
             m_log(QStringLiteral("sideflow offline-now"));
         }},
        // the simulator went off line: the tree shows its channels off line
        {QStringLiteral("tree-offline"), [this] { return ChannelStates() == QLatin1String("0000"); },
         [this] {
             m_log(QStringLiteral("sideflow offline %1").arg(State()));
             Shot(QStringLiteral("side-offline"));
             // Comes after the last log line and picture, as it ends the run.
             m_done();
         }},
    };
}
} // namespace

void RunSidePanelsFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                       const std::function<void()>& done, const QString& shots)
{
    // The steps go on after this call has returned, so the flow is created on the heap and not as
    // a local.
    new SidePanelsFlow(window, log, done, shots);
}
