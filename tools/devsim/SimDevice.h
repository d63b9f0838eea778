#pragma once

#include "ChannelControls.h"
#include "DevsimOptions.h"

#include "JXConfig/CJXNetCfg.h"
#include "JXConfig/CJXOnlineUserCfg.h"
#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class DecoderService;
class EventForwarder;
class EventService;
class PeopleCountingService;
class FaceService;
class PlateService;
class PlateRecordService;
class FaceSearchService;
class PtzService;
class SpeakerService;
class ScheduleService;
class SmartService;
class RecordService;
class RecordLockService;
class OnvifService;
class RecorderService;

// An HTTP answer of the device.
struct HttpAnswer
{
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    QByteArray extraHeaders;
    int delayMs = 0; // sent this much later (the connection stays open meanwhile)
};

// One simulated device: identity, settings, log-in checks with lock-out, upgrades, online state.
// Lives on the main thread.
class SimDevice : public QObject
{
    Q_OBJECT
public:
    SimDevice(const DevsimOptions& options, int index, QObject* parent = nullptr);
    ~SimDevice() override;

    HttpAnswer HandleCgi(const QByteArray& body, const QString& peer);
    // The commands of the private protocol's requests so far, in order (what a test asks of a camera that
    // should get only the standard's requests).
    const QStringList& CgiCommands() const { return m_cgiCommands; }
    // The device's web page files: "/", "/js/Common.js" (with the isFreePlugin and isEmbed flags) and
    // "/autologin.html". They hold nothing secret and need no log-in.
    HttpAnswer HandleWebFile(const QByteArray& path) const;
    HttpAnswer HandleUpgrade(const QByteArray& image, const QByteArray& authorization);
    // 0 when the Basic authorisation header names the device's user and password, else the log-in code.
    int CheckBasic(const QByteArray& authorization);
    // The same test for the simulator's control paths: neither counts failures nor minds a lock-out.
    bool MatchesBasic(const QByteArray& authorization) const;
    // 0, -29 wrong password, -30 wrong user, -32 locked.
    int Authenticate(const QString& user, const QString& password);

    // Any thread (the live encoders ask).
    bool IsOnline() const { return m_online.load(); }
    bool IsActive() const { return m_active; }
    // Offline devices accept connections but answer nothing and their live streams stall; after ms (> 0)
    // they come back.
    void SetOnline(bool online, int backAfterMs = 0);
    // The device leaves the network at once: offline as above, and every live stream it sends ends.
    void DropOff(int backAfterMs);
    void Reboot();
    // Live streams end and new ones are refused (404) while off; the device answers everything else.
    void SetLiveServing(bool on);
    bool IsLiveServing() const { return m_liveServing; }
    // A held channel stops sending its recordings (the connections stay open) until it is released.
    void HoldRecordings(int channel, bool hold);
    bool IsRecordingHeld(int channel) const { return m_heldRecordings.contains(channel); }
    // Record searches of the CGI answer this much later (0: at once); the streams go on meanwhile.
    void SetSearchDelay(int ms) { m_searchDelayMs = std::max(0, ms); }
    // PTZ commands of the CGI take effect at once and answer this much later (0: at once).
    void SetPtzDelay(int ms) { m_ptzDelayMs = std::max(0, ms); }
    // Every CGI answer but those to the commands excepted comes this much later (0: at once); the streams
    // go on meanwhile.
    void SetCgiDelay(int ms, const QStringList& except = QStringList())
    {
        m_cgiDelayMs = std::max(0, ms);
        m_cgiDelayExcept = except;
    }
    int CgiDelayFor(const QString& command) const
    {
        return m_cgiDelayExcept.contains(command) ? 0 : m_cgiDelayMs;
    }
    // Answers held back by the delay and not sent yet.
    void CountDelayedAnswer(int change) { m_delayedAnswers += change; }
    int DelayedAnswers() const { return m_delayedAnswers; }

