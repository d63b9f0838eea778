/*
 * Writes two sorts of frames to one connection: positions built here on a timer, and ready-made
 * detections handed in by the service. Both go through the socket's write queue, each with its own
 * limit, and a frame that meets a queue over its limit is dropped. The streamer is a child of its
 * socket, so it is deleted with it, and its destructor then signs it off from the service.
 */
#include "SmartStreamer.h"

#include "SmartScene.h"
#include "SmartService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Smart kinds of the objects.
constexpr int kKindHuman = 2;
constexpr int kKindVehicle = 3;
// Coordinates are normalised on a picture of this size (any size works: the pattern scales).
constexpr int kPlane = SmartStreamer::kScale + 1;

QJsonObject Object(int kind, int id, QRect (*box)(int, int, int64_t), qint64 tick)
{
    // Both sides use 8192, so the result is already normalised. The person at tick 0 gives the box
    // 0, 4096, 767, 5460, with the last two being inclusive edges.
    const QRect r = box(kPlane, kPlane, tick);
    QJsonArray track;
    for (const QPoint& p : SmartScene::Track(box, kPlane, kPlane, tick))
        track.append(QJsonArray{p.x(), p.y()});
    return QJsonObject{{QStringLiteral("kind"), kind},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("box"),
                        QJsonArray{r.left(), r.top(), r.left() + r.width() - 1, r.top() + r.height() - 1}},
                       {QStringLiteral("track"), track}};
}
} // namespace

SmartStreamer::SmartStreamer(QTcpSocket* socket, int channel, SmartService* service)
    : QObject(socket), m_socket(socket), m_channel(channel), m_service(service), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SmartStreamer::Send);
    m_timer->start(kIntervalMs);
    // The first positions go out at once instead of after the first interval, and before the
    // service can add a detection.
    Send();
    if (m_service)
        m_service->AddReader(m_channel, this);
}

SmartStreamer::~SmartStreamer()
{
    if (m_service)
        m_service->RemoveReader(m_channel, this);
}

bool SmartStreamer::SendDetection(const QByteArray& frame)
{
    // Also false once the connection is closed, so the service counts those objects as skipped.
    // With between 1 and 8 MiB queued, detections still pass while the timed frames pause.
    if (m_socket->state() != QAbstractSocket::ConnectedState ||
        m_socket->bytesToWrite() > kMaxQueuedDetectionBytes)
        return false;
    m_socket->write(frame);
    return true;
}

QByteArray SmartStreamer::Frame(int channel, qint64 tick)
{
    const QJsonObject frame{
        {QStringLiteral("channel"), channel},
        {QStringLiteral("tick"), tick},
        {QStringLiteral("ms"), tick * SmartScene::kTickMs},
        {QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch()},
        {QStringLiteral("objects"), QJsonArray{Object(kKindHuman, 1, &SmartScene::PersonBox, tick),
                                               Object(kKindVehicle, 2, &SmartScene::VehicleBox, tick)}},
    };
    const QByteArray json = QJsonDocument(frame).toJson(QJsonDocument::Compact);
    // The length is in bytes of the encoded JSON, so a reader can find where the next frame starts
    // in the TCP stream.
    return "WSMF " + QByteArray::number(json.size()) + " 0\r\n" + json;
}

void SmartStreamer::Send()
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_timer->stop();
        return;
    }
    // A reader that does not keep up misses frames instead of piling them up.
    if (m_socket->bytesToWrite() > kMaxQueuedBytes)
        return;
    m_socket->write(Frame(m_channel, SmartScene::NowTick()));
}
