/*
 * Asks a device what the preview needs before it plays. RTSP sources are asked nothing, ONVIF
 * devices go through RunOnvif, and the others are opened with the device SDK, which proves the
 * log-in, gives the channel names and for some leads on to FetchStreamKey. A failed log-in is the
 * result of Run; a later failure to read names, key or stream address is not, and leaves the
 * output empty or at its default.
 */
#include "device/tools/PreviewDeviceCheck.h"

#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSUrlText.h"
#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "JXConfig/CJXNetCfg.h"
#include "VAZavu/JXDevice.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/OnvifClient.h"

#include <QUrl>

namespace {
constexpr int kIoTimeoutMs = 5000;
constexpr int kHttpsFunctionOption = 133;
constexpr int kDefaultHttpPort = 80;
constexpr int kDefaultHttpsPort = 443;
const QString kProtocolRtsp = QStringLiteral("rtsp");
const QString kProtocolTovi = QStringLiteral("tovi");
const QString kProtocolOnvif = QStringLiteral("onvif");
constexpr int kMaxSources = 256;
const QString kPasswordEncryption = QStringLiteral("passwordencryption");
const QString kCgiPath = QStringLiteral("/wmkcgi/");
} // namespace

int PreviewDeviceCheck::Run()
{
    // The outputs stay empty, and the caller plays the address it already has.
    if (protocol == kProtocolRtsp)
        return 0;
    if (protocol == kProtocolOnvif)
        return RunOnvif();
    // A cloud device logs in through its tunnel, held while it answers; its stream key and CGI address stay
    // the tunnel's.
    std::unique_ptr<DeviceTunnel> through;
    if (cloudLogin) {
        through = std::make_unique<DeviceTunnel>(tunnel, kTunnelTimeoutMs);
        if (!through->IsUp())
            return kErrTunnel;
        deviceUrl = VMSUrlText::WithUser(through->DeviceUrl(), user, password, true);
    }
    const QByteArray url = deviceUrl.toUtf8();
    const QByteArray keyBytes = accessKey.toUtf8();
    // keyText points into keyBytes, so the array has to outlive the open. An empty key is passed
    // as null, not as an empty string.
    const char* keyText = keyBytes.isEmpty() ? nullptr : keyBytes.constData();
    JXDEVICE handle = nullptr;
    const int rc = JXDeviceOpen(&handle, url.constData(), keyText, keyText);
    if (rc != 0) {
        JXDeviceClose(handle);
        return rc;
    }
    if (wantNames) {
        // Read into a fresh object that becomes names on success alone, so a failed read leaves
        // names null.
        auto read = std::make_unique<CJXChannelsName>();
        if (JXDeviceIoControl(handle, JXDEV_IO_GET_CHANNELS_NAME, nullptr, read.get(), kIoTimeoutMs) == 0)
            names = std::move(read);
    }
    // The rest finds a stream key, which concerns a directly reached device of this protocol that
    // came without one.
    if (cloudLogin || !accessKey.isEmpty() || protocol != kProtocolTovi) {
        JXDeviceClose(handle);
        return 0;
    }
    CJXHttpsCfg https;
    CJXAbilityFunctionOption options;
    CJXNetCfg net;
    const bool httpsRead =
        JXDeviceIoControl(handle, JXDEV_IO_GET_HTTPSCFG, nullptr, &https, kIoTimeoutMs) == 0;
    const bool optionsRead =
        JXDeviceIoControl(handle, JXDEV_IO_GET_FUNCTION_OPTION, nullptr, &options, kIoTimeoutMs) == 0;
    const bool netRead = JXDeviceIoControl(handle, JXDEV_IO_GET_NETCFG, nullptr, &net, kIoTimeoutMs) == 0;
    JXDeviceClose(handle);
    // HTTPS needs both reads to succeed and both settings to agree; otherwise the address is plain
    // http. If the port read fails, the defaults stand in: 443 with https, 80 with http.
    const bool useHttps = httpsRead && optionsRead && options.IsSupportFunctionOpt(kHttpsFunctionOption) &&
                          https.IsCtfEnabled();
    const int httpPort = netRead ? net.GetHttpPort() : kDefaultHttpPort;
    const int httpsPort = netRead ? net.GetHttpsPort() : kDefaultHttpsPort;
    QUrl cgi;
    cgi.setScheme(useHttps ? QStringLiteral("https") : QStringLiteral("http"));
    cgi.setHost(host);
    cgi.setPort(useHttps ? httpsPort : httpPort);
    cgi.setPath(kCgiPath);
    // QUrl hands the credentials out decoded and encodes them again in the new address, so a
    // password holding "@" survives the move.
    const QUrl device(deviceUrl);
    cgi.setUserName(device.userName());
    cgi.setPassword(device.password());
    FetchStreamKey(cgi.toString(QUrl::FullyEncoded));
    return 0;
}

