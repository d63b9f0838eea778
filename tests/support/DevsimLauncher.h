#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Starts the device simulator (bin/devsim of the build) on free loopback ports, waits for its ready lines
// and stops it when it goes. Extra arguments pass on to devsim (for example "--type", "NVR").
class DevsimLauncher
{
public:
    static constexpr int kStartTimeoutMs = 15000;

    struct Device
    {
        int index = 0;
        int httpPort = 0;
        int httpsPort = 0;
        int udpPort = 0;
        QString user;
        QString password;
        QString mac;
        int rtspPort = 0; // an ONVIF camera's RTSP server, 0: none
    };

    explicit DevsimLauncher(const QStringList& arguments = {});
    // A simulator with these arguments, started; when it does not start a warning says why (the fixtures
    // check IsRunning before each test).
    static DevsimLauncher* Launch(const QStringList& arguments);
    // The arguments of a recorder of that many channels.
    static QStringList NvrArguments(int channels)
    {
        return {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                QString::number(channels)};
    }
    ~DevsimLauncher();
    DevsimLauncher(const DevsimLauncher&) = delete;
    DevsimLauncher& operator=(const DevsimLauncher&) = delete;

    // Launches and waits for every device's ready line; false (and the reason in Error) when it does not
    // come.
    bool Start(int timeoutMs = kStartTimeoutMs);
    void Stop();
    bool IsRunning() const { return m_process.state() == QProcess::Running; }
    QString Error() const { return m_error; }

    const Device& device(int index = 0) const { return m_devices.at(static_cast<size_t>(index)); }
    int deviceCount() const { return static_cast<int>(m_devices.size()); }
    int httpPort(int index = 0) const { return device(index).httpPort; }
    int httpsPort(int index = 0) const { return device(index).httpsPort; }
    int udpPort() const { return m_devices.empty() ? 0 : m_devices.front().udpPort; }
    QString user(int index = 0) const { return device(index).user; }
    QString password(int index = 0) const { return device(index).password; }
    QString mac(int index = 0) const { return device(index).mac; }
    int rtspPort(int index = 0) const { return device(index).rtspPort; }

    // "http(s)://user:pwd@127.0.0.1:port/wmkcgi/" with the given (or the device's) credentials.
    QString CgiUrl(bool tls = false, int index = 0) const;
    QString CgiUrl(bool tls, const QString& user, const QString& password, int index = 0) const;
    // "tovi://user:pwd@127.0.0.1:port/" ("/tls=1" appended for the TLS port).
    QString DeviceUrl(bool tls = false, int index = 0) const;
    QString DeviceUrl(bool tls, const QString& user, const QString& password, int index = 0) const;

