#pragma once

#include <QString>

class IVMSData;

// Facts of a device-tree record by its kind, as the tree's nodes tell them (a null record gives the null
// answer): display name, status (2 online) and device type (0 for a video channel, 4 for an IP-speaker
// channel, the device's own type for a device, -1 for other records).
QString GetDevObjectName(IVMSData* record);
int GetDevObjectStatus(IVMSData* record);
int GetDevObjectType(IVMSData* record);
