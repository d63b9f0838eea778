#pragma once

#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/VAZavuLocator.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;

// One broadcast connection on its own thread: asks the device to play, reports the device's result, then
// sends the microphone until it is closed or the connection ends.
class BroadcastWorker : public QObject
{
    Q_OBJECT
public:
    // report: called on the worker's thread with the result text (see JXBroadcast.h).
    BroadcastWorker(const MediaAddress& address, std::shared_ptr<std::atomic<bool>> stop,
                    std::function<void(const QString& result)> report);
    ~BroadcastWorker() override;

public slots:
    void Open();

private:
    void OnDisconnected();
    void Close();
    QString ResultForAll(int code) const;

    MediaAddress m_address;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::function<void(const QString&)> m_report;
    std::unique_ptr<QTcpSocket> m_socket;
    std::unique_ptr<IJXAudioSource> m_source;
    bool m_closing = false;
};
