#pragma once

#include "Dovrel/IVMSDataDEV.h"

#include <QString>

// The words of the lists that name device types. Every list takes its words from one table: a list names
// some types and shows the rest as unknown.
enum class DeviceTypeWords {
    Devices,   // device management, cloud devices, the add dialog: every type ("IPS" and "Decoder" as keys)
    Groups,    // the group page's device list: no IP speaker nor decoder
    Events,    // event lists and the event server page: cameras, recorders, IoT devices, the record server
    Broadcast, // the broadcast list: the first six types, the speaker and the decoder under keys of their own
    Detail,    // the device detail's plain words ("IPCamera", "RecordServer", ...; "--" for the rest)
};

// The translation key of a device type in a list's words (Detail: the plain word).
const char* DeviceTypeKey(VMSDeviceType type, DeviceTypeWords words = DeviceTypeWords::Devices);
// The same shown: the key through the translator (Detail's plain words as they stand).
QString DeviceTypeText(VMSDeviceType type, DeviceTypeWords words = DeviceTypeWords::Devices);

// A type code as stored (a device record's 16-bit type, an event's device type, a channel's object type).
inline VMSDeviceType AsDeviceType(int code)
{
    return static_cast<VMSDeviceType>(static_cast<uint16_t>(code));
}
