#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"
#include "VAZavu/JXDevice.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <bitset>
#include <cstdint>
#include <vector>

// Device types (GetType).
enum VMSDeviceType : uint16_t {
    VMS_DEV_IPC = 0,
    VMS_DEV_NVR = 1,
    VMS_DEV_UVR = 2,
    VMS_DEV_IOT = 3,
    VMS_DEV_IPS = 4,
    VMS_DEV_DECODER = 5,
    VMS_DEV_RECORD_SERVER = 50,
    VMS_DEV_EVENT_SERVER = 51,
    VMS_DEV_CLOUD = 500,
};

// Upgrade states (GetUpgState).
enum UpgradeState : int {
    VMS_UPG_IDLE = -11,
    VMS_UPG_START_FAILED = -10,
    VMS_UPG_UPGRADING = -6,
    VMS_UPG_FAILED = -5,
    VMS_UPG_CLOUD_REQUESTED = -4,
    VMS_UPG_SUCCESS = 0,
    VMS_UPG_CLOUD_DOWNLOADED = 7,
};

// A device: camera, recorder, IoT device, IP speaker, decoder, record server (type 50) or event server (51).
class IVMSDataDEV : public IVMSData
{
public:
    // What the device reports per channel: identifier on a record server and abilities.
    struct ChannelInfo
    {
        int index = 0;
        QString cuid;
        bool thirdStream = false;
        bool warningLight = false;
        bool whistle = false;
        bool Exchange(QJsonObject& node, bool save);
    };

    static IVMSDataDEV* CreateObject() { return new IVMSDataDEV(); }

    // Identity, address, protocol
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    uint16_t GetType() const { return m_type; }
    void SetType(uint16_t type) { m_type = type; }
    const QString& GetAddress() const { return m_address; }
    void SetAddress(const QString& address) { m_address = address; }
    uint16_t GetIPPort() const { return m_port; }
    void SetIPPort(uint16_t port) { m_port = port; }
    const QString& GetGUID() const { return m_guid; }
    void SetGUID(const QString& guid) { m_guid = guid; }
    const QString& GetMAC() const { return m_mac; }
    void SetMAC(const QString& mac) { m_mac = mac; }
    const QString& GetModel() const { return m_model; }
    void SetModel(const QString& model) { m_model = model; }
    const QString& GetVersion() const { return m_version; }
    void SetVersion(const QString& version) { m_version = version; }
    const QString& GetProtocal() const { return m_protocol; }
    void SetProtocal(const QString& protocol) { m_protocol = protocol; }
    const QString& GetProtocalVS() const { return m_protocolVS; }
    void SetProtocalVS(const QString& protocol) { m_protocolVS = protocol; }
    int GetAddressMode() const { return m_addressMode; }
    void SetAddressMode(int mode) { m_addressMode = mode; }
    int GetConnMode() const { return m_connMode; }
    void SetConnMode(int mode) { m_connMode = mode; }
    bool IsTls() const { return m_tls; }
    void SetIsTls(bool tls) { m_tls = tls; }
    bool IsPortMapping() const { return m_portMapping; }
    void SetPortMapping(bool on) { m_portMapping = on; }
    uint16_t GetPortMapHttp() const { return m_portMapHttp; }
    void SetPortMapHttp(uint16_t port) { m_portMapHttp = port; }
    uint16_t GetPortMapHttps() const { return m_portMapHttps; }
    void SetPortMapHttps(uint16_t port) { m_portMapHttps = port; }
    uint16_t GetPortMapRtsp() const { return m_portMapRtsp; }
    void SetPortMapRtsp(uint16_t port) { m_portMapRtsp = port; }
    uint32_t GetEventSVR() const { return m_eventSvr; }
    void SetEventSVR(uint32_t id) { m_eventSvr = id; }