int PreviewDeviceCheck::RunOnvif()
{
    // the device's clock and services, its log-in, then the stream of the channel's profile
    const QUrl device(deviceUrl);
    OnvifClient client;
    int rc = client.Setup(deviceUrl);
    if (rc != 0)
        return rc;
    client.SetCredentials(device.userName(), device.password());
    rc = client.Connect(kIoTimeoutMs);
    OnvifDeviceInfo info;
    // Each step runs if the one before gave 0, so rc keeps the first failure.
    if (rc == 0)
        rc = client.GetDeviceInformation(&info, kIoTimeoutMs);
    QList<OnvifProfile> profiles;
    if (rc == 0)
        rc = client.GetProfiles(&profiles, kIoTimeoutMs);
    if (rc != 0)
        return rc;
    const QList<OnvifSource> sources = OnvifClient::Sources(profiles, kMaxSources);
    // The log-in has worked, so a channel without a source is no failure: the stream address stays
    // empty and the view keeps its own.
    if (channel < 1 || channel > sources.size())
        return 0;
    const QStringList& streams = sources.at(channel - 1).profiles;
    // The stream is clamped to the profiles there are: stream 2 with two profiles takes index 1,
    // with a single profile qBound(0, 1, 0) gives index 0.
    const QString profile = streams.value(qBound(0, stream - 1, streams.size() - 1));
    QString uri;
    if (!profile.isEmpty() && client.GetStreamUri(profile, &uri, kIoTimeoutMs) == 0)
        onvifStreamUrl = OnvifClient::UsableStreamUri(uri, client.GetUrl().host());
    return 0;
}

void PreviewDeviceCheck::FetchStreamKey(QString cgiText)
{
    // Devices without a MAC in their log-in answer want their passwords encrypted: any answer of status
    // 200 that reads as XML tells, whatever its result says.
    CgiClient login;
    if (login.Setup(cgiText) == 0) {
        CgiAnswer answer;
        login.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer, CgiClient::kTimeoutMs);
        if (login.AnsweredXml() && answer.content.Text(QStringLiteral("mac")).isEmpty())
            cgiText += kPasswordEncryption;
    }
    JXCGIHANDLE handle = nullptr;
    const QByteArray text = cgiText.toUtf8();
    QString found;
    if (JXCGIConfigCreate(&handle, text.constData()) == 0) {
        char buffer[kJXCGIExistKeySize] = {};
        // qstrnlen stops at the buffer's end, so a key that fills it without a terminator is still
        // read within bounds.
        if (handle && JXCGIConfigGetExistKey(handle, buffer, sizeof buffer) == 0)
            found = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
        JXCGIConfigDelete(handle);
    }
    if (found.isEmpty()) {
        found = defaultKey;
        VMSDBG_Printf_f(0x1, 3, "PreviewForm::OnDeviceOpen", "+++++%s, get key failed!",
                        "PreviewForm::OnDeviceOpen");
    }
    // Only whether there is a key goes to the log, never the key.
    VMSDBG_Printf_f(0x1, 5, "PreviewForm::OnDeviceOpen", "+++++%s, key = %s", "PreviewForm::OnDeviceOpen",
                    found.isEmpty() ? "(none)" : "(set)");
    // Set even when the key is the default or empty: it tells the form that key and cgiUrl are to
    // be taken over.
    keyFetched = true;
    key = found;
    cgiUrl = VMSUrlText::WithoutUser(cgiText);
}
