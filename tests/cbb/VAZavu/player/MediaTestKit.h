#pragma once

#include "VAZavu/IVideoSink.h"
#include "VAZavu/JXPlayer.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

class QTcpSocket;
class QTimer;

// Clips made by ffmpeg once per test program.
class MediaClips
{
public:
    static MediaClips& Get();
    bool Ok() const { return m_ok; }
    QString Main() const { return m_dir.filePath(QStringLiteral("main.ts")); }       // 320x240 H.264 + audio
    QString Sub() const { return m_dir.filePath(QStringLiteral("sub.ts")); }         // 160x120 H.264
    QString AudioOnly() const { return m_dir.filePath(QStringLiteral("audio.ts")); } // no video
    QString Resized() const { return m_dir.filePath(QStringLiteral("resized.ts")); } // 320x240 then 480x272
    QString Dir() const { return m_dir.path(); }

private:
    MediaClips();
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Records player messages (code, value) from the decode thread.
class MessageLog
{
public:
    MessageLog();
    IJXCallback* Callback() const { return m_callback.get(); }
    bool Has(uint32_t code, long value) const;
    bool HasCode(uint32_t code) const;
    int Count(uint32_t code) const;
    int KeyFrames() const;
    QSize KeyFrameSize() const;
    void Clear();

private:
    RefPtr<IJXCallback> m_callback;
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint32_t, long>> m_messages;
    int m_keyFrames = 0;
    QSize m_keySize;
};

// A window stand-in: receives pictures like a render view does.
class FrameSink : public QObject, public IVideoSink
{
    Q_OBJECT

public:
    explicit FrameSink(QSize size);
    int Frames() const { return m_frames; }
    QImage Last() const { return m_last; }
    int LastStatus() const { return m_lastStatus; }

public slots:
    void OnVideoFrame(const QImage& image) override;
    void OnVideoStatus(int message, int value) override;

private:
    int m_frames = 0;
    QImage m_last;
    int m_lastStatus = 0;
};

// A device's live endpoint on loopback: GET /wmkmedia/live?idc=1&ids=1|2 with Basic authentication,
// answering an endless MPEG-TS made of a clip sent in a loop, frame by frame at its own pace.
class TsHttpServer : public QObject
{
    Q_OBJECT

public:
    TsHttpServer(QString user, QString password);
    ~TsHttpServer() override;
    bool Listen();
    int Port() const { return m_server.serverPort(); }
    void SetClip(int stream, const QString& path);
    // Sending speed against the clip's own pace (benchmarks use 1.0).
    void SetPace(double factor) { m_pace = factor; }
    // The clip's length in seconds, for pacing clips without video.
    void SetClipSeconds(int seconds) { m_clipSeconds = seconds; }
    // Damages every n-th chunk of the stream (0: none).
    void SetCorruptEvery(int n) { m_corruptEvery = n; }
    int Requests() const { return m_requests; }
    QString Address(const QString& user, const QString& password, int stream = 1) const;

private slots:
    void OnConnection();
    void OnTick();

private:
    // Where each video frame of a clip begins, with its decoding time: a camera sends a frame when it
    // has encoded it, so the stream is sent frame by frame at those times (clips without video go by
    // their byte rate).
    struct FrameStart
    {
        qint64 offset = 0;
        double seconds = 0.0;
    };
    struct Clip
    {
        QByteArray bytes;
        std::vector<FrameStart> frames;
    };
    struct Client
    {
        QByteArray request;
        Clip clip;
        qint64 offset = 0;
        qint64 sent = 0;
        size_t frame = 0;         // the next frame to send
        double loopSeconds = 0.0; // the clip's time sent in earlier loops
        QElapsedTimer clock;      // paces by elapsed time, so late timer ticks catch up
        int chunks = 0;
        bool streaming = false;
    };
    static std::vector<FrameStart> IndexFrames(const QByteArray& ts);
    void HandleRequest(QTcpSocket* socket, Client& client);
    // The bytes due now: up to the next frame not yet due, or the byte rate's share.
    qint64 DueBytes(Client& client) const;

    QTcpServer m_server;
    QString m_user;
    QString m_password;
    QHash<int, Clip> m_clips;
    QHash<QTcpSocket*, Client> m_clients;
    QTimer* m_timer;
    int m_corruptEvery = 0;
    double m_pace = 1.25; // a little faster than real time, so players never starve
    int m_clipSeconds = 4;
    int m_requests = 0;
};

// A player bound to a sink, with a message log, deleted at the end of the test.
struct PlayerRig
{
    static constexpr int kRigWaitMs = 15000;

    explicit PlayerRig(QSize window = QSize(320, 180)) : sink(window)
    {
        EXPECT_EQ(0, JXPlayerCreate(&player, &sink, nullptr));
        EXPECT_EQ(0, JXPlayerAttachStream(player, log.Callback(), &IJXCallback::OnSignal));
    }
    ~PlayerRig()
    {
        JXPlayerStop(player);
        JXPlayerDetachStream(player, log.Callback(), &IJXCallback::OnSignal);
        JXPlayerDelete(player);
    }
    int Play(const QString& url)
    {
        const int rc = JXPlayerOpen(player, url.toUtf8().constData(), 0);
        return rc != 0 ? rc : JXPlayerStart(player);
    }
    bool WaitFrames(int count)
    {
        const int target = sink.Frames() + count;
        return QTest::qWaitFor([&] { return sink.Frames() >= target; }, kRigWaitMs);
    }
    bool WaitMessage(uint32_t code, long value)
    {
        return QTest::qWaitFor([&] { return log.Has(code, value); }, kRigWaitMs);
    }

    FrameSink sink;
    MessageLog log;
    JXPLAYER player = nullptr;
};