    // Addresses and keys
    const QString& GetAccessKey() const { return m_accessKey; }
    void SetAccessKey(const QString& key) { m_accessKey = key; }
    const QString& GetAccessUrl() const { return m_accessUrl; }
    void SetAccessUrl(const QString& url) { m_accessUrl = url; }
    const QString& GetCgiUrl() const { return m_cgiUrl; }
    void SetCgiUrl(const QString& url) { m_cgiUrl = url; }
    // Where the device's CGI answers by this record: its CGI address, else "http(s)://address:port/wmkcgi/"
    // made of its address, port and TLS flag; without user info. Empty when neither can be made.
    QString GetDirectCgiUrl() const;
    // Device address with the user name and password (percent-encoded); false when there is none.
    bool GetDeviceURL(QString& url) const;
    bool GetDeviceURL(QUrl& url) const;
    // Rebuilds the device address from address, port, protocol and TLS (or the access URL of cloud and
    // RTSP devices). The stored form carries no user info.
    void UpdateDeviceURL();
    // Live stream of a channel (from 1) and stream (1 main, 2 sub, 3 third). withPassword false writes
    // "*****" in place of the password. Cloud devices get "/authen=" and "/cloudid=" segments.
    bool GetStreamURL(QString& url, int channel, int stream, bool withPassword = true) const;
    QString GetStreamURL(int channel, int stream, bool withPassword = true) const;
    // Talk with a channel, or with the device for channel 0.
    bool GetTalkURL(QString& url, int channel) const;
    // Broadcast to the video channels and IP-speaker channels whose bits are set (bit 0 = channel 1).
    bool GetBroadcastURL(QString& url, const std::bitset<256>& videoChannels,
                         const std::bitset<256>& ipsChannels) const;
    // Identifier of a channel on a record server: as the device reported it, else made of the GUID (or MAC)
    // and the channel index (19 characters). False without either.
    bool GetCUID(QString& cuid, int channel) const;

    // Credentials and cloud
    const QString& GetUser() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    const QString& GetPwd() const { return m_pwd; }
    void SetPwd(const QString& pwd) { m_pwd = pwd; }
    const QString& GetSubDevPwd() const { return m_subDevPwd; }
    void SetSubDevPwd(const QString& pwd) { m_subDevPwd = pwd; }
    // Password of one sub-device channel; false when the channel has none.
    bool CheckSubDevList(int channel, QString& pwd, int flags = 0) const;
    void SetSubDevChannelPwd(int channel, const QString& pwd);
    const QString& GetVerifiCodeValue() const { return m_verifiCode; }
    void SetVerifiCodeValue(const QString& code) { m_verifiCode = code; }
    const QString& GetAccount() const { return m_account; }
    void SetAccount(const QString& account) { m_account = account; }
    const QString& GetAccountPwd() const { return m_accountPwd; }
    void SetAccountPwd(const QString& pwd) { m_accountPwd = pwd; }
    int GetBinded() const { return m_binded; }
    void SetBinded(int binded) { m_binded = binded; }
    uint32_t GetCloud() const { return m_cloud; }
    void SetCloud(uint32_t cloud) { m_cloud = cloud; }
    const QString& GetCloudID() const { return m_cloudId; }
    void SetCloudID(const QString& id) { m_cloudId = id; }
    const QString& GetCloudIDEx() const { return m_cloudIdEx; }
    void SetCloudIDEx(const QString& id) { m_cloudIdEx = id; }
    int GetCloudLoginType() const { return m_cloudLoginType; }
    void SetCloudLoginType(int type) { m_cloudLoginType = type; }
    int GetShareState() const { return m_shareState; }
    void SetShareState(int state) { m_shareState = state; }
    bool IsFromShare() const { return m_fromShare; }
    void SetFromShare(bool shared) { m_fromShare = shared; }
    // Reached through a cloud tunnel: a cloud value and a log-in type other than direct (4).
    bool IsCloudTunnel() const { return m_cloud != 0 && m_cloudLoginType != kCloudLoginDirect; }

