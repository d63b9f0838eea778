#pragma once

#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CJXChannelsName;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSList;
struct JXCServer;

// Gives the items of a group names made from what their channels and alarm inputs are called now:
// "<channel or alarm input>_<device>". A video channel's name is read from its device where the device can
// be asked (each device once per run), and the channel record takes it too. Blocks on the devices: run it
// off the GUI thread.
class ChannelNameRefresh
{
public:
    // Type bits: which items a run takes.
    static constexpr int kVideo = 1;
    static constexpr int kAlarmIn = 2;
    static constexpr int kNamesTimeoutMs = 5000;

    // One row of the item table: the item's object type and id.
    struct Row
    {
        uint32_t type = 0;
        uint32_t id = 0;
    };
    // Reads the device's channel names; 0 on success.
    using NameReader = std::function<int(IVMSDataDEV* device, CJXChannelsName* names)>;

    explicit ChannelNameRefresh(JXCServer* server, NameReader reader = NameReader());

    // Renames the items of the rows in group (a copy the caller then stores) as the type bits ask; answers
    // the channel records whose names changed (to be stored after the group).
    RefPtr<IVMSList> Run(IVMSDataGRP* group, const std::vector<Row>& rows, int type);
    // The names the device itself reports (control 196), 0 on success.
    static int ReadFromDevice(IVMSDataDEV* device, CJXChannelsName* names);

private:
    JXCServer* m_server;
    NameReader m_reader;
};
