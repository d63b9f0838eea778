// The playback page's window layouts: the picker, the fixed and customised splits, closing every window.
#include "playback/PagePlaybackNew.h"

#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/rules/PlaybackCustomSettings.h"
#include "playback/seek/TimeSeekThread.h"
#include "playback/timeline/TimeCtrlLegend.h"
#include "ui_PagePlaybackNew.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
#include "cell/panel/CellState.h"
#include "cell/picture/PictureCellPanel.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/VideoSettings.h"
#include "group/JXCGroupTreeView.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Customization.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardItemModel>

namespace {
// The split the record grid returns to once its windows are closed.
constexpr int kSmallLayout = 4;
constexpr int kPickerLeft = 110;
constexpr int kPickerWidth = 240;
constexpr int kPickerHeight = 280;
constexpr int kPickerAbove = 3;

// Keys are looked up in the "QObject" context; Qt hands back the key itself when it has no
// translation.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

void PagePlaybackNew::OnSelectViewClicked()
{
    // The picker is made on the first click and reused, so its signals are connected once and a
    // choice is not applied twice.
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        m_picker->setObjectName(QStringLiteral("pb_layout_picker"));
        connect(m_picker, &ViewSelectWnd::selectView, this,
                [this](uint windows) { OnSelectLayout(int(windows)); });
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this,
                [this](uint position) { OnSelectCustomizedLayout(int(position)); });
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &PagePlaybackNew::OnEditCustomizedLayout);
    }
    // A click while the picker is open closes it, which makes the button a toggle.
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    const QPoint corner = m_ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    const int bottom = corner.y() - kPickerAbove;
    // With the button at (500, 900) the bottom edge is 897 and the picker starts at (390, 617).
    m_picker->setGeometry(corner.x() - kPickerLeft, bottom - kPickerHeight, kPickerWidth, kPickerHeight);
    m_picker->SetMaxWindowNum(m_state.maxWndNum);
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    m_picker->ShowCustomizedButtons(JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get()));
    m_picker->SetCheckedLayout(!m_state.currentLayout.IsBuiltIn(), uint32_t(m_state.currentLayout.GetId()));
    m_picker->RefreshCustomizedLayouts();
    // the picker's buttons need more than 240 x 280: it grows to them, its bottom and left kept
    m_picker->adjustSize();
    // The top is worked out again from the grown height: 897 - 350 gives 547. A picker taller than
    // the space above the button starts at 0, not off the screen.
    m_picker->move(corner.x() - kPickerLeft, qMax(0, bottom - m_picker->height()));
    m_picker->show();
    m_picker->raise();
}

// A window count without a fixed split yields null and the grid stays as it is.
void PagePlaybackNew::OnSelectLayout(int windows)
{
    if (const SplitLayout* layout = GetSplitLayout(windows))
        ApplySplitLayout(*layout, 0);
}

// The position counts from 1 in the stored layout list, which is read afresh here, so position 3
// is record At(2). Positions outside the list and records of another type are ignored.
void PagePlaybackNew::OnSelectCustomizedLayout(int position)
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    if (position < 1 || position > layouts->GetCount())
        return;
    const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(position - 1));
    if (!record)
        return;
    // A layout with more windows than the page allows, say 36 against a limit of 16, is refused
    // with a message and the current split stays.
    if (record->GetSplit() > m_state.maxWndNum) {
        ZODUD::MessageBox::Information(this, Tr("K4603_LbInfo"),
                                       Tr("K3593_PlaybackMaxWndNum").arg(m_state.maxWndNum));
        return;
    }
    const SplitLayout layout = PreviewLayoutRules::FromRecord(record);
    if (layout.IsValid())
        ApplySplitLayout(layout, 0);
}

void PagePlaybackNew::OnEditCustomizedLayout()
{
    m_editor->RefreshLayoutList();
    m_editor->exec(ZODUD::ShowModalApp);
}

// The single way to change the record grid's split after start-up, keeping m_state.currentLayout
// in step with the grid.
void PagePlaybackNew::ApplySplitLayout(const SplitLayout& layout, int selection)
{
    // Kind and id together identify a layout. Choosing the current one again leaves the grid and
    // its selection untouched; a current layout without cells counts as none, so the new one is
    // applied.
    if (m_state.currentLayout.IsBuiltIn() == layout.IsBuiltIn() &&
        m_state.currentLayout.GetId() == layout.GetId() && m_state.currentLayout.GetCellCount() > 0)
        return;
    m_state.currentLayout = layout;
    // A selection outside the new split, such as 5 in a split of four, falls back to the first
    // cell.
    if (selection < 0 || selection >= layout.GetCellCount())
        selection = 0;
    m_recordGrid->SetSplitLayout(layout, -1, -1);
    m_recordGrid->SelectCell(selection);
}

// Runs for the close button, on the switch to pictures and on unload. It ends in the four-window
// split whatever layout was chosen before.
void PagePlaybackNew::CloseAllRecordWindows()
{
    // The record type, the enlarged cell and the graph mode are put back while a cell is still
    // selected, before the cells are closed.
    if (m_recordGrid->GetSelectedIndex() >= 0) {
        m_ui->comboRecType->setCurrentIndex(0);
        m_recordGrid->EnlargeCell(-1, false);
        m_recordGrid->SetGraphMode(m_recordGrid->GetSelectedIndex(), 1);
    }
    m_recordGrid->CloseAllCells();
    m_ui->btnCloseAll->setEnabled(true);
    m_ui->btnSnapshotAll->setEnabled(false);
    if (const SplitLayout* four = GetSplitLayout(kSmallLayout))
        ApplySplitLayout(*four, 0);
}
