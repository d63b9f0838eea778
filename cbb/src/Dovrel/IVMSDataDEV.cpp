/*
 * Holds a device's address, login, state and abilities, and builds the URLs used to reach it.
 * UpdateDeviceURL derives a device URL without credentials from the address, port, protocol, TLS
 * and access settings; GetDeviceURL and Open add the login when asked, so it must be run again
 * after those settings change. Stream, talk and broadcast URLs do not use that cached value: they
 * are put together on each call from MediaBase, a mode part, the TLS segment and CloudSuffix.
 * Per-channel abilities and sub-device passwords are looked up by channel number.
 */
#include "Dovrel/IVMSDataDEV.h"

#include "Dovrel/VMSJsonIO.h"
#include "Dovrel/VMSUrlText.h"

#include <QJsonDocument>

namespace {
const QString kSchemeTovi = QStringLiteral("tovi");
const QString kProtocolRtsp = QStringLiteral("rtsp");
const QString kProtocolOnvif = QStringLiteral("onvif");
const QString kProtocolRecordServer = QStringLiteral("vmsr");
const QString kTlsSegment = QStringLiteral("/tls=1");
const QString kOnvifService = QStringLiteral("/onvif/device_service");
const QString kCgiPath = QStringLiteral("/wmkcgi/");
// A derived CUID has this many characters taken from the guid or MAC, followed by the channel
// number in kCuidIndexDigits digits, 19 characters together.
constexpr int kCuidSourceLength = 16;
constexpr int kCuidIndexDigits = 3;
} // namespace

// Unlike the records, channel info is a plain part of its device: there is no base stage, and so
// no type or id in its node.
bool IVMSDataDEV::ChannelInfo::Exchange(QJsonObject& node, bool save)
{
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("idx"), index)
        .Field(QStringLiteral("cuid"), cuid)
        .Field(QStringLiteral("third"), thirdStream)
        .Field(QStringLiteral("light"), warningLight)
        .Field(QStringLiteral("whistle"), whistle);
    return io.Ok();
}

