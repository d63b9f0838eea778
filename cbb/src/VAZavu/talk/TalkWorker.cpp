/*
 * Carries one talk over an HTTP connection upgraded to a raw mu-law stream in both directions.
 * Open does the handshake, takes over the socket and starts speaker and microphone; after that the
 * source's handler writes to the device and OnReadyRead plays what arrives. All of it relies on
 * the event loop of the talk's thread. Close sets m_closing for good, so a worker serves a single
 * talk.
 */
#include "TalkWorker.h"

#include "../device/DeviceMediaSocket.h"

#include "VAZavu/G711.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/JXTalk.h"
#include "VAZavu/VAZavuError.h"

#include <QTcpSocket>

namespace {
const char kTalkTarget[] = "/wmkmedia/talk?idc=";
const char kTalkHeaders[] = "Upgrade: wmk-talk\r\nConnection: Upgrade\r\n";
constexpr int kStatusSwitching = 101;
} // namespace

TalkWorker::TalkWorker(const MediaAddress& address, std::function<void(int)> lost)
    : m_address(address), m_lost(std::move(lost))
{
}

TalkWorker::~TalkWorker()
{
    Close();
}

int TalkWorker::Open()
{
    DeviceMediaSocket connection;
    const QByteArray target = kTalkTarget + QByteArray::number(m_address.channel) +
                              (m_address.ipsChannel ? QByteArray("&ips=1") : QByteArray());
    const int status = connection.Open(m_address, target, kTalkHeaders, kJXTalkOpenTimeoutMs);
    // Status 200 is a plain answer without the switch to the talk protocol, so it is an error
    // here.
    if (status != kStatusSwitching)
        return status == 200 ? VAZAVU_ERR_BAD_ANSWER : DeviceMediaSocket::StatusCode(status);
    // Sound may arrive together with the answer's header; it is taken out before the socket leaves
    // the connection.
    const QByteArray early = connection.TakeBuffered();
    m_socket = connection.Release();
    const JXAudioDevices devices = JXAudioGetDevices();
    m_source = devices.source();
    m_sink = devices.sink();
    int result = m_sink->Start(G711::kSampleRate, 1);
    if (result == JXPLAYER_OK) {
        // The handler uses this and m_socket, so ReleaseAudio has to stop the source before the
        // socket goes.
        result = m_source->Start(G711::kSampleRate, [this](const QByteArray& pcm) {
            if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
                m_socket->write(G711::EncodeMuLaw(pcm));
        });
    }
    if (result != JXPLAYER_OK) {
        // No microphone or speaker: the device must not wait for a talk that never comes.
        Close();
        return result;
    }
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &TalkWorker::OnReadyRead);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &TalkWorker::OnDisconnected);
    if (!early.isEmpty())
        m_sink->Write(G711::DecodeMuLaw(early));
    return VAZAVU_OK;
}

void TalkWorker::OnReadyRead()
{
    const QByteArray codes = m_socket->readAll();
    if (m_sink && !codes.isEmpty())
        m_sink->Write(G711::DecodeMuLaw(codes));
}

void TalkWorker::OnDisconnected()
{
    // An end made by Close is not reported as a loss.
    if (m_closing)
        return;
    // Only the audio is released; the socket stays, because this slot runs inside its signal.
    ReleaseAudio();
    if (m_lost)
        m_lost(VAZAVU_ERR_CONNECT);
}

void TalkWorker::ReleaseAudio()
{
    if (m_source)
        m_source->Stop();
    if (m_sink)
        m_sink->Stop();
    m_source.reset();
    m_sink.reset();
}

void TalkWorker::Close()
{
    m_closing = true;
    ReleaseAudio();
    if (m_socket) {
        // abort can emit disconnected at once, so the slots are cut off first.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_socket.reset();
}
