/*
 * Runs one of two scripts on the live view page, through simulated input and polled conditions.
 * The long script plays two channels, takes a snapshot and recordings with and without free disk
 * space, carries a device talk from one window to the next, removes a channel from its group and
 * enlarges the PTZ area. The "check" script changes none of this and only logs how the page comes
 * up, in the same format as the long script's last lines, so the two can be compared. The steps
 * share a clock, started in one action and read by a later condition, and a remembered table row,
 * so their order matters.
 */
#include "LivePageFlow.h"

#include "LiveChannelStep.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"
#include "PlayingCells.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "group/GroupDataModel.h"
#include "group/JXCGroupTreeView.h"
#include "group/PageGroupManager.h"
#include "preview/PagePreview.h"
#include "ptz/PTZWidget.h"
#include "settings/PageCommonSettings.h"
#include "shell/VMSMainWindow.h"
#include "ui_PagePreview.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/FreeSpaceProbe.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VMSTreeModel.h"
#include "VAZavu/JXAudioDevice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// The size of the default group at the start. GroupRow needs exactly this many rows, and after the
// deletion the server must count one fewer, three.
constexpr int kChannels = 4;
// Long enough for a few seconds of pictures in the file and of sound sent to the device.
constexpr int kRunMs = 3000;
// how long a stop is given to open every box it opens
constexpr int kBoxesMs = 1500;
// The refused start has had time to show its message.
constexpr int kRefusalMs = 1500;

using Step = FlowSteps::Step;
using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

// Qt returns the key itself when it has no translation, so a missing text shows up as a menu entry
// or button that is not found.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Asks the server on each call. A failed query gives -1, which cannot be mistaken for an empty
// group with 0 items.
int DefaultGroupItems()
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    return JXCGetGroup(Server(), IVMSDataGRP::kDefaultGroupId, group.get()) == 0 ? group->GetVideoItemCount()
                                                                                 : -1;
}

// Conditions are polled while pages change, so Page, Panel, Cell and CellState give null when the
// live page is away. The helpers that use Page() or GroupPage() directly may run only in steps
// where that page is known to be open.
class LivePageFlow : public ProgramFlow
{
public:
    LivePageFlow(VMSMainWindow* window, const QString& mode, std::function<void(const QString&)> log,
                 std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("pageflow"), std::move(log), std::move(done), std::move(shots)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("page-stuck")))
    {
        // Only the exact text "check" selects the short script; any other mode, an empty one
        // included, runs the long one.
        m_steps->Start(mode == QLatin1String("check") ? CheckSteps() : FirstSteps());
    }
    // The probe is set through a free function and not held by this object, so a flow that ends
    // while the full disk is simulated must clear it here, or it would stay in force.
    ~LivePageFlow() override { SetFreeSpaceProbe({}); }

