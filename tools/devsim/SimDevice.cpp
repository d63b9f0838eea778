/*
 * Simulates one network device: it keeps the identity, log-in state, clock, network and picture
 * settings and upgrade state, and answers web requests from them. HandleCgi parses a request, lets
 * activation through before any log-in, authenticates the rest and hands them to Dispatch, which
 * offers the command to the service objects first and then works on the members here. The
 * constructor builds those services in order, because later ones take pointers to or callbacks on
 * earlier ones. Firmware uploads and cloud upgrades only leave a pending version; Reboot puts it
 * in force and takes the device offline for a time.
 */
#include "SimDevice.h"

#include "DecoderService.h"
#include "EventForwarder.h"
#include "EventService.h"
#include "FaceService.h"
#include "FirmwareImage.h"
#include "PeopleCountingService.h"
#include "PlateRecordService.h"
#include "PlateService.h"
#include "FaceSearchService.h"
#include "PtzService.h"
#include "OnvifIdentity.h"
#include "OnvifService.h"
#include "RecordLockService.h"
#include "SpeakerService.h"
#include "RecordService.h"
#include "RecorderService.h"
#include "ScheduleService.h"
#include "SmartService.h"

#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXChannelsName.h"
#include "JXConfig/CJXCloudUpgradeInfo.h"
#include "JXConfig/CJXHDDCfg.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "Kelvar/DeviceConfigCommands.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiRecordCodec.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpBadRequest = 400;
constexpr int kFunctionHttps = 133;
constexpr int kDiskStatusNormal = 7;
constexpr uint32_t kDiskCapacityMB = 1907729;
constexpr int kCloudStep = 25;
const QString kLoginTypeClient = QStringLiteral("CMS");

// Keeps only the low byte: 0x3C gives "3C" and 300, which is 0x12C, gives "2C".
QString Hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// The setter is a pointer to member, so one helper serves the address, gateway, mask and MAC
// fields alike. The length passed on does not count the terminating zero.
void SetText(CJXNetAdapterCfg& adapter, void (CJXNetAdapterCfg::*setter)(const char*, int),
             const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    (adapter.*setter)(bytes.constData(), bytes.size());
}
} // namespace

namespace {
// Most fields are copied as they are. Three are derived: autoFocusMask follows ptz, faceSmart
// holds once a smart channel is listed, and faceSearch holds when faceEverySec is above zero.
ChannelControls::Options ControlOptions(const DevsimOptions& options)
{
    ChannelControls::Options controls;
    controls.channels = options.channels;
    controls.lights = options.lights;
    controls.whistleOnly = options.whistleOnly;
    controls.alarmOutputs = options.alarmOutputs;
    controls.talk = options.talk;
    controls.smartLightModes = options.smartLightModes;
    // PTZ cameras switch their auto focus on and off
    controls.autoFocusMask = options.ptz ? 1 : 0;
    controls.ptz = options.ptz;
    controls.coaxChannels = options.coaxChannels;
    controls.listenDenied = options.listenDenied;
    controls.lightsRefused = options.lightsRefused;
    controls.broadcast = options.broadcast;
    controls.peopleCounting = options.peopleCounting;
    controls.faceSmart = !options.smartChannels.isEmpty();
    controls.plates = options.plates;
    controls.faceSearch = options.faceEverySec > 0;
    return controls;
}
FaceService::Options FaceOptions(const DevsimOptions& options, int index)
{
    FaceService::Options faces;
    faces.channels = options.channels;
    faces.taskLimit = options.faceTaskLimit;
    faces.modelMs = options.faceModelMs;
    // The index in the path keeps devices that share a state directory apart: "state" and index 2
    // give "state/device-2/faces". Without a state directory the folder keeps its default.
    if (!options.stateDir.isEmpty())
        faces.folder = QStringLiteral("%1/device-%2/faces").arg(options.stateDir).arg(index);
    return faces;
}
// Face databases (25 and 27) and face comparison tasks (26) join the abilities get.system.info lists.
void AddFaceAbilities(CgiNode& content)
{
    // The first abilities node is extended in place, so "3,7" becomes "3,7,25,26,27" and an empty
    // value gets no leading comma. A new node is added only when none is found.
    for (CgiNode& child : content.children) {
        if (child.name == QLatin1String("abilities")) {
            child.value += child.value.isEmpty() ? QStringLiteral("25,26,27") : QStringLiteral(",25,26,27");
            return;
        }
    }
    content.Add(QStringLiteral("abilities"), QStringLiteral("25,26,27"));
}
SpeakerService::Options SpeakerOptions(const DevsimOptions& options, int type)
{
    constexpr int kTypeSpeaker = 4;
    SpeakerService::Options speakers;
    speakers.videoChannels = options.channels;
    // A negative option means not given: a device of type 4 then gets one such channel and the
    // others none. Zero or more is taken as it stands, so 0 also turns the channel off for type 4.
    speakers.ipsChannels = options.ipsChannels >= 0 ? options.ipsChannels : (type == kTypeSpeaker ? 1 : 0);
    speakers.broadcast = options.broadcast;
    speakers.refuseCode = options.broadcastRefuse;
    return speakers;
}
} // namespace

