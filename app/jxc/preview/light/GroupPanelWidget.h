#pragma once

#include "preview/PtzArea.h"

#include "base/JXCDispatcher.h"

#include "Plimsa/PageBase.h"
#include "Plimsa/VideoGrid.h"

#include <QIcon>
#include <QString>

#include <cstdint>

class CustomizeGrid;
class DeviceChanWidget;
class GroupChanWidget;
class LightCellPanel;
class PTZWidget;
class QLayout;
class ViewSelectWnd;
struct JXCServer;
namespace ZODUD {
class ToolBox;
}
namespace Ui {
class PagePreview;
}

// A lighter live-view page on the live page's form: the group tree, the video area, the layout picker
// and editor, full screen and the PTZ buttons. It opens no channels itself: what would change the windows
// (a drop, a tree's request, closing) goes out as a signal for its owner to carry out; the layouts, the
// side panels and device changes it handles itself.
class GroupPanelWidget : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // The page id that shows the device tree instead of the groups.
    static constexpr int kDeviceTreePage = 118;
    static constexpr int kGroupTab = 0;
    static constexpr int kViewTab = 1;

    GroupPanelWidget(int pageId, QWidget* parent);
    explicit GroupPanelWidget(QWidget* parent = nullptr);
    ~GroupPanelWidget() override;

    // The data server the panels and layouts are read from; without one, the application's. Not virtual:
    // the widgets' virtual operations are their slots, in order.
    void SetServer(JXCServer* server);
    JXCServer* Server() const;

    void SetShowPtz(bool show) { m_showPtz = show; }
    // The PTZ panel the PTZ buttons act on (the widget takes it into its PTZ area); none by default.
    void SetPtzPanel(PTZWidget* panel);
    // false hides the tool box's second tab; true changes nothing.
    void SetShowViewTab(bool show);
    void SetGroupTreeOption(bool option);
    void SetTreeTabClickable(bool clickable);
    QLayout* GetPanelViewLayout() const;
    // Device-tree mode, for page kDeviceTreePage only.
    void UseDeviceTree(int pageId);
    // A playing window stops and, when its record is enabled and valid, plays it again; an idle one stays.
    void RestartWindow(ZODUD::VideoGrid* grid);

    LightCellPanel* GetDisplayPanel() const { return m_panel; }
    GroupChanWidget* GetGroupPanel() const { return m_groupPanel; }
    DeviceChanWidget* GetDeviceTree() const { return m_deviceTree; }
    ViewSelectWnd* GetLayoutPicker() const { return m_picker; }
    CustomizeGrid* GetLayoutEditor() const { return m_editor; }
    ZODUD::ToolBox* GetToolBox() const { return m_toolBox; }
    Ui::PagePreview* GetForm() const { return m_ui; }
    PTZWidget* GetPtzPanel() const { return m_ptz; }
    const PtzArea& GetPtzArea() const { return m_ptzArea; }
    int GetWindowLimit() const { return m_windowLimit; }
    bool IsDeviceTreeMode() const { return m_deviceTreeMode; }

    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }

signals:
    void SignalDataDroped(int gindex, QString data);
    void SignalCloseWnd();
    void SignalCloseAllWnd();
    void SignalFullScreen(VMSScreen* s);
    void SignalExitFullScreen();
    void SignalRestartWnd(ZODUD::VideoGrid* g);
    void SignalCloseWnd2(ZODUD::VideoGrid* g);

public slots:
    void OnDrap(int gindex, const QString& data);
    void OnFullScreen() override;
    void OnLayoutChanged(int id);

    virtual void InitPanel();
    virtual void CreateDisplayPanel();
    virtual void ToggleLeftPanel();
    virtual void OnSettings() {}
    virtual void OnPanelMenuTriggered(QAction* /*action*/) {}
    virtual void ShowLayoutEditor();
    virtual void SetPredefinedLayout(unsigned id);
    virtual void SetCustomLayout(int n);
    virtual void OnNextScreen() {}
    virtual void OnPreviousScreen() {}
    virtual void ShowViewSelect();
    virtual void DropToCurrentWindow(const QString& text);
    virtual void CloseCurrentWindow();
    virtual void CloseAllWindows();
    virtual void OnSaveView() {}
    virtual void TogglePtzPanel();
    virtual void TogglePtzArea();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void ShowGroupTree(bool show);
    void ShowDeviceTree(bool show);
    // The live cells whose record is a channel of that device.
    QList<ZODUD::VideoGrid*> CellsOfDevice(uint32_t deviceId) const;

private:
    Ui::PagePreview* m_ui;
    JXCServer* m_server = nullptr;
    LightCellPanel* m_panel = nullptr;
    ZODUD::ToolBox* m_toolBox = nullptr;
    GroupChanWidget* m_groupPanel = nullptr;
    DeviceChanWidget* m_deviceTree = nullptr;
    PTZWidget* m_ptz = nullptr;
    PtzArea m_ptzArea;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    QIcon m_retractIcon;
    QIcon m_expandIcon;
    int m_windowLimit = 0;
    bool m_showPtz = true;
    bool m_deviceTreeMode = false;
};
