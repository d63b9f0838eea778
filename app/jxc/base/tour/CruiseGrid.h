#pragma once

#include "JXBase/CJXTimeout.h"
#include "JXBase/RefPtr.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

class IVMSDataCruiseChan;
class IVMSDataPanelGrid;
struct JXCServer;

// The page that owns a tour, as the runtime and its steppers reach it (PagePreview).
struct CruiseOwner
{
    // Frees the window: what runs there stops and its video closes (PagePreview::StopGridPlay).
    std::function<void(int window)> stopGridPlay;
    // Whether the operator may watch the channel now; a channel refused leaves its ring at its turn.
    std::function<bool(const IVMSDataCruiseChan& channel)> mayShow;
    // The data server of the page (the application's when not given).
    std::function<JXCServer*()> server;
};

// The page's video panel as a tour sees it: its windows by index.
struct CruisePanel
{
    // The windows of the panel's layout.
    std::function<int()> gridCount;
    // The index of the panel's current window, -1 for none.
    std::function<int()> currentGrid;
    // The window's video reports an error.
    std::function<bool(int window)> gridError;
    // The stream the window plays for a requested stream type (0: the one it chooses itself).
    std::function<int(int window, int stream)> gridStream;
    // The window's own address for the full address of a channel (stream type 0: its automatic stream).
    std::function<QString(int window, const QString& url)> realUrl;
    // The window takes the grid data and, when the device is enabled, plays the record's own stream address
    // with its access key (VideoGrid::SetGridData, then VideoGrid::PlayLive); its talk goes to the record's
    // talk addresses and its logo follows the record's switch. False when the panel has no such window.
    std::function<bool(int window, const IVMSDataPanelGrid* grid)> setGridData;
    // The window still shows the channel it was handed (the page may have stopped it since).
    std::function<bool(int window)> holdsChannel;
};

// The stepper of one window of a running tour: the ring of channels the window shows in turn. The front of
// the ring is the channel that comes next; the channel started goes to the back. GUI thread only.
class CruiseGrid : public QObject
{
    Q_OBJECT

public:
    using Ring = std::deque<RefPtr<IVMSDataCruiseChan>>;
    using Clock = CJXTimeout::Clock;
    // A new stepper waits this long before its first channel.
    static constexpr int kFirstTimeoutMs = 1000;

    CruiseGrid();
    ~CruiseGrid() override;

    // Takes a reference; null is ignored.
    void AddChannel(IVMSDataCruiseChan* channel);
    // Starts the next channel of the ring (null: the stepper's own) when forced, when its time-out has
    // expired, or at once when ignoreFailed is set and the window reports an error. An empty ring stops the
    // window.
    void Step(Ring* ring, bool force, bool ignoreFailed);
    // Hands the channel to the window; false (the channel leaves the tour) without window or address, when
    // its device is gone or the operator may not watch it.
    bool CruizeNew(IVMSDataCruiseChan* channel);
    // Frees the window through the owner; nothing without owner.
    void StopPlay();

    Ring& GetChannels() { return m_ring; }
    const Ring& GetChannels() const { return m_ring; }
    // The channel the window shows (the last started), else the one that comes next; null for an empty ring.
    const IVMSDataCruiseChan* CurrentChannel() const;
    int GetVideoGrid() const { return m_window; }
    void SetVideoGrid(int window) { m_window = window; }
    void SetOwner(const CruiseOwner* owner) { m_owner = owner; }
    void SetPanel(const CruisePanel* panel) { m_panel = panel; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // True once a channel was handed to the window, false again once the window was stopped.
    bool IsPlaying() const;
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsShowLogo() const { return m_showLogo; }
    void SetShowLogo(bool on) { m_showLogo = on; }
    // Replaces the time-out's clock (tests) and arms it anew for the first channel.
    void SetClock(Clock clock);

private:
    Ring m_ring;
    int m_window = -1;
    // armed for a second at construction, then for each started channel's interval
    CJXTimeout m_timeout;
    bool m_active = false;
    bool m_playing = false;
    const CruiseOwner* m_owner = nullptr;
    const CruisePanel* m_panel = nullptr;
    bool m_showLogo = false;
};
