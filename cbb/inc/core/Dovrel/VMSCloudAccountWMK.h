#pragma once

#include <QStringList>

class IVMSDataDEV;

// The cloud IDs of the operator's cloud devices, registered with the cloud account service so that the
// cloud platforms can be asked about them.
class VMSCloudAccountWMK
{
public:
    // Registers the cloud ID of a cloud device (a cloud value and a cloud ID); other devices, and IDs
    // registered already, change nothing.
    static void CloudidAddList(const IVMSDataDEV* device);
    // The registered cloud IDs, in the order they came.
    static QStringList QueryCloudidList();
};
