/*
 * Copies a device record's connection data into a play request as UTF-8 bytes, leaving the
 * request's other fields as the caller set them.
 */
#include "cell/media/DeviceAccess.h"

#include "cell/media/RecordRequests.h"

#include "Dovrel/IVMSDataDEV.h"

void FillDeviceAccess(const IVMSDataDEV& device, RecordPlayRequest* request)
{
    QString url;
    device.GetDeviceURL(url);
    request->deviceUrl = url.toUtf8();
    request->key1 = request->key2 = request->key3 = device.GetAccessKey().toUtf8();
    request->user = device.GetUser().toUtf8();
    request->password = (device.GetSubDevPwd().isEmpty() ? device.GetPwd() : device.GetSubDevPwd()).toUtf8();
}
