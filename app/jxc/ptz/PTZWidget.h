#pragma once

#include "ptz/IPTZManager.h"
#include "ptz/PtzPanelRules.h"

#include "JXBase/RefPtr.h"
#include "JXConfig/CJXPtzAbbi.h"

#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace ZODUD {
class VideoGrid;
}
class CJXPtzAdvCfg;
class IVMSData;
class IVMSDataDEV;
class IVMSDataPRE;
class IVMSList;
class PTZCruiseDelegate;
class PtzController;
class PTZCruiseInfoDataModel;
class PTZDataModel;
class PTZDelegate;
class PTZLineEdit;
class PTZLineScanDelegate;
class PTZPatrolDelegate;
class QAbstractItemView;
class QTableView;
struct JXCServer;
struct PtzChannelInfo;

namespace Ui {
class PTZWidget;
}

// The PTZ panel: steers the camera of the live view's selected window with the direction pad, zoom, focus,
// iris, speed and the advanced row, and lists its presets, tours, line scan and patrols
// (PTZWidgetLists.cpp). It talks to the camera through its PTZ manager.
class PTZWidget : public QWidget, public PtzManagerOwner
{
    Q_OBJECT
public:
    explicit PTZWidget(QWidget* parent = nullptr);
    ~PTZWidget() override;

    // The data server the panel reads channels from; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }

    void ShowControlPanel(bool on);
    void SetControlPanelShown(bool on) { m_controlPanelShown = on; }
    void SetPanelEnabled(bool on);
    void RefreshBinding(bool on);
    // The same binding for a window of the live view, which is a cell of its own panel rather than a video
    // grid; it offers the panel what a grid does (its player, the 3D positioning switch and signal).
    void OnSelectGridViewChanged(IVMSDataPRE* view, int index, QWidget* grid, IVMSDataDEV* dev);
    // Binds the window afresh, also when it is the bound one.
    void Rebind(IVMSDataPRE* view, int index, QWidget* grid, IVMSDataDEV* dev);
    void ResetChannelState(int channelId);

    // Called by the manager on worker threads; they only hand the news to the GUI thread. The manager's
    // workers hold a copy of their channel, not its record, so it names the channel by its id; the record
    // forms answer the same for a channel record.
    bool IsBoundChannel(uint32_t channelId) override;
    bool IsBoundChannel(IVMSData* channel);
    void OnPTZReady(uint32_t channelId, bool onvif, CJXPtzAdvCfg* config) override;
    void SetFocusChannel(uint32_t value, uint32_t mask, uint32_t channelId) override;
    void SetFocusChannel(uint af, uint mask, IVMSData* channel);

    // A ready connection's news, given in this order on the GUI thread: the channel's run state (a new
    // one is {0, 0, -1}), the channel the commands go to, and whether the device speaks ONVIF.
    void EnsureChannelState(int channelId);
    void SetCurrentChannel(int channelId);
    void SetOnvifDevice(bool onvif);

    IPTZManager* GetManager() const { return m_manager.get(); }
    // The manager as the commands hold it: it outlives the panel while a command still runs.
    std::weak_ptr<IPTZManager> WatchManager() const { return m_manager; }
    // The commands' worker threads, one per channel.
    PtzController* GetController() const { return m_controller; }
    int GetSpeed() const { return m_speed; }
    int GetBoundIndex() const { return m_boundIndex; }
    PTZDataModel* PresetModel() const { return m_presetModel; }
    PTZDataModel* TourModel() const { return m_tourModel; }
    PTZDataModel* LineScanModel() const { return m_lineScanModel; }
    PTZDataModel* PatrolModel() const { return m_patrolModel; }
    PTZCruiseInfoDataModel* TourPresetModel() const { return m_tourPresetModel; }
    PtzPanelRules::RunState CurrentState();
    // How many reads of the bound channel's lists, run on its command thread, have been shown.
    int ReadsShown() const { return m_readsShown; }
    Ui::PTZWidget* GetForm() const { return m_ui; }

signals:
    void OnSignalChnSelect();
    void OnSignalPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo);
    void OnSignalAutoFocus(uint nAutoFocus, uint nAutoFocusMask);
    void OnSignal3DPTZVisible(bool visible);

