/*
 * Keeps a state per video and IP-speaker channel and decides from it who can take part in a voice
 * broadcast. CodeOf gives the result for one channel; Answer groups these into the reply text, and
 * Serve applies the same test again to choose the listeners it marks and counts for. Talk and
 * broadcast exclude each other through the flags in Channel, which is why both have to be cleared
 * when a session ends. The totals only add up over sessions and are not reset.
 */
#include "SpeakerService.h"

#include "ZOZizIRI/CgiEnvelope.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>
#include <map>
#include <memory>

namespace {
// The decimal bit mask of channel numbers (bit 0 channel 1), of any size.
QByteArray Mask(const QList<int>& channels)
{
    std::vector<int> digits{0}; // little-endian decimal
    const int top = channels.isEmpty() ? 0 : *std::max_element(channels.begin(), channels.end());
    // Goes from the highest channel down, doubling the number and adding one for a channel in the
    // list: channels 1 and 3 give 1, 2, 5. Working on decimal digits avoids the limit of a 64 bit
    // integer.
    for (int bit = top; bit >= 1; --bit) {
        int carry = channels.contains(bit) ? 1 : 0;
        for (int& digit : digits) {
            const int value = digit * 2 + carry;
            digit = value % 10;
            carry = value / 10;
        }
        // A digit yields at most 9 * 2 + 1 = 19, so one more digit is enough.
        if (carry)
            digits.push_back(carry);
    }
    QByteArray text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.append(char('0' + *it));
    return text;
}

// "code=mask&&code=mask" of the channels by their codes.
QByteArray Group(const std::map<int, QList<int>>& byCode)
{
    QByteArrayList parts;
    // The map is sorted, so the codes appear in ascending order.
    for (const auto& entry : byCode)
        parts << QByteArray::number(entry.first) + '=' + Mask(entry.second);
    return parts.join("&&");
}
} // namespace

SpeakerService::SpeakerService(const Options& options, std::function<bool(int)> videoTalking)
    : m_options(options), m_videoTalking(std::move(videoTalking)),
      m_video(static_cast<size_t>(qMax(0, options.videoChannels))),
      m_ips(static_cast<size_t>(qMax(0, options.ipsChannels)))
{
}

void SpeakerService::FillInfo(CgiNode& content) const
{
    content.Add(QStringLiteral("ipschannels"), m_options.ipsChannels);
}

SpeakerService::Channel* SpeakerService::Find(bool ips, int channel)
{
    std::vector<Channel>& list = ips ? m_ips : m_video;
    // Channels count from 1 and the vector from 0; a number outside the list gives null, which
    // callers have to check.
    return channel >= 1 && channel <= static_cast<int>(list.size()) ? &list[static_cast<size_t>(channel - 1)]
                                                                    : nullptr;
}

const SpeakerService::Channel* SpeakerService::Find(bool ips, int channel) const
{
    return const_cast<SpeakerService*>(this)->Find(ips, channel);
}

int SpeakerService::CodeOf(bool ips, int channel) const
{
    const Channel* state = Find(ips, channel);
    // The order matters: a channel that does not exist stays unsupported even when a refuse code
    // is set, and the refuse code hides whether a channel is busy.
    if (!m_options.broadcast || !state)
        return kUnsupported;
    if (m_options.refuseCode != 0)
        return m_options.refuseCode;
    const bool talking = ips ? state->talking : (m_videoTalking && m_videoTalking(channel));
    return state->broadcasting || talking ? kBusy : kPlays;
}

QByteArray SpeakerService::Answer(const QList<int>& video, const QList<int>& ips, bool* plays) const
{
    *plays = false;
    QByteArrayList parts;
    for (int kind = 0; kind < 2; ++kind) {
        const QList<int>& channels = kind == 0 ? video : ips;
        // A kind without channels is left out of the text altogether.
        if (channels.isEmpty())
            continue;
        std::map<int, QList<int>> byCode;
        for (int channel : channels) {
            const int code = CodeOf(kind == 1, channel);
            *plays = *plays || code == kPlays;
            byCode[code].append(channel);
        }
        // With video channels 1 to 3 asked for and 2 busy, this part reads IPC(0=5&&11=2).
        parts << (kind == 0 ? "IPC(" : "IPS(") + Group(byCode) + ')';
    }
    return parts.join(',');
}

void SpeakerService::Serve(QTcpSocket* socket, const QList<int>& video, const QList<int>& ips,
                           const QByteArray& received)
{
    // Only the channels that play take part.
    auto listeners = std::make_shared<QList<QPair<bool, int>>>();
    for (int kind = 0; kind < 2; ++kind) {
        for (int channel : kind == 0 ? video : ips) {
            // A channel listed twice is busy by its second turn, since the first marked it, so it
            // is not counted double.
            if (CodeOf(kind == 1, channel) != kPlays)
                continue;
            Channel* state = Find(kind == 1, channel);
            state->broadcasting = true;
            ++state->broadcasts;
            // The bytes that arrived before this call are part of the broadcast too.
            state->heard += received.size();
            listeners->append(qMakePair(kind == 1, channel));
        }
    }
    // The handlers use this service, so it has to outlive the socket. The shared list lets all
    // three work on the same listeners.
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, listeners] {
        const qint64 bytes = socket->readAll().size();
        for (const auto& listener : *listeners)
            Find(listener.first, listener.second)->heard += bytes;
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, listeners] {
        for (const auto& listener : *listeners)
            Find(listener.first, listener.second)->broadcasting = false;
        // Once emptied, the list keeps the later destroyed handler from clearing the flag of a new
        // broadcast on the same channel.
        listeners->clear();
    });
    // Frees the channels when the socket is deleted without having reported a disconnect.
    QObject::connect(socket, &QObject::destroyed, socket, [this, listeners] {
        for (const auto& listener : *listeners)
            Find(listener.first, listener.second)->broadcasting = false;
    });
}

bool SpeakerService::HasIpsTalk(int channel) const
{
    return Find(true, channel) != nullptr;
}

bool SpeakerService::CanIpsTalk(int channel) const
{
    const Channel* state = Find(true, channel);
    return state && !state->talking && !state->broadcasting;
}

void SpeakerService::BeginIpsTalk(int channel)
{
    // Does not test whether the channel is free; that is for the caller to ask with CanIpsTalk
    // first. While the flag is set, CodeOf answers busy for this channel.
    if (Channel* state = Find(true, channel)) {
        state->talking = true;
        ++state->talkSessions;
    }
}

void SpeakerService::EndIpsTalk(int channel)
{
    if (Channel* state = Find(true, channel))
        state->talking = false;
}

void SpeakerService::CountIpsTalk(int channel, qint64 bytes)
{
    if (Channel* state = Find(true, channel))
        state->talkBytes += bytes;
}

QByteArray SpeakerService::StateText(const QUrlQuery& query) const
{
    const bool ips = query.queryItemValue(QStringLiteral("ips")) == QLatin1String("1");
    // A missing or unreadable number converts to 0, which Find does not know, so it gets the text
    // below.
    const Channel* state = Find(ips, query.queryItemValue(QStringLiteral("idc")).toInt());
    if (!state)
        return QByteArray("no such channel");
    return "broadcasting=" + QByteArray::number(state->broadcasting ? 1 : 0) +
           " heard=" + QByteArray::number(state->heard) +
           " broadcasts=" + QByteArray::number(state->broadcasts) +
           " talking=" + QByteArray::number(state->talking ? 1 : 0) +
           " received=" + QByteArray::number(state->talkBytes) +
           " sessions=" + QByteArray::number(state->talkSessions);
}
