/*
 * Looks for devices on the local network over UDP in two protocols and hands their answers to a
 * callback. Start ends an earlier run and launches a thread that binds a socket, sends the probes,
 * sends them again part way through and parses what arrives until the time is up or Stop raises
 * the flag. The callback runs on that thread and gets nullptr as its last call, so it must not
 * call Start or Stop or destroy the probe: the thread would join itself.
 */
#include "VAZavu/JXDeviceProbe.h"

#include "VAZavu/VAZavuError.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// Longest single wait for a datagram, so Stop and the end of the listening time are noticed within
// about 50 ms.
constexpr int kSliceMs = 50;
constexpr int kMaxDatagram = 64 * 1024;
// UDP may be lost: the probe goes out once more after a third of the listening time.
constexpr int kResendDivisor = 3;

const QString kTovi = QStringLiteral("tovi");
const QString kOnvif = QStringLiteral("onvif");

// Directed IPv4 broadcasts without duplicates: a running card in a /24 network gives the address
// ending in .255.
QList<QHostAddress> InterfaceBroadcasts()
{
    QList<QHostAddress> targets;
    for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
        const auto flags = card.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            !(flags & QNetworkInterface::CanBroadcast) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : card.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull() &&
                !targets.contains(entry.broadcast()))
                targets << entry.broadcast();
        }
    }
    return targets;
}

// The local address of the interface whose network holds the sender.
QString NetCardFor(const QHostAddress& sender)
{
    if (sender.isLoopback())
        return QHostAddress(QHostAddress::LocalHost).toString();
    for (const QNetworkInterface& card : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : card.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                sender.isInSubnet(entry.ip(), entry.prefixLength()))
                return entry.ip().toString();
        }
    }
    // No shared network, as with a sender behind a router: the answer is still reported, with
    // netCardIp empty.
    return QString();
}
} // namespace

struct JXDeviceProbe::Run
{
    std::atomic<bool> stop{false};
    std::thread thread;
};

JXDeviceProbe::JXDeviceProbe(JXProbeOptions options) : m_options(std::move(options)) {}

JXDeviceProbe::~JXDeviceProbe()
{
    Stop();
}

void JXDeviceProbe::Stop()
{
    if (!m_run)
        return;
    m_run->stop = true;
    // Join before reset: the thread works on the Run through a bare pointer.
    if (m_run->thread.joinable())
        m_run->thread.join();
    m_run.reset();
}

int JXDeviceProbe::Start(const QStringList& protocols, Report report)
{
    const bool tovi = protocols.contains(kTovi, Qt::CaseInsensitive);
    const bool onvif = protocols.contains(kOnvif, Qt::CaseInsensitive);
    // Checked before Stop, so a refused call leaves a running probe alone.
    if ((!tovi && !onvif) || !report)
        return VAZAVU_ERR_ARGUMENT;
    Stop();
    m_run = std::make_unique<Run>();
    Run* run = m_run.get();
    const JXProbeOptions options = m_options;
    run->thread = std::thread([run, options, tovi, onvif, report]() {
        QUdpSocket socket;
        // Port 0 lets the system choose; the answers come back to that port. A failed bind shows
        // as a lone nullptr, since Start returns VAZAVU_OK once the thread is launched.
        if (!socket.bind(options.bindAddress, 0)) {
            report(nullptr);
            return;
        }
        // One id for both sends, so an answer to either passes the RelatesTo check.
        const QString messageId =
            QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QList<QHostAddress> toviTargets = options.toviTargets;
        if (options.interfaceBroadcasts) {
            for (const QHostAddress& broadcast : InterfaceBroadcasts())
                if (!toviTargets.contains(broadcast))
                    toviTargets << broadcast;
        }
        auto send = [&]() {
            if (tovi) {
                const QByteArray probe = JXProbeBuildTovi();
                for (const QHostAddress& target : toviTargets)
                    socket.writeDatagram(probe, target, options.toviPort);
            }
            if (onvif) {
                const QByteArray probe = JXProbeBuildOnvif(messageId);
                for (const auto& target : options.onvifTargets)
                    socket.writeDatagram(probe, target.first, target.second);
            }
        };
        send();
        bool resent = false;
        QElapsedTimer clock;
        clock.start();
        while (!run->stop && clock.elapsed() < options.durationMs) {
            // With durationMs 3000 the second send comes in the first pass at or after 1000 ms.
            if (!resent && clock.elapsed() >= options.durationMs / kResendDivisor) {
                send();
                resent = true;
            }
            if (!socket.hasPendingDatagrams())
                socket.waitForReadyRead(kSliceMs);
            while (!run->stop && socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram(kMaxDatagram);
                const QString card = NetCardFor(datagram.senderAddress());
                std::vector<JXProbeAnswer> answers;
                JXProbeAnswer answer;
                if (tovi && JXProbeParseTovi(datagram.data(), answer)) {
                    // An answer without an address of its own is the sender's.
                    if (answer.ip.isEmpty())
                        answer.ip = QHostAddress(datagram.senderAddress().toIPv4Address()).toString();
                    answers.push_back(answer);
                } else if (onvif) {
                    JXProbeParseOnvif(datagram.data(), messageId, answers);
                }
                // A device that hears both probes may be reported twice; the pointer is good for
                // the call alone.
                for (JXProbeAnswer& found : answers) {
                    found.netCardIp = card;
                    report(&found);
                }
            }
        }
        report(nullptr);
    });
    return VAZAVU_OK;
}
