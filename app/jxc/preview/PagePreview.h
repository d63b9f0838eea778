#pragma once

#include "base/JXCDispatcher.h"
#include "preview/LiveTourBar.h"
#include "preview/PreviewPageState.h"
#include "preview/session/LiveViewSession.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"
#include "Plimsa/VideoGrid.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CJXFileDescList;
class CoaxialCtrl;
class StitchingWidget;
class CruiseManager;
class CustomizeGrid;
class DeviceWorkerRunner;
class GroupChanWidget;
class IVMSData;
class IVMSDataCruiseTask;
class IVMSDataGRP;
class IVMSDataPanelGrid;
class IVMSDataPanelVIEW;
class IVMSDataPRE;
class IVMSEvent;
class IVMSList;
class IVMSVirtualCruiseTask;
class JXCGroupTreeView;
class LiveSettingsPopup;
class LiveViewSession;
class MessageCenter;
class PanelGridControl;
class PanelView;
class PreviewCell;
class PreviewCellPanel;
class PTZWidget;
class QAction;
class QActionGroup;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTimer;
class SplitLayout;
class SubWinToolbar;
class SysConfig;
class TourRunner;
class ViewSelectWnd;
class WindowMenu;
class InstantPlayback;
class LiveDeviceWorkers;
class LivePtzArea;
class SavedViews;
class StreamSwitch;
class WindowMenuActions;
class WindowTalk;
struct JXCServer;
namespace ZODUD {
class HelperContainer;
class ToolBox;
} // namespace ZODUD

namespace Ui {
class PagePreview;
}