bool IVMSDataDEV::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("devtype"), m_type)
        .Field(QStringLiteral("address"), m_address)
        .Field(QStringLiteral("port"), m_port)
        .Field(QStringLiteral("guid"), m_guid)
        .Field(QStringLiteral("mac"), m_mac)
        .Field(QStringLiteral("model"), m_model)
        .Field(QStringLiteral("version"), m_version)
        .Field(QStringLiteral("protocol"), m_protocol)
        .Field(QStringLiteral("protocol_vs"), m_protocolVS)
        .Field(QStringLiteral("address_mode"), m_addressMode)
        .Field(QStringLiteral("conn_mode"), m_connMode)
        .Field(QStringLiteral("tls"), m_tls)
        .Field(QStringLiteral("port_mapping"), m_portMapping)
        .Field(QStringLiteral("map_http"), m_portMapHttp)
        .Field(QStringLiteral("map_https"), m_portMapHttps)
        .Field(QStringLiteral("map_rtsp"), m_portMapRtsp)
        .Field(QStringLiteral("event_svr"), m_eventSvr)
        .Field(QStringLiteral("accesskey"), m_accessKey)
        .Field(QStringLiteral("access_url"), m_accessUrl)
        .Field(QStringLiteral("cgi_url"), m_cgiUrl)
        .Field(QStringLiteral("device_url"), m_deviceUrl)
        .Field(QStringLiteral("user"), m_user)
        .Field(QStringLiteral("password"), m_pwd)
        .Field(QStringLiteral("subdev_pwd"), m_subDevPwd)
        .Field(QStringLiteral("verifi_code"), m_verifiCode)
        .Field(QStringLiteral("account"), m_account)
        .Field(QStringLiteral("account_pwd"), m_accountPwd)
        .Field(QStringLiteral("binded"), m_binded)
        .Field(QStringLiteral("cloud"), m_cloud)
        .Field(QStringLiteral("cloudid"), m_cloudId)
        .Field(QStringLiteral("cloudid_ex"), m_cloudIdEx)
        .Field(QStringLiteral("cloud_login_type"), m_cloudLoginType)
        .Field(QStringLiteral("share_state"), m_shareState)
        .Field(QStringLiteral("from_share"), m_fromShare)
        .Field(QStringLiteral("online"), m_online)
        .Field(QStringLiteral("login_error"), m_loginErrorCode)
        .Field(QStringLiteral("login_try_times"), m_loginTryTimes)
        .Field(QStringLiteral("login_interval"), m_loginInterval)
        .Field(QStringLiteral("manual_disc"), m_manualDisc)
        .Field(QStringLiteral("relogin"), m_reLogin)
        .Field(QStringLiteral("pwd_changed"), m_pwdChanged)
        .Field(QStringLiteral("synced"), m_synced)
        .Field(QStringLiteral("grouped"), m_grouped)
        .Field(QStringLiteral("off_add"), m_offAdd)
        .Field(QStringLiteral("enabled"), m_enabled)
        .Field(QStringLiteral("actived"), m_actived)
        .Field(QStringLiteral("enable_dele"), m_enableDele)
        .Field(QStringLiteral("iot"), m_iot)
        .Field(QStringLiteral("ability"), m_ability)
        .Field(QStringLiteral("chn_num"), m_chanNumber)
        .Field(QStringLiteral("analog_num"), m_analogChanNumber)
        .Field(QStringLiteral("digital_num"), m_digitalChanNumber)
        .Field(QStringLiteral("uvr_order"), m_uvrChannelOrder)
        .Field(QStringLiteral("alarm_in_num"), m_portINumber)
        .Field(QStringLiteral("alarm_out_num"), m_portONumber)
        .Field(QStringLiteral("audio_in_num"), m_portIAudioNumber)
        .Field(QStringLiteral("audio_out_num"), m_portOAudioNumber)
        .Field(QStringLiteral("upg_state"), m_upgState)
        .Field(QStringLiteral("upg_percent"), m_upgPercent)
        .Field(QStringLiteral("new_version"), m_newVersion)
        .Array(QStringLiteral("channels"), m_channels);

    // Sub-device passwords travel as one text value so that the store can encrypt them like the others.
    const QString subDevKey = QStringLiteral("subdev_pwds");
    if (save) {
        QJsonObject pwds;
        // JSON object keys are text, so the channel number is written in decimal, channel 3 as
        // "3", and parsed back when loading.
        for (auto it = m_subDevPwds.cbegin(); it != m_subDevPwds.cend(); ++it)
            pwds.insert(QString::number(it.key()), it.value());
        node.insert(subDevKey, QString::fromUtf8(QJsonDocument(pwds).toJson(QJsonDocument::Compact)));
        return io.Ok();
    }
    QString text;
    io.Field(subDevKey, text);
    // Emptied before the text is examined, so a missing or empty value means that no sub-device
    // has a password of its own.
    m_subDevPwds.clear();
    if (io.Ok() && !text.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
        if (!doc.isObject())
            return false;
        const QJsonObject pwds = doc.object();
        for (auto it = pwds.begin(); it != pwds.end(); ++it) {
            bool ok = false;
            const int channel = it.key().toInt(&ok);
            // One key that is not a number, or one value that is not a string, fails the whole
            // load.
            if (!ok || !it.value().isString())
                return false;
            m_subDevPwds.insert(channel, it.value().toString());
        }
    }
    return io.Ok();
}

// EqualsByKey compares devices through these keys. Index 3 has no case and gives an empty string,
// so it never tells two devices apart; the cloud id stays at index 4.
QString IVMSDataDEV::GetTextKey(int index) const
{
    switch (index) {
    case 0:
        return m_guid;
    case 1:
        return m_mac;
    case 2:
        return m_address;
    case 4:
        return m_cloudId;
    default:
        return QString();
    }
}

