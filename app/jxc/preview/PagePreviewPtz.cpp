// The live-view page's PTZ area under the tree: the PTZ panel bound to the selected window, its show and
// maximise buttons.
#include "preview/PagePreview.h"
#include "preview/PtzArea.h"
#include "ui_PagePreview.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "Plimsa/ToolBox.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "DUVIdoror/DUVIdoror.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPtzButtonHeight = PtzArea::kButtonHeight;
constexpr int kPtzPanelHeight = PtzArea::kPanelHeight;
constexpr int kPtzAreaHeight = PtzArea::kAreaHeight;
constexpr int kUnlimited = 10000;
enum PtzPanelState { kPtzHidden = 0, kPtzShown = 1, kPtzMaximised = 2 };
} // namespace

void PagePreview::SetupPtzPanel()
{
    const PtzArea built = BuildPtzArea(m_ui->wLeftCtrlBox);
    m_ptzArea = built.area;
    m_ptzButton = built.ptzButton;
    m_ptzUpButton = built.upButton;
    m_ptzSpacing = built.spacing;
    m_ptz = new PTZWidget(m_ptzArea);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ptz->setMaximumWidth(PtzArea::kWidth);
    m_ptz->setMaximumHeight(kPtzPanelHeight);
    m_ptz->setMinimumHeight(0);
    built.layout->insertWidget(PtzArea::kPanelPosition, m_ptz);
    m_ui->verticalLayout_2->addWidget(m_ptzArea);
    connect(m_ptzButton, &QPushButton::clicked, this, &PagePreview::on_btnptz);
    connect(m_ptzUpButton, &QPushButton::clicked, this, &PagePreview::onPTZUpOrDown);
    SetPtzPanelState(kPtzShown);
}

void PagePreview::SetPtzPanelState(int state)
{
    const bool maximised = state == kPtzMaximised;
    m_toolBox->setVisible(!maximised);
    m_ptz->setVisible(state == kPtzShown || maximised);
    m_ptzButton->setEnabled(!maximised);
    m_ptzUpButton->setEnabled(state == kPtzShown || maximised);
    m_ptzSpacing->setVisible(state == kPtzShown || maximised);
    m_ptzArea->setMaximumHeight(maximised            ? kUnlimited
                                : state == kPtzShown ? kPtzAreaHeight
                                                     : kPtzButtonHeight);
    m_ptzArea->setSizePolicy(QSizePolicy::Expanding, maximised ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, maximised ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_ptz->setMaximumHeight(maximised ? kUnlimited : kPtzPanelHeight);
    m_ptz->SetControlPanelShown(maximised);
    m_ptz->ShowControlPanel(maximised);
    m_ptzUpButton->setText(maximised ? QStringLiteral("v") : QStringLiteral("^"));
    if (m_preview)
        m_preview->SetPtzCollapsed(state);
}

void PagePreview::on_btnptz()
{
    SetPtzPanelState(m_ptz->isVisible() ? kPtzHidden : kPtzShown);
}

void PagePreview::onPTZUpOrDown()
{
    SetPtzPanelState(m_toolBox->isVisible() ? kPtzMaximised : kPtzShown);
}

void PagePreview::OnPanelGridPressed(int index)
{
    QWidget* window = m_panel->GetCellByIndex(index);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const IVMSDataPanelGrid* grid = m_preview ? m_preview->GetGridByIndex(index) : nullptr;
    if (window && grid)
        JXCGetDev(Server(), grid->GetDevID(), device.get());
    m_ptz->OnSelectGridViewChanged(m_preview.get(), index, window, device.get());
}

void PagePreview::RefreshPtzBinding()
{
    const int index = m_ptz->GetBoundIndex();
    if (index < 0 || !m_preview || index != m_panel->GetSelectedIndex())
        return;
    const IVMSDataPanelGrid* grid = m_preview->GetGridByIndex(index);
    // the same channel stays bound; another one (or none) is bound afresh
    if (grid && m_ptz->IsBoundChannel(grid->GetChanID()))
        return;
    QWidget* window = m_panel->GetCellByIndex(index);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (window && grid)
        JXCGetDev(Server(), grid->GetDevID(), device.get());
    m_ptz->Rebind(m_preview.get(), index, window, device.get());
}

void PagePreview::SetupCoaxialPanel()
{
    connect(m_panel, &PreviewCellPanel::sigCoaxialControl, this,
            [this](int window) {
                IVMSDataPanelGrid* grid = m_preview ? m_preview->GetGridByIndex(window) : nullptr;
                if (!grid)
                    return;
                if (!MayWatch(grid->GetChanID(), grid->GetGroupID())) {
                    ZODUD::NotifierManager::instance().notify(
                        QCoreApplication::translate("QObject", "K2356_Fail"),
                        QCoreApplication::translate("QObject", "K4755_ErrNoPri"), 1, QStringLiteral("#"));
                    return;
                }
                OnCoaxialControl(grid);
            },
            // the menu is gone before the panel runs its own loop
            Qt::QueuedConnection);
}

void PagePreview::OnCoaxialControl(IVMSDataPanelGrid* gridData)
{
    if (m_coaxial)
        return;
    // made for each run: a panel left alive until the program ends crashed the application's exit
    m_coaxial = new CoaxialCtrl();
    UpdateCoaxData(false, gridData);
    QWidget* area = m_ui->wGraphicsViewCtrl;
    const QPoint corner((area->width() - m_coaxial->width()) / 2, (area->height() - m_coaxial->height()) / 2);
    m_coaxial->move(area->mapToGlobal(corner));
    m_coaxial->exec(ZODUD::ShowModalApp);
    delete m_coaxial;
    m_coaxial = nullptr;
}

void PagePreview::UpdateCoaxData(bool onlyUpdate, IVMSDataPanelGrid* gridData)
{
    if (!gridData || !m_coaxial)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(Server(), gridData->GetDevID(), device.get()) == 0)
        m_coaxial->GetCoaxDevice()->Copy(device.get());
    m_coaxial->SetRequestedChannel(static_cast<int>(gridData->GetChanIndex()) - 1);
    if (onlyUpdate && m_coaxial->isHidden())
        m_coaxial->SelectRequestedChannel();
    else
        m_coaxial->BindCoaxDevice();
}