// The live-view page of one preview screen: a grid of live windows beside the group tree and the saved
// views, the PTZ panel under them, and the operation bar under the grid. What the windows show is the
// page's preview data on the local server: every change is written there (SaveMetaData) and applied when
// the server echoes it (OnMetaUpdated), so the view survives a restart of the client. The page holds the
// slots and their wiring; its state is a PreviewPageState, its decisions are PreviewPageRules, its tours
// run through a TourRunner and its device questions through a DeviceWorkerRunner.
class PagePreview : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    // The channel states the device page hands over (SignalChannelStatusChanged): group id, channel id
    // (the group's video item) and status, in order.
    using ChannelStatusList = std::vector<std::array<int, 3>>;
    // The control panel gives the screen's id plus this.
    static constexpr int kPageIdBase = 501;

    explicit PagePreview(int id, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PagePreview() override;

    // Keeps meta as the id of the page's preview data.
    int InitData(int meta);
    // The data server the page works on; without one, the application's.
    void SetServer(JXCServer* server);
    JXCServer* Server() const;
    int GetMeta() const { return m_state.meta; }
    int GetScreenId() const { return m_state.screenId; }

    // --- opening channels and keeping the view ---
    int OpenGroup(const std::vector<uint32_t>& ids, int start);
    int OpenGroupChannels(uint32_t groupId, const std::vector<uint32_t>& ids, int start);
    // The window plays that item of the group on the item's stream (stream in: non-zero for the item's
    // stream type, 0 for the window's choice; out: the stream type compared).
    bool IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId, int* stream);
    // Fills a grid record's device, channel and addresses from the stored records; -1 when one is missing.
    static int FillGridData(JXCServer* server, IVMSDataPanelGrid* grid, int stream);
    void MergeGridsIntoView(IVMSList* grids);
    // Writes the page's preview data; the windows follow the server's echo.
    void SaveMetaData(bool withPage, bool dirty);
    void LoadMeta(int meta);
    int OnMetaUpdated(IVMSData* record);
    // Every grid record takes its device's, channel's and group's addresses and keys as they are now.
    void RefillGridRecords(IVMSDataPRE* view);
    // A device record changed: its windows open again when its address, key or log-in changed.
    int OnDeviceUpdated(IVMSData* record, IVMSData* previous);
    // A playing window stops and plays its record's address again.
    void ReopenPlay(ZODUD::VideoGrid* window);
    // A group lost channels: every saved view lets go of them.
    void PruneSavedViews(IVMSData* record, IVMSData* previous);
    // A group changed: the windows of its channels follow (or close, for a channel that left it).
    void RefreshGroupWindows(IVMSData* record, IVMSData* previous);
    // A channel's online state changed: the side panels show it.
    void UpdateChannelState(IVMSData* channel);
    // Copies the current screen page into a view record; -1 without target or preview data.
    int BuildViewFromPage(IVMSDataPanelVIEW* target);
    void RebuildLayout();
    void UpdatePageLabel(int step);
    // Tells the side panels which channels the windows play (and which no longer).
    void MarkPlayingChannels();
    // The side panels as the preview data keeps them (after a load).
    void ApplyPanelState();
    // Windows of the third stream of an ONVIF device say it is not supported and stop.
    void StopOnvifThirdStreams();
    // The panel layout of a layout id: a customised one from its stored record (empty without it), a
    // predefined one from the library's table (layout 16 for an id it does not know).
    void MakePanelLayout(ZODUD::VideoPanelLayout* layout, unsigned id, bool predefined) const;

    // The operator may watch the channel of the group.
    static bool MayWatch(uint32_t channelId, uint32_t groupId);

    // --- window state the window actions ask (PagePreviewActions.cpp) ---
    // Frees a window before it is reused or emptied: instant playback, talk, PTZ state, play marks, then
    // the window closes.
    void ResetWindow(ZODUD::VideoGrid* window);
    void ShowWindowsVideo(bool show);
    bool IsAnyWindowListening() const;
    int CountChannelWindows(int channelId) const;
    int CountTalkWindows(const QString& talkUrl) const;
    // The panel's talk is opening or stopping (with its notice).
    bool IsTalkBusy() const;
    void FlashEventWindows(const IVMSEvent* event);
    void ClearPlayStatusIfLast(ZODUD::VideoGrid* window);
    void RefreshPtzBinding();
    bool IsNotOnvifDevice(uint deviceId) const;
    bool IsChannelInOneWindow(int channelId) const;
    void StopTalk(ZODUD::VideoGrid* window);
    void ResetPTZStatus(ZODUD::VideoGrid* window);
    // Over every live-view page of the program.
    static const QList<PagePreview*>& LivePageList();
    static bool IsAnyPageListening();
    static bool IsTalkUrlInOneWindow(ZODUD::VideoGrid* window);

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }

    PreviewCellPanel* GetVideoPanel() const { return m_panel; }
    SubWinToolbar* GetToolBar() const { return m_toolBar; }
    PanelGridControl* GetRecordControl() const { return m_recordControl; }
    DeviceWorkerRunner* GetWorkers() const { return m_workers; }
    IVMSDataPRE* GetPreviewData() const { return m_state.preview.get(); }
    const PreviewPageState& State() const { return m_state; }
    LiveViewSession* Session() const { return m_session; }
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
    int GetWindowLimit() const { return m_state.windowLimit; }
    void SetEventFlash(bool on) { m_state.flashOnEvent = on; }
    CruiseManager* GetCruiseManager() const { return m_cruise; }
    TourRunner* GetTourRunner() const { return m_tour; }
    QMenu* GetIntervalMenu() const { return m_tourBar->IntervalMenu(); }
    QMenu* GetMonitorMenu() const { return m_tourBar->MonitorMenu(); }
    QMenu* GetInstantMenu() const { return m_instantMenu; }
    WindowMenu* GetWindowMenu() const { return m_windowMenu; }
    QStandardItemModel* GetPlanModel() const { return m_tourBar->PlanModel(); }
    QTimer* GetPlanTimer() const;
    QTimer* GetLightTimer() const { return m_lightTimer; }
    WindowTalk* GetTalk() const { return m_talk; }
    // The files the page's last instant-playback search found; null before the first search.
    const CJXFileDescList* GetInstantFiles() const;
    // The page's stitching widget; null until stitching opened once.
    StitchingWidget* GetStitchingWidget() const;

    // --- tours ---
    int StartGroupTour(uint32_t groupId, int window);
    void StopTour(bool keepButtons);
    // Stops the tour and deletes its record, so that no page starts it again.
    void EndTour();
    int StartMonitorTask(const IVMSDataCruiseTask* task);
    // The tour bar: step buttons while a tour runs (the interval button for a group's tour), the screen
    // pages while none does; the play button's check and tool tip; the interval menu (made with the page).
    void SetTourBar(bool running, bool showInterval);
    void SetTourPlayButton(bool running);
    void BuildIntervalMenu();
    // The running tour's record as the server echoed it: the runtime takes its windows and layout.
    void StartTourRuntime(IVMSVirtualCruiseTask* record);
    void ApplyTourTask(IVMSVirtualCruiseTask* task);

    // The window menu's remote configuration of a window's device (right 12).
    void OnRemoteConfig(uint deviceId);
    // Real-time events (one record or a list, one reference handed over): with the customisation's
    // switch on, the windows of an alarming channel flash.
    void OnEventMessage(void* data);
    // 0 hidden, 1 shown, 2 maximised over the tree.
    void SetPtzPanelState(int state);
    // The settings page of that kind saved its settings: for the video settings (3) the playing windows
    // take them again. 0.
    int OnSettingsChanged(uint32_t kind);

