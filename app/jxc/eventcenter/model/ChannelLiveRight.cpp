/*
 * Answers whether a channel may be watched live; numbers of 0 or below are refused before the
 * rights lookup.
 */
#include "eventcenter/model/ChannelLiveRight.h"

#include "base/GroupRights.h"

#include "Dovrel/VMSObjectType.h"

bool MayWatchChannelLive(JXCServer* server, uint32_t deviceId, int channel)
{
    const GroupRights::SourceRef source{deviceId, VMS_OBJ_GRP_VIDEO_ITEM, channel};
    return channel > 0 && GroupRights::HoldsOnSource(GroupRights::kRightPreview, source, server);
}
