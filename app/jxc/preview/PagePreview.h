#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QString>

#include <cstdint>
#include <vector>

class CoaxialCtrl;
class CruiseManager;
class CustomizeGrid;
class IVMSData;
class IVMSDataGRP;
class IVMSDataPanelGrid;
class IVMSDataPanelVIEW;
class IVMSDataPRE;
class IVMSVirtualCruiseTask;
class IVMSDataCruiseSchedule;
class IVMSDataCruiseTask;
class IVMSEvent;
class MessageCenter;
class QAction;
class QStandardItemModel;
class QTimer;
class QMenu;
class IVMSList;
struct JXCServer;
class GroupChanWidget;
class JXCGroupTreeView;
class PanelView;
class PreviewCellPanel;
class PTZWidget;
class SplitLayout;
class SysConfig;
class QPushButton;
class ViewSelectWnd;
class QModelIndex;
namespace ZODUD {
class HelperContainer;
class ToolBox;
} // namespace ZODUD
class QPushButton;

namespace Ui {
class PagePreview;
}

// The live-view page of one preview screen: a grid of live windows beside the group tree, with the layout
// picker, close all, save view, screen paging and full screen under the grid. What the windows show is
// the page's preview data on the local server: every change is written there (SaveMetaData) and applied
// when the server echoes it (OnMetaUpdated), so the view survives a restart of the client.
class PagePreview : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // The control panel gives the screen's id plus this.
    static constexpr int kPageIdBase = 501;

    explicit PagePreview(int id, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PagePreview() override;

    // Keeps meta as the id of the page's preview data.
    int InitData(int meta);
    // The data server the page works on; without one, the application's.
    void SetServer(JXCServer* server);
    JXCServer* Server() const;
    int GetMeta() const { return m_meta; }
    int GetScreenId() const { return m_screenId; }

    // --- opening channels and keeping the view (PagePreviewView.cpp) ---
    int OpenGroup(const std::vector<uint32_t>& ids, int start);
    int OpenGroupChannels(uint32_t groupId, const std::vector<uint32_t>& ids, int start);
    // The window plays that item of the group on the item's stream.
    bool IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId);
    // Fills a grid record's device, channel and addresses from the stored records; -1 when one is missing.
    static int FillGridData(JXCServer* server, IVMSDataPanelGrid* grid, int stream);
    void MergeGridsIntoView(IVMSList* grids);
    // Writes the page's preview data; the windows follow the server's echo.
    void SaveMetaData(bool withPage, bool dirty);
    void LoadMeta(int meta);
    int OnMetaUpdated(IVMSData* record);
    // Copies the current screen page into a view record; -1 without target or preview data.
    int BuildViewFromPage(IVMSDataPanelVIEW* target);
    void RebuildLayout();
    void UpdatePageLabel(int step);
    // Tells the side panels which channels the windows play (and which no longer).
    void MarkPlayingChannels();

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }

    PreviewCellPanel* GetVideoPanel() const { return m_panel; }
    IVMSDataPRE* GetPreviewData() const { return m_preview.get(); }
    JXCGroupTreeView* GetGroupTree() const;
    GroupChanWidget* GetGroupPanel() const { return m_groupPanel; }
    PanelView* GetViewPanel() const { return m_viewPanel; }
    ZODUD::ToolBox* GetToolBox() const { return m_toolBox; }
    ViewSelectWnd* GetLayoutPicker() const { return m_picker; }
    CustomizeGrid* GetLayoutEditor() const { return m_editor; }
    Ui::PagePreview* GetForm() const { return m_ui; }
    SysConfig* GetConfigPanel() const { return m_config; }
    ZODUD::HelperContainer* GetConfigPopup() const { return m_configPopup; }
    PTZWidget* GetPtzPanel() const { return m_ptz; }
    CoaxialCtrl* GetCoaxialPanel() const { return m_coaxial; }
    int GetWindowLimit() const { return m_windowLimit; }
    void SetEventFlash(bool on) { m_flashOnEvent = on; }
    CruiseManager* GetCruiseManager() const { return m_cruise; }
    // The interval menu of the tour bar (made on first use).
    QMenu* GetIntervalMenu() const { return m_intervalMenu; }

    // --- tours (PagePreviewTour.cpp) ---
    // Writes the running tour record of the group (window -1: over all windows); its echo starts the tour.
    int StartGroupTour(uint32_t groupId, int window);
    // The echo of a tour record of category 13.
    int OnCruizeMetaChangedEvent(VMSAppEvent* event);
    // Ends the tour and frees its windows; keepButtons leaves the tour bar as it is.
    void StopTour(bool keepButtons);
    // Writes the running tour record of the monitor task (the channels the operator may watch); its echo
    // starts the tour. 0, or -1 when nothing is written.
    int StartMonitorTask(const IVMSDataCruiseTask* task);
    // The plan and task list of the tour bar.
    QStandardItemModel* GetPlanModel() const { return m_planModel; }
    QTimer* GetPlanTimer() const { return m_planTimer; }

