/*
 * Opens a device's CGI session and ties its life to an object. A failed address look-up skips
 * JXCGIConfigCreate and leaves handle null, so result has to be tested before handle is used.
 */
#include "lpr/PlateCgiSession.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "ZOZizIRI/ZOZizIRIError.h"

PlateCgiSession::PlateCgiSession(const QByteArray& url)
{
    result = JXCGIConfigCreate(&handle, url.constData());
}

PlateCgiSession::PlateCgiSession(const std::function<int(QByteArray*)>& findUrl)
{
    QByteArray url;
    result = findUrl(&url);
    if (result == 0)
        result = JXCGIConfigCreate(&handle, url.constData());
}

PlateCgiSession::PlateCgiSession(int deviceId)
    : PlateCgiSession([deviceId](QByteArray* url) { return PlateCgiUrl(deviceId, url); })
{
}

PlateCgiSession::~PlateCgiSession()
{
    JXCGIConfigDelete(handle);
}

int PlateCgiUrl(int deviceId, QByteArray* url)
{
    JXCHandle server = DevicesStatusServices::Server();
    // Ids below 1 are refused before the cast, which would turn -1 into 4294967295.
    if (!server || deviceId <= 0)
        return ZOZ_ERR_ARGUMENT;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const int result = JXCGetDev(server, static_cast<uint32_t>(deviceId), device.get());
    if (result != 0)
        return result;
    *url = DevicesStatusServices::CgiUrl(device.get()).toUtf8();
    // A device found without an address is an error too; url is then already overwritten with an
    // empty array.
    return url->isEmpty() ? ZOZ_ERR_ARGUMENT : 0;
}
