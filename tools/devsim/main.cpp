// devsim: plays network video devices on loopback for tests and the demo.
#include "DevsimOptions.h"
#include "FirmwareImage.h"
#include "HttpServer.h"
#include "RtspService.h"
#include "SimDevice.h"
#include "TlsIdentity.h"
#include "UdpResponder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kPasswordLength = 16;
constexpr int kFirmwarePayloadBytes = 512 * 1024;
int g_signalPipe[2] = {-1, -1};

void OnSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

QString RandomText(int length, const char* alphabet)
{
    const int size = static_cast<int>(qstrlen(alphabet));
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(size)]));
    return text;
}

// "all" or a comma-separated list of channel numbers.
bool ParseChannelList(const QString& text, DevsimOptions& options)
{
    if (text == QLatin1String("all")) {
        options.smartChannels = {0};
        return true;
    }
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = item.trimmed().toInt(&ok);
        if (!ok || channel < 1) {
            std::fprintf(stderr, "devsim: --smart needs channel numbers or \"all\"\n");
            return false;
        }
        options.smartChannels.append(channel);
    }
    return true;
}

// Detections at a rate need smart streams: without --smart every channel has one.
bool SmartDefaults(DevsimOptions& options)
{
    // a plate camera's every channel streams the plates it reads
    if (options.plates && options.smartChannels.isEmpty())
        options.smartChannels = {0};
    if (options.plates && options.smartKinds.isEmpty())
        options.smartKinds = {1};
    if (options.smartRate > 0 && options.smartChannels.isEmpty())
        options.smartChannels = {0};
    return true;
}

// "0,2,3": smart kinds (0 face, 1 plate, 2 human body, 3 vehicle).
bool ParseSmartKinds(const QString& text, DevsimOptions& options)
{
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int kind = item.trimmed().toInt(&ok);
        if (!ok || kind < 0 || kind > 3) {
            std::fprintf(stderr, "devsim: --smart-kinds needs kinds from 0 to 3\n");
            return false;
        }
        options.smartKinds.append(kind);
    }
    return true;
}

// "2,3": channels the device's user may not listen to.
bool ParseListenDenied(const QString& text, DevsimOptions& options)
{
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = item.trimmed().toInt(&ok);
        if (!ok || channel < 1) {
            std::fprintf(stderr, "devsim: --no-listen needs channel numbers\n");
            return false;
        }
        options.listenDenied.append(channel);
    }
    return true;
}

// "2,3": channels whose warning light and whistle refuse every switch.
bool ParseLightsRefused(const QString& text, DevsimOptions& options)
{
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = item.trimmed().toInt(&ok);
        if (!ok || channel < 1) {
            std::fprintf(stderr, "devsim: --lights-refused needs channel numbers\n");
            return false;
        }
        options.lightsRefused.append(channel);
    }
    return true;
}

// "0,2": the smart-light modes (0-2) in increasing order, each once.
bool ParseSmartLightModes(const QString& text, DevsimOptions& options)
{
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int mode = item.trimmed().toInt(&ok);
        if (!ok || mode < 0 || mode > 2 ||
            (!options.smartLightModes.isEmpty() && mode <= options.smartLightModes.last())) {
            std::fprintf(stderr, "devsim: --smart-light needs increasing modes from 0, 1, 2\n");
            return false;
        }
        options.smartLightModes.append(mode);
    }
    return true;
}

