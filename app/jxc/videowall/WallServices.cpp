/*
 * Holds the server and the CGI resolver for the whole process and looks up a device's address
 * through them. DecoderCgiUrl loads the record and checks that the device is online before either
 * source of the address is asked.
 */
#include "videowall/WallServices.h"

#include "base/DataServer.h"
#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

namespace WallServices {
namespace {
constexpr int kOnline = 1;

JXCServer* g_server = nullptr;
CgiResolver g_resolver;
} // namespace

JXCServer* Server()
{
    return DataServer(g_server);
}

void SetServer(JXCServer* server)
{
    g_server = server;
}

void SetCgiResolver(CgiResolver resolver)
{
    g_resolver = std::move(resolver);
}

QByteArray DecoderCgiUrl(uint32_t deviceId)
{
    JXCServer* server = Server();
    if (!server || deviceId == 0)
        return QByteArray();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // A non-zero result means the record was not loaded, so the status is not asked.
    if (JXCGetDev(server, deviceId, device.get()) != 0 ||
        DevicesStatusServices::IsOnline(device.get()) != kOnline)
        return QByteArray();
    // A set resolver has the last word: an empty answer from it does not fall back to the record.
    if (g_resolver)
        return g_resolver(deviceId);
    return DevicesStatusServices::CgiUrl(device.get()).toUtf8();
}
} // namespace WallServices
