#include "MediaTestKit.h"

#include "JXBase/CJXMsg.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/JXPlayer.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr int kFfmpegTimeoutMs = 60000;
constexpr int kTickMs = 5;
constexpr double kFrameSeconds = 0.04; // the clips run at 25 fps
constexpr int kClipSeconds = 4;

bool RunFfmpeg(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    return process.waitForFinished(kFfmpegTimeoutMs) && process.exitCode() == 0;
}

QStringList VideoArgs(const QString& size, int seconds)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds)};
}

QStringList H264Args()
{
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-g"),      QStringLiteral("25"),
            QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p")};
}
} // namespace

MediaClips& MediaClips::Get()
{
    static MediaClips clips;
    return clips;
}

MediaClips::MediaClips()
{
    const QStringList ts = {QStringLiteral("-f"), QStringLiteral("mpegts")};
    const QStringList sine = {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=%1").arg(kClipSeconds)};
    const QString part1 = m_dir.filePath(QStringLiteral("part1.ts"));
    const QString part2 = m_dir.filePath(QStringLiteral("part2.ts"));
    m_ok = m_dir.isValid() &&
           RunFfmpeg(VideoArgs(QStringLiteral("320x240"), kClipSeconds) + sine + H264Args() +
                     QStringList{QStringLiteral("-c:a"), QStringLiteral("mp2")} + ts + QStringList{Main()}) &&
           RunFfmpeg(VideoArgs(QStringLiteral("160x120"), kClipSeconds) + H264Args() + ts +
                     QStringList{Sub()}) &&
           RunFfmpeg(sine + QStringList{QStringLiteral("-c:a"), QStringLiteral("mp2")} + ts +
                     QStringList{AudioOnly()}) &&
           RunFfmpeg(VideoArgs(QStringLiteral("320x240"), 1) + H264Args() + ts + QStringList{part1}) &&
           RunFfmpeg(VideoArgs(QStringLiteral("480x272"), 3) + H264Args() + ts + QStringList{part2});
    if (m_ok) {
        QFile a(part1), b(part2), out(Resized());
        m_ok = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
               out.write(a.readAll() + b.readAll()) > 0;
    }
}

MessageLog::MessageLog()
    : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* data, IJXRef*) -> long {
          auto* msg = dynamic_cast<CJXMsg*>(data);
          std::lock_guard<std::mutex> lock(m_mutex);
          if (code == JXPLAYER_MSG_PACKET) {
              auto* packet = msg ? dynamic_cast<CPacket*>(msg->GetObject()) : nullptr;
              if (packet && packet->FrameIsVideo() && packet->FrameIsKey()) {
                  ++m_keyFrames;
                  m_keySize = QSize(packet->FrameGetWidth(), packet->FrameGetHeight());
              }
              return 0;
          }
          m_messages.emplace_back(code, msg ? msg->GetErrorCode() : 0);
          return 0;
      }))
{
}

bool MessageLog::Has(uint32_t code, long value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& m : m_messages) {
        if (m.first == code && m.second == value)
            return true;
    }
    return false;
}

bool MessageLog::HasCode(uint32_t code) const
{
    return Count(code) > 0;
}

int MessageLog::Count(uint32_t code) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& m : m_messages)
        n += m.first == code ? 1 : 0;
    return n;
}

int MessageLog::KeyFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keyFrames;
}

QSize MessageLog::KeyFrameSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keySize;
}

void MessageLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
    m_keyFrames = 0;
}

FrameSink::FrameSink(QSize size)
{
    setProperty("size", size);
}

void FrameSink::OnVideoFrame(const QImage& image)
{
    ++m_frames;
    m_last = image;
}

void FrameSink::OnVideoStatus(int message, int value)
{
    m_lastStatus = message;
    Q_UNUSED(value);
}

TsHttpServer::TsHttpServer(QString user, QString password)
    : m_user(std::move(user)), m_password(std::move(password)), m_timer(new QTimer(this))
{
    connect(&m_server, &QTcpServer::newConnection, this, &TsHttpServer::OnConnection);
    connect(m_timer, &QTimer::timeout, this, &TsHttpServer::OnTick);
    m_timer->start(kTickMs);
}