    // State
    int IsOnline() const { return m_online; }
    void SetOnline(int online) { m_online = online; }
    int GetLoginErrorCode() const { return m_loginErrorCode; }
    void SetLoginErrorCode(int code) { m_loginErrorCode = code; }
    int GetLogginFailedTryTimes() const { return m_loginTryTimes; }
    void SetLogginFailedTryTimes(int times) { m_loginTryTimes = times; }
    int GetLogginFailedInterval() const { return m_loginInterval; }
    void SetLogginFailedInterval(int seconds) { m_loginInterval = seconds; }
    bool GetManaulDisc() const { return m_manualDisc; }
    void SetManualDisc(bool disc) { m_manualDisc = disc; }
    bool GetReLogin() const { return m_reLogin; }
    void SetReLogin(bool relogin) { m_reLogin = relogin; }
    bool IsPwdChanged() const { return m_pwdChanged; }
    void SetPwdChanged(bool changed) { m_pwdChanged = changed; }
    bool GetSynced() const { return m_synced; }
    void SetSynced(bool synced) { m_synced = synced; }
    bool IsGrouped() const { return m_grouped; }
    void SetGrouped(bool grouped) { m_grouped = grouped; }
    bool GetOffAdd() const { return m_offAdd; }
    void SetOffAdd(bool offAdd) { m_offAdd = offAdd; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsActived() const { return m_actived; }
    void SetActived(bool actived) { m_actived = actived; }
    bool GetEnableDele() const { return m_enableDele; }
    void SetEnableDele(bool enable) { m_enableDele = enable; }

    // Kind, channels, abilities, upgrade
    bool IsIOTDev() const { return m_iot || m_type == VMS_DEV_IOT; }
    void SetIOTDev(bool iot) { m_iot = iot; }
    // Recorders: NVR and UVR.
    static bool IsXVR(int type) { return type == VMS_DEV_NVR || type == VMS_DEV_UVR; }
    bool IsSupport(int ability) const
    {
        return ability >= 0 && ability < 64 && ((m_ability >> ability) & 1u);
    }
    void SetSupport(int ability, bool on);
    uint64_t GetAblity() const { return m_ability; }
    void SetAblity(uint64_t mask) { m_ability = mask; }
    bool IsThirdStreamSupported(int channel) const;
    bool IsWarningLightSupported(int channel) const;
    bool IsWhistleSupported(int channel) const;
    const std::vector<ChannelInfo>& GetChannelInfo() const { return m_channels; }
    void SetChannelInfo(const std::vector<ChannelInfo>& channels) { m_channels = channels; }
    int GetChanNumber() const { return m_chanNumber; }
    void SetChanNumber(int count) { m_chanNumber = count; }
    int GetAnalogChanNumber() const { return m_analogChanNumber; }
    void SetAnalogChanNumber(int count) { m_analogChanNumber = count; }
    int GetDigitalChanNumber() const { return m_digitalChanNumber; }
    void SetDigitalChanNumber(int count) { m_digitalChanNumber = count; }
    // Channel order of a UVR: 0 analog channels first, 1 digital channels first.
    int GetUVRDevChannelOrder() const { return m_uvrChannelOrder; }
    void SetUVRDevChannelOrder(int order) { m_uvrChannelOrder = order; }
    int GetPortINumber() const { return m_portINumber; }
    void SetPortINumber(int count) { m_portINumber = count; }
    int GetPortONumber() const { return m_portONumber; }
    void SetPortONumber(int count) { m_portONumber = count; }
    int GetPortIAudioNumber() const { return m_portIAudioNumber; }
    void SetPortIAudioNumber(int count) { m_portIAudioNumber = count; }
    int GetPortOAudioNumber() const { return m_portOAudioNumber; }
    void SetPortOAudioNumber(int count) { m_portOAudioNumber = count; }
    int GetUpgState() const { return m_upgState; }
    void SetUpgState(int state) { m_upgState = state; }
    int GetUpgPecent() const { return m_upgPercent; }
    void SetUpgPercent(int percent) { m_upgPercent = percent; }
    const QString& GetNewVersion() const { return m_newVersion; }
    void SetNewVersion(const QString& version) { m_newVersion = version; }

    // Same address, port, protocol, TLS, user, password, access and CGI address, cloud ID.
    bool IsAccessEqual(const IVMSDataDEV* other) const;
    // Same confidential access data: access key and password.
    bool IsAccessConfidentialEqual(const IVMSDataDEV* other) const;

    // Logs in to the device through the media library with user and password (null: the record's own)
    // and the record's access key. The handle, or null on failure (GetLastOpenError gives the code).
    JXDEVICE Open(const char* user, const char* pwd);
    // Closes the handle and clears it.
    void Close(JXDEVICE& handle);
    int GetLastOpenError() const { return m_lastOpenError; }

    bool Exchange(QJsonObject& node, bool save) override;
    // 0 GUID, 1 MAC, 2 address, 3 (none), 4 cloud ID.
    int GetTextKeyNum() const override { return 5; }
    QString GetTextKey(int index) const override;

    static constexpr int kCloudLoginDirect = 4;
    // The most video channels and alarm inputs a device may have: a device's event records number both
    // with one byte from 0, and record searches take channels 1 to 256. Counts a device reports beyond
    // these are not taken.
    static constexpr int kMaxVideoChannels = 256;
    static constexpr int kMaxAlarmInputs = 256;

protected:
    IVMSDataDEV() : IVMSData(VMS_OBJ_DEV) {}
    ~IVMSDataDEV() override = default;

private:
    // Scheme, user info and authority of media addresses; the path follows. Cloud tunnels use the host and
    // port of the access URL.
    bool MediaBase(QString& base, bool withPassword) const;
    QString CloudSuffix(bool withPassword) const;
    const ChannelInfo* FindChannel(int channel) const;

    QString m_name;
    uint16_t m_type = VMS_DEV_IPC;
    QString m_address;
    uint16_t m_port = 0;
    QString m_guid;
    QString m_mac;
    QString m_model;
    QString m_version;
    QString m_protocol = QStringLiteral("tovi");
    QString m_protocolVS = QStringLiteral("tovi");
    int m_addressMode = 1;
    int m_connMode = 0;
    bool m_tls = false;
    bool m_portMapping = false;
    uint16_t m_portMapHttp = 0;
    uint16_t m_portMapHttps = 0;
    uint16_t m_portMapRtsp = 0;
    uint32_t m_eventSvr = 0;
    QString m_accessKey;
    QString m_accessUrl;
    QString m_cgiUrl;
    QString m_deviceUrl;
    QString m_user = QStringLiteral("admin");
    QString m_pwd;
    QString m_subDevPwd;
    QMap<int, QString> m_subDevPwds;
    QString m_verifiCode;
    QString m_account;
    QString m_accountPwd;
    int m_binded = 0;
    uint32_t m_cloud = 0;
    QString m_cloudId;
    QString m_cloudIdEx;
    int m_cloudLoginType = 0;
    int m_shareState = 0;
    bool m_fromShare = false;
    int m_online = 0;
    int m_loginErrorCode = 0;
    int m_loginTryTimes = 0;
    int m_loginInterval = 0;
    bool m_manualDisc = false;
    bool m_reLogin = false;
    bool m_pwdChanged = false;
    bool m_synced = false;
    bool m_grouped = false;
    bool m_offAdd = false;
    bool m_enabled = true;
    bool m_actived = true;
    bool m_enableDele = true;
    bool m_iot = false;
    uint64_t m_ability = 0;
    std::vector<ChannelInfo> m_channels;
    int m_chanNumber = 0;
    int m_analogChanNumber = 0;
    int m_digitalChanNumber = 0;
    int m_uvrChannelOrder = 0;
    int m_portINumber = 0;
    int m_portONumber = 0;
    int m_portIAudioNumber = 0;
    int m_portOAudioNumber = 0;
    int m_upgState = VMS_UPG_IDLE;
    int m_upgPercent = 0;
    QString m_newVersion;
    int m_lastOpenError = 0;
};
