#pragma once

struct RecordPlayRequest;
class IVMSDataDEV;

// The device's part of a record request: its address, its access key as all three keys (empty when it has
// none: no default key for recordings), its user, and the sub-device password when it has one, else its
// password.
void FillDeviceAccess(const IVMSDataDEV& device, RecordPlayRequest* request);