TsHttpServer::~TsHttpServer()
{
    const auto sockets = m_clients.keys();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

bool TsHttpServer::Listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void TsHttpServer::SetClip(int stream, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    Clip clip;
    clip.bytes = file.readAll();
    clip.frames = IndexFrames(clip.bytes);
    m_clips.insert(stream, clip);
}

std::vector<TsHttpServer::FrameStart> TsHttpServer::IndexFrames(const QByteArray& ts)
{
    constexpr int kPacket = 188;
    std::vector<FrameStart> frames;
    const auto* data = reinterpret_cast<const uint8_t*>(ts.constData());
    double last = 0.0;  // the previous frame's time as stamped
    double shift = 0.0; // keeps the times rising where joined clips start again
    for (qint64 at = 0; at + kPacket <= ts.size(); at += kPacket) {
        const uint8_t* p = data + at;
        const bool unitStart = p[1] & 0x40;
        const int adaptation = (p[3] >> 4) & 3;
        int payload = 4;
        if (adaptation & 2)
            payload += 1 + p[4];
        if (p[0] != 0x47 || !unitStart || !(adaptation & 1) || payload + 19 > kPacket)
            continue;
        const uint8_t* pes = p + payload;
        const bool video = pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && (pes[3] & 0xf0) == 0xe0;
        const int timeFlags = pes[7] >> 6;
        if (!video || timeFlags < 2)
            continue;
        // the decoding time when given, else the presentation time
        const uint8_t* t = pes + (timeFlags == 3 ? 14 : 9);
        const int64_t ticks = (int64_t(t[0] & 0x0e) << 29) | (int64_t(t[1]) << 22) |
                              (int64_t(t[2] & 0xfe) << 14) | (int64_t(t[3]) << 7) | (t[4] >> 1);
        const double stamped = double(ticks) / 90000.0;
        if (frames.empty())
            shift = -stamped;
        else if (stamped <= last)
            shift = frames.back().seconds + kFrameSeconds - stamped;
        last = stamped;
        frames.push_back({frames.empty() ? 0 : at, stamped + shift}); // what precedes goes with the first
    }
    return frames;
}

qint64 TsHttpServer::DueBytes(Client& client) const
{
    const qint64 size = client.clip.bytes.size();
    const auto& frames = client.clip.frames;
    if (frames.empty()) {
        const double bytesPerMs = double(size) / (m_clipSeconds * 1000.0) * m_pace;
        return qint64(bytesPerMs * double(client.clock.elapsed() + kTickMs)) - client.sent;
    }
    // every frame due by now goes whole, no more than one loop of the clip at once
    const double elapsed = double(client.clock.elapsed()) / 1000.0 * m_pace;
    const double loop = frames.back().seconds + kFrameSeconds;
    qint64 due = 0;
    while (client.loopSeconds + frames[client.frame].seconds <= elapsed && due < size) {
        const qint64 next = client.frame + 1 < frames.size() ? frames[client.frame + 1].offset : size;
        due += next - frames[client.frame].offset;
        if (++client.frame == frames.size()) {
            client.frame = 0;
            client.loopSeconds += loop;
        }
    }
    return due;
}

QString TsHttpServer::Address(const QString& user, const QString& password, int stream) const
{
    return QStringLiteral("tovi://%1:%2@127.0.0.1:%3/mode=real&idc=1&ids=%4")
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(user)),
             QString::fromUtf8(QUrl::toPercentEncoding(password)), QString::number(Port()),
             QString::number(stream)); // one call: encoded "%40" is no placeholder
}

void TsHttpServer::OnConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_clients.insert(socket, Client());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            Client& client = m_clients[socket];
            client.request += socket->readAll();
            if (!client.streaming && client.request.contains("\r\n\r\n"))
                HandleRequest(socket, client);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_clients.remove(socket);
            socket->deleteLater();
        });
    }
}

void TsHttpServer::HandleRequest(QTcpSocket* socket, Client& client)
{
    ++m_requests;
    const QList<QByteArray> lines = client.request.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QUrl url(QString::fromLatin1(requestLine.value(1)));
    QByteArray authorization;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(line.indexOf(':') + 1).trimmed();
    }
    const QByteArray expected = "Basic " + (m_user + ':' + m_password).toUtf8().toBase64();
    const QUrlQuery query(url);
    const int stream = query.queryItemValue(QStringLiteral("ids")).toInt();
    if (authorization != expected) {
        socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"device\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (url.path() != QLatin1String("/wmkmedia/live") || query.queryItemValue(QStringLiteral("idc")) != "1" ||
        !m_clips.contains(stream)) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n");
    client.clip = m_clips.value(stream);
    client.streaming = true;
    client.clock.start();
}

void TsHttpServer::OnTick()
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        Client& client = it.value();
        if (!client.streaming || client.clip.bytes.isEmpty())
            continue;
        const qint64 due = DueBytes(client);
        if (due <= 0)
            continue;
        const QByteArray& clip = client.clip.bytes;
        QByteArray bytes;
        if (client.clip.frames.empty()) {
            const qint64 chunk = (due / 188 + 1) * 188; // whole transport packets
            bytes = clip.mid(client.offset, chunk);
        } else {
            // frames due may run past the clip's end: its start follows
            bytes = clip.mid(client.offset, due);
            if (client.offset + due > clip.size())
                bytes += clip.left(client.offset + due - clip.size());
        }
        client.offset = (client.offset + bytes.size()) % clip.size();
        client.sent += bytes.size();
        if (m_corruptEvery > 0 && ++client.chunks % m_corruptEvery == 0) {
            for (int i = 7; i < bytes.size(); i += 97)
                bytes[i] = char(bytes[i] ^ 0x5a);
        }
        it.key()->write(bytes);
    }
}