// The order of the steps matters. The MAC address must be settled before the adapter is filled,
// m_records must exist before the services that use its schedule or clock, and the plate services
// before the smart service. TypeCode and IsRecordServer can be called here because they read only
// m_options, which the initializer list has filled.
SimDevice::SimDevice(const DevsimOptions& options, int index, QObject* parent)
    : QObject(parent), m_options(options), m_index(index), m_version(options.version),
      m_controls(ControlOptions(options))
{
    m_mac = options.mac;
    // A configured address is kept by device 0 alone, so that several devices made from the same
    // options still differ. Index 1 gives an address ending in 3C:00:02, and index 256 one ending
    // in 3C:01:01.
    if (m_mac.isEmpty() || index > 0)
        m_mac = QStringLiteral("00:1A:2B:%1:%2:%3").arg(Hex2(0x3C), Hex2(index >> 8), Hex2(index + 1));
    m_accessKey = options.accessKey;
    m_active = !options.inactive;
    // The names come out as "Channel 01", "Channel 02" and so on; a configured name then replaces
    // the first one only.
    for (int channel = 1; channel <= options.channels; ++channel)
        m_channelNames.append(QStringLiteral("Channel %1").arg(channel, 2, 10, QLatin1Char('0')));
    if (!options.channelName.isEmpty() && !m_channelNames.isEmpty())
        m_channelNames[0] = options.channelName;
    m_images.resize(static_cast<size_t>(options.channels));
    // The offset comes in seconds and is kept in minutes: two hours east of UTC is 7200 / 60 =
    // 120.
    m_timezoneMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;

    CJXNetAdapterCfg adapter;
    SetText(adapter, &CJXNetAdapterCfg::SetHostIP, options.address);
    SetText(adapter, &CJXNetAdapterCfg::SetGateway, QStringLiteral("127.0.0.1"));
    SetText(adapter, &CJXNetAdapterCfg::SetSubMask, QStringLiteral("255.0.0.0"));
    SetText(adapter, &CJXNetAdapterCfg::SetMacAddr, m_mac);
    adapter.SetSupportDHCP(true);
    adapter.SetDHCPEnable(0);
    // ProbeAnswer uses the default adapter without a null check, so m_net must hold one from here
    // on.
    m_net.GetNetAdapterCfgList().AddTail(adapter);
    m_net.SetDefaultEth(0);
    m_net.SetPrimaryDNS("127.0.0.53", -1);
    m_net.SetSecondaryDNS("0.0.0.0", -1);
    m_records = std::make_unique<RecordService>(this, index, options.channels, options.recordDays,
                                                options.mediaKbps, options.longestFileSec, options.gapless);
    m_records->SetStitchingAbility(options.stitching);
    // A lock request is checked against the recordings through this callback, which says whether
    // the name resolves to a file at the present moment of m_records. The segment found is not
    // needed and is dropped.
    m_recordLocks = std::make_unique<RecordLockService>([this](const QString& name) {
        RecordSegment segment;
        return m_records->Schedule().ResolveFile(name, m_records->NowMs(), &segment);
    });
    if (options.onvif) {
        OnvifIdentity identity;
        identity.model = options.model;
        // These are callbacks rather than values because the state behind them changes after
        // construction: a reboot can change the version, and SetPorts stores the ports later.
        identity.version = [this] { return GetVersion(); };
        identity.mac = [this] { return GetMac(); };
        identity.index = index;
        identity.channels = options.channels;
        identity.channelName = [this](int channel) { return GetChannelName(channel); };
        identity.httpPort = [this] { return GetHttpPort(); };
        identity.rtspPort = [this] { return m_rtspPort.load(); };
        identity.mediaPath = options.onvifMediaPath;
        identity.h265 = options.rtspH265;
        identity.audio = options.rtspAudio;
        identity.clockOffsetSeconds = options.clockOffsetSeconds;
        identity.getServices = options.onvifGetServices;
        identity.serviceHost = options.onvifServiceHost;
        m_onvif = std::make_unique<OnvifService>(
            m_records->Schedule(), [this] { return m_records->NowMs(); }, [this] { return GetUser(); },
            [this] { return GetPassword(); }, options.onvifTokens, identity);
    }
    m_ptz = std::make_unique<PtzService>(options.channels, options.ptz);
    m_schedules = std::make_unique<ScheduleService>(options.channels);
    // Recordings follow the schedules written from then on.
    m_schedules->SetOnChanged([this](int channel, const CJXAlarmScheduleCfg& schedule) {
        m_records->FollowSchedule(channel, schedule);
    });
    // Events take their time from DeviceTime, so a clock moved by SetTime moves their time stamps
    // as well.
    m_events =
        std::make_unique<EventService>(options.channels, [this] { return DeviceTime().toMSecsSinceEpoch(); });
    // Only type 51 with a forward target gets a forwarder. For other devices the pointer stays
    // null, which ForwardedEvents and SetOnline check.
    if (TypeCode() == 51 && !options.forward.isEmpty())
        m_forwarder = std::make_unique<EventForwarder>(options.forward);
    if (IsRecordServer())
        m_recorder = std::make_unique<RecorderService>(this, index, options.disks, options.recordDays);
    m_speakers = std::make_unique<SpeakerService>(SpeakerOptions(options, TypeCode()), [this](int channel) {
        return m_controls.HasTalk(channel) && !m_controls.CanTalk(channel);
    });
    // The decoder exists for type 5 only, and Dispatch tests the pointer before it offers a
    // command.
    if (TypeCode() == 5)
        m_decoder = std::make_unique<DecoderService>(options.channels);
    m_plates = std::make_unique<PlateService>(
        options.channels, options.plates,
        options.stateDir.isEmpty() ? QString()
                                   : QStringLiteral("%1/device-%2/plates").arg(options.stateDir).arg(index));
    m_plateRecords = std::make_unique<PlateRecordService>(options.channels, options.plates);
    // The smart service receives raw pointers to both plate services, while this object keeps the
    // ownership.
    m_smart = std::make_unique<SmartService>(options, m_plates.get(), m_plateRecords.get());
    m_people = std::make_unique<PeopleCountingService>(options.channels, options.peopleCounting);
    // Without the faces option m_faces stays null: Dispatch then skips the face commands and
    // FillSystemInfo leaves the face abilities out.
    if (options.faces) {
        // The face service runs on the host's clock, not on DeviceTime, so setting the device's
        // time does not move it.
        m_faces = std::make_unique<FaceService>(FaceOptions(options, index),
                                                [] { return QDateTime::currentMSecsSinceEpoch(); });
        m_smart->FaceCompare().UseDatabases(m_faces.get());
    }
    m_faceSearch = std::make_unique<FaceSearchService>(
        m_records->Schedule(), [this] { return m_records->NowMs(); }, options.faceEverySec,
        options.recordDays, options.claimFaceTotal, options.lyingPictures);
}

