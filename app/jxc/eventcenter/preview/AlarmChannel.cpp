/*
 * Turns a device id and a channel index into a live view in one cell of a panel. The device is
 * fetched first, then its channel list is searched for the index, then the operator's right is
 * checked; each step that fails returns false before the panel is touched. The channel's name is
 * handed out on success alone.
 */
#include "eventcenter/preview/AlarmChannel.h"

#include "cell/live/PreviewCellPanel.h"
#include "eventcenter/model/ChannelLiveRight.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QString>
#include <QtGlobal>

bool OpenAlarmChannel(JXCServer* server, PreviewCellPanel* panel, int deviceId, int channel, int stream,
                      int cell, QString* channelName, uint32_t groupId)
{
    if (!panel)
        return false;
    RefPtr<IVMSData> device(JXCGetVMSObject(server, VMS_OBJ_DEV, static_cast<uint32_t>(deviceId)));
    if (!device)
        return false;
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCQueryDataByObj(server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, static_cast<uint32_t>(deviceId), 0);
    uint32_t channelId = 0;
    QString name;
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* record = dynamic_cast<const IVMSDataCHN*>(channels->At(i));
        // The index is the channel's position on its device, while the panel also needs the
        // record's own id, so both go into the parameters below.
        if (record && record->GetChnIndex() == channel) {
            channelId = record->GetID();
            name = record->GetChnName();
        }
    }
    // Live video only for an operator who may watch the channel.
    if (channelId == 0 || !MayWatchChannelLive(server, static_cast<uint32_t>(deviceId), channel))
        return false;
    PreviewParam param;
    param.groupId = groupId;
    param.deviceId = static_cast<uint32_t>(deviceId);
    param.channelId = channelId;
    param.channelIndex = static_cast<uint32_t>(channel);
    // The field is unsigned: a stream of -1 is raised to 0 here instead of wrapping to a huge
    // number.
    param.stream = static_cast<uint32_t>(qMax(0, stream));
    panel->OpenChannelAt(cell, param);
    if (channelName)
        *channelName = name;
    return true;
}
