#pragma once

#include "preview/PreviewPageState.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/open/PreviewOpenRules.h"
#include "preview/session/LiveWindows.h"
#include "preview/tour/TourRunner.h"

#include "JXBase/RefPtr.h"

#include <QObject>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CruiseManager;
class DeviceWorkerRunner;
class IVMSData;
class IVMSDataCruiseChan;
class IVMSDataCruiseTask;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSDataPanelVIEW;
class IVMSDataPRE;
class IVMSDataPanelGrid;
class IVMSList;
class VMSAppEvent;
struct JXCServer;

// The live view of one preview screen without its widgets: the page's state and its preview data (the
// only state of the view, read, written and taken back from the server's echo), the decision what an
// echo of the server means for the page, and the tour runtime and device workers the page drives. The
// page lays out, wires and shows; what it keeps between its slots lives here. GUI thread only.
class LiveViewSession : public QObject
{
    Q_OBJECT

public:
    using ServerFn = std::function<JXCServer*()>;

    LiveViewSession(int screenId, ServerFn server, QObject* parent = nullptr);
    ~LiveViewSession() override;

    PreviewPageState& State() { return m_state; }
    const PreviewPageState& State() const { return m_state; }
    JXCServer* Server() const;
    IVMSDataPRE* View() const { return m_state.preview.get(); }

    // --- the tour runtime and the device workers, made once by the page's set-up and owned here ---
    CruiseManager* Cruise();
    void SetTour(TourRunner* tour);
    TourRunner* Tour() const { return m_tour; }
    void SetWorkers(DeviceWorkerRunner* workers);
    DeviceWorkerRunner* Workers() const { return m_workers; }
    // The workers end first when the page goes (they answer through its tool bar).
    void EndWorkers();
    bool IsTourRunning() const;

    // --- the windows, through the port over the page's panel (owned) ---
    void SetWindows(std::unique_ptr<LiveWindows> windows);
    LiveWindows* Windows() const { return m_windows.get(); }

    // --- tours over the view ---
    using MayWatchFn = std::function<bool(uint32_t channelId, uint32_t groupId)>;
    // The tour's runtime opens and frees the windows (of the panel's layout, the current one given); it
    // never shows a channel the operator may not watch nor one whose device is gone.
    void BindTour(MayWatchFn mayWatch, std::function<int()> layoutWindows,
                  std::function<int()> currentWindow);
    // Starts (writes) a tour; Failed without a view.
    TourRunner::Outcome StartGroupTour(uint32_t groupId, int window);
    TourRunner::Outcome StartMonitorTask(const IVMSDataCruiseTask* task);
    TourRunner::Outcome StartChoice(const QString& choice);
    TourRunner::Echo ReadTourEcho(const VMSAppEvent* event) const;
    void ChangeInterval(int seconds, int currentWindow);
    // The runtime and the plan stop; the tour record stays.
    void StopTour();
    // Deletes the running tour record (id as the runtime had it), so that no page starts it again.
    void DeleteTourRecord(int64_t id);

    // --- the preview data ---
    // A copy of the echoed or read record becomes the view (an echoed record is shared by every page).
    void TakeView(const IVMSData* record);
    // Writes a copy of the view (withPage: with the panel's current page); the windows follow the echo.
    // False without a view.
    bool WriteView(bool withPage, int currentPage, bool dirty);
    // The stored view of meta, or null; without one a new view record is created for the page's screen,
    // whose echo names it in the screen record (created true).
    RefPtr<IVMSDataPRE> ReadView(int meta, bool* created);
    // The window's record leaves the view; false when the view held none.
    bool RemoveWindow(int index);
    // Every window's record leaves the view; false without a view.
    bool ClearView();
    // A grid record takes its channel's index, device, keys and addresses from the stored channel, device
    // and group records, and the stream (negative: the group item's own); -1 when one of them is missing
    // (the record keeps its values).
    static int FillGrid(JXCServer* server, IVMSDataPanelGrid* grid, int stream);
    // Every grid record of the view follows its records as they are now, on its own stream.
    static void RefillGrids(JXCServer* server, IVMSDataPRE* view);
    // Grid records (IVMSDataPanelGrid) replace the view's at their indexes or join it; false without a view
    // (the caller writes the view).
    bool MergeGrids(IVMSList* grids);
    // Windows of the panel (0 to count - 1) that the view no longer holds, among those that show a channel.
    std::vector<int> WindowsToClose(int count, const std::set<int>& held,
                                    const std::function<bool(int)>& showsChannel) const;