bool SimDevice::IsRecordServer() const
{
    return m_options.type.compare(QLatin1String("record-server"), Qt::CaseInsensitive) == 0;
}

// Members are destroyed only after this body has run, so both objects still exist when the link
// between them is cut.
SimDevice::~SimDevice()
{
    // the face databases go before the smart generator that compares with them
    if (m_smart)
        m_smart->FaceCompare().UseDatabases(nullptr);
}

// Gives null on a device without a forwarder, so callers must check the result.
EventService* SimDevice::ForwardedEvents(const QString& hostPort) const
{
    return m_forwarder ? m_forwarder->Source(hostPort) : nullptr;
}

// The ports are kept twice. The fields feed the probe answer and system info, while m_net feeds
// the network settings command, so both must change together.
void SimDevice::SetPorts(int http, int tls)
{
    m_httpPort = http;
    m_tlsPort = tls;
    m_net.SetHttpPort(http);
    m_net.SetHttpsPort(tls);
}

QByteArray SimDevice::GetMacBytes() const
{
    // toLatin1 makes a copy, so removing the colons leaves m_mac as it is. An address of six pairs
    // gives six bytes.
    return QByteArray::fromHex(m_mac.toLatin1().replace(':', ""));
}

// Type names are compared without regard to case, and a name that matches none gives 0. The code
// is more than a label: the constructor picks the forwarder and the decoder by it, and the disk
// answer its number of disks.
int SimDevice::TypeCode() const
{
    if (m_options.type.compare(QLatin1String("NVR"), Qt::CaseInsensitive) == 0)
        return 1;
    if (m_options.type.compare(QLatin1String("IOT"), Qt::CaseInsensitive) == 0)
        return 3;
    if (m_options.type.compare(QLatin1String("IPS"), Qt::CaseInsensitive) == 0)
        return 4;
    if (m_options.type.compare(QLatin1String("event-server"), Qt::CaseInsensitive) == 0)
        return 51;
    if (IsRecordServer())
        return 50;
    if (m_options.type.compare(QLatin1String("decoder"), Qt::CaseInsensitive) == 0)
        return 5;
    return 0;
}

// Checks run in a fixed order: activation, lock, then name and password. The failure count and the
// lock belong to the device as a whole, not to a user or a peer, and while the lock lasts even the
// right password gets ZOZ_ERR_LOCKED. A success clears both.
int SimDevice::Authenticate(const QString& user, const QString& password)
{
    if (!m_active)
        return ZOZ_ERR_NOT_ACTIVATED;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (m_lockedUntil.isValid() && now < m_lockedUntil)
        return ZOZ_ERR_LOCKED;
    int result = ZOZ_OK;
    // The cloud user exists only when a verify code is configured. It is tested first, so if both
    // user names are the same the verify code is the one that counts.
    const bool cloudUser = !m_options.verifyCode.isEmpty() && user == m_options.cloudUser;
    if (cloudUser)
        result = password == m_options.verifyCode ? ZOZ_OK : ZOZ_ERR_PASSWORD;
    else if (user != m_options.user)
        result = ZOZ_ERR_USER;
    else if (password != m_options.password)
        result = ZOZ_ERR_PASSWORD;
    if (result == ZOZ_OK) {
        m_failures = 0;
        m_lockedUntil = QDateTime();
        return ZOZ_OK;
    }
    // With lockAfter at 3, the third failure in a row sets the lock but still returns its own
    // error; the next attempt is the first to see ZOZ_ERR_LOCKED. Wrong user names count like
    // wrong passwords. The count restarts at zero, so after the lock there are three attempts
    // again.
    if (++m_failures >= m_options.lockAfter) {
        m_failures = 0;
        m_lockedUntil = now.addSecs(m_options.lockSeconds);
    }
    return result;
}

// Builds the full header for the user, and for the cloud user if there is a verify code, and
// compares the text. Unlike CheckBasic it does not go through Authenticate, so it changes no
// failure count.
bool SimDevice::MatchesBasic(const QByteArray& authorization) const
{
    const QByteArray expected = (m_options.user + QLatin1Char(':') + m_options.password).toUtf8().toBase64();
    if (!m_options.verifyCode.isEmpty() &&
        authorization ==
            "Basic " + (m_options.cloudUser + QLatin1Char(':') + m_options.verifyCode).toUtf8().toBase64())
        return true;
    return authorization == "Basic " + expected;
}

