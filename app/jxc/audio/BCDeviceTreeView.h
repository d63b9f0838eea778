#pragma once

#include "Plimsa/DeviceTreeView.h"

// The voice broadcast's device tree: cameras, recorders and IP speakers that take a broadcast, with the
// channels that can play it.
class BCDeviceTreeView : public DeviceTreeView
{
    Q_OBJECT
public:
    // Device ability: voice broadcast.
    static constexpr int kAbilityBroadcast = 28;

    explicit BCDeviceTreeView(QWidget* parent = nullptr);

    // The filters, open to tests.
    static bool AcceptsDevice(IVMSData* device);
    static bool AcceptsVideoChannel(IVMSData* device, IVMSData* record);
    static bool AcceptsIpsChannel(IVMSData* device, IVMSData* record);

protected:
    QStandardItem* createDevice(QStandardItem* parent, IVMSData* device) override;
    bool checkVideoData(IVMSData* device, IVMSData* record) override;
    bool checkIpsData(IVMSData* device, IVMSData* record) override;
};