signals:
    void test();
    void sigGrpCollapsed(bool collapse);
    void sigViewCollapsed(bool collapse);
    void sigViewStatusChanged(bool clearstatus = false);
    void sigSmartLight(int mode);
    void sigGroupTreeFlush();
    void SignalGroupTreeInit();
    void sigWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* pGrid, bool bSupportWarnningLight,
                       bool bSupportWhistle);
    void SignalViewUpdate(int groupid);
    void SigSupportStitching(ZODUD::VideoGrid* pGrid, bool bSupportStitching);
    void SigSupportAlarmOut(ZODUD::VideoGrid* pGrid, bool bSupportAlarmOut);
    void SigTipAlarmOut(bool bSupportAlarmOut);
    void SigAlarmOutStatus(ZODUD::VideoGrid* pGrid, bool bChecked);
    void sigInstantPlayback(ZODUD::VideoGrid* pGrid, int code, bool bFisheye, uint mode);
    void sigStopPreview(ZODUD::VideoGrid* pGrid, int code);

public slots:
    // --- the window tool bar (PagePreviewActions.cpp) ---
    void OnSubToolAction(ZODUD::VideoGrid* g, int action);
    void OnSubToolTalk(ZODUD::VideoGrid* pGird, bool bOpen, int action);
    void OnCloseBefore(ZODUD::VideoGrid* pGird);
    // --- device workers (PagePreviewActions.cpp) ---
    void OnSmartLight(ZODUD::VideoGrid* pGrid);
    void OnStitching(ZODUD::VideoGrid* pGrid, bool bOpen);
    void OnSetSmartLightMode(ZODUD::VideoGrid* pGrid);

    // --- windows and pages ---
    void OnPanelGridPressed(int g);
    void OnSelectGridView(uint gv);
    void OnSelectCustomizedGrid(uint gv);
    void on_btnNextScreen_clicked() { UpdatePageLabel(1); }
    void on_btnPreviousScreen_clicked() { UpdatePageLabel(-1); }
    void OnCustomizeLayout();
    void OnFullScreen() override;
    void ExitFullScreen() override;
    void on_btnShowOrHide();
    void on_btnptz();
    void onPTZUpOrDown();
    void OnConfig();
    void OnCustomizeGrid();
    void on_btnSaveView_clicked();
    // The saved-views panel asks to save the windows over its selected view.
    void SaveView();
    void OnToolBoxCollpesing(int index, bool collapse);
    void OnAddChannel(const QString& info);
    int OnAddChannelIndex(int index, const QString& info);
    void OnCloseWnd();
    void OnCloseAllWnd(bool save = true);
    void OnConfigSave();
    // The stitching widget of the window, placed and shown again (full screen and its end).
    void ResetStitchingWidget();
    void OnAllStopPlay();
    void OnRecord(bool open);
    void OnAudio(bool open);
    void OnSnapshot();
    void OnContinuousSnapshot();
    // Stream of a channel (kept in its group) and of its windows (viewid -1: all of them), or of a
    // group's channels; each channel needs the right to watch it.
    void OnSwitchStreamChannel(int grpid, uint chnId, int ids, int viewid);
    void OnSwitchStreamGroup(int grpid, int ids);
    // Binds the coaxial panel to the window's device and channel and runs it over the middle of the windows.
    void OnCoaxialControl(IVMSDataPanelGrid* grid_data);
    // bIsOnlyUpdate: a hidden panel only selects the window's channel; otherwise it binds the device anew.
    void UpdateCoaxData(bool bIsOnlyUpdate, IVMSDataPanelGrid* grid_data);
    bool UpdateStreamToGroupData(int grpid, uint chnId, int ids);
    bool UpdateStreamToGroupData(int grpid, int ids);
    void UpdateStreamToPreData(int grpid, uint chnId, int ids, int viewid);
    void UpdateStreamToPreData(int grpid, int ids, int viewid);
    void onMenuTriggeredPanel(QAction* act);
    void onInstantMenuTriggeredPanel(QAction* act);
    // Plays a saved view: its windows and layout replace the page's.
    void OnPlayView(IVMSData* data);
    // Plays the saved-views panel's selected view (a dropped view).
    void OnPlayView();
    // A customised layout changed on the server: the page applies it again when it shows it.
    void refreshCustomizedLayout(int id);

    // --- device workers, and the instant playback button (PagePreviewActions.cpp) ---
    void OnWarnningLight(ZODUD::VideoGrid* pGrid);
    void OnWhistle(ZODUD::VideoGrid* pGrid);
    void OnGetWarnningLightWhistle(ZODUD::VideoGrid* pGrid);
    void OnGetImageStitchingSupport(ZODUD::VideoGrid* pGrid);
    void OnWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* pGrid, bool bSupportWarnningLight,
                      bool bSupportWhistle);
    void OnStitchingSupport(ZODUD::VideoGrid* pGrid, bool StitchingSupport);
    void OnGetAlarmOutSupport(ZODUD::VideoGrid* pGrid);
    void OnSetAlarmOutSupport(ZODUD::VideoGrid* pGrid, bool alarmOutSupport);
    void OnSetAlarmOut(ZODUD::VideoGrid* pGrid);
    void OnTipAlarmOut(bool alarmOutSupport);
    void OnGetAlarmOutStatus(ZODUD::VideoGrid* pGrid);
    void OnSetAlarmOutStatus(ZODUD::VideoGrid* pGrid, bool bChecked);
    void OnInstantPlayback(ZODUD::VideoGrid* pGrid);
    void OnGetListenSupport(ZODUD::VideoGrid* pGrid);
    void OnSetListenSupport(ZODUD::VideoGrid* pGrid, bool support);

    // --- tours ---
    void OnStartSingleWindowCruise(int grpid, int gridindex);
    void OnStartMultiWindowCruise(int grpid);
    void OnBtnPreClicked();
    void OnBtnNextClicked();
    // Pause and resume of the running tour (and of the plan's clock).
    void OnBtnStopClicked();
    void OnBtnResumeClicked();
    void OnBtnTimeintervalClicked();
    // The plans and monitor tasks of the server into the tour bar's list.
    void OnCbxMonitorPlanLoadItems();
    void OnBtnMonitorPlayClicked();
    // The monitor-project page, where tasks and plans are edited.
    void OnBtnMonitorPlanClicked();
    void OnSelectGridViewChanged(int indexs);
    // The monitor menu: nothing is done with its choice.
    void On_MonitorMenuTriggered(QAction* action);
    void On_TimeIntervalMenuTriggered(QAction* action);
    // Every second while a plan runs: the plan's tasks whose start time has come.
    void OnScheduleTimeOut();
    // The 2000 ms light timer: workers whose exchange ended are deleted.
    void OnTimerSmartLight();
    void OnGroupMenuPopup();
    void OnPopupMenu(int devId, int chnIndex, QAction* actionThirdStream);
    int OnCruizeMetaChangedEvent(VMSAppEvent* event);

    // --- the page base's hooks ---
    void OnUIDismissed() override;
    void OnUISettled() override;
    void OnUnload() override;
    int OnLoad() override;

    void OnSlotPopupMenu(void* grid);
    void OnBtnConfigHide();
    void OnExchangeGrid(int from, int to);
    void OnAutoStreamChanged(int nIndex);
    void OnReconnect(uint nDevId);
    void OnDevLogin(uint nDevId);
    void OnExitFullScreen();
    void OnSigFullScreen();
    // The smart light's mode the device said for the window the tool bar is on.
    void OnSmartLightMode(int mode);
    // The list (a ChannelStatusList) belongs to the caller and is read only during the call.
    void OnChannelStatusChanged(void* list);
    void OnGroupTreeFlush();
    void OnStitchingDistanceChanged(double nStitchingDistance);
    void OnGridConnected(void* grid);
    void OnGridReLogin(void* grid);
    // Starts the instant-playback search of a window on the busy runner; -1 when it cannot start, else 0
    // (or the code of an unreadable device record). The result follows as sigStopPreview and
    // sigInstantPlayback.
    int OnRecordSearch(void* grid);
    void OnSearchResult(ZODUD::VideoGrid* pGrid, int code, bool bFisheye, uint mode);
    void OnStopPreview(ZODUD::VideoGrid* pGrid, int code);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetupForm();
    void SetupTree();
    void SetupPtzPanel();
    void SetupWindowMenu();
    void SetupWorkers();
    void SetupToolBar();
    void SetupTour();
    // While a tour runs the view is the tour's: the notice, and true.
    bool RefusedByTour() const;
    bool IsTourRunning() const;
    // Fills windows from start with the group's items (ids) in order and writes the view.
    int OpenItems(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start, bool readChannels);
    // Applies a layout chosen in the picker: refuses one the page cannot hold.
    void ApplyChosenLayout(uint32_t id, bool userDefined, int windows);
    // Opens every grid record of the preview data into its window and closes the others.
    void ApplyGrids();
    PreviewCell* CurrentWindow() const;

    Ui::PagePreview* m_ui;
    JXCServer* m_server = nullptr;
    // The live view beneath the page: its state, its preview data and the echo, its tour and workers.
    LiveViewSession* m_session;
    PreviewPageState& m_state;
    PreviewCellPanel* m_panel = nullptr;
    SubWinToolbar* m_toolBar = nullptr;
    PanelGridControl* m_recordControl = nullptr;
    // The device workers: its five worker sets (DeviceWorkerSet) hold the running workers of each kind.
    DeviceWorkerRunner* m_workers = nullptr;
    ZODUD::ToolBox* m_toolBox = nullptr;
    GroupChanWidget* m_groupPanel = nullptr;
    PanelView* m_viewPanel = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    SysConfig* m_config = nullptr;
    ZODUD::HelperContainer* m_configPopup = nullptr;
    LiveSettingsPopup* m_settings = nullptr;
    // Saved video settings reach the playing windows.
    RefPtr<IJXCallback> m_settingsListener;
    PTZWidget* m_ptz = nullptr;
    CoaxialCtrl* m_coaxial = nullptr; // made with the page, hidden; a window of its own: no parent
    CruiseManager* m_cruise = nullptr;
    TourRunner* m_tour = nullptr;
    // The tour bar under the windows: its list, buttons and menus, and the tour table's echo.
    LiveTourBar* m_tourBar = nullptr;
    MessageCenter* m_events = nullptr;
    QTimer* m_lightTimer = nullptr;
    // The window menu the page fills into its panel's context menu.
    WindowMenu* m_windowMenu = nullptr;
    // The lengths an instant playback replays: the window menu's sub-menu, popped over the window by its
    // tool bar too.
    QMenu* m_instantMenu = nullptr;
    // The window actions, the PTZ area and the device workers beneath the page's slots.
    WindowTalk* m_talk = nullptr;
    StreamSwitch* m_streams = nullptr;
    WindowMenuActions* m_menuActions = nullptr;
    InstantPlayback* m_instant = nullptr;
    LivePtzArea* m_ptzArea = nullptr;
    LiveDeviceWorkers* m_deviceWorkers = nullptr;
    SavedViews* m_views = nullptr;
};