int SimDevice::CheckBasic(const QByteArray& authorization)
{
    if (!authorization.startsWith("Basic "))
        return ZOZ_ERR_USER_PASSWORD;
    // The six characters skipped are "Basic " with its space.
    const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
    // The split is at the first colon, so a password may contain colons itself: "user:a:b" gives
    // the password "a:b". A header without one returns before Authenticate and does not count as a
    // failure.
    const int colon = decoded.indexOf(':');
    if (colon < 0)
        return ZOZ_ERR_USER_PASSWORD;
    return Authenticate(QString::fromUtf8(decoded.left(colon)), QString::fromUtf8(decoded.mid(colon + 1)));
}

void SimDevice::SetOnline(bool online, int backAfterMs)
{
    m_online = online;
    // The signal goes out on every call with true, even if the device was online already.
    if (online)
        emit backOnline();
    if (!online) {
        m_events->DropWaiting();
        if (m_forwarder)
            m_forwarder->DropWaiting();
    }
    // With backAfterMs at zero or below no timer is set, and the device stays offline until
    // SetOnline(true) is called. Passing this as the context drops the timer's call if the device
    // is destroyed first.
    if (!online && backAfterMs > 0)
        QTimer::singleShot(backAfterMs, this, [this] { SetOnline(true); });
}

// Works like SetOnline(false) but also ends the streams. The signal comes last, so a slot that
// runs directly already finds the device offline.
void SimDevice::DropOff(int backAfterMs)
{
    SetOnline(false, backAfterMs);
    emit sigStreamsDropped();
}

void SimDevice::SetLiveServing(bool on)
{
    // The flag changes before the signal, so a client that reconnects from a slot meets the new
    // state.
    m_liveServing = on;
    if (!on)
        emit sigStreamsDropped();
}

void SimDevice::HoldRecordings(int channel, bool hold)
{
    if (hold)
        m_heldRecordings.insert(channel);
    else
        m_heldRecordings.remove(channel);
}

// The pending version left by an upload or a finished cloud upgrade becomes the running one here.
// Both upgrade states go back to their start values, with -1 meaning that no cloud upgrade runs,
// and the list of online users is emptied.
void SimDevice::Reboot()
{
    if (!m_pendingVersion.isEmpty()) {
        m_version = m_pendingVersion;
        m_pendingVersion.clear();
    }
    m_upgrade = Upgrade::Idle;
    m_cloudPercent = -1;
    m_users.RemoveAllOnlineUser();
    SetOnline(false, m_options.rebootMs);
}

void SimDevice::RecordLogin(const QString& user, const QString& peer)
{
    const QByteArray ip = peer.toLatin1();
    // One entry is kept for each pair of user and address. A repeated log-in returns here, so the
    // entry keeps the time of the first one.
    for (int i = 0; i < m_users.GetOnlineUserCount(); ++i) {
        const CJXSingleOnlineUser* known = m_users.GetOnlineUser(i);
        if (known->GetUserNameW() == user && ip == known->GetIP())
            return;
    }
    CJXSingleOnlineUser entry;
    entry.SetUserName(user);
    entry.SetIP(ip.constData());
    entry.SetLoginType(kLoginTypeClient.toLatin1().constData());
    entry.SetLoginTime(static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch()));
    m_users.AddOnlineUser(entry);
}

