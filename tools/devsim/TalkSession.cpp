#include "TalkSession.h"

#include "ChannelControls.h"

#include "VAZavu/G711.h"

#include <QTcpSocket>
#include <QTimer>

#include <cmath>

namespace {
constexpr double kToneHz = 1000.0;
constexpr double kToneLevel = 8000.0;
} // namespace

TalkSession::TalkSession(QTcpSocket* socket, ChannelControls* controls, int channel,
                         const QByteArray& received)
    : TalkSession(socket,
                  Hooks{[controls, channel] { controls->BeginTalk(channel); },
                        [controls, channel](qint64 bytes) { controls->CountTalk(channel, bytes); },
                        [controls, channel] { controls->EndTalk(channel); }},
                  received)
{
}

TalkSession::TalkSession(QTcpSocket* socket, const Hooks& hooks, const QByteArray& received)
    : QObject(socket), m_socket(socket), m_hooks(hooks), m_timer(new QTimer(this))
{
    m_hooks.begin();
    m_hooks.count(received.size());
    connect(socket, &QTcpSocket::readyRead, this, &TalkSession::Receive);
    connect(m_timer, &QTimer::timeout, this, &TalkSession::SendTone);
    m_timer->start(kChunkMs);
}

TalkSession::~TalkSession()
{
    End();
}

void TalkSession::End()
{
    if (!m_ended)
        m_hooks.end();
    m_ended = true;
}

void TalkSession::Receive()
{
    m_hooks.count(m_socket->readAll().size());
}

void TalkSession::SendTone()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_timer->stop();
        End();
        return;
    }
    constexpr int samples = G711::kSampleRate * kChunkMs / 1000;
    QByteArray chunk(samples, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i, ++m_phase) {
        const double value = kToneLevel * std::sin(2.0 * M_PI * kToneHz * m_phase / G711::kSampleRate);
        chunk[i] = static_cast<char>(G711::EncodeMuLaw(static_cast<int16_t>(value)));
    }
    m_socket->write(chunk);
}