public slots:
    int OnLoad() override;
    void OnUnload() override;
    void OnUISettled() override;
    void OnUIDismissed() override;
    void OnFullScreen() override;
    void ExitFullScreen() override;

    void OnAddChannel(const QString& info);
    int OnAddChannelIndex(int index, const QString& info);
    void OnCloseAllWnd(bool save = true);
    void on_btnSaveView_clicked();
    // The saved-views panel asks to save the windows over its selected view.
    void SaveView();
    // Plays a saved view: its windows and layout replace the page's.
    void OnPlayView(IVMSData* data);
    // --- window actions (PagePreviewActions.cpp) ---
    // Stream of a channel (kept in its group) and of its windows (viewid -1: all of them), or of a
    // group's channels; each channel needs the right to watch it.
    void OnSwitchStreamChannel(int groupId, uint channelId, int stream, int viewid);
    void OnSwitchStreamGroup(int groupId, int stream);
    // The window menu's remote configuration of a window's device (right 12).
    void OnRemoteConfig(uint deviceId);
    // A device refused a window's log-in: its credentials are edited in the device dialog.
    void OnGridReLogin(uint deviceId);
    // Image stitching opened on a window pauses the tour; closing it goes on with the tour it paused.
    void OnStitching(int window, bool open);
    // Real-time events (one record or a list, one reference handed over): with the customisation's
    // switch on, the windows of an alarming channel flash.
    void OnEventMessage(void* data);
    void on_btnNextScreen_clicked() { UpdatePageLabel(1); }
    void on_btnPreviousScreen_clicked() { UpdatePageLabel(-1); }
    void OnShowOrHide();
    void OnCustomizeLayout();
    void OnSelectGridView(uint id);
    void OnSelectCustomizedGrid(uint position);
    void OnCustomizeGrid();
    // The settings pop-up: the video settings beside the windows.
    void OnConfig();
    void OnConfigSave();
    void OnBtnConfigHide();
    // A customised layout changed on the server: the page applies it again when it shows it.
    void refreshCustomizedLayout(int id);
    void OnExchangeGrid(int from, int to);
    void OnPanelGridPressed(int index);
    void OnReconnect(uint nDevId);
    void OnDevLogin(uint nDevId);
    // The list belongs to the caller and is read only during the call: records of group id, channel id
    // and status.
    void OnChannelStatusChanged(void* list);
    void OnGroupTreeFlush();
    // --- tours ---
    void OnStartSingleWindowCruise(int groupId, int window);
    void OnStartMultiWindowCruise(int groupId);
    void OnBtnMonitorPlayClicked();
    // The plans and monitor tasks of the server into the tour bar's list.
    void OnCbxMonitorPlanLoadItems();
    // The monitor-project page, where tasks and plans are edited.
    void OnBtnMonitorPlanClicked();
    // Pause and resume of the running tour (and of the plan's clock).
    void OnBtnStopClicked();
    void OnBtnResumeClicked();
    // Every second while a plan runs: the plan's tasks whose start time has come.
    void OnScheduleTimeOut();
    void OnBtnPreClicked();
    void OnBtnNextClicked();
    void OnBtnTimeintervalClicked();
    void On_TimeIntervalMenuTriggered(QAction* action);
    void OnSelectGridViewChanged(int window);
    // --- the PTZ panel under the tree (PagePreviewPtz.cpp) ---
    void on_btnptz();
    void onPTZUpOrDown();
    // 0 hidden, 1 shown, 2 maximised over the tree.
    void SetPtzPanelState(int state);
    // The panel binds the selected window again when the server's echo put another channel into it.
    void RefreshPtzBinding();
    // --- the coaxial panel (PagePreviewPtz.cpp) ---
    // Binds the panel to the window's device and channel and runs it over the middle of the windows.
    void OnCoaxialControl(IVMSDataPanelGrid* gridData);
    // onlyUpdate: a hidden panel only selects the window's channel; otherwise it binds the device anew.
    void UpdateCoaxData(bool onlyUpdate, IVMSDataPanelGrid* gridData);

