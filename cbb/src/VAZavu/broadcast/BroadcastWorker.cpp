/*
 * Runs one broadcast: asks the device with an HTTP upgrade request, reports a result text, then
 * sends microphone sound as mu-law until it ends. Open connects through a temporary
 * DeviceMediaSocket and takes over its socket once the device has answered 101. The report
 * callback may run twice, first with the result and later from OnDisconnected when the connection
 * drops. Close is the teardown for both the destructor and a failed microphone start.
 */
#include "BroadcastWorker.h"

#include "../device/DeviceMediaSocket.h"
#include "BroadcastResultText.h"

#include "VAZavu/G711.h"
#include "VAZavu/JXBroadcast.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuError.h"

#include <QTcpSocket>

namespace {
const char kBroadcastTarget[] = "/wmkmedia/broadcast?chns=";
const char kBroadcastHeaders[] = "Upgrade: wmk-broadcast\r\nConnection: Upgrade\r\n";
// Lower case, as DeviceMediaSocket stores the header names of an answer.
const char kResultHeader[] = "broadcast-result";
constexpr int kStatusSwitching = 101;
constexpr int kStatusUnauthorized = 401;
constexpr int kStatusNotFound = 404;
constexpr int kStatusConflict = 409;
constexpr int kStatusLocked = 423;

QByteArray JoinChannels(const QList<int>& channels)
{
    QByteArrayList parts;
    for (int channel : channels)
        parts << QByteArray::number(channel);
    return parts.join(',');
}
} // namespace

BroadcastWorker::BroadcastWorker(const MediaAddress& address, std::shared_ptr<std::atomic<bool>> stop,
                                 std::function<void(const QString&)> report)
    : m_address(address), m_stop(std::move(stop)), m_report(std::move(report))
{
}

BroadcastWorker::~BroadcastWorker()
{
    Close();
}

QString BroadcastWorker::ResultForAll(int code) const
{
    return BroadcastResultText::ForAll(BroadcastResultText::Channels(m_address.original, "chns"),
                                       BroadcastResultText::Channels(m_address.original, "ips"), code);
}

void BroadcastWorker::Open()
{
    const QList<int> video = BroadcastResultText::Channels(m_address.original, "chns");
    const QList<int> ips = BroadcastResultText::Channels(m_address.original, "ips");
    // For chns=1,3 without ips this gives /wmkmedia/broadcast?chns=1,3&ips= with the empty list
    // still sent.
    const QByteArray target = kBroadcastTarget + JoinChannels(video) + "&ips=" + JoinChannels(ips);
    auto stop = m_stop;
    DeviceMediaSocket connection([stop] { return stop->load(); });
    const int status = connection.Open(m_address, target, kBroadcastHeaders, kJXBroadcastOpenTimeoutMs);
    // A stopped broadcast ends without a report.
    if (m_stop->load())
        return;
    // The device's own text wins; the status is translated only when that text is empty.
    QString result = QString::fromUtf8(connection.Header(kResultHeader)).trimmed();
    if (result.isEmpty()) {
        switch (status) {
        case kStatusSwitching:
            result = ResultForAll(JXBROADCAST_OK);
            break;
        case kStatusUnauthorized:
            result = ResultForAll(JXBROADCAST_PASSWORD);
            break;
        case kStatusLocked:
            result = ResultForAll(JXBROADCAST_LOCKED);
            break;
        case kStatusConflict:
            result = ResultForAll(JXBROADCAST_BUSY);
            break;
        case kStatusNotFound:
            result = ResultForAll(JXBROADCAST_UNSUPPORTED);
            break;
        // Also takes the error codes that Open returns in place of a status when no usable answer
        // came.
        default:
            result = ResultForAll(JXBROADCAST_NO_CONNECTION);
            break;
        }
    }
    if (status != kStatusSwitching) {
        m_report(result);
        return;
    }
    // Without this the socket would be aborted when connection goes out of scope.
    m_socket = connection.Release();
    m_source = JXAudioGetDevices().source();
    const int started = m_source->Start(G711::kSampleRate, [this](const QByteArray& pcm) {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(G711::EncodeMuLaw(pcm));
    });
    if (started != JXPLAYER_OK) {
        // No microphone: the device must not keep a channel for a broadcast that never comes.
        Close();
        m_report(ResultForAll(JXBROADCAST_NO_CONNECTION));
        return;
    }
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &BroadcastWorker::OnDisconnected);
    m_report(result);
}

void BroadcastWorker::OnDisconnected()
{
    if (m_closing)
        return;
    if (m_source)
        m_source->Stop();
    // m_socket is left in place: it is the sender of the signal being handled and must not be
    // deleted inside it.
    m_source.reset();
    m_report(ResultForAll(JXBROADCAST_NO_CONNECTION));
}

void BroadcastWorker::Close()
{
    m_closing = true;
    // The source goes first because its callback writes to m_socket.
    if (m_source)
        m_source->Stop();
    m_source.reset();
    if (m_socket) {
        // Cut before abort(), which would otherwise emit disconnected into this object during its
        // teardown.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_socket.reset();
}
