#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>

#include <memory>

class LiveStreamer;
class QTcpSocket;
class SimDevice;
struct HttpAnswer;

// One HTTP request on one connection.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxHeaderBytes = 16 * 1024;
    static constexpr qint64 kMaxCgiBytes = 1024 * 1024;
    static constexpr qint64 kMaxUploadBytes = 64 * 1024 * 1024;

    HttpConnection(QTcpSocket* socket, SimDevice* device);
    ~HttpConnection() override;

    // Ends the live stream's encoder thread; called before the socket goes, which the thread writes to.
    void StopStream();

private:
    void OnReadyRead();
    bool ParseHeader();
    void Dispatch();
    // A live request an offline device took, answered now that it is back.
    void DispatchHeld();
    void HandleLive();
    void HandleControl();
    // The smart metadata stream and talk sessions (HttpConnectionMedia.cpp).
    void HandleSmart();
    void HandleTalk();
    void HandleBroadcast();
    void HandleSpeakerTalk(int channel);
    // The long poll of the device's events.
    void HandleEvents();
    // 0 after a 401 answer went out for bad credentials, else the channel asked for (idc, from 0 for
    // talk); -1 after a 404 for a channel the device does not have.
    int MediaChannel(int firstChannel);
    // Whether the request is a GET with the device's credentials; false after the 405 or 401 answer.
    bool AcceptAuthorizedGet();
    // Whether the request asks to upgrade to the protocol; false after a 400 answer naming what it needs.
    bool AcceptUpgrade(const QByteArray& protocol, const QByteArray& what);
    // Answers the talk upgrade; from then on the connection carries audio both ways, read by the session.
    void SwitchToTalk();
    void Send(const HttpAnswer& answer);
    void SendText(int status, const QByteArray& text, const QByteArray& extraHeaders = QByteArray());

    QTcpSocket* m_socket;
    SimDevice* m_device;
    QByteArray m_buffer;
    bool m_haveHeader = false;
    bool m_done = false;
    QByteArray m_method;
    QByteArray m_target;
    QMap<QByteArray, QByteArray> m_headers;
    qint64 m_contentLength = 0;
    std::unique_ptr<LiveStreamer> m_streamer;
};
