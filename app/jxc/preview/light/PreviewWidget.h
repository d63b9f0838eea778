#pragma once

#include "preview/light/GroupPanelWidget.h"

class IVMSData;
class PanelGridControl;
class PanelView;

// The lighter live-view widget with the saved views in a second tab and a few actions of its own on the
// current window through its grid control: closing (recording, listening and zoom end first), listening
// and a snapshot, with their messages.
class PreviewWidget : public GroupPanelWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr, unsigned pageId = 0);
    ~PreviewWidget() override;

    // The base's, and the saved views panel's too.
    void SetServer(JXCServer* server);
    PanelView* GetViewPanel() const { return m_viewPanel; }

public slots:
    // Records, listens, snaps and closes the display panel's windows.
    PanelGridControl* GetGridControl() const { return m_gridControl; }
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
    PanelGridControl* m_gridControl;
    PanelView* m_viewPanel = nullptr;
};
