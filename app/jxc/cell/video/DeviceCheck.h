#pragma once

class IVMSDataDEV;

// The first reason a device cannot be played (DeviceCheckError: missing, offline, password changed), 0 when
// it can.
int CheckDeviceRecord(const IVMSDataDEV* device);