signals:
    void SignalGroupTreeInit();
    void SignalViewUpdate();
    void sigGroupTreeFlush();
    void sigViewStatusChanged(bool clearStatus = false);
    // A channel of a group plays in a window (1) or in none any more (0).
    void signalPlayStatusChanged(uint groupId, uint channelId, int status);
    // Asks the control panel for a page (its page id).
    void sigOpenPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetupForm();
    void SetupTour();
    void StartTourRuntime(const IVMSVirtualCruiseTask* record);
    // The task's layout on the panel, then its channels into the windows.
    void ApplyTourTask(const IVMSDataCruiseTask* task);
    // Starts the plan or task the list's row names (data "id,object type").
    void StartChosenPlanItem(const QString& choice);
    static bool ParseChoice(const QString& choice, uint32_t* id, uint32_t* type);
    // The row names the plan or task that runs now.
    bool IsRunningChoice(const QString& choice) const;
    // Writes record as the page's running tour record: the one of this user and page is replaced (a tour
    // of one window keeps the other windows' channels of such a tour).
    int WriteTourRecord(IVMSVirtualCruiseTask* record, int window);
    void SetTourBar(bool running, bool showInterval);
    void SetTourPlayButton(bool running);
    void BuildIntervalMenu();
    // While a tour runs the view is the tour's: the notice, and true.
    bool RefusedByTour() const;
    // The first running tour record of this user on this page, or null.
    RefPtr<IVMSVirtualCruiseTask> FindTourRecord() const;
    // Opens a channel of a group in a window without writing the view (the tour's windows).
    void OpenInWindow(int window, uint32_t groupId, uint32_t channelId, int stream);
    // Frees a window: its channel closes.
    void ResetWindow(int window);
    static bool MayWatch(uint32_t channelId, uint32_t groupId);
    void SetupTree();
    void SetupConfigPopup();
    void SetupPtzPanel();
    void SetupCoaxialPanel();
    void SetupWindowActions();
    // The group's record keeps the channel's stream (channelId -1: every channel the operator may watch);
    // false when nothing could be changed.
    bool UpdateStreamToGroupData(uint32_t groupId, int64_t channelId, int stream);
    // The windows of the group's channel (-1: every channel; window -1: every window) take the stream:
    // a window that plays another stream is freed and opens again on the echo.
    void UpdateStreamToPreData(uint32_t groupId, int64_t channelId, int stream, int window);
    void FlashEventWindows(const IVMSEvent* event);
    // Pause and resume of the tour's windows: the given window in a tour of one window.
    void PauseTour(int window);
    void ResumeTour(int window);
    // Fills windows from start with the group's items (ids) in order and writes the view.
    int OpenItems(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start, bool readChannels);
    // A window the operator closed leaves the view.
    void OnClearInMeta(int index);
    // Applies a layout chosen in the picker: refuses one the page cannot hold.
    void ApplyChosenLayout(uint32_t id, bool userDefined, int windows);
    SplitLayout MakePanelLayout(uint32_t id, bool predefined) const;
    // Opens every grid record of the preview data into its window and closes the others.
    void ApplyGrids();
    // Opens the windows of a device again after its record changed.
    void ReopenDevice(uint32_t deviceId);

    Ui::PagePreview* m_ui;
    JXCServer* m_server = nullptr;
    PreviewCellPanel* m_panel = nullptr;
    ZODUD::ToolBox* m_toolBox = nullptr;
    GroupChanWidget* m_groupPanel = nullptr;
    PanelView* m_viewPanel = nullptr;
    // Channels (group id, channel id) the side panels show as playing.
    std::vector<std::pair<uint32_t, uint32_t>> m_marked;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    SysConfig* m_config = nullptr;
    ZODUD::HelperContainer* m_configPopup = nullptr;
    // Saved video settings reach the playing windows.
    RefPtr<IJXCallback> m_settingsListener;
    PTZWidget* m_ptz = nullptr;
    CoaxialCtrl* m_coaxial = nullptr; // while it runs; a window of its own: no parent
    CruiseManager* m_cruise = nullptr;
    QMenu* m_intervalMenu = nullptr;
    QStandardItemModel* m_planModel = nullptr;
    // The plan that runs (empty without one) and its clock.
    RefPtr<IVMSDataCruiseSchedule> m_plan;
    QTimer* m_planTimer = nullptr;
    int m_planLastSecond = -1;
    MessageCenter* m_events = nullptr;
    // The customisation asks for windows to flash on alarms (tests set it).
    bool m_flashOnEvent = false;
    // The window whose image stitching paused the tour (-1: none).
    int m_stitchingPause = -1;
    QWidget* m_ptzArea = nullptr;
    QWidget* m_ptzSpacing = nullptr;
    QPushButton* m_ptzButton = nullptr;
    QPushButton* m_ptzUpButton = nullptr;
    RefPtr<IVMSDataPRE> m_preview;
    int m_meta = 0;
    int m_screenId = 0;
    int m_windowLimit = 0;
    bool m_firstShow = true;
    bool m_loaded = false;
    bool m_reapplyPending = false;
};
