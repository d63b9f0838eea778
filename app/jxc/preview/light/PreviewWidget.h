#pragma once

#include "preview/light/GroupPanelWidget.h"

class IVMSData;
class PanelView;

// The lighter live-view widget with the saved views in a second tab and a few actions of its own on the
// current window: closing, listening and a snapshot.
class PreviewWidget : public GroupPanelWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr, unsigned pageId = 0);

    void SetServer(JXCServer* server) override;
    PanelView* GetViewPanel() const { return m_viewPanel; }
    // The cell panel: it closes, listens and takes snapshots of its cells.
    LightCellPanel* GetGridControl() const { return GetDisplayPanel(); }

public slots:
    void InitPanel() override;
    void CloseCurrentWindow() override;
    void CloseAllWindows() override;
    void OnSaveView() override {}
    virtual void ListenCurrentWindow(bool on);
    virtual void OnUnusedFirst() {}
    virtual void OnUnusedSecond() {}
    virtual void SnapshotCurrentWindow();
    virtual void OnPlayView() {}
    virtual void OnPlayView(IVMSData* /*data*/) {}

private:
    PanelView* m_viewPanel = nullptr;
};
