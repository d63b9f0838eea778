// The live-view page's PTZ area under the tree: the PTZ panel bound to the selected window, its show and
// maximise buttons; and the coaxial panel of a window's analog camera.
#include "preview/PagePreview.h"

#include "preview/rules/PreviewPageRules.h"
#include "ui_PagePreview.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PreviewPageRules;

namespace {
// The PTZ panel goes between the area's button bar and its spacing label.
constexpr int kPanelPosition = 1;
constexpr int kAreaWidth = 276;
} // namespace

void PagePreview::SetupPtzPanel()
{
    // The panel is a child of widget_ptz, so Qt destroys it with the area. It has to exist before
    // SetPtzPanelState, which dereferences it; that call also replaces the vertical policy and
    // maximum height set here.
    m_ptz = new PTZWidget(m_ui->widget_ptz);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ptz->setMaximumWidth(kAreaWidth);
    m_ptz->setMaximumHeight(kPtzPanelHeight);
    m_ptz->setMinimumHeight(0);
    m_ui->verticalLayout_3->insertWidget(kPanelPosition, m_ptz);
    SetPtzPanelState(kPtzShown);
}

// The one place that turns a state into widget settings: ArrangePtz works out the whole
// arrangement and the lines below apply it. A new state belongs in that rule, not in single calls
// here.
void PagePreview::SetPtzPanelState(int state)
{
    const PtzArrangement arrangement = ArrangePtz(state);
    m_ui->wLeftCtrlBox->setVisible(arrangement.toolBoxShown);
    m_ptz->setVisible(arrangement.panelShown);
    m_ui->btn_ptz->setEnabled(arrangement.ptzButtonEnabled);
    m_ui->btn_ptz_up->setEnabled(arrangement.upButtonEnabled);
    m_ui->label_spacing->setVisible(arrangement.spacingShown);
    // Area and panel get their own height limits but the same vertical policy; if they differed,
    // the layout could stretch one and leave the other fixed.
    m_ui->widget_ptz->setMaximumHeight(arrangement.areaMaxHeight);
    const QSizePolicy::Policy vertical = arrangement.expanding ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    m_ui->widget_ptz->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptz->setMaximumHeight(arrangement.panelMaxHeight);
    m_ptz->ShowControlPanel(arrangement.expanding);
    m_ptz->SetControlPanelShown(arrangement.expanding);
    m_ui->btn_ptz_up->setIcon(QIcon(QString::fromLatin1(arrangement.upIcon)));
    // The state is noted in the view but not saved here, and without a loaded view it lasts only
    // in the widgets.
    if (m_state.preview)
        m_state.preview->SetPtzCollapsed(state);
}

void PagePreview::on_btnptz()
{
    // A visible panel is hidden, including a maximised one; the next press brings back the normal
    // state, not the maximised one.
    SetPtzPanelState(m_ptz->isVisible() ? kPtzHidden : kPtzShown);
}

void PagePreview::onPTZUpOrDown()
{
    // The tool box tells the two states apart: while it is visible the panel is maximised,
    // otherwise it returns to normal.
    SetPtzPanelState(m_ui->wLeftCtrlBox->isVisible() ? kPtzMaximised : kPtzShown);
}

void PagePreview::OnPanelGridPressed(int g)
{
    PreviewCell* window = m_panel->GetIndexGrid(g);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const IVMSDataPanelGrid* grid = m_state.preview ? m_state.preview->GetGridByIndex(g) : nullptr;
    // An empty window or a failed lookup leaves the device record blank. The panel is still
    // called, so that it leaves the previously selected window.
    if (window && grid)
        JXCGetDev(Server(), grid->GetDevID(), device.get());
    m_ptz->OnSelectGridViewChanged(m_state.preview.get(), g, window, device.get());
    OnSelectGridViewChanged(g);
}

// Brings the panel up to date after the view has changed under it. If window 2 was bound to
// channel 7 and its record now holds channel 9, it is bound again; if it still holds 7, nothing
// happens and ongoing control is not disturbed.
void PagePreview::RefreshPtzBinding()
{
    const int index = m_ptz->GetBoundIndex();
    // A negative index means nothing is bound. A bound window that is no longer selected is left
    // alone too.
    if (index < 0 || !m_state.preview || index != m_panel->GetSelectedIndex())
        return;
    const IVMSDataPanelGrid* grid = m_state.preview->GetGridByIndex(index);
    // the same channel stays bound; another one (or none) is bound afresh
    if (grid && m_ptz->IsBoundChannel(grid->GetChanID()))
        return;
    PreviewCell* window = m_panel->GetIndexGrid(index);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (window && grid)
        JXCGetDev(Server(), grid->GetDevID(), device.get());
    m_ptz->Rebind(m_state.preview.get(), index, window, device.get());
}

// ---- The coaxial panel -----------------------------------------------------------------------------------

void PagePreview::OnCoaxialControl(IVMSDataPanelGrid* grid_data)
{
    // A set m_coaxial means a panel is open. Its exec runs a nested event loop, so a second
    // request can arrive meanwhile and must not replace the pointer.
    if (m_coaxial || !grid_data)
        return;
    // Checked before the panel is created, so a refusal leaves m_coaxial null and a later request
    // can go through.
    if (!MayWatch(grid_data->GetChanID(), grid_data->GetGroupID())) {
        ZODUD::NotifierManager::instance().notify(QCoreApplication::translate("QObject", "K2356_Fail"),
                                                  QCoreApplication::translate("QObject", "K4755_ErrNoPri"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    // made for each run: a panel left alive until the program ends crashed the application's exit
    m_coaxial = new CoaxialCtrl();
    // Must follow the creation, since it returns at once while m_coaxial is null. Passing false
    // forces a full bind.
    UpdateCoaxData(false, grid_data);
    QWidget* area = m_ui->wGraphicsViewCtrl;
    // Centres the panel over the video area: 1000 wide with a panel of 400 gives an offset of 300.
    // A panel wider than the area gives a negative offset and sticks out equally on both sides.
    // The panel has no parent, so the corner is mapped to screen coordinates.
    const QPoint corner((area->width() - m_coaxial->width()) / 2, (area->height() - m_coaxial->height()) / 2);
    m_coaxial->move(area->mapToGlobal(corner));
    m_coaxial->exec(ZODUD::ShowModalApp);
    delete m_coaxial;
    // Without the reset the guard at the top would refuse each later run, and UpdateCoaxData would
    // write to a deleted panel.
    m_coaxial = nullptr;
}

void PagePreview::UpdateCoaxData(bool bIsOnlyUpdate, IVMSDataPanelGrid* grid_data)
{
    if (!grid_data || !m_coaxial)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // On a failed lookup the panel keeps the device data it already had.
    if (JXCGetDev(Server(), grid_data->GetDevID(), device.get()) == 0)
        m_coaxial->GetCoaxDevice()->Copy(device.get());
    // The record counts channels from 1 and the panel from 0, so index 3 becomes 2. The cast comes
    // before the subtraction, so an index of 0 gives -1.
    m_coaxial->SetRequestedChannel(static_cast<int>(grid_data->GetChanIndex()) - 1);
    // Only an update to a hidden panel gets by with selecting the channel; a visible panel or a
    // first fill is bound to the device again.
    if (bIsOnlyUpdate && m_coaxial->isHidden())
        m_coaxial->SelectRequestedChannel();
    else
        m_coaxial->BindCoaxDevice();
}
