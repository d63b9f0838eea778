/*
 * Carries out the PTZ area's state changes, keeps the PTZ panel bound to the selected window, and
 * runs the coaxial panel modally. Toggle and UpOrDown choose the next state from what is visible
 * and leave the rest to SetState, which also notes it in the page's view record. Bind and
 * RefreshBinding look up the window, grid record and device by window index and hand them to the
 * panel together.
 */
#include "preview/actions/LivePtzArea.h"

#include "preview/PagePreview.h"
#include "preview/actions/ActionRights.h"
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

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PreviewPageRules;

namespace {
// The PTZ panel goes between the area's button bar and its spacing label.
constexpr int kPanelPosition = 1;
constexpr int kAreaWidth = 276;
// The coaxial panel's size on the live page.
constexpr int kCoaxialWidth = 443;
constexpr int kCoaxialHeight = 296;
} // namespace

// The height limit and size policy given to the PTZ panel here last until the first SetState,
// which replaces both; the width limit stays.
LivePtzArea::LivePtzArea(PagePreview* page) : QObject(page), m_page(page)
{
    Ui::PagePreview* form = page->GetForm();
    m_ptz = new PTZWidget(form->widget_ptz);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ptz->setMaximumWidth(kAreaWidth);
    m_ptz->setMaximumHeight(kPtzPanelHeight);
    m_ptz->setMinimumHeight(0);
    form->verticalLayout_3->insertWidget(kPanelPosition, m_ptz);
    // one panel for the page's life: it opens its device when it runs and closes it when it closes
    m_coaxial = new CoaxialCtrl();
    m_coaxial->setFixedSize(kCoaxialWidth, kCoaxialHeight);
    m_coaxial->hide();
}

// ArrangePtz turns the state into one set of flags and sizes, so area and panel change together.
// Without a view record the widgets still change, but the state is not recorded.
void LivePtzArea::SetState(int state)
{
    Ui::PagePreview* form = m_page->GetForm();
    const PtzArrangement arrangement = ArrangePtz(state);
    form->wLeftCtrlBox->setVisible(arrangement.toolBoxShown);
    m_ptz->setVisible(arrangement.panelShown);
    form->btn_ptz->setEnabled(arrangement.ptzButtonEnabled);
    form->btn_ptz_up->setEnabled(arrangement.upButtonEnabled);
    form->label_spacing->setVisible(arrangement.spacingShown);
    form->widget_ptz->setMaximumHeight(arrangement.areaMaxHeight);
    const QSizePolicy::Policy vertical = arrangement.expanding ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    form->widget_ptz->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptz->setMaximumHeight(arrangement.panelMaxHeight);
    m_ptz->ShowControlPanel(arrangement.expanding);
    m_ptz->SetControlPanelShown(arrangement.expanding);
    form->btn_ptz_up->setIcon(QIcon(QString::fromLatin1(arrangement.upIcon)));
    if (IVMSDataPRE* view = m_page->GetPreviewData())
        view->SetPtzCollapsed(state);
}

// isVisible is also false while a parent widget is hidden, and the next state is then shown.
void LivePtzArea::Toggle()
{
    SetState(m_ptz->isVisible() ? kPtzHidden : kPtzShown);
}

void LivePtzArea::UpOrDown()
{
    SetState(m_page->GetForm()->wLeftCtrlBox->isVisible() ? kPtzMaximised : kPtzShown);
}

void LivePtzArea::Bind(int index)
{
    ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetIndexGrid(index);
    IVMSDataPRE* view = m_page->GetPreviewData();
    const IVMSDataPanelGrid* grid = view ? view->GetGridByIndex(index) : nullptr;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (window && grid)
        JXCGetDev(m_page->Server(), grid->GetDevID(), device.get());
    // The panel hears of the selection in any case; without a window or grid record the device
    // handed over is an object nothing was read into.
    m_ptz->OnSelectGridViewChanged(view, index, window, device.get());
}

void LivePtzArea::RefreshBinding()
{
    const int index = m_ptz->GetBoundIndex();
    IVMSDataPRE* view = m_page->GetPreviewData();
    if (index < 0 || !view || index != m_page->GetVideoPanel()->GetSelectedIndex())
        return;
    const IVMSDataPanelGrid* grid = view->GetGridByIndex(index);
    // the same channel stays bound; another one (or none) is bound afresh
    if (grid && m_ptz->IsBoundChannel(grid->GetChanID()))
        return;
    ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetIndexGrid(index);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (window && grid)
        JXCGetDev(m_page->Server(), grid->GetDevID(), device.get());
    m_ptz->Rebind(view, index, window, device.get());
}

void LivePtzArea::RunCoaxial(IVMSDataPanelGrid* grid)
{
    if (!m_coaxial || m_coaxial->isVisible() || !grid)
        return;
    ChannelRef channel;
    channel.channelId = grid->GetChanID();
    channel.groupId = grid->GetGroupID();
    if (!ActionRights::Allowed(WindowAction::Coaxial, channel))
        return;
    // exec returns only when the panel closes, so device and channel must go in first.
    UpdateCoaxial(false, grid);
    QWidget* area = m_page->GetForm()->wGraphicsViewCtrl;
    // The panel has no parent, so its position is in screen coordinates. In an area of 1043 by 696
    // the corner is (300, 200) before mapping; an area narrower than the panel gives a negative x,
    // and the panel overhangs both sides.
    const QPoint corner((area->width() - m_coaxial->width()) / 2, (area->height() - m_coaxial->height()) / 2);
    m_coaxial->move(area->mapToGlobal(corner));
    m_coaxial->exec(ZODUD::ShowModalApp);
}

void LivePtzArea::UpdateCoaxial(bool onlyUpdate, IVMSDataPanelGrid* grid)
{
    if (!grid || !m_coaxial)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(m_page->Server(), grid->GetDevID(), device.get()) == 0)
        m_coaxial->GetCoaxDevice()->Copy(device.get());
    // The record counts channels from 1, the panel from 0: 3 becomes 2. The cast comes before the
    // subtraction, so an index of 0 gives -1 even if the getter returns an unsigned type.
    m_coaxial->SetRequestedChannel(static_cast<int>(grid->GetChanIndex()) - 1);
    if (onlyUpdate && m_coaxial->isHidden())
        m_coaxial->SelectRequestedChannel();
    else
        m_coaxial->BindCoaxDevice();
}