void SimDevice::FillSystemInfo(CgiNode& content) const
{
    content.Add(QStringLiteral("mac"), m_mac);
    content.Add(QStringLiteral("model"), m_options.model);
    content.Add(QStringLiteral("version"), m_version);
    content.Add(QStringLiteral("type"), TypeCode());
    // a record server records other devices' channels and has none of its own
    content.Add(QStringLiteral("channels"), m_recorder                     ? 0
                                            : m_options.claimChannels >= 0 ? m_options.claimChannels
                                                                           : m_options.channels);
    // Chosen like the channels above: a record server reports 0, a claim of zero or more replaces
    // the real number, and a negative claim leaves it. With 4 inputs, a claim of 0 reports 0 and
    // -1 reports 4.
    content.Add(QStringLiteral("alarmins"), m_recorder                     ? 0
                                            : m_options.claimAlarmIns >= 0 ? m_options.claimAlarmIns
                                                                           : m_options.alarmIns);
    content.Add(QStringLiteral("name"), QStringLiteral("devsim-%1").arg(m_index));
    // remove() edits the string in place, so it works on a copy of m_mac. An address ending in
    // 3C:00:02 gives a serial ending in 3C0002.
    content.Add(QStringLiteral("serial"), QStringLiteral("SIM%1").arg(QString(m_mac).remove(':')));
    content.Add(QStringLiteral("httpport"), m_httpPort);
    content.Add(QStringLiteral("httpsport"), m_tlsPort);
    content.Add(QStringLiteral("devicetime"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_controls.FillInfo(content);
    m_speakers->FillInfo(content);
    // This comes after both FillInfo calls, so that an abilities node they may have added is
    // extended instead of followed by a second one.
    if (m_faces)
        AddFaceAbilities(content);
}

bool SimDevice::HasSmartStream(int channel) const
{
    // An entry of 0 in smartChannels stands for all channels, but the channel itself must still
    // lie between 1 and the channel count.
    return channel >= 1 && channel <= m_options.channels &&
           (m_options.smartChannels.contains(channel) || m_options.smartChannels.contains(0));
}

QByteArray SimDevice::ProbeAnswer() const
{
    // This pointer relies on m_net having a default adapter. The constructor adds one, and the
    // command that writes the network settings refuses settings without one.
    const CJXNetAdapterCfg* adapter = m_net.GetDefaultAdapter();
    QJsonObject answer;
    answer.insert(QStringLiteral("protocol"), QStringLiteral("tovi"));
    answer.insert(QStringLiteral("ip"), QString::fromLatin1(adapter->GetHostIP()));
    answer.insert(QStringLiteral("mask"), QString::fromLatin1(adapter->GetSubMask()));
    answer.insert(QStringLiteral("gateway"), QString::fromLatin1(adapter->GetGateway()));
    answer.insert(QStringLiteral("dns1"), QString::fromLatin1(m_net.GetPrimaryDNS()));
    answer.insert(QStringLiteral("dns2"), QString::fromLatin1(m_net.GetSecondaryDNS()));
    // DHCP is reported as 1 for on and 2 for off, not as 1 and 0.
    answer.insert(QStringLiteral("dhcp"), adapter->GetDHCPEnable() ? 1 : 2);
    answer.insert(QStringLiteral("port"), m_httpPort);
    answer.insert(QStringLiteral("httpport"), m_httpPort);
    answer.insert(QStringLiteral("tlsport"), m_tlsPort);
    answer.insert(QStringLiteral("onvifport"), 0);
    answer.insert(QStringLiteral("type"), TypeCode());
    answer.insert(QStringLiteral("model"), m_options.model);
    answer.insert(QStringLiteral("version"), m_version);
    answer.insert(QStringLiteral("mac"), m_mac);
    answer.insert(QStringLiteral("cloudid"), QString());
    answer.insert(QStringLiteral("channels"), m_options.channels);
    answer.insert(QStringLiteral("activated"), m_active ? 1 : 0);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Errors show at two levels. A malformed body and a refused log-in set an HTTP error status, while
// a command that fails later leaves the status alone and carries its error code in the body.
HttpAnswer SimDevice::HandleCgi(const QByteArray& body, const QString& peer)
{
    HttpAnswer http;
    CgiRequest request;
    const int parsed = ParseCgiRequest(body, request);
    // Each request leaves one entry, even if it is refused later; one that cannot be parsed is
    // noted as "?".
    m_cgiCommands.append(parsed == ZOZ_OK ? request.command : QStringLiteral("?"));
    if (parsed != ZOZ_OK) {
        http.status = kHttpBadRequest;
        http.body = BuildCgiAnswer(ZOZ_ERR_BAD_ANSWER, QStringLiteral("malformed request"), QString());
        return http;
    }
    // Activation must come before Authenticate, which turns down every log-in while the device is
    // inactive.
    if (request.command == QLatin1String(kCgiActivate)) {
        const CgiAnswer answer = Activate(request);
        http.body = BuildCgiAnswer(answer.result, answer.message, request.command);
        return http;
    }
    const int login = Authenticate(request.user, request.password);
    if (login != ZOZ_OK) {
        http.status = kHttpUnauthorized;
        http.body = BuildCgiAnswer(login, QStringLiteral("log-in refused"), request.command);
        return http;
    }
    const CgiAnswer answer = Dispatch(request, peer);
    http.body = BuildCgiAnswer(answer.result, answer.message, request.command, &answer.content);
    // The delay is only noted in the answer, nothing waits here. Malformed requests and refused
    // log-ins have returned before this point and get none.
    if (request.command == QLatin1String(kCgiRecordSearch))
        http.delayMs = m_searchDelayMs;
    else if (request.command == QLatin1String(kCgiPlateRecordPicture))
        http.delayMs = m_plateRecords->PictureDelayMs();
    else if (PtzService::IsPtzCommand(request.command))
        http.delayMs = m_ptzDelayMs;
    return http;
}

// No timer moves an installation on. The state is brought up to date only when this is called, so
// code that reads m_upgrade has to call it first. With installMs at 3000, the state is still
// Installing after 2999 ms and Done from 3000 ms.
void SimDevice::UpdateInstall()
{
    if (m_upgrade == Upgrade::Installing && m_installClock.elapsed() >= m_options.installMs)
        m_upgrade = Upgrade::Done;
}

// The first service that claims a command answers it. The recorder, decoder and face services
// exist on some devices only, and without them their commands go on to the tests below. HandleCgi
// has already checked the log-in.
CgiAnswer SimDevice::Dispatch(const CgiRequest& request, const QString& peer)
{
    if (m_recorder && RecorderService::IsRecorderCommand(request.command))
        return m_recorder->HandleCgi(request);
    if (m_decoder && DecoderService::IsDecoderCommand(request.command))
        return m_decoder->HandleCgi(request);
    if (RecordService::IsRecordCommand(request.command))
        return m_records->HandleCgi(request);
    if (PtzService::IsPtzCommand(request.command))
        return m_ptz->HandleCgi(request);
    if (RecordLockService::IsRecordLockCommand(request.command))
        return m_recordLocks->HandleCgi(request);
    if (ScheduleService::IsScheduleCommand(request.command))
        return m_schedules->HandleCgi(request);
    if (PeopleCountingService::IsPeopleCountingCommand(request.command))
        return m_people->HandleCgi(request);
    if (m_faces && FaceService::IsFaceCommand(request.command))
        return m_faces->HandleCgi(request);
    if (PlateRecordService::IsPlateRecordCommand(request.command))
        return m_plateRecords->HandleCgi(request);
    if (PlateService::IsPlateCommand(request.command))
        return m_plates->HandleCgi(request);
    if (FaceSearchService::IsFaceSearchCommand(request.command))
        return m_faceSearch->HandleCgi(request);
    // The answer starts out as a success, and a branch that fails overwrites both result and
    // message.
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    CgiNode& content = answer.content;
    const QByteArray command = request.command.toLatin1();

    if (command == kCgiLoginCommand) {
        RecordLogin(request.user, peer);
        FillSystemInfo(content);
    } else if (command == kCgiSystemGeneral) {
        content.Add(QStringLiteral("name"), QStringLiteral("devsim-%1").arg(m_index));
        content.Add(QStringLiteral("devicetime"), DeviceTime().toString(QLatin1String(kDeviceTimeFormat)));
        content.Add(QStringLiteral("timezone"), m_timezoneMinutes);
    } else if (command == kCgiTimeSet) {
        if (!SetTime(request.content)) {
            answer.result = ZOZ_ERR_DEVICE;
            answer.message = QStringLiteral("bad time");
        }
    } else if (command == kCgiChannelNamesSet) {
        if (!SetChannelNames(request.content)) {
            answer.result = ZOZ_ERR_DEVICE;
            answer.message = QStringLiteral("bad channel name");
        }
    } else if (command == kCgiImageGet) {
        WriteImage(content);
    } else if (command == kCgiImageSet) {
        if (!SetImage(request.content)) {
            answer.result = ZOZ_ERR_DEVICE;
            answer.message = QStringLiteral("bad image value");
        }
    } else if (command == kCgiIotQrCode) {
        QJsonObject qr;
        qr.insert(QStringLiteral("d"), TypeCode() == 3 ? QStringLiteral("ab") : QStringLiteral("b"));
        qr.insert(QStringLiteral("m"), m_options.model);
        qr.insert(QStringLiteral("u"), QStringLiteral("SIM%1").arg(QString(m_mac).remove(':')));
        content.Add(QStringLiteral("qrcode"),
                    QString::fromUtf8(QJsonDocument(qr).toJson(QJsonDocument::Compact)));
    } else if (command == kCgiExistKey) {
        content.Add(QStringLiteral("key"), m_accessKey);
    } else if (command == kCgiIotStatus) {
        content.Add(QStringLiteral("mac"), m_mac);
        content.Add(QStringLiteral("model"), m_options.model);
        content.Add(QStringLiteral("version"), m_version);
        content.Add(QStringLiteral("totalmb"), 30436);
        content.Add(QStringLiteral("freemb"), 12000);
    } else if (command == kCgiRecordStatus) {
        for (int channel = 1; channel <= m_options.channels; ++channel) {
            CgiNode& node = content.Add(QStringLiteral("channel"));
            node.Add(QStringLiteral("index"), channel);
            // A fixed pattern instead of a real state: channels 1 to 4 report 1, 0, 1, 0.
            node.Add(QStringLiteral("state"), channel % 2);
        }
    } else if (command == kCgiAlarmDisarmSet) {
        m_armMode = static_cast<int>(request.content.Number(QStringLiteral("mode")));
        m_armChannels = request.content.Text(QStringLiteral("channels"));
        content.Add(QStringLiteral("mode"), m_armMode);
    } else if (command == kCgiAlarmDisarmNumber) {
        QStringList channels;
        for (int channel = 1; channel <= m_options.channels; ++channel)
            channels.append(QString::number(channel));
        content.Add(QStringLiteral("channels"), channels.join(QLatin1Char(',')));
    } else if (command == kCgiNetGet) {
        CgiRecordCodec::Write(m_net, content);
    } else if (command == kCgiNetSet) {
        // The settings are read into a separate object, so that a refused write leaves m_net as it
        // was.
        CJXNetCfg written;
        CgiRecordCodec::Read(request.content, written);
        if (!written.GetDefaultAdapter()) {
            answer.result = ZOZ_ERR_DEVICE;
            answer.message = QStringLiteral("no adapter");
        } else {
            // The listening address stays; the settings are kept and reported back.
            written.SetHttpPort(m_httpPort);
            written.SetHttpsPort(m_tlsPort);
            m_net = written;
        }
    } else if (command == kCgiFunctionOptions) {
        CJXAbilityFunctionOption options;
        options.SetSupportFunctionOpt(kFunctionHttps, true);
        CgiRecordCodec::Write(options, content);
    } else if (command == kCgiDisks) {
        CJXHDDCfg disks;
        const int count = TypeCode() == 1 ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            CJXHDDInfo disk;
            disk.SetName(QStringLiteral("HDD%1").arg(i + 1).toLatin1().constData());
            disk.SetCapacity(kDiskCapacityMB);
            // The disks are filled to different levels: 1907729 / 4 is 476932 in whole numbers, so
            // the first has 476932 MB in use and the second 953864 MB.
            disk.SetUsedSpace(kDiskCapacityMB / 4 * static_cast<uint32_t>(i + 1));
            disk.SetStatus(kDiskStatusNormal);
            disks.AddHDD(disk);
        }
        CgiRecordCodec::Write(disks, content);
    } else if (command == kCgiCommit) {
        // The answer still goes out: the connection was taken while the device was online.
        Reboot();
    } else if (command == kCgiHttps) {
        CJXHttpsCfg https;
        https.SetCtfEnabled(true);
        https.SetHttpsPort(m_tlsPort);
        CgiRecordCodec::Write(https, content);
    } else if (command == kCgiOnlineUsers) {
        CgiRecordCodec::Write(m_users, content);
    } else if (command == kCgiCloudUpgradeQuery) {
        CJXCloudUpgradeInfo info;
        info.SetVerCur(m_version.toUtf8().constData());
        // A new version is offered only if one is configured and differs from the running one, so
        // the offer ends once the device has rebooted into it.
        if (!m_options.cloudVersion.isEmpty() && m_options.cloudVersion != m_version) {
            info.SetResult(CJXCloudUpgradeInfo::kResultNewVersion);
            info.SetVerNew(m_options.cloudVersion.toUtf8().constData());
        }
        CgiRecordCodec::Write(info, content);
    } else if (command == kCgiCloudUpgradeStart) {
        if (m_options.cloudVersion.isEmpty()) {
            answer.result = ZOZ_ERR_DEVICE;
            answer.message = QStringLiteral("no cloud version");
        } else {
            // Zero marks the upgrade as started; the progress command moves it from there.
            m_cloudPercent = 0;
        }
    } else if (command == kCgiCloudUpgradeProgress) {
        CJXCloudUpgradeInfo info;
        // Progress advances by polls, not by time. After a start, five polls report 0, 25, 50, 75
        // and then done. The done poll also sets the pending version, so a client that stops
        // polling earlier gets no new version at reboot. Later polls keep reporting done until the
        // reboot sets -1 again.
        if (m_cloudPercent < 0) {
            info.SetResult(CJXCloudUpgradeInfo::kResultFailed);
        } else if (m_cloudPercent >= 100) {
            info.SetResult(CJXCloudUpgradeInfo::kResultDone);
            m_pendingVersion = m_options.cloudVersion;
        } else {
            info.SetResult(m_cloudPercent);
            m_cloudPercent += kCloudStep;
        }
        CgiRecordCodec::Write(info, content);
    } else if (command == kCgiLocalUpgradeProgress) {
        // Without this call an installation whose time is up would still be reported as running.
        UpdateInstall();
        switch (m_upgrade) {
        case Upgrade::Idle:
            content.Add(QStringLiteral("state"), QStringLiteral("idle"));
            break;
        case Upgrade::Installing: {
            // An installMs of zero would divide by zero, hence the test. 1500 ms of 4000 give 37.
            // The cap of 99 below covers time that passes after UpdateInstall, so that 100 appears
            // only together with the done state.
            const qint64 percent =
                m_options.installMs > 0 ? m_installClock.elapsed() * 100 / m_options.installMs : 100;
            content.Add(QStringLiteral("state"), QStringLiteral("installing"));
            content.Add(QStringLiteral("percent"), qMin<qint64>(percent, 99));
            break;
        }
        case Upgrade::Done:
            content.Add(QStringLiteral("state"), QStringLiteral("done"));
            content.Add(QStringLiteral("percent"), 100);
            break;
        case Upgrade::Failed:
            content.Add(QStringLiteral("state"), QStringLiteral("failed"));
            content.Add(QStringLiteral("code"), m_upgradeCode);
            break;
        }
    } else if (command == kCgiLocalUpgradeStop) {
        UpdateInstall();
        // A finished installation keeps its pending version for the next reboot; stopping before
        // that drops it.
        if (m_upgrade != Upgrade::Done)
            m_pendingVersion.clear();
        m_upgrade = Upgrade::Idle;
    } else if (command == kCgiChannelNames) {
        CJXChannelsName names;
        for (const QString& name : m_channelNames)
            names.AddChannelName(name);
        CgiRecordCodec::Write(names, content);
    } else if (!m_controls.Handle(request, answer)) {
        // The controls are asked last and fill the answer themselves if they know the command, so
        // this point is reached only when nothing here handles it.
        answer.result = ZOZ_ERR_UNSUPPORTED;
        answer.message = QStringLiteral("unknown command");
    }
    return answer;
}

HttpAnswer SimDevice::HandleWebFile(const QByteArray& path) const
{
    HttpAnswer http;
    if (path == "/js/Common.js") {
        http.contentType = "application/javascript";
        // Both script values come from the same option, one written as !0 or !1 and the other as
        // true or false.
        http.body = "var Common = {isFreePlugin: " + QByteArray(m_options.embeddedWeb ? "!0" : "!1") +
                    ", isEmbed: " + QByteArray(m_options.embeddedWeb ? "true" : "false") + "};\n";
        return http;
    }
    http.contentType = "text/html; charset=utf-8";
    // Paths other than the script's get this page, and only the wording tells the automatic log-in
    // page apart. The model is escaped so that characters such as < show as text.
    http.body = "<!DOCTYPE html><html><head><title>devsim</title></head><body><p>" +
                QByteArray(path == "/autologin.html" ? "automatic log-in" : "device") + " page of " +
                m_options.model.toHtmlEscaped().toUtf8() + "</p></body></html>\n";
    return http;
}

HttpAnswer SimDevice::HandleUpgrade(const QByteArray& image, const QByteArray& authorization)
{
    HttpAnswer http;
    const QString command = QString::fromLatin1(kUpgradePath);
    const int login = CheckBasic(authorization);
    if (login != ZOZ_OK) {
        http.status = kHttpUnauthorized;
        http.body = BuildCgiAnswer(login, QStringLiteral("log-in refused"), command);
        return http;
    }
    // Brings the state up to date first, since an installation that ended without being polled
    // would otherwise still answer as busy.
    UpdateInstall();
    if (m_upgrade == Upgrade::Installing) {
        http.body = BuildCgiAnswer(ZOZ_ERR_BUSY, QStringLiteral("an upgrade is running"), command);
        return http;
    }
    QString version;
    // The image is checked before an installation starts. The failure is kept in m_upgrade and
    // m_upgradeCode as well, so later progress polls report it too.
    if (!FirmwareImage::Check(image, &version)) {
        m_upgrade = Upgrade::Failed;
        m_upgradeCode = ZOZ_ERR_FIRMWARE;
        http.body = BuildCgiAnswer(ZOZ_ERR_FIRMWARE, QStringLiteral("firmware file refused"), command);
        return http;
    }
    // Only the pending version changes here; the device goes on reporting the old one until
    // Reboot. The clock must start along with the Installing state, because UpdateInstall measures
    // from it.
    m_pendingVersion = version;
    m_upgrade = Upgrade::Installing;
    m_installClock.start();
    http.body = BuildCgiAnswer(ZOZ_OK, QStringLiteral("ok"), command);
    return http;
}

CgiAnswer SimDevice::Activate(const CgiRequest& request)
{
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    const QString password = request.content.Text(QStringLiteral("password"));
    // This test comes first, so an active device cannot be given a new password through this
    // command, whatever the request holds. For an inactive one the user must match the configured
    // name and the password length must lie within the two limits, both included.
    if (m_active) {
        answer.result = ZOZ_ERR_DEVICE;
        answer.message = QStringLiteral("already activated");
    } else if (request.user != m_options.user || password.size() < kDeviceActivationPasswordMin ||
               password.size() > kDeviceActivationPasswordMax) {
        answer.result = ZOZ_ERR_DEVICE;
        answer.message = QStringLiteral("password refused");
    } else {
        // The password goes into the device's own options, where Authenticate and MatchesBasic
        // read it, so it holds from the next request on.
        m_options.password = password;
        m_active = true;
    }
    return answer;
}

QDateTime SimDevice::DeviceTime() const
{
    // Only the distance to the host's clock is stored, so the device's clock keeps running after
    // it has been set.
    return QDateTime::currentDateTime().addSecs(m_clockOffsetSecs);
}

bool SimDevice::SetTime(const CgiNode& content)
{
    const QDateTime time =
        QDateTime::fromString(content.Text(QStringLiteral("devicetime")), QLatin1String(kDeviceTimeFormat));
    bool zoneOk = true;
    // A request without a time zone falls back to the present one, which makes the field optional;
    // text that is not a number clears zoneOk.
    const int zone =
        content.Text(QStringLiteral("timezone"), QString::number(m_timezoneMinutes)).toInt(&zoneOk);
    // Time and zone are both checked before either is stored, so a refused request changes
    // nothing.
    if (!time.isValid() || !zoneOk || qAbs(zone) > kDeviceTimezoneMaxMinutes)
        return false;
    // If the host shows 12:00:00 and the request says 12:05:00, the offset is 300 seconds; an
    // earlier time gives a negative one.
    m_clockOffsetSecs = QDateTime::currentDateTime().secsTo(time);
    m_timezoneMinutes = zone;
    return true;
}

bool SimDevice::SetChannelNames(const CgiNode& content)
{
    // The changes go into a copy, so one bad entry refuses the whole request and no name changes.
    // Channels that are not mentioned keep their names, and if an index comes twice the later
    // entry wins.
    QStringList names = m_channelNames;
    for (const CgiNode* channel : content.Children(QStringLiteral("channel"))) {
        const qint64 index = channel->Number(QStringLiteral("index"));
        // Trimming comes before the checks, so a name made of blanks counts as empty and is
        // refused, and blanks at the ends do not count towards the length.
        const QString name = channel->Text(QStringLiteral("name")).trimmed();
        if (index < 1 || index > names.size() || name.isEmpty() || name.size() > kDeviceChannelNameMax)
            return false;
        names[static_cast<int>(index - 1)] = name;
    }
    m_channelNames = names;
    return true;
}

// Writes one node per channel, numbered from 1, with the same field names that SetImage reads, so
// an answer's nodes can be sent back as a request.
void SimDevice::WriteImage(CgiNode& content) const
{
    for (size_t i = 0; i < m_images.size(); ++i) {
        CgiNode& node = content.Add(QStringLiteral("channel"));
        node.Add(QStringLiteral("index"), static_cast<qint64>(i + 1));
        node.Add(QStringLiteral("brightness"), m_images[i].brightness);
        node.Add(QStringLiteral("contrast"), m_images[i].contrast);
        node.Add(QStringLiteral("saturation"), m_images[i].saturation);
        node.Add(QStringLiteral("sharpness"), m_images[i].sharpness);
    }
}

bool SimDevice::SetImage(const CgiNode& content)
{
    // As with the channel names, the work is done on a copy that replaces m_images only after
    // every channel has passed.
    std::vector<Image> images = m_images;
    for (const CgiNode* channel : content.Children(QStringLiteral("channel"))) {
        const qint64 index = channel->Number(QStringLiteral("index"));
        if (index < 1 || index > static_cast<qint64>(images.size()))
            return false;
        Image& image = images[static_cast<size_t>(index - 1)];
        // The table ties each field name to its place in the copied image, so all four go through
        // the same range check.
        const struct
        {
            const char* name;
            int* value;
        } fields[] = {{"brightness", &image.brightness},
                      {"contrast", &image.contrast},
                      {"saturation", &image.saturation},
                      {"sharpness", &image.sharpness}};
        for (const auto& field : fields) {
            // The present value is the fallback, so a field left out of the request keeps its
            // setting: a node with an index and contrast 60 changes the contrast alone. Zero and
            // kDeviceImageValueMax are both accepted.
            const qint64 value = channel->Number(QLatin1String(field.name), *field.value);
            if (value < 0 || value > kDeviceImageValueMax)
                return false;
            *field.value = static_cast<int>(value);
        }
    }
    m_images = images;
    return true;
}