bool ParseOptions(QCoreApplication& app, DevsimOptions& options, QString& makeFirmware,
                  QString& firmwareVersion, bool& corruptFirmware)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays network video devices on loopback."));
    parser.addHelpOption();
    const QList<QCommandLineOption> list = {
        {QStringLiteral("address"), QStringLiteral("Listening address (default 127.0.0.1)."),
         QStringLiteral("ip")},
        {QStringLiteral("port"), QStringLiteral("HTTP port of the first device (0: free)."),
         QStringLiteral("port")},
        {QStringLiteral("tls-port"), QStringLiteral("HTTPS port of the first device (0: free)."),
         QStringLiteral("port")},
        {QStringLiteral("udp-port"), QStringLiteral("UDP port for probes and re-addressing (0: free)."),
         QStringLiteral("port")},
        {QStringLiteral("reply-port"),
         QStringLiteral("Port re-addressing replies go to (default: the sender's)."), QStringLiteral("port")},
        {QStringLiteral("user"), QStringLiteral("Device user (default admin)."), QStringLiteral("name")},
        {QStringLiteral("password"), QStringLiteral("Device password (default: generated and printed)."),
         QStringLiteral("text")},
        {QStringLiteral("type"),
         QStringLiteral("IPC, NVR, IOT, IPS (an IP speaker), event-server (device type 51, no channels), "
                        "record-server (device type 50: records channels it is given) or decoder (device type 5: "
                        "its channels are outputs, shown on a video wall)."),
         QStringLiteral("type")},
        {QStringLiteral("channels"), QStringLiteral("Channel count."), QStringLiteral("n")},
        {QStringLiteral("alarm-ins"), QStringLiteral("Alarm-input count (default 0)."), QStringLiteral("n")},
        {QStringLiteral("claim-channels"), QStringLiteral("Channel count claimed in the system info."),
         QStringLiteral("n")},
        {QStringLiteral("claim-face-total"),
         QStringLiteral("Face searches claim this many faces, ignore the asked maximum and fill every page."),
         QStringLiteral("n")},
        {QStringLiteral("lying-pictures"),
         QStringLiteral("Every picture sent claims 22000 x 22000 pixels in a few hundred bytes.")},
        {QStringLiteral("claim-alarm-ins"), QStringLiteral("Alarm-input count claimed in the system info."),
         QStringLiteral("n")},
        {QStringLiteral("channel-name"), QStringLiteral("Name of channel 1, as it stands."),
         QStringLiteral("text")},
        {QStringLiteral("model"), QStringLiteral("Model text."), QStringLiteral("text")},
        {QStringLiteral("version"), QStringLiteral("Firmware version text."), QStringLiteral("text")},
        {QStringLiteral("mac"), QStringLiteral("MAC address of the first device."), QStringLiteral("mac")},
        {QStringLiteral("access-key"), QStringLiteral("Stream access key (default: generated)."),
         QStringLiteral("key")},
        {QStringLiteral("count"), QStringLiteral("Number of devices."), QStringLiteral("n")},
        {QStringLiteral("lock-after"), QStringLiteral("Failed log-ins before the lock-out."),
         QStringLiteral("n")},
        {QStringLiteral("lock-seconds"), QStringLiteral("Length of the lock-out."), QStringLiteral("s")},
        {QStringLiteral("install-ms"), QStringLiteral("Time a firmware install takes."),
         QStringLiteral("ms")},
        {QStringLiteral("reboot-ms"), QStringLiteral("Time a restart keeps the device offline."),
         QStringLiteral("ms")},
        {QStringLiteral("cloud-version"), QStringLiteral("Version the cloud upgrade offers."),
         QStringLiteral("text")},
        {QStringLiteral("verify-code"),
         QStringLiteral("Verification code: the password of the cloud user (adminapp) too."), QStringLiteral("code")},
        {QStringLiteral("web-plugin"), QStringLiteral("The web page needs a plug-in (isEmbed false).")},
        {QStringLiteral("inactive"), QStringLiteral("Devices start not activated (no password yet).")},
        {QStringLiteral("record-days"),
         QStringLiteral("Days back that channels have recordings (default 62)."), QStringLiteral("n")},
        {QStringLiteral("record-gapless"), QStringLiteral("Channels record without breaks.")},
        {QStringLiteral("record-file-max"),
         QStringLiteral("Longest recording file in seconds (default 3600; files last from half of it, at most "
                        "300 s, up to it)."),
         QStringLiteral("seconds")},
        {QStringLiteral("onvif"),
         QStringLiteral("The device is an ONVIF camera and recorder (device, media and recording search "
                        "services, streams over RTSP).")},
        {QStringLiteral("onvif-media-path"),
         QStringLiteral("Path of the ONVIF media service (default /onvif/media_service)."), QStringLiteral("path")},
        {QStringLiteral("rtsp-port"), QStringLiteral("RTSP port of the first ONVIF camera (0: free)."),
         QStringLiteral("port")},
        {QStringLiteral("rtsp-codec"), QStringLiteral("Video codec of the RTSP streams: h264 (default) or h265."),
         QStringLiteral("codec")},
        {QStringLiteral("rtsp-audio"), QStringLiteral("The RTSP streams carry G.711 audio.")},
        {QStringLiteral("onvif-service-host"),
         QStringLiteral("Host the ONVIF service addresses name (default: the address a request came to)."),
         QStringLiteral("host")},
        {QStringLiteral("onvif-no-services"),
         QStringLiteral("The ONVIF camera knows GetCapabilities only, not GetServices (an older camera).")},
        {QStringLiteral("clock-offset"),
         QStringLiteral("Seconds the ONVIF clock is ahead of the real one (negative: behind)."),
         QStringLiteral("seconds")},
        {QStringLiteral("onvif-token"), QStringLiteral("A recording token every ONVIF search lists too."),
         QStringLiteral("text")},
        {QStringLiteral("media-kbps"), QStringLiteral("Rate cap of recordings and pictures sent (0: none)."),
         QStringLiteral("kbps")},
        {QStringLiteral("fisheye"), QStringLiteral("Channel served as a fisheye camera (square picture)."),
         QStringLiteral("n")},
        {QStringLiteral("smart"), QStringLiteral("Channels with a smart metadata stream: a list or \"all\"."),
         QStringLiteral("list")},
        {QStringLiteral("smart-rate"),
         QStringLiteral("Detections with pictures a second on every watched smart channel (default 0)."),
         QStringLiteral("n")},
        {QStringLiteral("smart-kinds"),
         QStringLiteral("Kinds the detections cycle through (0 face, 1 plate, 2 human body, 3 vehicle; "
                        "default 0,2,3)."),
         QStringLiteral("list")},
        {QStringLiteral("face-search"),
         QStringLiteral("A face kept every N seconds of recordings, for face searches (default 0: none)."),
         QStringLiteral("n")},
        {QStringLiteral("people-counting"),
         QStringLiteral("Channels count the people that enter and leave.")},
        {QStringLiteral("state-dir"), QStringLiteral("Folder where the devices keep what outlives a restart."),
         QStringLiteral("folder")},
        {QStringLiteral("faces"), QStringLiteral("Face databases, face pictures and face comparison tasks.")},
        {QStringLiteral("face-task-limit"), QStringLiteral("Comparison tasks a channel holds (default 4)."),
         QStringLiteral("n")},
        {QStringLiteral("face-model-ms"), QStringLiteral("How long a face picture's modelling takes (default 1500)."),
         QStringLiteral("ms")},
        {QStringLiteral("plates"),
         QStringLiteral("Channels read licence plates (smart streams of plates, plate libraries, records).")},
        {QStringLiteral("no-talk"), QStringLiteral("The device answers no talk session.")},
        {QStringLiteral("no-lights"), QStringLiteral("Channels have no warning light and whistle.")},
        {QStringLiteral("whistle-only"), QStringLiteral("Channels have a whistle but no warning light.")},
        {QStringLiteral("no-stitching"), QStringLiteral("The device's ability record offers no image stitching.")},
        {QStringLiteral("ips-channels"),
         QStringLiteral("IP-speaker channels (default 1 for an IP speaker, else 0)."), QStringLiteral("n")},
        {QStringLiteral("no-broadcast"), QStringLiteral("The device takes no voice broadcast.")},
        {QStringLiteral("broadcast-refuse"),
         QStringLiteral("Every channel answers a broadcast with this result code."), QStringLiteral("code")},
        {QStringLiteral("ptz"), QStringLiteral("Channels are PTZ cameras (presets, tours, the view drawn).")},
        {QStringLiteral("alarm-outputs"), QStringLiteral("Channels with an alarm output (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("disks"), QStringLiteral("A record server's disk count (default 2)."),
         QStringLiteral("n")},
        {QStringLiteral("coax"),
         QStringLiteral("The first N channels are analog cameras on coaxial cable (coaxial control)."),
         QStringLiteral("n")},
        {QStringLiteral("smart-light"),
         QStringLiteral(
             "Channels have a smart light with these modes (0 close, 1 manual, 2 auto), e.g. 0,1,2."),
         QStringLiteral("modes")},
        {QStringLiteral("forward"),
         QStringLiteral("An event server takes the events of this device (http://user:password@host:port); "
                        "repeatable."),
         QStringLiteral("address")},
        {QStringLiteral("no-listen"),
         QStringLiteral("Channels the device's user may not listen to (its rights say so), e.g. 2,3."),
         QStringLiteral("list")},
        {QStringLiteral("lights-refused"),
         QStringLiteral("Channels that have a warning light and a whistle but refuse to switch them, e.g. 2."),
         QStringLiteral("list")},
        {QStringLiteral("make-firmware"), QStringLiteral("Write a firmware file and exit."),
         QStringLiteral("path")},
        {QStringLiteral("firmware-version"), QStringLiteral("Version inside --make-firmware's file."),
         QStringLiteral("text")},
        {QStringLiteral("corrupt"), QStringLiteral("Damage --make-firmware's file.")},
    };
    parser.addOptions(list);
    parser.process(app);
    auto number = [&](const char* name, int& target) {
        if (!parser.isSet(QLatin1String(name)))
            return true;
        bool ok = false;
        target = parser.value(QLatin1String(name)).toInt(&ok);
        if (!ok || target < 0)
            std::fprintf(stderr, "devsim: --%s needs a number\n", name);
        return ok && target >= 0;
    };
    auto text = [&](const char* name, QString& target) {
        if (parser.isSet(QLatin1String(name)))
            target = parser.value(QLatin1String(name));
    };
    text("address", options.address);
    text("user", options.user);
    text("password", options.password);
    text("type", options.type);
    text("model", options.model);
    text("channel-name", options.channelName);
    text("version", options.version);
    text("mac", options.mac);
    text("access-key", options.accessKey);
    text("cloud-version", options.cloudVersion);
    text("verify-code", options.verifyCode);
    text("make-firmware", makeFirmware);
    text("firmware-version", firmwareVersion);
    corruptFirmware = parser.isSet(QStringLiteral("corrupt"));
    options.forward = parser.values(QStringLiteral("forward"));
    options.embeddedWeb = !parser.isSet(QStringLiteral("web-plugin"));
    options.inactive = parser.isSet(QStringLiteral("inactive"));
    options.talk = !parser.isSet(QStringLiteral("no-talk"));
    options.lights = !parser.isSet(QStringLiteral("no-lights"));
    options.whistleOnly = parser.isSet(QStringLiteral("whistle-only"));
    options.stitching = !parser.isSet(QStringLiteral("no-stitching"));
    options.broadcast = !parser.isSet(QStringLiteral("no-broadcast"));
    // an IP speaker has speaker channels and no camera
    if (options.type.compare(QLatin1String("IPS"), Qt::CaseInsensitive) == 0 &&
        !parser.isSet(QStringLiteral("channels")))
        options.channels = 0;
    options.ptz = parser.isSet(QStringLiteral("ptz"));
    options.gapless = parser.isSet(QStringLiteral("record-gapless"));
    options.onvif = parser.isSet(QStringLiteral("onvif"));
    options.onvifTokens = parser.values(QStringLiteral("onvif-token"));
    text("onvif-media-path", options.onvifMediaPath);
    if (!options.onvifMediaPath.startsWith(QLatin1Char('/')) ||
        options.onvifMediaPath == QLatin1String("/onvif/device_service") ||
        options.onvifMediaPath == QLatin1String("/onvif/search_service")) {
        std::fprintf(stderr, "devsim: --onvif-media-path needs a path of its own, from /\n");
        return false;
    }
    const QString codec = parser.value(QStringLiteral("rtsp-codec")).toLower();
    if (!codec.isEmpty() && codec != QLatin1String("h264") && codec != QLatin1String("h265")) {
        std::fprintf(stderr, "devsim: --rtsp-codec is h264 or h265\n");
        return false;
    }
    options.rtspH265 = codec == QLatin1String("h265");
    options.rtspAudio = parser.isSet(QStringLiteral("rtsp-audio"));
    options.onvifGetServices = !parser.isSet(QStringLiteral("onvif-no-services"));
    text("onvif-service-host", options.onvifServiceHost);
    if (parser.isSet(QStringLiteral("clock-offset"))) {
        bool ok = false;
        options.clockOffsetSeconds = parser.value(QStringLiteral("clock-offset")).toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "devsim: --clock-offset needs a number of seconds\n");
            return false;
        }
    }
    options.peopleCounting = parser.isSet(QStringLiteral("people-counting"));
    options.stateDir = parser.value(QStringLiteral("state-dir"));
    options.faces = parser.isSet(QStringLiteral("faces"));
    options.lyingPictures = parser.isSet(QStringLiteral("lying-pictures"));
    if (parser.isSet(QStringLiteral("face-task-limit")))
        options.faceTaskLimit = std::max(0, parser.value(QStringLiteral("face-task-limit")).toInt());
    if (parser.isSet(QStringLiteral("face-model-ms")))
        options.faceModelMs = std::max(1, parser.value(QStringLiteral("face-model-ms")).toInt());
    options.plates = parser.isSet(QStringLiteral("plates"));
    if (parser.isSet(QStringLiteral("smart-kinds")) &&
        !ParseSmartKinds(parser.value(QStringLiteral("smart-kinds")), options))
        return false;
    if (parser.isSet(QStringLiteral("smart")) &&
        !ParseChannelList(parser.value(QStringLiteral("smart")), options))
        return false;
    if (parser.isSet(QStringLiteral("no-listen")) &&
        !ParseListenDenied(parser.value(QStringLiteral("no-listen")), options))
        return false;
    if (parser.isSet(QStringLiteral("lights-refused")) &&
        !ParseLightsRefused(parser.value(QStringLiteral("lights-refused")), options))
        return false;
    if (parser.isSet(QStringLiteral("smart-light")) &&
        !ParseSmartLightModes(parser.value(QStringLiteral("smart-light")), options))
        return false;
    return number("port", options.httpPort) && number("tls-port", options.tlsPort) &&
           number("udp-port", options.udpPort) && number("reply-port", options.replyPort) &&
           number("rtsp-port", options.rtspPort) &&
           number("channels", options.channels) && number("alarm-ins", options.alarmIns) &&
           number("count", options.count) && number("lock-after", options.lockAfter) &&
           number("lock-seconds", options.lockSeconds) && number("install-ms", options.installMs) &&
           number("reboot-ms", options.rebootMs) && number("record-days", options.recordDays) &&
           number("record-file-max", options.longestFileSec) &&
           number("media-kbps", options.mediaKbps) && number("fisheye", options.fisheyeChannel) &&
           number("alarm-outputs", options.alarmOutputs) && number("coax", options.coaxChannels) &&
           number("disks", options.disks) && number("ips-channels", options.ipsChannels) &&
           number("broadcast-refuse", options.broadcastRefuse) && number("claim-channels", options.claimChannels) &&
           number("claim-alarm-ins", options.claimAlarmIns) &&
           number("claim-face-total", options.claimFaceTotal) &&
           number("smart-rate", options.smartRate) &&
           number("face-search", options.faceEverySec) && SmartDefaults(options);
}

