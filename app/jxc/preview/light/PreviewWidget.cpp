#include "preview/light/PreviewWidget.h"

#include "preview/light/LightCellPanel.h"
#include "preview/view/PanelView.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"

#include "Dovrel/IVMSData.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QCoreApplication>

PreviewWidget::PreviewWidget(QWidget* parent, unsigned pageId)
    : GroupPanelWidget(static_cast<int>(pageId), parent)
{
    PreviewWidget::InitPanel();
}

void PreviewWidget::InitPanel()
{
    if (m_viewPanel)
        return;
    ZODUD::ToolBoxWidget* views =
        GetToolBox()->AddTab(kViewTab, QCoreApplication::translate("QObject", "K0834_ViewManager"));
    views->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_viewPanel = new PanelView(views);
    views->addWidget(m_viewPanel);
    connect(m_viewPanel, &PanelView::saveView, this, &PreviewWidget::OnSaveView);
    connect(m_viewPanel, &PanelView::on_treeViewView_doubleClicked, this,
            qOverload<IVMSData*>(&PreviewWidget::OnPlayView));
}

void PreviewWidget::SetServer(JXCServer* server)
{
    GroupPanelWidget::SetServer(server);
    m_viewPanel->SetServer(server);
}

void PreviewWidget::CloseCurrentWindow()
{
    emit SignalCloseWnd();
    GetGridControl()->CloseWindow(GetDisplayPanel()->GetSelectedCell());
}

void PreviewWidget::CloseAllWindows()
{
    emit SignalCloseAllWnd();
    for (int i = 0; i < GetDisplayPanel()->GetCellCount(); ++i) {
        GetGridControl()->CloseWindow(GetDisplayPanel()->GetCellByIndex(i));
    }
}

void PreviewWidget::ListenCurrentWindow(bool on)
{
    if (PreviewCell* cell = GetDisplayPanel()->GetCurrentVideoGrid())
        cell->GetPreviewCtrl()->SetAudioEnabled(on);
}

void PreviewWidget::SnapshotCurrentWindow()
{
    if (PreviewCell* cell = GetDisplayPanel()->GetCurrentVideoGrid())
        cell->GetPreviewCtrl()->Snapshot();
}
