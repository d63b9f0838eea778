#pragma once

#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "JXConfig/CJXConfigBase.h"

#include <deque>

// Record settings of one channel of a device (channel from 0).
class CJXRecChannelInfo
{
public:
    explicit CJXRecChannelInfo(int channel = 0) : m_channel(channel) {}
    int GetChannel() const { return m_channel; }
    CJXAlarmScheduleCfg* GetGuardSchedule() { return &m_schedule; }
    const CJXAlarmScheduleCfg* GetGuardSchedule() const { return &m_schedule; }

private:
    int m_channel;
    CJXAlarmScheduleCfg m_schedule;
};

// A device's record configuration as the device controls read and write it: the related channel is the one
// a read fills and a write sends.
class CJXRecordCfg : public CJXConfigBase
{
public:
    void SetRelatedChannel(int channel) { m_related = channel; }
    int GetRelatedChannel() const { return m_related; }
    // The channel's settings, or null when the record holds none.
    CJXRecChannelInfo* FindRecChannel(int channel);
    const CJXRecChannelInfo* FindRecChannel(int channel) const;
    // The channel's settings, added empty when missing.
    CJXRecChannelInfo* GetOrAddRecChannel(int channel);
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    void Clear() { m_channels.clear(); }

private:
    int m_related = 0;
    std::deque<CJXRecChannelInfo> m_channels; // deque: pointers handed out stay valid
};
