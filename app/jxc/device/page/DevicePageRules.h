#pragma once

#include <QString>

#include <cstdint>

class IVMSDataDEV;
class IVMSDataEVT;

// Decisions of the device page that need no screen: filter patterns, which rows a state filter hides,
// the notice of a status record, the texts of refused actions.
namespace DevicePageRules
{
// Codes by which an action refuses a device.
enum DeviceActionError : uint32_t {
    kErrOffline = 0x8001000C,
    kErrNotSupported = 0x8001000D,
    kErrUpgrading = 0x8001000E,
    kErrShared = 0x80010019,
    kErrIot = 0x8001001A,
    kErrDisconnected = 0x8001001B,
};

// Words split on white space, each matched literally anywhere, joined as alternatives; empty for none.
QString BuildFilterPattern(const QString& text);
// 1 hide, 0 show, -1 leave the row as it is (unknown kind).
int StateFilterHides(int kind, const IVMSDataDEV* device);
// The failure notice for a status record of that device, empty when none is due.
QString StatusNoticeText(const IVMSDataEVT* status, const IVMSDataDEV* device);
QString DeviceErrorText(uint32_t code);
// Not a suite server, not ONVIF or RTSP, not a cloud device.
bool IsPrivateLocalDevice(const IVMSDataDEV* device);
bool IsUpgradableDevice(const IVMSDataDEV* device);
bool IsSuiteServer(const IVMSDataDEV* device);
} // namespace DevicePageRules