// Rebuilds m_deviceUrl from the current settings. Cloud tunnels take the access URL, RTSP devices
// prefer it and fall back to host and port, and the remaining protocols use host and port alone.
// An empty result means that the device cannot be addressed, which GetDeviceURL and Open report as
// failure.
void IVMSDataDEV::UpdateDeviceURL()
{
    m_deviceUrl.clear();
    if (IsCloudTunnel() || m_protocol == kProtocolRtsp) {
        // User and password are stripped because the login is added when the URL is used, so a
        // changed password needs no rebuild.
        m_deviceUrl = VMSUrlText::WithoutUser(m_accessUrl);
        // A tunnel ends here even with an empty result, as its host and port are no substitute. An
        // RTSP device without an access URL carries on below.
        if (!m_deviceUrl.isEmpty() || IsCloudTunnel())
            return;
    }
    QString hostPort;
    if (!VMSUrlText::HostPort(hostPort, m_address, m_port))
        return;
    if (m_protocol == kProtocolRtsp)
        m_deviceUrl = kProtocolRtsp + QStringLiteral("://") + hostPort;
    else if (m_protocol == kProtocolOnvif)
        m_deviceUrl =
            (m_tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostPort + kOnvifService;
    else {
        // Protocols other than the three named ones use the tovi scheme. Here TLS is marked by a
        // path segment, whereas ONVIF expresses it through https.
        const QString scheme = m_protocol == kProtocolRecordServer ? kProtocolRecordServer : kSchemeTovi;
        m_deviceUrl = scheme + QStringLiteral("://") + hostPort + (m_tls ? kTlsSegment : QString());
    }
}

// Returns the device's CGI address without credentials, or an empty string if there is no usable
// one. A stored CGI URL takes precedence and is parsed strictly; otherwise the address is
// assembled from host, port and TLS setting.
QString IVMSDataDEV::GetDirectCgiUrl() const
{
    QUrl url;
    if (!m_cgiUrl.isEmpty()) {
        url = QUrl(m_cgiUrl, QUrl::StrictMode);
    } else {
        QString hostPort;
        // HostPort serves purely as a check of address and port here; its text is not used,
        // because QUrl puts the parts together itself. Port 0 is refused separately.
        if (!VMSUrlText::HostPort(hostPort, m_address, m_port) || m_port == 0)
            return QString();
        url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(m_address);
        url.setPort(m_port);
        url.setPath(kCgiPath);
    }
    // A stored CGI URL may contain a login, so it is removed for both ways of getting here.
    url.setUserInfo(QString());
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

bool IVMSDataDEV::GetDeviceURL(QString& url) const
{
    if (m_deviceUrl.isEmpty()) {
        url.clear();
        return false;
    }
    // The result contains the password, so it should be kept out of logs and messages.
    url = VMSUrlText::WithUser(m_deviceUrl, m_user, m_pwd, true);
    return true;
}

bool IVMSDataDEV::GetDeviceURL(QUrl& url) const
{
    QString text;
    if (!GetDeviceURL(text)) {
        url.clear();
        return false;
    }
    // Strict parsing rejects malformed text instead of repairing it. In that case url has still
    // been assigned, so callers have to go by the return value.
    url = QUrl(text, QUrl::StrictMode);
    return url.isValid();
}

// Builds the common start of the media URLs: the tovi scheme, the login if a user is set, then
// host and port. On failure base is left untouched.
bool IVMSDataDEV::MediaBase(QString& base, bool withPassword) const
{
    QString host = m_address;
    int port = m_port;
    // Through a tunnel, media goes to the host of the access URL. If that URL names no port, the
    // device's own port is kept; if it has no host, address and port both stay as they were.
    if (IsCloudTunnel() && !m_accessUrl.isEmpty()) {
        const QUrl access(VMSUrlText::WithoutUser(m_accessUrl));
        if (!access.host().isEmpty()) {
            host = access.host();
            port = access.port(port);
        }
    }
    QString hostPort;
    if (!VMSUrlText::HostPort(hostPort, host, port))
        return false;
    base = kSchemeTovi + QStringLiteral("://");
    if (!m_user.isEmpty())
        base += VMSUrlText::UserInfo(m_user, m_pwd, withPassword) + QLatin1Char('@');
    base += hostPort;
    return true;
}

// Tunnel URLs end with the login and the cloud id, which is encoded because it becomes part of the
// URL text. For other devices this is empty, so callers can append it without a check.
QString IVMSDataDEV::CloudSuffix(bool withPassword) const
{
    if (!IsCloudTunnel())
        return QString();
    return VMSUrlText::AuthenSegment(m_user, m_pwd, withPassword) + QStringLiteral("/cloudid=") +
           VMSUrlText::EncodeUserInfo(m_cloudId);
}

bool IVMSDataDEV::GetStreamURL(QString& url, int channel, int stream, bool withPassword) const
{
    url.clear();
    // RTSP devices have no device-level stream form: their channels carry the addresses.
    QString base;
    if (m_protocol == kProtocolRtsp || !MediaBase(base, withPassword))
        return false;
    // Channel 2 with stream 1 gives "/mode=real&idc=2&ids=1" after the base, followed by the TLS
    // segment and then the cloud part.
    url = base + QStringLiteral("/mode=real&idc=%1&ids=%2").arg(channel).arg(stream) +
          (m_tls ? kTlsSegment : QString()) + CloudSuffix(withPassword);
    return true;
}

QString IVMSDataDEV::GetStreamURL(int channel, int stream, bool withPassword) const
{
    QString url;
    // The result can be ignored, since the other overload clears url first and a failure therefore
    // returns an empty string.
    GetStreamURL(url, channel, stream, withPassword);
    return url;
}

bool IVMSDataDEV::GetTalkURL(QString& url, int channel) const
{
    url.clear();
    QString base;
    // Channel 0 is allowed here and only negative numbers are refused, unlike GetCUID, which
    // starts at 1.
    if (m_protocol == kProtocolRtsp || channel < 0 || !MediaBase(base, true))
        return false;
    url = base + QStringLiteral("/mode=talk&idc=%1").arg(channel) + (m_tls ? kTlsSegment : QString()) +
          CloudSuffix(true);
    return true;
}

namespace {
// Turns bit positions into channel numbers starting at 1: bits 0 and 4 set give "1,5", and an
// empty set gives an empty string.
QString ChannelList(const std::bitset<256>& channels)
{
    QStringList numbers;
    for (size_t bit = 0; bit < channels.size(); ++bit) {
        if (channels.test(bit))
            numbers.append(QString::number(bit + 1));
    }
    return numbers.join(QLatin1Char(','));
}
} // namespace

bool IVMSDataDEV::GetBroadcastURL(QString& url, const std::bitset<256>& videoChannels,
                                  const std::bitset<256>& ipsChannels) const
{
    url.clear();
    QString base;
    // One of the two sets may be empty and then leaves its list blank in the URL, but with both
    // empty there is nobody to address.
    if ((videoChannels.none() && ipsChannels.none()) || m_protocol == kProtocolRtsp || !MediaBase(base, true))
        return false;
    url = base +
          QStringLiteral("/mode=broadcast&chns=%1&ips=%2")
              .arg(ChannelList(videoChannels), ChannelList(ipsChannels)) +
          (m_tls ? kTlsSegment : QString()) + CloudSuffix(true);
    return true;
}

// Returns the first entry with this index. The pointer refers into m_channels, so it must not be
// kept across a change to that list.
const IVMSDataDEV::ChannelInfo* IVMSDataDEV::FindChannel(int channel) const
{
    for (const ChannelInfo& info : m_channels) {
        if (info.index == channel)
            return &info;
    }
    return nullptr;
}

// Prefers the CUID stored for the channel and otherwise derives one from the guid, or from the MAC
// if the guid is empty. For guid "ab-12" and channel 7, the letters and digits give "AB12", zeros
// on the left fill it to 16 characters, and "007" is appended: "000000000000AB12007". Channels
// count from 1, and a source without usable characters gives false.
bool IVMSDataDEV::GetCUID(QString& cuid, int channel) const
{
    cuid.clear();
    if (channel <= 0)
        return false;
    const ChannelInfo* info = FindChannel(channel);
    if (info && !info->cuid.isEmpty()) {
        cuid = info->cuid;
        return true;
    }
    QString source;
    for (const QChar c : (m_guid.isEmpty() ? m_mac : m_guid)) {
        // isLetterOrNumber() also accepts letters outside ASCII, so the code limit is needed to
        // keep those out of the id.
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            source.append(c.toUpper());
    }
    if (source.isEmpty())
        return false;
    cuid = source.left(kCuidSourceLength).rightJustified(kCuidSourceLength, QLatin1Char('0')) +
           QStringLiteral("%1").arg(channel, kCuidIndexDigits, 10, QLatin1Char('0')).right(kCuidIndexDigits);
    return true;
}

bool IVMSDataDEV::CheckSubDevList(int channel, QString& pwd, int flags) const
{
    const auto it = m_subDevPwds.constFind(channel);
    if (it == m_subDevPwds.cend()) {
        // Cleared so that a caller reusing the variable does not go on with another channel's
        // password.
        pwd.clear();
        return false;
    }
    pwd = it.value();
    return true;
}

// An empty password deletes the entry, so CheckSubDevList then answers false instead of returning
// an empty password.
void IVMSDataDEV::SetSubDevChannelPwd(int channel, const QString& pwd)
{
    if (pwd.isEmpty())
        m_subDevPwds.remove(channel);
    else
        m_subDevPwds.insert(channel, pwd);
}

void IVMSDataDEV::SetSupport(int ability, bool on)
{
    // Shifting a 64-bit value by 64 or more, or by a negative count, is undefined, so such numbers
    // are ignored.
    if (ability < 0 || ability >= 64)
        return;
    // The 1 has to be widened before the shift: ability 40 would not fit into a plain int.
    const uint64_t bit = uint64_t(1) << ability;
    m_ability = on ? (m_ability | bit) : (m_ability & ~bit);
}

// A channel without an entry in m_channels counts as not supporting the feature, and the two
// queries below do the same.
bool IVMSDataDEV::IsThirdStreamSupported(int channel) const
{
    const ChannelInfo* info = FindChannel(channel);
    return info && info->thirdStream;
}

bool IVMSDataDEV::IsWarningLightSupported(int channel) const
{
    const ChannelInfo* info = FindChannel(channel);
    return info && info->warningLight;
}

bool IVMSDataDEV::IsWhistleSupported(int channel) const
{
    const ChannelInfo* info = FindChannel(channel);
    return info && info->whistle;
}

// Compares what is needed to reach and log in to the device. The derived m_deviceUrl takes part,
// so two devices with the same settings still differ if UpdateDeviceURL has been run on just one
// of them.
bool IVMSDataDEV::IsAccessEqual(const IVMSDataDEV* other) const
{
    return other && m_address == other->m_address && m_port == other->m_port &&
           m_protocol == other->m_protocol && m_tls == other->m_tls && m_user == other->m_user &&
           m_pwd == other->m_pwd && m_accessUrl == other->m_accessUrl && m_cgiUrl == other->m_cgiUrl &&
           m_cloudId == other->m_cloudId && m_deviceUrl == other->m_deviceUrl;
}

bool IVMSDataDEV::IsAccessConfidentialEqual(const IVMSDataDEV* other) const
{
    return other && m_accessKey == other->m_accessKey && m_pwd == other->m_pwd;
}

// Opens the device through its cached URL and returns nullptr on failure, with the reason in
// m_lastOpenError. A null user or pwd falls back to the stored value, each independently, while an
// empty string counts as given. On success the handle belongs to the caller, who gives it back
// through Close.
JXDEVICE IVMSDataDEV::Open(const char* user, const char* pwd)
{
    constexpr int kErrNoAddress = -1;
    if (m_deviceUrl.isEmpty()) {
        m_lastOpenError = kErrNoAddress;
        return nullptr;
    }
    const QString name = user ? QString::fromUtf8(user) : m_user;
    const QString password = pwd ? QString::fromUtf8(pwd) : m_pwd;
    // The byte arrays are named locals because the pointers from constData() must stay valid until
    // JXDeviceOpen returns.
    const QByteArray url = VMSUrlText::WithUser(m_deviceUrl, name, password, true).toUtf8();
    const QByteArray key = m_accessKey.toUtf8();
    // With no access key set, the library receives a null pointer instead of an empty string.
    const char* keyText = key.isEmpty() ? nullptr : key.constData();
    JXDEVICE handle = nullptr;
    m_lastOpenError = JXDeviceOpen(&handle, url.constData(), keyText, keyText);
    if (m_lastOpenError != 0) {
        // handle started as nullptr, so it may still be null here if the open call did not set it.
        JXDeviceClose(handle);
        return nullptr;
    }
    return handle;
}

void IVMSDataDEV::Close(JXDEVICE& handle)
{
    JXDeviceClose(handle);
    // The handle is taken by reference so that the caller's variable is reset too and no longer
    // holds a closed handle.
    handle = nullptr;
}
