#pragma once

#include "preview/PreviewPageState.h"

#include "JXBase/RefPtr.h"

#include <QObject>

#include <functional>
#include <set>
#include <vector>

class CruiseManager;
class DeviceWorkerRunner;
class IVMSData;
class IVMSDataPRE;
class IVMSDataPanelGrid;
class IVMSList;
class TourRunner;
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

    // --- stream choices, kept in the group so that the channel opens with them next time ---
    enum class GroupWrite { Missing, Refused, Written, WriteFailed };
    struct StreamWrite
    {
        GroupWrite result = GroupWrite::Missing;
        bool someRefused = false; // some of a group's channels kept their streams
    };
    using MayWatchFn = std::function<bool(uint32_t channelId, uint32_t groupId)>;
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
    PreviewPageState m_state;
    ServerFn m_server;
    CruiseManager* m_cruise = nullptr;
    TourRunner* m_tour = nullptr;
    DeviceWorkerRunner* m_workers = nullptr;
};