    // --- opening channels and keeping the windows ---
    // A drag message's JSON text (a drop, or a row opened in a tree): its source type (-1 when it cannot
    // be read or names nothing), ids and group.
    struct Drop
    {
        int source = -1;
        std::vector<uint32_t> ids;
        uint32_t groupId = 0;
    };
    static Drop ReadDrop(const QString& info);
    struct Opening
    {
        PreviewOpenRules::Result result;
        RefPtr<IVMSList> grids; // the records of the windows to open, for MergeGrids
    };
    using OnlineFn = std::function<bool(uint32_t deviceId)>;
    // An item opened from the tree goes to the current window; a window bound to a channel closes
    // instead, and during a tour nothing changes.
    enum class BoundWindow { Opens, Closes, RefusedByTour };
    BoundWindow OpeningAt(int window) const;
    // The group's items fill windows from start (a whole group: with online, whose unreadable channels and
    // those online refuses are skipped, up to the window cap). A window already playing its item keeps it;
    // a reused window is freed first.
    Opening PlanOpening(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start,
                        const OnlineFn& online, const MayWatchFn& mayWatch);
    // What the window's stream and its device's password say (no widget: the judgement alone).
    struct StreamCheck
    {
        bool same = false; // the window plays the channel's address already
        bool lock = false; // the window waits for the device's password
    };
    static StreamCheck JudgeStream(const QString& playing, bool isPlaying, const QString& channelUrl,
                                   bool passwordChanged);
    // The window plays the item of the group at the item's address; the window takes its device's
    // password-changed mark, and one that does not play while the password changed is locked. stream, in:
    // non-zero for the item's stream type, 0 for the window's own choice; out: the stream type compared.
    bool IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId, int* stream);
    // The windows follow the view: each record's window plays it (unless it shows it already, or asks an
    // ONVIF device's third stream) and windows the view no longer holds are freed.
    void ApplyView();
    // Windows of an ONVIF device on its third stream say it is not supported and stop.
    void RefuseOnvifThirdStreams();
    enum class DeviceEcho { Invalid, Unchanged, Waiting, Reopened };
    // A device record changed: when its address, keys or log-in changed, its records are refilled and
    // (while the page is open) its playing windows close to open again with the view.
    DeviceEcho ReopenDeviceWindows(const IVMSData* record, const IVMSData* previous);
    // A group changed or went (record null): windows of channels that left it close and leave the view
    // (true: the view changed and is to be written); a kept channel whose address changed opens again, and
    // a device with per-channel passwords keeps the window's listening, recording and zoom.
    bool RefreshGroupWindows(const IVMSData* record, const IVMSData* previous);
    // The groups holding the channel, for the side panels' status.
    std::vector<uint32_t> GroupsOfChannel(uint32_t channelId) const;
    // The channels the windows play now against those the side panels show: to mark off and on.
    struct PlayMarks
    {
        std::vector<std::pair<uint32_t, uint32_t>> off, on;
    };
    PlayMarks MarkPlaying();

    // --- layouts ---
    enum class LayoutChoice {
        Refused, // unknown, or no view: nothing changes
        OverCap, // more windows than the page may hold
        Stored,  // the view takes it; the page writes the view
        Shown,   // during a tour: the view takes it to show now, and it is not written
    };
    LayoutChoice ChooseLayout(uint32_t id, bool userDefined, int windows);
    // The customised layout at a position (from 1) of the server's list: its id and window count.
    PreviewLayoutRules::Verdict CustomizedLayoutAt(uint position, uint32_t* id, int* windows) const;
    // A customised layout changed (valid: it still exists, made: the id the panel made of it): true when the
    // view uses it and is to be written, back on the default layout when it went.
    bool FollowCustomizedLayout(uint32_t id, bool valid, int made, bool builtIn);
    // The view's layout as the panel could make it.
    void TakeLayout(int id, bool builtIn);
    // Two windows swap their records; true when the view is to be written (not during a tour).
    bool ExchangeWindows(int from, int to);

    // --- saved views ---
    // The records of the listed windows, renumbered from 0, and the layout into the target.
    bool BuildSavedView(IVMSDataPanelVIEW* target, const std::vector<int>& windows, int layoutId,
                        bool builtIn) const;
    enum class Admission { Invalid, AllDenied, SomeDenied, Allowed };
    // A copy of a saved view without the channels the operator may not watch.
    Admission AdmitSavedView(const IVMSData* data, const MayWatchFn& mayWatch,
                             RefPtr<IVMSDataPanelVIEW>* admitted) const;
    // The view's windows and layout become the saved view's.
    void TakeSavedView(const IVMSDataPanelVIEW* view);
    // The operator's own saved view of that name (the copy takes its id), or false.
    bool FindOwnView(IVMSDataPanelVIEW* view) const;

    // --- stream choices, kept in the group so that the channel opens with them next time ---
    enum class GroupWrite { Missing, Refused, Written, WriteFailed };
    struct StreamWrite
    {
        GroupWrite result = GroupWrite::Missing;
        bool someRefused = false; // some of a group's channels kept their streams
    };
    // The channel's item of the group takes the stream; Missing without the group or the item.
    StreamWrite WriteChannelStream(uint32_t groupId, uint32_t channelId, int stream);
    // Every item of the group the operator may watch takes the stream; none allowed: Refused, not written.
    StreamWrite WriteGroupStream(uint32_t groupId, int stream, const MayWatchFn& mayWatch);

    // --- the server's echo ---
    enum class EchoKind {
        None,
        Device,       // a device record changed (Record, Previous)
        GroupChanged, // a group was modified (Record, Previous)
        GroupDeleted, // a group went (Previous: the group before)
        ChannelState, // a channel's online state changed (Record)
        Tour,         // the tour plans and tasks
        OwnView,      // the page's own preview data (View): a running tour ends before it applies
    };
    struct Echo
    {
        EchoKind kind = EchoKind::None;
        IVMSData* record = nullptr;
        IVMSData* previous = nullptr;
        IVMSDataPRE* view = nullptr;
    };
    // What an echo means for this page. The first echo of a view record created for the page's screen
    // names it in the screen record, and becomes the page's meta id when it had none.
    Echo Classify(VMSAppEvent* event);
    // A group lost channels (previous: the group before; record: after, null when it went): every saved
    // view lets go of them, and is written when it held any.
    void PruneSavedViews(const IVMSData* record, const IVMSData* previous);

private:
    uint32_t ViewId() const;
    static bool IsOnvifDevice(JXCServer* server, uint32_t deviceId);

    PreviewPageState m_state;
    ServerFn m_server;
    CruiseManager* m_cruise = nullptr;
    TourRunner* m_tour = nullptr;
    DeviceWorkerRunner* m_workers = nullptr;
    std::unique_ptr<LiveWindows> m_windows;
};
