/*
 * Describes one recorded file in two forms kept in step: the raw record m_info and the members
 * derived from it. Setup fills the members from a record, and the setters write both forms.
 */
#include "JXFSBase/CJXFileDesc.h"

#include <cstring>
#include <limits>

CJXFileDesc::CJXFileDesc()
{
    std::memset(&m_info, 0, sizeof(m_info));
    m_info.media = kJXFSMediaRecord;
}

int CJXFileDesc::Setup(const JXFILEAVINFO& info)
{
    m_info = info;
    m_begin = info.begin ? CJXTime(static_cast<RADEVI>(info.begin)) : CJXTime();
    m_end = info.end ? CJXTime(static_cast<RADEVI>(info.end)) : CJXTime();
    // Milliseconds of 1000 or more are taken as 0.
    if (!m_begin.IsEmpty())
        m_begin.SetMS(info.beginMs < 1000 ? info.beginMs : 0);
    if (!m_end.IsEmpty())
        m_end.SetMS(info.endMs < 1000 ? info.endMs : 0);
    m_length = info.size;
    // The record counts channels from 1, with 0 for none, and the member from 0: 5 becomes 4,
    // while 0 and 1 both become 0.
    m_channel = info.channel > 0 ? static_cast<int>(info.channel) - 1 : 0;
    return 0;
}

void CJXFileDesc::SetTimeS(const CJXTime& time)
{
    m_begin = time;
    m_info.begin = time.IsEmpty() ? 0 : time.GetRADEVI();
    m_info.beginMs = static_cast<uint16_t>(time.GetMS());
}

void CJXFileDesc::SetTimeE(const CJXTime& time)
{
    m_end = time;
    m_info.end = time.IsEmpty() ? 0 : time.GetRADEVI();
    m_info.endMs = static_cast<uint16_t>(time.GetMS());
}

void CJXFileDesc::SetLength(uint64_t bytes)
{
    m_length = bytes;
    // The record's size stops at the 32-bit maximum, while m_length keeps the full value.
    m_info.size = bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                               : static_cast<uint32_t>(bytes);
}

void CJXFileDesc::SetChannelNum(int channel)
{
    m_channel = channel;
    m_info.channel = channel >= 0 ? static_cast<uint32_t>(channel + 1) : 0;
}