    // Takes the device off line (it accepts connections and answers nothing) or back; with backAfterMs > 0
    // it comes back by itself. Answers once the simulator has switched.
    bool SetOffline(bool offline, int backAfterMs = 0, int index = 0);
    // Takes the device off line as SetOffline does and ends every live stream it sends; with backAfterMs > 0
    // it comes back by itself.
    bool DropOff(int backAfterMs = 0, int index = 0)
    {
        return Control(QStringLiteral("drop?ms=%1").arg(backAfterMs), index)
            .startsWith(QStringLiteral("online=0"));
    }
    // An ONVIF camera's RTSP server stops (its port refuses, its watchers are cut off) or serves again on
    // the same port, while the device's web services go on answering.
    bool SetRtspServing(bool on, int index = 0)
    {
        return Control(QStringLiteral("rtsp?on=%1").arg(on ? 1 : 0), index) ==
               QStringLiteral("rtsp=%1").arg(on ? 1 : 0);
    }
    // The device's live streams end and new ones are refused, while it answers everything else (off), or it
    // serves them again (on).
    bool SetLiveServing(bool on, int index = 0)
    {
        return Control(QStringLiteral("live?on=%1").arg(on ? 1 : 0), index) ==
               QStringLiteral("live=%1").arg(on ? 1 : 0);
    }
    // The simulator's own view: "online=1 version=...", empty when it cannot be asked.
    QString Status(int index = 0);
    // The simulator's own view of its recordings: query "idc=C&ids=S&month=yyyy-MM" answers "days=1,2,5";
    // "date=yyyy-MM-dd" one line per recording ("yyyy-MM-dd hh:mm:ss yyyy-MM-dd hh:mm:ss type target");
    // "pictures=yyyy-MM-dd" one line per stored picture ("yyyy-MM-dd hh:mm:ss type").
    QString Recordings(const QString& query, int index = 0)
    {
        return Control(QStringLiteral("recordings?") + query, index);
    }
    // The pan-tilt head of a channel (from 1): "command=C moving=0|1 speed1=S speed2=S moves=N pan=P tilt=T
    // zoom=Z tour=N visits=a,b linescan=0|1 patrol=N light=0|1 coax=N box=x1,y1,x2,y2 mode=M".
    QString Ptz(int channel, int index = 0)
    {
        return Control(QStringLiteral("ptz?idc=%1").arg(channel), index);
    }
    // The channel (from 1) refuses the reads of its tours while its presets still answer, or answers again.
    QString RefusePtzTours(int channel, bool refuse, int index = 0)
    {
        return Control(QStringLiteral("ptz?idc=%1&refusetours=%2").arg(channel).arg(refuse ? 1 : 0), index);
    }
    // One field of Ptz as text (empty when missing).
    QString PtzField(int channel, const QString& name, int index = 0);
    // Holds (or releases) a channel's recordings: the device stops sending them, connections stay open.
    // The device's record searches answer ms later (0: at once), while its streams go on.
    bool SetSearchDelay(int ms, int index = 0)
    {
        return Control(QStringLiteral("searchdelay?ms=%1").arg(ms), index)
            .startsWith(QStringLiteral("waiting="));
    }
    // The device's PTZ commands take effect at once and answer ms later (0: at once).
    bool SetPtzDelay(int ms, int index = 0)
    {
        return Control(QStringLiteral("ptzdelay?ms=%1").arg(ms), index)
            .startsWith(QStringLiteral("waiting="));
    }
    // Every CGI answer of the device but those to the commands excepted comes ms later (0: at once), while
    // its streams go on.
    bool SetCgiDelay(int ms, const QStringList& except = QStringList(), int index = 0)
    {
        return Control(QStringLiteral("cgidelay?ms=%1&except=%2").arg(ms).arg(except.join(QLatin1Char(','))),
                       index)
            .startsWith(QStringLiteral("waiting="));
    }
    // The CGI answers the device holds back now (SetCgiDelay, SetSearchDelay, SetPtzDelay); -1 without an
    // answer.
    int HeldAnswers(int index = 0)
    {
        const QString text = Control(QStringLiteral("cgidelay"), index);
        bool ok = false;
        const int waiting = text.section(QLatin1Char('='), 1).toInt(&ok);
        return text.startsWith(QStringLiteral("waiting=")) && ok ? waiting : -1;
    }
    // How many record searches the device holds back; -1 without an answer.
    int WaitingSearches(int index = 0)
    {
        const QString text = Control(QStringLiteral("searchdelay"), index);
        bool ok = false;
        const int waiting = text.section(QLatin1Char('='), 1).toInt(&ok);
        return text.startsWith(QStringLiteral("waiting=")) && ok ? waiting : -1;
    }
    // Stream (1 main, 2 sub) of the channel (from 1) records these files every day instead of its made-up
    // ones: "B-E,B-E" in seconds of the day, E exclusive; empty: the made-up ones again.
    bool GiveRecordings(int channel, int stream, const QString& spans, int index = 0)
    {
        return Control(QStringLiteral("recordspans?idc=%1&ids=%2&spans=%3").arg(channel).arg(stream).arg(spans),
                       index)
            .startsWith(QStringLiteral("files="));
    }
    QString HoldRecordings(int channel, bool hold, int index = 0)
    {
        return Control(QStringLiteral("recordhold?idc=%1&on=%2").arg(channel).arg(hold ? 1 : 0), index);
    }
    // The simulator's state of one channel's controls and talk (0: the device's own talk): "light=0|1
    // whistle=0|1 alarmout=0|1 stitching=0|1 talking=0|1 received=N sessions=N"; empty when it cannot be
    // asked. Value reads one number of it (-1 when missing).
    QString ChannelState(int channel, int index = 0);
    // The private protocol's requests the device received so far: "count=N commands=a,b,...".
    QString CgiCommands(int index = 0) { return Control(QStringLiteral("cgi"), index); }
    qint64 ChannelValue(int channel, const QString& name, int index = 0);
    // The weekly record schedule a channel (from 1) keeps: one line per period "day begin end flags" (day 0
    // Sunday, begin and end "hh:mm:ss", flags 4 regular, 1 motion, 2 alarm). refuse 1 makes the channel
    // refuse later schedule writes, 0 takes them again, -1 leaves it.
    QString Schedule(int channel, int refuse = -1, int index = 0)
    {
        QString action = QStringLiteral("schedule?idc=%1").arg(channel);
        if (refuse >= 0)
            action += QStringLiteral("&refuse=%1").arg(refuse);
        return Control(action, index);
    }
    // Raises count events of a type on a channel (from 1; 0 the device): status 1 starts them, 0 ends the
    // last started one. Answers the simulator's line "raised=N last=SEQ", empty on failure.
    QString RaiseEvent(int channel, uint32_t type, int status = 1, int count = 1, int index = 0)
    {
        return Control(QStringLiteral("event?idc=%1&type=0x%2&status=%3&count=%4")
                           .arg(channel)
                           .arg(type, 8, 16, QLatin1Char('0'))
                           .arg(status)
                           .arg(count),
                       index);
    }
    // One number of a channel's broadcast and speaker state (docs/device-protocol.md, 1.4): video channel C
    // (ips false) or IP-speaker channel C: broadcasting, heard, broadcasts, talking, received, sessions; -1
    // when missing.
    qint64 SpeakerValue(int channel, bool ips, const QString& name, int index = 0)
    {
        const QString state =
            Control(QStringLiteral("speaker?idc=%1&ips=%2").arg(channel).arg(ips ? 1 : 0), index);
        for (const QString& item : state.split(QLatin1Char(' '))) {
            if (item.startsWith(name + QLatin1Char('=')))
                return item.mid(name.size() + 1).toLongLong();
        }
        return -1;
    }
    // The faces the device kept for face searches: "idc=C&from=..&to=..[&person=P]"
    // (docs/device-protocol.md).
    QString Faces(const QString& query, int index = 0)
    {
        return Control(QStringLiteral("faces?") + query, index);
    }
    // The smart detections of a channel: "idc=C" answers "readers=R raised=0 sent=S skipped=K"; with
    // "&kind=K&count=N" it raises detections (docs/device-protocol.md, 6).
    QString Smart(const QString& query, int index = 0)
    {
        return Control(QStringLiteral("smart?") + query, index);
    }
    // The face comparison's controls: "faceshow?idc=C&face=P" shows a person to a channel,
    // "facetask?idc=C&on=0" switches its comparison task (docs/device-protocol.md, 6).
    QString FaceControl(const QString& action, int index = 0) { return Control(action, index); }
    // The stored picture (JPEG) of a person of the device's face database; empty for a stranger.
    QByteArray FacePicture(int person, int index = 0)
    {
        return ControlBytes(QStringLiteral("facepicture?face=%1").arg(person), index);
    }
    // A plate camera's (--plates) libraries, one line each "id name enabled count: number,number".
    QString Plates(int index = 0) { return Control(QStringLiteral("plates"), index); }
    // Every plate added from now on is refused with code (0: the camera takes plates again).
    QString RefusePlates(int code, int index = 0)
    {
        return Control(QStringLiteral("plates?refuse=%1").arg(code), index);
    }
    // A plate camera's pass records: "records=N alarms=A"; with "idc=C&count=N[&plate=T][&list=L][&from=T]
    // [&step=S]" it first files N passes (docs/device-protocol.md, 6).
    QString PlateRecords(const QString& query = QString(), int index = 0)
    {
        return Control(
            QStringLiteral("platerecords") + (query.isEmpty() ? QString() : QLatin1Char('?') + query), index);
    }
    // A channel's people counts of a day: "idc=C&date=yyyy-MM-dd" answers 24 "entered,exited" pairs.
    QString People(const QString& query, int index = 0)
    {
        return Control(QStringLiteral("people?") + query, index);
    }
    // A record server's test controls: "disk?disk=N&fail=1", "recorder" (docs/device-protocol.md, 10).
    QString RecorderControl(const QString& action, int index = 0) { return Control(action, index); }
    // A decoder's (--type decoder) own view of its video wall: one line per wall window "window=W cell=C
    // output=O mode=M" and one per pane with a camera "pane window=W number=N source=HOST:PORT/C channel=C
    // stream=S link=L decoding=0|1 frames=F last=MS age=MS" (docs/device-protocol.md, 11).
    QString Wall(int index = 0) { return Control(QStringLiteral("wall"), index); }
    // What a decoder's output shows, as a JPEG of that width; empty when it shows no wall window.
    QByteArray WallShot(int outputId, int width, int index = 0)
    {
        return ControlBytes(QStringLiteral("wallshot?output=%1&width=%2").arg(outputId).arg(width), index);
    }
    // Waits until the device answers as online again (after a restart).
    bool WaitOnline(int timeoutMs, int index = 0);

    static QString Program();
    // Writes a firmware file devsim accepts (or refuses, when corrupt).
    static bool MakeFirmware(const QString& path, const QString& version, bool corrupt = false);

private:
    QString Control(const QString& action, int index);
    // The body of a control answer with status 200, empty otherwise.
    QByteArray ControlBytes(const QString& action, int index);

    QStringList m_arguments;
    QProcess m_process;
    std::vector<Device> m_devices;
    QString m_error;
};
