#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <vector>

struct CgiNode;
class QTcpSocket;
class QUrlQuery;

// The device's voice broadcast and its IP-speaker channels: which channels a broadcast reaches, what each
// of them heard, and talk with an IP-speaker channel. Lives on the main thread.
class SpeakerService
{
public:
    // Result codes of a channel in a broadcast answer.
    static constexpr int kPlays = 0;
    static constexpr int kBusy = 11;
    static constexpr int kUnsupported = 110;

    struct Options
    {
        int videoChannels = 1;
        int ipsChannels = 0;
        bool broadcast = true; // the device takes voice broadcasts
        int refuseCode = 0;    // every channel answers a broadcast with this code (0: they play)
    };
    // videoTalking: whether a video channel talks now (its talk keeps it from a broadcast).
    SpeakerService(const Options& options, std::function<bool(int channel)> videoTalking);

    bool HasBroadcast() const { return m_options.broadcast; }
    // "ipschannels" and nothing else; the broadcast ability is among the controls' abilities.
    void FillInfo(CgiNode& content) const;

    // The result text "IPC(code=mask&&...),IPS(...)" for the channels asked for; plays: whether any plays.
    QByteArray Answer(const QList<int>& video, const QList<int>& ips, bool* plays) const;
    // Serves an accepted broadcast on the socket: counts what each playing channel hears until it closes.
    void Serve(QTcpSocket* socket, const QList<int>& video, const QList<int>& ips,
               const QByteArray& received);

    // Talk with IP-speaker channel (from 1).
    bool HasIpsTalk(int channel) const;
    bool CanIpsTalk(int channel) const;
    void BeginIpsTalk(int channel);
    void EndIpsTalk(int channel);
    void CountIpsTalk(int channel, qint64 bytes);

    // "/wmkctl/speaker?idc=C[&ips=1]": "broadcasting=0|1 heard=N broadcasts=N talking=0|1 received=N
    // sessions=N" of video channel C (0 the device) or IP-speaker channel C.
    QByteArray StateText(const QUrlQuery& query) const;

private:
    struct Channel
    {
        bool broadcasting = false;
        qint64 heard = 0;
        int broadcasts = 0;
        bool talking = false;
        qint64 talkBytes = 0;
        int talkSessions = 0;
    };
    Channel* Find(bool ips, int channel);
    const Channel* Find(bool ips, int channel) const;
    int CodeOf(bool ips, int channel) const;

    Options m_options;
    std::function<bool(int)> m_videoTalking;
    std::vector<Channel> m_video; // from channel 1
    std::vector<Channel> m_ips;   // from channel 1
};