int MakeFirmware(const QString& path, const QString& version, bool corrupt)
{
    QByteArray image = FirmwareImage::Build(
        version.isEmpty() ? QStringLiteral("V2.0.0 Build 260601") : version, kFirmwarePayloadBytes);
    if (corrupt)
        image[image.size() / 2] = static_cast<char>(image.at(image.size() / 2) ^ 0x5A);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size()) {
        std::fprintf(stderr, "devsim: cannot write the firmware file\n");
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // A simulator left behind by a crashed test must not live on.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devsim"));
    av_log_set_level(AV_LOG_ERROR);

    DevsimOptions options;
    QString makeFirmware;
    QString firmwareVersion;
    bool corrupt = false;
    if (!ParseOptions(app, options, makeFirmware, firmwareVersion, corrupt))
        return 2;
    if (!makeFirmware.isEmpty())
        return MakeFirmware(makeFirmware, firmwareVersion, corrupt);
    // an IP speaker may have no camera channel
    const bool speaker = options.type.compare(QLatin1String("IPS"), Qt::CaseInsensitive) == 0;
    if (options.channels < (speaker ? 0 : 1) || options.count < 1) {
        std::fprintf(stderr, "devsim: --channels and --count must be at least 1\n");
        return 2;
    }
    if (options.inactive)
        options.password.clear();
    else if (options.password.isEmpty())
        options.password =
            RandomText(kPasswordLength, "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    if (options.accessKey.isEmpty())
        options.accessKey = RandomText(16, "0123456789");

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    std::vector<std::unique_ptr<SimDevice>> devices;
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char number = 0;
        if (::read(g_signalPipe[0], &number, 1) != 1)
            return;
        if (number == SIGUSR1 || number == SIGUSR2) {
            for (auto& device : devices)
                device->SetOnline(number == SIGUSR2);
        } else {
            QCoreApplication::quit();
        }
    });
    for (int signalNumber : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        std::signal(signalNumber, OnSignal);

    TlsIdentity tls;
    if (!TlsIdentity::Create(options.address, tls)) {
        std::fprintf(stderr, "devsim: cannot make a certificate\n");
        return 1;
    }
    std::vector<std::unique_ptr<HttpServer>> servers;
    std::vector<std::unique_ptr<RtspService>> rtsp;
    std::vector<SimDevice*> plain;
    for (int i = 0; i < options.count; ++i) {
        auto device = std::make_unique<SimDevice>(options, i);
        auto http = std::make_unique<HttpServer>(device.get(), nullptr);
        auto https = std::make_unique<HttpServer>(device.get(), &tls);
        const QHostAddress address(options.address);
        const int httpPort = options.httpPort ? options.httpPort + i : 0;
        const int tlsPort = options.tlsPort ? options.tlsPort + i : 0;
        if (!http->listen(address, static_cast<quint16>(httpPort)) ||
            !https->listen(address, static_cast<quint16>(tlsPort))) {
            std::fprintf(stderr, "devsim: cannot listen on %s\n", qPrintable(options.address));
            return 1;
        }
        device->SetPorts(http->serverPort(), https->serverPort());
        if (options.onvif) {
            RtspService::Setup setup;
            setup.address = options.address;
            setup.port = options.rtspPort ? options.rtspPort + i : 0;
            setup.channels = options.channels;
            setup.h265 = options.rtspH265;
            setup.audio = options.rtspAudio;
            setup.user = device->GetUser();
            setup.password = device->GetPassword();
            auto server = std::make_unique<RtspService>(setup);
            if (!server->Start()) {
                std::fprintf(stderr, "devsim: cannot serve RTSP on %s\n", qPrintable(options.address));
                return 1;
            }
            device->SetRtspPort(server->Port());
            RtspService* served = server.get();
            device->SetRtspSwitch([served](bool on) { return served->SetServing(on); });
            rtsp.push_back(std::move(server));
        }
        plain.push_back(device.get());
        devices.push_back(std::move(device));
        servers.push_back(std::move(http));
        servers.push_back(std::move(https));
    }
    UdpResponder udp(plain, options.replyPort);
    if (!udp.Bind(options.address, options.udpPort)) {
        std::fprintf(stderr, "devsim: cannot bind the UDP port\n");
        return 1;
    }
    for (const auto& device : devices) {
        std::printf("devsim ready index=%d http=%d https=%d udp=%d user=%s password=%s mac=%s rtsp=%d\n",
                    device->GetIndex(), device->GetHttpPort(), device->GetTlsPort(), udp.Port(),
                    qPrintable(device->GetUser()), qPrintable(device->GetPassword()),
                    qPrintable(device->GetMac()), device->GetRtspPort());
    }
    std::fflush(stdout);
    return app.exec();
}
