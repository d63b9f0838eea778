#pragma once

#include "Plimsa/VMSTreeView.h"

#include <cstdint>

struct JXCServer;

// Tree of devices with the children the item mask asks for: 4 video channels, 8 alarm inputs, 16 IP-speaker
// channels. Children are read from the data server the provider answers. Drags carry a DevTreeDragMsg.
class DeviceTreeView : public VMSTreeView
{
    Q_OBJECT
public:
    using ServerProvider = JXCServer* (*)(void* argument);

    explicit DeviceTreeView(QWidget* parent = nullptr);

    void setServer(ServerProvider provider, void* argument);
    QStandardItem* addItem(IVMSData* record) override;
    // Item of a device's channel by channel index; null when not shown.
    QStandardItem* getItemByChn(uint32_t deviceId, int channelIndex) const;
    // Under a device's row, one checkable network-alarm item (772) per digital channel, numbered from 1.
    void createNetAlarmItem(JXCServer* server, QStandardItem* item, uint32_t deviceId,
                            uint16_t digitalChannels);

    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;

protected:
    // Device row, or null to leave the device out.
    virtual QStandardItem* createDevice(QStandardItem* parent, IVMSData* device);
    virtual bool checkVideoData(IVMSData* device, IVMSData* channel) { return true; }
    virtual bool checkIpsData(IVMSData* device, IVMSData* channel) { return true; }
    virtual bool checkAlarmData(IVMSData* device, IVMSData* input) { return true; }

    void addChildren(QStandardItem* row, IVMSData* record) override;
    int topKind() const override { return KindDevice; }

private:
    ServerProvider m_provider = nullptr;
    void* m_argument = nullptr;
};