private:
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    JXCGroupTreeView* Tree() const { return Page()->GetGroupTree(); }
    PreviewCell* Cell(int index) const { return Panel() ? Panel()->LiveCell(index) : nullptr; }
    const PreviewState* CellState(int index) const
    {
        return Cell(index) ? Cell(index)->GetPreviewCtrl()->GetPreviewState() : nullptr;
    }
    // The flow reads 0 as an empty window, but a missing page gives 0 as well. A step that waits
    // for a window to close after a page change must therefore test Page() too, as "group-echo"
    // does.
    int ShownIndex(int index) const { return Cell(index) ? Cell(index)->Channel().channelIndex : 0; }
    // A live state above 0 is not enough: the view must also have a picture, so the steps that
    // follow work on a window that really shows video.
    bool Playing(int index, int channel) const
    {
        const PreviewCell* cell = Cell(index);
        return cell && ShownIndex(index) == channel && CellState(index)->live > 0 && cell->GetRenderView(0) &&
               cell->GetRenderView(0)->HasPicture();
    }
    // One tool bar serves the windows in turn. A click through ClickTool goes to whichever window
    // the bar is on, so hover over the window first and wait until the button is ready for that
    // cell.
    SubWinToolbar* ToolBar() const { return PreviewCell::SharedToolBar(); }
    void HoverFirst() { ::HoverCell(m_window, Cell(0)); }
    bool ButtonReady(int id) const { return ToolButtonReady(Cell(0), id); }
    void ClickTool(int id) { ClickCenter(ToolBar()->Button(id)); }
    // Finds a visible message box whatever its text; steps also use it to wait until no box is
    // left.
    static ZODUD::MessageBox* SavedBox() { return Visible<ZODUD::MessageBox>(); }
    // Valid only when the group lists all four channels, so a half-filled tree does not start the
    // flow and row 1 exists when it is clicked. Once a channel has been deleted this no longer
    // returns a valid row.
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    PageGroupManager* GroupPage() const { return Visible<PageGroupManager>(); }
    // This page's tree is searched by the group's displayed name, whereas the live tree above is
    // asked by group id.
    QModelIndex GroupPageRow() const
    {
        const QList<QStandardItem*> found =
            GroupPage()->GetGroupTree()->getModel()->findItems(JXCGroupTreeView::DefaultGroupName());
        return found.isEmpty() ? QModelIndex() : found.first()->index();
    }
    QTableView* ItemTable() const
    {
        return GroupPage()->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
    }
    // The item table's row of channel 2, or -1.
    int SecondChannelRow() const
    {
        GroupDataModel* model = GroupPage()->GetItemModel();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            // The row is found by channel number and not by position, so the table's sort order
            // does not matter; rows of another type are passed over.
            const auto* item = dynamic_cast<const IVMSDataGRPVideoItem*>(model->GetRowData(row));
            if (item && item->GetChnIndex() == 2)
                return row;
        }
        return -1;
    }
    // Lists only windows that show a channel, as window=channel: channel 1 in window 0 and channel
    // 2 in window 1 give "0=1 1=2". Without a panel the text is empty.
    QString Windows() const
    {
        QStringList shown;
        for (int i = 0; Panel() && i < Panel()->GetCellCount(); ++i) {
            if (ShownIndex(i) != 0)
                shown << QStringLiteral("%1=%2").arg(i).arg(ShownIndex(i));
        }
        return shown.join(QLatin1Char(' '));
    }
    // Puts the stored settings (ptz, showcontrol) next to what is really visible (toolbox,
    // ptzpanel), so a mismatch between them can be read from one log line. A setting reads -1
    // while there is no preview data.
    QString Panels() const
    {
        const IVMSDataPRE* data = Page()->GetPreviewData();
        return QStringLiteral("ptz=%1 toolbox=%2 ptzpanel=%3 showcontrol=%4")
            .arg(data ? data->GetPtzCollapsed() : -1)
            .arg(Page()->GetForm()->wLeftCtrlBox->isVisible() ? 1 : 0)
            .arg(Page()->GetPtzPanel()->isVisible() ? 1 : 0)
            .arg(data ? int(data->GetShowControl()) : -1);
    }
    // What the PTZ area paints: the toggle's text, whether the panel's lower controls show, and the share
    // (percent) of the side column's height the area takes.
    QString PtzLook() const
    {
        const auto* form = Page()->GetForm();
        // Looked up by object name; a control that is not found is logged as lower=0, just like a
        // hidden one.
        const QWidget* lower = Page()->GetPtzPanel()->findChild<QWidget*>(QStringLiteral("m_PTZAdvanceFunc"));
        const int column = form->wallpaper->contentsRect().height();
        return QStringLiteral("uptext=[%1] lower=%2 share=%3")
            .arg(form->btn_ptz_up->text())
            .arg(lower && lower->isVisible() ? 1 : 0)
            .arg(column > 0 ? form->widget_ptz->height() * 100 / column : -1);
    }
    // Can be asked for at any point of the run, also with no live page or an empty first window,
    // so it tests both and uses -1 for values it cannot read.
    QString State() const override
    {
        if (!Page())
            return QStringLiteral("no page");
        const PreviewState* state = CellState(0);
        return QStringLiteral("windows=[%1] recording=%2 talk=%3")
            .arg(Windows())
            .arg(state ? state->recording : -1)
            .arg(state ? state->deviceTalk : -1);
    }

    QList<Step> FirstSteps();
    QList<Step> CheckSteps();

    FlowSteps* m_steps;
    // Shared by the timed steps. Each condition that reads it needs an earlier action that started
    // it, so a new timed step must start it again or it would measure from an older event.
    QElapsedTimer m_clock;
    // The table row of channel 2, kept from the step that ticks it to the step that checks the
    // tick; -1 means not found.
    int m_row = -1;
};

