#pragma once

#include "smart/workers/ISmartPanelBase.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"
#include "JXBase/RefPtr.h"

#include <atomic>
#include <deque>
#include <vector>

class ILicencePlateInfo;
class ISmartInfo;
class ISmartPanelBase;

// The list a plate belongs to, for a plate comparison panel: a recorder's verdict (byte 64 of the plate
// block: 1 gives 3, 2 gives 4, else 0), otherwise the eight list names from byte 68, compared without case:
// "Allowlist" adds 1, "Blocklist" adds 2.
int PlateListType(const ISmartInfo* record);

// The blending thread ("ShowBlend"): keeps per panel the newest results, as many as the panel shows, and
// every 20 ms when they changed hands all of them to the panel, newest first (index 0). Results that come
// faster than that (lanes reading plates at the same moment) wait for their pass, which hands them too,
// beyond the panel's places, so that every result reaches its panel. Adding runs on the media thread and
// never waits for a pass: a pass takes the results out under the buffers' lock and hands them to the panel
// under a lock of its own, which SetPanel takes too, so a panel detached (SetPanel(nullptr)) is never called
// again and may then go. The panel's pictures are decoded between two holds of that lock (SmartPassWork),
// so SetPanel waits for no decode; a panel detached or cleared ends the decodes of its pass.
class IShowBlend : public CJXThread
{
public:
    static constexpr int kPeriodMs = 20;
    // Results kept for a panel that no pass has handed yet, at most: beyond that (a pass held up for
    // seconds) the oldest go unseen, so that memory stays bounded; Overrun counts them.
    static constexpr int kMaxWaiting = 512;

    IShowBlend();
    // Detaches both panels, stops the thread and releases the kept results.
    ~IShowBlend() override;

    void SetPanel(ISmartPanelBase* panel);
    void SetComparePanel(ISmartPanelBase* panel);
    // Takes over the caller's reference: the record goes once no buffer keeps it. A record without a serial
    // takes the next one here, so that serials follow the order the buffers keep.
    void AddResult(ISmartInfo* record);
    void ClearResults();
    // One pass (the thread's step): the changed buffers to their panels.
    void Deliver();
    int KeptCount() const;
    // Results that went before any pass handed them to their panel.
    uint64_t Overrun() const;

protected:
    int OnThreadRun() override;

private:
    // A panel's kept results, oldest first; the newest `waiting` of them no pass has handed yet.
    struct Buffer
    {
        std::deque<RefPtr<ISmartInfo>> records;
        int waiting = 0;
    };
    void Keep(Buffer& buffer, ISmartInfo* record, int capacity);
    // The results a pass hands, newest first, taken under m_mutex; the buffer keeps as many as places.
    static std::vector<RefPtr<ISmartInfo>> TakePass(Buffer& buffer, int places);
    static SmartPassWork Pass(ISmartPanelBase* panel, const std::vector<RefPtr<ISmartInfo>>& records);

    // panels change under both locks (m_passMutex first) and are called under either; results are kept
    // under m_mutex
    ISmartPanelBase* m_panel = nullptr;
    ISmartPanelBase* m_comparePanel = nullptr;
    Buffer m_main;
    Buffer m_compare;
    mutable CJXMutex m_passMutex;
    mutable CJXMutex m_mutex;
    uint64_t m_serial = 0;
    uint64_t m_overrun = 0;
    // SetPanel, SetComparePanel and ClearResults so far (changed under both locks, read by a pass's decodes)
    std::atomic<uint64_t> m_panelChanges{0};
};
