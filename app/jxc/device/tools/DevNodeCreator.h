#pragma once

#include <cstdint>

class IVMSData;
class IVMSList;
struct JXCServer;
class IVMSDataDEV;
class IVMSDataDevNode;

// Decides which devices enter the device tree and which of their children go under them. The base
// accepts every device and adds children by its flags.
class DevNodeCreator
{
public:
    enum Flags { VideoChannels = 4, AlarmInputs = 8, IpsChannels = 0x10 };

    DevNodeCreator() = default;
    DevNodeCreator(const DevNodeCreator&) = delete;
    DevNodeCreator& operator=(const DevNodeCreator&) = delete;

    // A new node (one reference) for the device with its children, or null when the device is refused.
    virtual IVMSDataDevNode* CreateNode(IVMSData* record);
    virtual bool AcceptVideoChannel(IVMSDataDEV* device, IVMSData* channel) { return true; }
    virtual bool AcceptAlarmIn(IVMSDataDEV* device, IVMSData* alarmIn) { return true; }
    virtual bool AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel) { return true; }
    virtual ~DevNodeCreator() = default;
    virtual int AddVideoChannels(IVMSDataDevNode* node, IVMSDataDEV* device);
    virtual int AddAlarmInputs(IVMSDataDevNode* node, IVMSDataDEV* device);
    virtual int AddIpsChannels(IVMSDataDevNode* node, IVMSDataDEV* device);

    void SetFlags(int flags) { m_flags = flags; }
    int GetFlags() const { return m_flags; }
    // Whether child belongs under device by the flags and the accept operations.
    bool AcceptChild(IVMSData* device, IVMSData* child);
    // The device tree asks by this name when a record changes under a device.
    bool AcceptsChild(IVMSData* device, IVMSData* child) { return AcceptChild(device, child); }

protected:
    // A node for a device with the ability, with its video channels whatever the flags; null for others.
    IVMSDataDevNode* CreateWithAbility(IVMSData* record, int ability);

private:
    using ListCall = int (*)(JXCServer*, uint32_t, IVMSList*);
    using Accept = bool (DevNodeCreator::*)(IVMSDataDEV*, IVMSData*);
    int AddChildren(IVMSDataDevNode* node, IVMSDataDEV* device, ListCall list, Accept accept);

    int m_flags = 0;
};
