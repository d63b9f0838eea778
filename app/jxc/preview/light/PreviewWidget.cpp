/*
 * Adds a saved-views tab to the base page and acts on the windows through a grid control of its
 * own. Construction makes the control first, then the tab in the tool box the base already holds.
 * Closing goes in three steps: the owner is signalled, the grid control ends the window's work,
 * and the display panel drops its record and channel.
 */
#include "preview/light/PreviewWidget.h"

#include "preview/light/LightCellPanel.h"
#include "preview/view/PanelView.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewCell.h"

#include "Dovrel/IVMSData.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QCoreApplication>

PreviewWidget::PreviewWidget(QWidget* parent, unsigned pageId)
    : GroupPanelWidget(static_cast<int>(pageId), parent), m_gridControl(new PanelGridControl())
{
    // While the base constructor runs, a virtual call cannot reach this override, so the tab is
    // built here.
    PreviewWidget::InitPanel();
}

PreviewWidget::~PreviewWidget()
{
    // The control was created without a parent, so no QObject tree frees it.
    delete m_gridControl;
}

void PreviewWidget::InitPanel()
{
    // InitPanel is a public slot; a repeated call must not add a second tab and panel.
    if (m_viewPanel)
        return;
    ZODUD::ToolBoxWidget* views =
        GetToolBox()->AddTab(kViewTab, QCoreApplication::translate("QObject", "K0834_ViewManager"));
    views->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_viewPanel = new PanelView(views);
    views->addWidget(m_viewPanel);
    connect(m_viewPanel, &PanelView::saveView, this, &PreviewWidget::OnSaveView);
    connect(m_viewPanel, qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked), this,
            qOverload<IVMSData*>(&PreviewWidget::OnPlayView));
}

void PreviewWidget::SetServer(JXCServer* server)
{
    // The base function is not virtual: call this one on a PreviewWidget, since a call through a
    // base pointer leaves the views panel out.
    GroupPanelWidget::SetServer(server);
    m_viewPanel->SetServer(server);
}

void PreviewWidget::CloseCurrentWindow()
{
    emit SignalCloseWnd();
    // recording, listening and zoom end with the window; the panel then forgets its channel
    if (ZODUD::VideoGrid* window = GetDisplayPanel()->GetCurrentVideoGrid()) {
        m_gridControl->CloseWindow(window, true);
        GetDisplayPanel()->CloseWindow(PreviewCell::Of(window));
    }
}

void PreviewWidget::CloseAllWindows()
{
    emit SignalCloseAllWnd();
    for (int i = 0; i < GetDisplayPanel()->GetCellCount(); ++i) {
        auto* window = qobject_cast<PreviewCell*>(GetDisplayPanel()->GetCellByIndex(i));
        if (!window)
            continue;
        m_gridControl->CloseWindow(window, true);
        GetDisplayPanel()->CloseWindow(window);
    }
}

void PreviewWidget::ListenCurrentWindow(bool on)
{
    if (ZODUD::VideoGrid* window = GetDisplayPanel()->GetCurrentVideoGrid())
        m_gridControl->SwitchListen(window, on);
}

void PreviewWidget::SnapshotCurrentWindow()
{
    if (ZODUD::VideoGrid* window = GetDisplayPanel()->GetCurrentVideoGrid())
        m_gridControl->CaptureAndShow(window);
}