QList<Step> LivePageFlow::FirstSteps()
{
    return {
        LiveViewStep(),
        FirstChannelStep([this] { return GroupRow(); }),
        // the selection moved on to the second window
        {QStringLiteral("first-window"), [this] { return ShownIndex(0) == 1; },
         [this] { ClickRow(Tree(), Tree()->GetModel()->index(1, 0, GroupRow()), true); }},
        {QStringLiteral("both-playing"), [this] { return Playing(0, 1) && Playing(1, 2); },
         [this] {
             // the talk's sound goes nowhere and comes from silence; the disk has no room left
             JXAudioSetDevices(JXAudioNullDevices());
             // From here on each path reports 0 free bytes, until "record-refused" clears the
             // probe. It is set only after both windows play, just before the snapshot.
             SetFreeSpaceProbe([](const QString&) { return qint64(0); });
             HoverFirst();
         }},
        {QStringLiteral("snapshot"), [this] { return ButtonReady(TOOL_SNAPSHOT); },
         [this] { ClickTool(TOOL_SNAPSHOT); }},
        {QStringLiteral("snapshot-saved"), [] { return SavedBox() != nullptr; },
         [this] {
             m_log(QStringLiteral("pageflow full-disk snapshot file=[%1] box=[%2]")
                       .arg(Page()->GetToolBar()->GetControl()->GetSnapshotPath(), SavedBox()->text()));
             // The box has to go before the next tool is used; the following step waits for that,
             // so it cannot take this box for a new one.
             ClickCenter(SavedBox()->button(QMessageBox::Ok));
         }},
        {QStringLiteral("record-full-disk"), [this] { return !SavedBox() && ButtonReady(TOOL_LOCAL_RECORD); },
         [this] {
             ClickTool(TOOL_LOCAL_RECORD);
             // A refused start leaves no change to wait for, as recording is 0 before the click
             // too. The flow therefore gives it a fixed 1500 ms.
             m_clock.start();
         }},
        {QStringLiteral("record-refused"), [this] { return m_clock.elapsed() >= kRefusalMs; },
         [this] {
             // The values are only logged and the flow goes on whatever they are; recording=0 with
             // checked=0 means that neither the state nor the button shows a recording.
             m_log(QStringLiteral("pageflow full-disk record recording=%1 checked=%2")
                       .arg(CellState(0)->recording)
                       .arg(ToolBar()->Button(TOOL_LOCAL_RECORD)->isChecked() ? 1 : 0));
             // The simulated full disk must end before the next record click, or that start would
             // meet the same 0 bytes and "recording" would wait in vain.
             SetFreeSpaceProbe({});
             HoverFirst();
         }},
        {QStringLiteral("record"), [this] { return ButtonReady(TOOL_LOCAL_RECORD); },
         [this] { ClickTool(TOOL_LOCAL_RECORD); }},
        {QStringLiteral("recording"), [this] { return CellState(0)->recording > 0; },
         [this] {
             // Timed from when the recording is seen to run, not from the click, so the 3000 ms do
             // not include the start-up time.
             m_clock.start();
             // The same button stops the recording, so the bar is brought back to the first window
             // for the next step.
             HoverFirst();
         }},
        {QStringLiteral("recorded"),
         [this] { return m_clock.elapsed() >= kRunMs && ButtonReady(TOOL_LOCAL_RECORD); },
         [this] { ClickTool(TOOL_LOCAL_RECORD); }},
        {QStringLiteral("record-saved"), [this] { return CellState(0)->recording == 0 && SavedBox(); },
         [this] {
             m_log(QStringLiteral("pageflow record file=[%1] box=[%2]")
                       .arg(Cell(0)->GetPreviewCtrl()->GetRecordPath(), SavedBox()->text()));
             ClickCenter(SavedBox()->button(QMessageBox::Ok));
         }},
        // a recording stopped from the window's menu: one box, the page's
        {QStringLiteral("record-again"), [this] { return !SavedBox() && ButtonReady(TOOL_LOCAL_RECORD); },
         [this] { ClickTool(TOOL_LOCAL_RECORD); }},
        {QStringLiteral("recording-again"), [this] { return CellState(0)->recording > 0; },
         [this] { m_clock.start(); }},
        {QStringLiteral("record-menu"), [this] { return m_clock.elapsed() >= kRunMs; },
         [this] { QTest::mouseClick(Cell(0), Qt::RightButton, Qt::NoModifier, Cell(0)->rect().center()); }},
        {QStringLiteral("record-menu-stop"),
         [] { return WidgetClicks::PopupEntry(Tr("K0843_LocalRecord")) != nullptr; },
         [this] {
             // The menu entry is found by its translated text and, like the tool button, works as
             // a toggle: here it ends the running recording.
             WidgetClicks::ClickPopupEntry(Tr("K0843_LocalRecord"));
             // SavedBox() is satisfied by the first box, so the clock leaves time for a second one
             // that would otherwise be missed in the count.
             m_clock.start();
         }},
        // every box the stop opens has come by then
        {QStringLiteral("record-menu-saved"),
         [this] { return CellState(0)->recording == 0 && SavedBox() && m_clock.elapsed() >= kBoxesMs; },
         [this] {
             // Visible gives a single box, so the count goes through all widgets of the
             // application. Only the first three words of each text are kept: "a b c d" becomes "a
             // b c".
             QStringList texts;
             for (QWidget* widget : QApplication::allWidgets()) {
                 if (auto* box = qobject_cast<ZODUD::MessageBox*>(widget); box && box->isVisible())
                     texts << box->text().section(QLatin1Char(' '), 0, 2);
             }
             m_log(QStringLiteral("pageflow menu-record boxes=%1 [%2]")
                       .arg(texts.size())
                       .arg(texts.join(QLatin1Char('|'))));
             // Each visible box is confirmed, not just one, because the talk step starts only when
             // none is left.
             for (QWidget* widget : QApplication::allWidgets()) {
                 if (auto* box = qobject_cast<ZODUD::MessageBox*>(widget); box && box->isVisible())
                     ClickCenter(box->button(QMessageBox::Ok));
             }
         }},
        {QStringLiteral("talk"), [this] { return !SavedBox() && ButtonReady(TOOL_TALK_DEVICE); },
         [this] {
             HoverFirst();
             ClickTool(TOOL_TALK_DEVICE);
         }},
        {QStringLiteral("talking"),
         [this] { return CellState(0)->deviceTalk == 1 && PreviewCell::GetTalkState() == 0; },
         [this] {
             // Logged as 1 or 0 for whether a talk address is set, so the log does not contain the
             // address itself.
             m_log(QStringLiteral("pageflow talking address=%1")
                       .arg(DAVIrovude::GetTalkUrl().first.isEmpty() ? 0 : 1));
             m_clock.start();
         }},
        {QStringLiteral("talk-settled"), [this] { return m_clock.elapsed() >= kRunMs; },
         [this] {
             Shot(QStringLiteral("page-talking"));
             HoverFirst();
         }},
        // the window's close icon: the device's talk goes on while the second window shows the same device
        {QStringLiteral("close-window"), [this] { return ButtonReady(TOOL_CLOSE); },
         [this] { ClickTool(TOOL_CLOSE); }},
        {QStringLiteral("talk-kept"),
         [this] { return ShownIndex(0) == 0 && PreviewCell::GetTalkState() == 0; },
         [this] {
             // address=1 here means that the talk outlived the window it was started from. The
             // first window is empty now, so the bar is moved to the second.
             m_log(QStringLiteral("pageflow talk-kept address=%1")
                       .arg(DAVIrovude::GetTalkUrl().first.isEmpty() ? 0 : 1));
             ::HoverCell(m_window, Cell(1));
         }},
        // the second window's talk button ends the talk it holds now
        {QStringLiteral("talk-off"), [this] { return ToolButtonReady(Cell(1), TOOL_TALK_DEVICE); },
         [this] { ClickTool(TOOL_TALK_DEVICE); }},
        {QStringLiteral("talk-closed"),
         [this] {
             // The talk state is expected to be 0 during the talk as well as after it, so the
             // empty address is what tells that the talk has ended.
             return ShownIndex(0) == 0 && PreviewCell::GetTalkState() == 0 &&
                    DAVIrovude::GetTalkUrl().first.isEmpty();
         },
         [this] {
             m_log(QStringLiteral("pageflow talk-closed windows=[%1]").arg(Windows()));
             ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
         }},
        // the group page: channel 2 leaves the default group
        {QStringLiteral("group-tab"), [] { return Visible<PageCommonSettings>() != nullptr; },
         [] {
             const QString title = Tr("K0453_DevGroup");
             // The navigation entries share an object name; title and visibility single out the
             // group entry.
             for (QAbstractButton* entry : Visible<PageCommonSettings>()->findChildren<QAbstractButton*>(
                      QStringLiteral("ToolBoxItem"))) {
                 if (entry->isVisible() && entry->text() == title)
                     QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
             }
         }},
        {QStringLiteral("group-row"),
         [this] { return GroupPage() && GroupPage()->IsReady() && GroupPageRow().isValid(); },
         [this] { ClickBranch(GroupPage()->GetGroupTree(), GroupPageRow()); }},
        {QStringLiteral("video-node"),
         [this] { return GroupPage()->GetGroupTree()->isExpanded(GroupPageRow()); },
         [this] {
             ClickRow(GroupPage()->GetGroupTree(), GroupPageRow().model()->index(0, 0, GroupPageRow()));
         }},
        {QStringLiteral("check-channel"),
         [this] {
             // All four rows must be loaded before the row of channel 2 is looked up, or the
             // search could come back with -1.
             return ItemTable()->isVisible() && GroupPage()->GetItemModel()->GetRowCount() == kChannels;
         },
         [this] {
             m_row = SecondChannelRow();
             QTableView* table = ItemTable();
             // The click goes to the middle of the check column's cell, in the viewport
             // coordinates that visualRect returns.
             const QRect cell = table->visualRect(table->model()->index(m_row, GroupDataModel::ColCheck));
             QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         }},
        {QStringLiteral("delete-item"),
         [this] { return m_row >= 0 && GroupPage()->GetItemModel()->IsRowChecked(m_row); },
         [this] {
             Shot(QStringLiteral("page-group-item"));
             // The next step waits until the server itself counts three items, so the live view is
             // opened only after the deletion is stored.
             ClickCenter(GroupPage()->findChild<QAbstractButton*>(QStringLiteral("btnDeleteItem")));
         }},
        {QStringLiteral("item-deleted"), [] { return DefaultGroupItems() == kChannels - 1; },
         [this] { ClickLiveViewButton(m_window); }},
        // the server's echo closed the window of the channel that left the group
        {QStringLiteral("group-echo"), [this] { return Page() && ShownIndex(1) == 0; },
         [this] {
             // The first window was closed by its icon and the second by the group change, so
             // neither 0= nor 1= should appear in this list.
             m_log(QStringLiteral("pageflow group-echo windows=[%1] items=%2")
                       .arg(Windows())
                       .arg(DefaultGroupItems()));
             Shot(QStringLiteral("page-group-echo"));
             ClickCenter(Page()->GetForm()->btn_ptz_up);
         }},
        {QStringLiteral("ptz-maximised"),
         [this] {
             // The enlarged state is recognised by the control box being hidden while the PTZ
             // panel is still visible; a side column hidden as a whole does not pass.
             return !Page()->GetForm()->wLeftCtrlBox->isVisible() && Page()->GetPtzPanel()->isVisible();
         },
         [this] {
             m_log(QStringLiteral("pageflow panels %1").arg(Panels()));
             m_log(QStringLiteral("pageflow ptz-look %1").arg(PtzLook()));
             Shot(QStringLiteral("page-ptz-maximised"));
             m_done();
         }},
    };
}

// Touches nothing after opening the live view, so what it logs is the state the page came up with
// and not the result of a click.
QList<Step> LivePageFlow::CheckSteps()
{
    return {
        LiveViewStep(),
        {QStringLiteral("restored"),
         [this] { return Page() && Page()->GetPreviewData() && Page()->IsReady(); },
         [this] { m_clock.start(); }},
        {QStringLiteral("settled"), [this] { return m_clock.elapsed() >= 1000; },
         [this] {
             // Read one second after the page reports ready, which gives late changes to windows
             // and panels time to show. The fields are those of the long script's final "panels"
             // and "ptz-look" lines.
             m_log(QStringLiteral("pageflow restored %1 windows=[%2]").arg(Panels(), Windows()));
             m_log(QStringLiteral("pageflow restored-look %1").arg(PtzLook()));
             Shot(QStringLiteral("page-restored"));
             m_done();
         }},
    };
}
} // namespace

void RunLivePageFlow(VMSMainWindow* window, const QString& mode,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots)
{
    // The flow starts from its constructor and copies log and done; mode is read only there, while
    // window must stay alive for the whole run.
    new LivePageFlow(window, mode, log, done, shots);
}
