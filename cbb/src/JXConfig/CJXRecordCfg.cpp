/*
 * Looks up recording settings by channel number, returning null for an unknown channel, or appends
 * a new entry through GetOrAddRecChannel.
 */
#include "JXConfig/CJXRecordCfg.h"

CJXRecChannelInfo* CJXRecordCfg::FindRecChannel(int channel)
{
    for (CJXRecChannelInfo& info : m_channels) {
        if (info.GetChannel() == channel)
            return &info;
    }
    return nullptr;
}

const CJXRecChannelInfo* CJXRecordCfg::FindRecChannel(int channel) const
{
    return const_cast<CJXRecordCfg*>(this)->FindRecChannel(channel);
}

CJXRecChannelInfo* CJXRecordCfg::GetOrAddRecChannel(int channel)
{
    if (CJXRecChannelInfo* info = FindRecChannel(channel))
        return info;
    m_channels.emplace_back(channel);
    return &m_channels.back();
}
