#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"
#include "JXBase/CJXTimeout.h"

#include <cstdint>
#include <map>
#include <vector>

class DevManagerForm;
struct JXCServer;

// Turns channel states that the connection keeper reports into changes of group video items and hands
// them to the device page's SignalChannelStatusChanged (an IVMSList of group video items carrying group,
// item and state). The keeper has room for one; no page creates it.
class ChannelStatusManager : public CJXThread
{
public:
    static constexpr int kWaitMs = 100;
    static constexpr uint32_t kChangeMs = 5000;
    static constexpr uint32_t kRepeatMs = 2000;

    explicit ChannelStatusManager(DevManagerForm* owner, JXCServer* server = nullptr);
    ~ChannelStatusManager() override;

    // Any thread: a channel's state (channel index from 0); queued for the next pass.
    void SetChannelState(uint32_t deviceId, int channelIndex, int state);
    // Drops the states of a device; 0.
    int RemoveDevice(uint32_t deviceId);
    // Every known state is queued again this many times, once every kRepeatMs.
    void SetRepeat(int count);

protected:
    int OnThreadRun() override;

private:
    struct Change
    {
        uint32_t deviceId;
        int channelIndex;
        int state;
    };
    struct ItemChange
    {
        uint32_t groupId;
        uint32_t itemId;
        int state;
        bool operator==(const ItemChange& other) const
        {
            return groupId == other.groupId && itemId == other.itemId && state == other.state;
        }
    };
    // Every kChangeMs: the queued changes matched to group video items over the server's groups.
    void HandChanges();
    // Every kRepeatMs while the repeat counter is positive.
    void RepeatStates();

    std::map<uint32_t, std::map<int, int>> m_states;
    CJXMutex m_mutex; // guards the states, the changes and the repeat counter
    std::vector<Change> m_changes;
    CJXTimeout m_changeTimeout;
    CJXTimeout m_repeatTimeout;
    std::vector<ItemChange> m_pending;
    DevManagerForm* m_owner;
    int m_repeat = 0;
    JXCServer* m_server;
};
