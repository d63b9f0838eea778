/*
 * Connects the network probe to the server's device search. Install hands the server a runner that
 * owns the probe; when a search starts, the runner starts the probe, turns each answer into a
 * searched-device record through MakeRecord and passes it to the report function. The probe's
 * options come from the caller or from the application settings.
 */
#include "device/adding/DeviceSearchProbe.h"

#include "base/DeviceTypeText.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "VAZavu/VAZavuError.h"

#include <QHash>

#include <memory>

const QString DeviceSearchProbe::kPortSetting = QStringLiteral("DeviceSearch/ProbePort");
const QString DeviceSearchProbe::kLoopbackSetting = QStringLiteral("DeviceSearch/LoopbackOnly");

namespace {
constexpr int kMaxPort = 65535;

} // namespace

IVMSDataDEVSrh* DeviceSearchProbe::MakeRecord(const JXProbeAnswer& answer)
{
    IVMSDataDEVSrh* record = IVMSDataDEVSrh::CreateObject();
    record->SetProtocol(answer.protocol);
    record->SetIP(answer.ip, 0, 0);
    record->SetPort(answer.port, 0);
    record->SetTlsPort(answer.tlsPort);
    record->SetHttpPort(answer.httpPort);
    record->SetOnvifPort(answer.onvifPort);
    record->SetMacAddr(answer.mac);
    record->SetGateway(answer.gateway, 0, 0);
    record->SetSubMask(answer.mask, 0);
    record->setMajorDNS(answer.dns1, 0, 0);
    record->setMinorDNS(answer.dns2, 0, 0);
    record->SetDHCP(answer.dhcp);
    record->SetNetWorkCardIP(answer.netCardIp);
    record->SetDevType(static_cast<uint16_t>(answer.type));
    record->SetTypeText(DeviceTypeText(AsDeviceType(answer.type)));
    // A device that gives no name is listed under its IP, so the name is blank only when both are.
    record->SetName(answer.name.isEmpty() ? answer.ip : answer.name);
    record->SetModel(answer.model);
    record->SetVersion(answer.version);
    record->SetCloudID(answer.cloudId);
    record->SetGUID(answer.guid);
    record->SetChanNumber(answer.channels);
    record->SetActivated(answer.activated);
    record->SetDeviceURL(answer.deviceUrl);
    // Must follow the setters above, because the temporary device is filled from this record.
    if (answer.deviceUrl.isEmpty()) {
        // The address a device record of this answer would get.
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        record->GetData(device.get());
        QString url;
        if (device->GetDeviceURL(url))
            record->SetDeviceURL(VMSUrlText::WithoutUser(url));
    }
    return record;
}

JXProbeOptions DeviceSearchProbe::OptionsFromSettings()
{
    JXProbeOptions options;
    bool valid = false;
    const int port = DAVIrovude::GetAppSetting(kPortSetting, JXProbeOptions::kToviPort).toInt(&valid);
    // Text, 0, negatives and values above 65535 keep the default port; 65537 would otherwise wrap
    // to 1 in the cast.
    if (valid && port > 0 && port <= kMaxPort)
        options.toviPort = static_cast<uint16_t>(port);
    if (DAVIrovude::GetAppSetting(kLoopbackSetting, 0).toInt() == 1) {
        // All three changes belong together: binding to loopback, sending no interface broadcasts
        // and dropping the ONVIF targets keep the search on this machine.
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        options.interfaceBroadcasts = false;
        options.onvifTargets.clear();
    }
    return options;
}

int DeviceSearchProbe::Install(JXCServer* server)
{
    return Install(server, OptionsFromSettings());
}

int DeviceSearchProbe::Install(JXCServer* server, const JXProbeOptions& options)
{
    // The runner lives as long as the server holds it; the probe's thread ends with it.
    auto probe = std::make_shared<JXDeviceProbe>(options);
    return JXCSetDeviceProbeRunner(
        server, [probe](const QStringList& protocols, std::function<void(IJXRef*)> report) {
            // The handler holds its own copy of report, since answers may come after this call has
            // returned.
            const int result = probe->Start(protocols, [report](const JXProbeAnswer* answer) {
                if (!answer) {
                    // Null marks the end of the probe and is passed on as such;
                    // DeviceLanSearch::OnSearchResult ends the search on it.
                    report(nullptr);
                    return;
                }
                // This hold ends when report returns, so a receiver that uses the record later
                // needs its own reference.
                RefPtr<IVMSDataDEVSrh> record(MakeRecord(*answer));
                report(record.get());
            });
            // Every start failure becomes JXC_ERR_INVALID_ARG, so the caller cannot tell the
            // probe's error codes apart.
            return result == VAZAVU_OK ? int(JXC_OK) : int(JXC_ERR_INVALID_ARG);
        });
}