    int GetIndex() const { return m_index; }
    int GetChannels() const { return m_options.channels; }
    QString GetMac() const { return m_mac; }
    QByteArray GetMacBytes() const;
    QString GetUser() const { return m_options.user; }
    QString GetPassword() const { return m_options.password; }
    QString GetChannelName(int index) const { return m_channelNames.value(index - 1); }
    QString GetVersion() const { return m_version; }
    int GetHttpPort() const { return m_httpPort; }
    int GetTlsPort() const { return m_tlsPort; }
    void SetPorts(int http, int tls);
    // The port of the device's RTSP server (an ONVIF camera's), 0 for none.
    void SetRtspPort(int port) { m_rtspPort = port; }
    int GetRtspPort() const { return m_rtspPort; }
    // Switches the RTSP server's serving (test control "rtsp?on=0|1"); false without one.
    void SetRtspSwitch(std::function<bool(bool)> serve) { m_rtspSwitch = std::move(serve); }
    bool SwitchRtsp(bool on) { return m_rtspSwitch && m_rtspSwitch(on); }
    CJXNetCfg& GetNetCfg() { return m_net; }
    QDateTime GetDeviceTime() const { return DeviceTime(); }
    // Recordings and stored pictures of the device's channels.
    RecordService& Records() { return *m_records; }
    RecordLockService& RecordLocks() { return *m_recordLocks; }
    OnvifService* Onvif() { return m_onvif.get(); }
    PtzService& Ptz() { return *m_ptz; }
    bool HasPtz() const { return m_options.ptz; }
    ChannelControls& GetControls() { return m_controls; }
    SpeakerService& Speakers() { return *m_speakers; }
    int GetFisheyeChannel() const { return m_options.fisheyeChannel; }
    bool HasSmartStream(int channel) const;
    // The detections of the smart streams (their frames, the control path "smart").
    SmartService& Smart() { return *m_smart; }
    PeopleCountingService& People() { return *m_people; }
    PlateService& Plates() { return *m_plates; }
    PlateRecordService& PlateRecords() { return *m_plateRecords; }
    FaceSearchService& FaceSearch() { return *m_faceSearch; }
    ScheduleService& Schedules() { return *m_schedules; }
    // The record server's side (--type record-server); null for every other device.
    RecorderService* Recorder() { return m_recorder.get(); }
    bool IsRecordServer() const;
    // A decoder's video wall (--type decoder); null for every other device.
    DecoderService* Decoder() { return m_decoder.get(); }
    // The events the device raises and their long-poll channel.
    EventService& Events() { return *m_events; }
    // An event server's events of the device at "host:port"; null for a device it does not serve.
    EventService* ForwardedEvents(const QString& hostPort) const;
    // The JSON answer to a LAN probe.
    QByteArray ProbeAnswer() const;

signals:
    // Live streams end (the device left the network).
    void sigStreamsDropped();
    // The device is on the network again (live requests it took while away are answered now).
    void backOnline();

private:
    CgiAnswer Dispatch(const CgiRequest& request, const QString& peer);
    void FillSystemInfo(CgiNode& content) const;
    void RecordLogin(const QString& user, const QString& peer);
    int TypeCode() const;
    void UpdateInstall();
    CgiAnswer Activate(const CgiRequest& request);
    QDateTime DeviceTime() const;
    // Configuration pages: time, channel names, image.
    bool SetTime(const CgiNode& content);
    bool SetChannelNames(const CgiNode& content);
    void WriteImage(CgiNode& content) const;
    bool SetImage(const CgiNode& content);

    DevsimOptions m_options;
    int m_index = 0;
    QString m_mac;
    QString m_version;
    QString m_accessKey;
    int m_httpPort = 0;
    std::atomic<int> m_rtspPort{0};
    std::function<bool(bool)> m_rtspSwitch;
    int m_tlsPort = 0;
    std::atomic<bool> m_online{true};
    QSet<int> m_heldRecordings;
    int m_searchDelayMs = 0;
    int m_ptzDelayMs = 0;
    int m_cgiDelayMs = 0;
    bool m_liveServing = true;
    QStringList m_cgiDelayExcept;
    int m_delayedAnswers = 0;
    bool m_active = true;
    // Configuration: channel names, device clock offset and zone, image values per channel.
    QStringList m_channelNames;
    QStringList m_cgiCommands;
    qint64 m_clockOffsetSecs = 0;
    int m_timezoneMinutes = 0;
    struct Image
    {
        int brightness = 50;
        int contrast = 50;
        int saturation = 50;
        int sharpness = 50;
    };
    std::vector<Image> m_images;
    CJXNetCfg m_net;
    CJXOnlineUserCfg m_users;
    ChannelControls m_controls;

    // Log-in failures in a row and the end of a lock-out.
    int m_failures = 0;
    QDateTime m_lockedUntil;

    // Arming.
    int m_armMode = 0;
    QString m_armChannels;

    // Local upgrade: idle, installing, done or failed; the version it brings.
    enum class Upgrade { Idle, Installing, Done, Failed };
    Upgrade m_upgrade = Upgrade::Idle;
    QElapsedTimer m_installClock;
    QString m_pendingVersion;
    int m_upgradeCode = 0;

    // Cloud upgrade progress in percent, -1 when none runs.
    int m_cloudPercent = -1;

    std::unique_ptr<RecordService> m_records;
    std::unique_ptr<RecordLockService> m_recordLocks;
    std::unique_ptr<OnvifService> m_onvif;
    std::unique_ptr<PtzService> m_ptz;
    std::unique_ptr<SpeakerService> m_speakers;
    std::unique_ptr<ScheduleService> m_schedules;
    std::unique_ptr<EventService> m_events;
    std::unique_ptr<EventForwarder> m_forwarder;
    std::unique_ptr<RecorderService> m_recorder;
    std::unique_ptr<DecoderService> m_decoder;
    std::unique_ptr<SmartService> m_smart;
    std::unique_ptr<PeopleCountingService> m_people;
    std::unique_ptr<FaceService> m_faces;
    std::unique_ptr<PlateService> m_plates;
    std::unique_ptr<PlateRecordService> m_plateRecords;
    std::unique_ptr<FaceSearchService> m_faceSearch;
};
