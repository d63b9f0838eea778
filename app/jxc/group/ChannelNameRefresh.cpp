/*
 * Renames group items after their channels or alarm inputs. Run walks the rows, loads the device
 * and the channel or port record of each item from the server, and for video prefers the name the
 * device itself reports. Those names come through m_reader, by default ReadFromDevice, and are
 * kept per device for the length of one run. The items are changed in the given group, and the
 * channel records that took a reported name are returned for storing.
 */
#include "group/ChannelNameRefresh.h"

#include "group/GroupRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSList.h"
#include "JXConfig/CJXChannelsName.h"
#include "VAZavu/JXDevice.h"

#include <map>
#include <memory>

ChannelNameRefresh::ChannelNameRefresh(JXCServer* server, NameReader reader)
    : m_server(server), m_reader(reader ? std::move(reader) : NameReader(&ChannelNameRefresh::ReadFromDevice))
{
}

int ChannelNameRefresh::ReadFromDevice(IVMSDataDEV* device, CJXChannelsName* names)
{
    JXDEVICE handle = device->Open(nullptr, nullptr);
    // Without a handle the result must not be 0, which callers take as success, so -1 stands in
    // when the device holds no error code.
    if (!handle)
        return device->GetLastOpenError() != 0 ? device->GetLastOpenError() : -1;
    const int result = JXDeviceIoControl(handle, JXDEV_IO_GET_CHANNELS_NAME, nullptr, names, kNamesTimeoutMs);
    device->Close(handle);
    return result;
}

RefPtr<IVMSList> ChannelNameRefresh::Run(IVMSDataGRP* group, const std::vector<Row>& rows, int type)
{
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    if (!group)
        return channels;
    // Lists of the devices asked in this run; a device that could not be asked is asked again by its next
    // item.
    std::map<uint32_t, std::unique_ptr<CJXChannelsName>> lists;
    for (const Row& row : rows) {
        // Any row that is not a video item is treated as an alarm input.
        const bool video = row.type == VMS_OBJ_GRP_VIDEO_ITEM;
        if ((video && !(type & kVideo)) || (!video && !(type & kAlarmIn)))
            continue;
        IVMSDataGRPItem* item = group->GetItem(row.type, row.id);
        if (!item)
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        const bool known = JXCGetDev(m_server, item->GetDevId(), device.get()) == 0;
        QString name;
        if (video) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            if (JXCGetChn(m_server, item->GetID(), channel.get()) == 0) {
                name = channel->GetChnName();
                const uint32_t deviceId = item->GetDevId();
                QString url;
                // The device is asked only if its record was found, it is not a decoder, it yields
                // a URL and no list of it is kept yet.
                if (known && !lists.count(deviceId) && device->GetType() != VMS_DEV_DECODER &&
                    device->GetDeviceURL(url)) {
                    auto names = std::make_unique<CJXChannelsName>();
                    if (m_reader(device.get(), names.get()) == 0)
                        lists[deviceId] = std::move(names);
                }
                // Channel indices count from 1 and list positions from 0, so index 3 reads
                // position 2. Without a list the name from the channel record stands.
                const auto list = lists.find(deviceId);
                // Channel index 0 (a zero channel) has no position in the list.
                const QString reported = list != lists.end()
                                             ? list->second->GetChannelName(channel->GetChnIndex() - 1)
                                             : QString();
                if (!reported.isEmpty()) {
                    name = reported;
                    channel->SetChnName(reported);
                    // Added whenever the device reported a name, even one equal to the stored
                    // name.
                    channels->Add(channel.get());
                }
            }
        } else {
            RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
            if (JXCGetPort(m_server, item->GetID(), port.get()) == 0)
                name = port->GetPortName();
        }
        item->SetName(GroupRules::RefreshedItemName(name, known ? device->GetName() : QString()));
    }
    return channels;
}