public slots:
    void OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action);
    void OnPresetRowGoto(int row);
    void OnPresetRowSet(int row);
    void OnPresetRowDelete(int row);
    void OnPresetRowSelected(const QModelIndex& index);
    void OnPresetDoubleClicked(const QModelIndex& index);
    void OnPresetAdd(int row, const QString& strText);
    void OnBtnHScan(bool bChecked);
    void OnBtn3DPTZ();
    void On3dptzLocated(QPoint pos1, QPoint pos2, int zoomInstruction);
    void OnSlot3DPTZVisible(bool visible);
    void OnPTZSpeedSliderMoved(int position);
    // Binds a window: the page's view, the window's index, the window and its device (an empty record
    // when the window has none). The window is a video grid of the library.
    void OnSelectGridViewChanged(IVMSDataPRE* view, int index, ZODUD::VideoGrid* grid, IVMSDataDEV* dev);
    void OnChnSelect();
    void OnCruiseSelect(const QModelIndex& index);
    void OnPatrolSelect(const QModelIndex& index);
    void OnBtnReturn(bool checked = false);
    void OnCruiseAdd(bool checked = false);
    void OnCruiseDel(bool checked = false);
    void OnSlotPTZRead(void* ptzadvcfg, void* listPresent, void* listCruise, void* listCruiseInfo);
    void OnSlotAutoFocus(uint nAutoFocus, uint nAutoFocusMask);
    void OnAFMFIndexChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // --- set-up and binding (PTZWidget.cpp) ---
    void InitPanel();
    void InitSpeedSlider();
    void InitAdvanceButtons();
    void InitLensToolTips();
    void InstallEventFilters();
    bool HasStream(IVMSDataPRE* view, int index) const;
    bool HasPtzRight(IVMSDataPRE* view, int index) const;
    JXCServer* Server() const;
    // The bound window's channel as the workers need it; false without one.
    bool BoundChannel(PtzChannelInfo& info, QByteArray& key) const;
    void SendPtzCommand(const PtzPanelRules::PtzSend& send);
    // The bound window's channel id (0 without one): the key of its command thread.
    uint32_t CommandChannel();
    // A command of the panel to the bound channel, answered on the GUI thread with its result.
    void PostCommand(int command, std::function<int()> call, std::function<void(int)> answer = {});
    // A scan command of the panel's protocol on the control worker; answer gets 0 or -1.
    void PostScan(unsigned command, int param1, int param2, std::function<void(int)> answer);
    // The player of the bound window, which carries an IoT camera's commands.
    JXPLAYER WindowPlayer() const;
    PtzPanelRules::PtzButton ButtonOf(QObject* watched) const;
    bool CanStartOperation();
    void SetRunState(int kind, int state, int row);
    int CurrentRunState();
    int CurrentRunRow();
    // The horizontal scan's stop, when the current channel's scan runs.
    void StopHScan();
    void NotifyFailure(const char* text);
    void Notify(const char* title, const char* text, int kind);
    // Sends the stop of a held button that loses its press (focus or window gone).
    void ReleaseHeld();

    // --- lists (PTZWidgetLists.cpp) and their row actions (PTZWidgetActions.cpp) ---
    void InitPresetTable();
    void InitCruiseTable();
    void InitCruiseInfoTable();
    void InitLineScanTable();
    void InitPatrolTable();
    void InitTable(QAbstractItemView* table);
    // A list with its model and row-action delegate: no headers, numbers and names 40 wide.
    void InitListTable(QTableView* table, PTZDataModel* model, PTZDelegate* delegate, bool sorting);
    // A ready connection on the GUI thread: the channel's state, then its lists read on its command thread.
    void ApplyConnection(uint32_t channelId, bool onvif, CJXPtzAdvCfg* config, const CJXPtzAbbi& abilities,
                         uint32_t ability2);
    // The preset rows of the bound channel, read on its command thread (an IoT camera's through its CGI):
    // null when the presets cannot be read. presetCfg gets the configuration read, names the names of its
    // common presets.
    static IVMSList* BuildPresetList(IPTZManager* manager, bool iot, const QString& url, bool onvif,
                                     CJXPtzAdvCfg** presetCfg, std::map<unsigned, QString>* names);
    // The tour rows, read on the command thread; null for an IoT camera or when the tours cannot be read.
    static IVMSList* BuildTourList(IPTZManager* manager, bool iot, CJXPtzAdvCfg** tourCfg);
    // The open tour's presets from the tours read last (apply: shown in the tour editor).
    IVMSList* BuildTourPresetList(int tour, bool apply);
    void AddLineScanRow();
    void BuildPatrolList();
    void ShowRunStates();
    void ClearPtzLists();
    void ShowTourEditor(bool on);
    void ReRead(bool presets);
    void StartPtzTour(int row);
    void StopPtzTour(int row);
    void OpenPtzTour(int row);
    void RemovePtzTour(int row);
    void RemoveTourPreset(int row);
    void StartLineScan(int row);
    void StopLineScan(int row);
    void SetLineScanLeftBorder(int row);
    void SetLineScanRightBorder(int row);
    void StartPatrol(int row);
    void StopPatrol(int row);
    void StartPatrolRecord(int row);
    void StopPatrolRecord(int row);
    // One start or stop of a tour, the line scan or a patrol (PTZWidgetActions.cpp).
    struct RowRun
    {
        int code;
        int p3;
        bool selectedOnly; // acts only on the row clicked last
        int fromState;     // -1: a start, refused while anything runs; else the state the row must be in
        int kind;          // the run state on success (PTZRUN_NONE: nothing runs)
        int state;
        int delegateState; // what the row's icons show
        bool protocol;     // the command carries the protocol name
    };
    // On success the run state moves and the row shows it; a failure gives the failure notice.
    void RunRow(PTZDataModel* model, PTZDelegate* delegate, int row, int p1, const RowRun& run);
    void MarkRunning(PTZDataModel* model, PTZDelegate* delegate, int row, int state);
    int RowNumber(PTZDataModel* model, int row) const;
    // The preset number of the row when it is the selected one, else -1.
    int SelectedPresetNumber(int row) const;
    // One IoT preset request through the camera's CGI (blocking: the command threads call it).
    static bool IotPresetRequest(const QString& url, const char* which, int number, const QString& name);
    // The IoT camera's CGI address with its log-in (taken on the GUI thread).
    // The CGI address with the device's user and password (CJXUrl::SetUser), as GetURLFull gives it.
    QString IotUrl() const;
    // The notice of a tour's change and, after a success, the tours read again.
    void TourWritten(int result);
    // The notice of an IoT preset change and, after a success, the channel read again.
    void IotPresetChanged(bool done, const char* title, const char* text, const char* failTitle,
                          const char* failText);
    // The configuration the last read left: the presets' or the tours' (the same record, kept apart as read).
    CJXPtzAdvCfg* Config(bool presets);

    Ui::PTZWidget* m_ui;
    // Shared with the commands that use it: one still running on a silent camera keeps it until it ends.
    std::shared_ptr<IPTZManager> m_manager;
    PtzController* m_controller = nullptr;
    CJXPtzAdvCfg* m_presetCfg = nullptr;
    CJXPtzAdvCfg* m_tourCfg = nullptr;
    // the bound connection's configuration, as its read names it
    CJXPtzAdvCfg* m_connectionCfg = nullptr;
    int m_speed = 5;
    bool m_controlPanelShown = false;
    PTZDataModel* m_presetModel = nullptr;
    PTZDelegate* m_presetDelegate = nullptr;
    PTZLineEdit* m_presetEditor = nullptr;
    PTZDataModel* m_tourModel = nullptr;
    PTZCruiseDelegate* m_tourDelegate = nullptr;
    PTZCruiseInfoDataModel* m_tourPresetModel = nullptr;
    PTZDataModel* m_patrolModel = nullptr;
    PTZPatrolDelegate* m_patrolDelegate = nullptr;
    PTZDataModel* m_lineScanModel = nullptr;
    PTZLineScanDelegate* m_lineScanDelegate = nullptr;
    RefPtr<IVMSDataPRE> m_boundView;
    int m_boundIndex = -1;
    int m_openTour = -1;
    // Counts the connections the GUI heard of: a read answers only for the one it was made for.
    int m_connectionSerial = 0;
    int m_readsShown = 0;
    std::map<unsigned, QString> m_presetNames;
    PtzPanelRules::RunStates m_runStates;
    int m_currentChannelId = -1;
    uint32_t m_boundChannelId = 0; // channel of the bound window
    // What the last connection told, copied on the manager's thread so the GUI never reads a configuration
    // that may go.
    CJXPtzAbbi m_abilities;
    uint32_t m_camAbility2 = 0;
    // The bound channel as the manager's threads ask for it (IsBoundChannel); the rest is the GUI thread's.
    std::atomic<uint32_t> m_sharedBoundChannel{0};
    bool m_onvifDevice = false;
    uint32_t m_focusChannel = 0;
    bool m_focusComboReady = false;
    RefPtr<IVMSDataDEV> m_device;
    QPointer<QWidget> m_grid;
    bool m_iotDevice = false;
    QString m_cgiUrl;
    QString m_user;
    QString m_password;
    bool m_centreToggle = false;
    // The channel of a horizontal scan start not answered yet (-1: none), and the stop its button owes once
    // the start is answered.
    int m_hscanStartChannel = -1;
    bool m_hscanStopOwed = false;
    JXCServer* m_server = nullptr;
    // The button whose press sent a command whose stop is still owed.
    QObject* m_held = nullptr;
};
