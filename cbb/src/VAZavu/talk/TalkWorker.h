#pragma once

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/VAZavuLocator.h"

#include <QObject>

#include <functional>
#include <memory>

class QTcpSocket;

// The side of one talk that lives on the talk's own thread: the connection to the device, the
// microphone feeding it and the speaker playing what comes back.
class TalkWorker : public QObject
{
    Q_OBJECT
public:
    // lost: called on the talk's thread with the code when a running talk ends by itself.
    TalkWorker(const MediaAddress& address, std::function<void(int code)> lost);
    ~TalkWorker() override;

public slots:
    // Connects and asks the device to talk; only once it agreed are the audio devices opened. 0 or a code.
    int Open();
    void Close();

private:
    void OnReadyRead();
    void OnDisconnected();
    void ReleaseAudio();

    MediaAddress m_address;
    std::function<void(int)> m_lost;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<IJXAudioSource> m_source;
    std::unique_ptr<IJXAudioSink> m_sink;
    bool m_closing = false;
};
