// The simulator's live streams spoken to directly: where a new client begins, and a device that leaves the
// network and comes back.
#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <vector>

namespace {
constexpr int kWaitMs = 5000;

struct VideoPacket
{
    int64_t pts = 0;
    bool key = false;
};

// What a piece of the transport stream carries, read as the player reads it.
struct StreamPiece
{
    std::vector<VideoPacket> packets;
    bool firstDecodedAtOnce = false; // the first packet alone gave a picture
};

struct MemoryReader
{
    const QByteArray* data;
    int at = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const int left = reader->data->size() - reader->at;
    if (left <= 0)
        return AVERROR_EOF;
    const int count = qMin(size, left);
    std::memcpy(buffer, reader->data->constData() + reader->at, size_t(count));
    reader->at += count;
    return count;
}

StreamPiece Demux(const QByteArray& bytes)
{
    StreamPiece piece;
    MemoryReader reader{&bytes};
    constexpr int kIoBytes = 32 * 1024;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBytes));
    AVIOContext* io = avio_alloc_context(ioBuffer, kIoBytes, 0, &reader, &ReadMemory, nullptr, nullptr);
    AVFormatContext* input = avformat_alloc_context();
    input->pb = io;
    input->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&input, nullptr, av_find_input_format("mpegts"), nullptr) == 0 &&
        avformat_find_stream_info(input, nullptr) >= 0) {
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder) {
            avcodec_parameters_to_context(decoder, input->streams[index]->codecpar);
            decoder->thread_count = 1; // as the player decodes
            avcodec_open2(decoder, codec, nullptr);
        }
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (decoder && av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == index) {
                if (piece.packets.empty()) {
                    piece.firstDecodedAtOnce = avcodec_send_packet(decoder, packet) >= 0 &&
                                               avcodec_receive_frame(decoder, frame) == 0;
                }
                piece.packets.push_back({packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0});
            }
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    } else {
        avformat_free_context(input);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return piece;
}

class LiveClient
{
public:
    // Asks for a live stream; true once connected and the request is out.
    bool Open(const DevsimLauncher& devsim, int channel, int stream)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(devsim.httpPort()));
        if (!m_socket.waitForConnected(kWaitMs))
            return false;
        const QByteArray credentials = (devsim.user() + QLatin1Char(':') + devsim.password()).toUtf8();
        m_socket.write(QStringLiteral("GET /wmkmedia/live?idc=%1&ids=%2 HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                           .arg(channel)
                           .arg(stream)
                           .toLatin1() +
                       "Authorization: Basic " + credentials.toBase64() + "\r\n\r\n");
        return m_socket.waitForBytesWritten(kWaitMs);
    }
    // Reads for the given time; the body bytes that came meanwhile.
    QByteArray ReadFor(int ms)
    {
        QByteArray got;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                got += TakeBody(m_socket.readAll());
        }
        got += TakeBody(m_socket.readAll());
        return got;
    }
    // Reads until bytes come (at most ms); those bytes and whatever follows for settleMs.
    QByteArray ReadFirst(int ms, int settleMs)
    {
        QByteArray got;
        QDeadlineTimer deadline(ms);
        while (got.isEmpty() && !deadline.hasExpired()) {
            if (m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                got += TakeBody(m_socket.readAll());
        }
        return got.isEmpty() ? got : got + ReadFor(settleMs);
    }
    int Status() const { return m_status; }
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

private:
    QByteArray TakeBody(const QByteArray& bytes)
    {
        if (m_status != 0)
            return bytes;
        m_head += bytes;
        const int end = m_head.indexOf("\r\n\r\n");
        if (end < 0)
            return QByteArray();
        m_status = m_head.split(' ').value(1).toInt();
        return m_head.mid(end + 4);
    }

    QTcpSocket m_socket;
    QByteArray m_head;
    int m_status = 0;
};

bool SawKey(const StreamPiece& piece, int64_t pts)
{
    for (const VideoPacket& packet : piece.packets) {
        if (packet.key && packet.pts == pts)
            return true;
    }
    return false;
}
} // namespace

class DevsimLiveTest : public DevsimSuite<DevsimLiveTest>
{
public:
    static QStringList DevsimArguments() { return {QStringLiteral("--channels"), QStringLiteral("4")}; }
};

TEST_F(DevsimLiveTest, NewClientBeginsAtTheHeldKeyFrameAndItsFirstPictureDecodesAtOnce)
{
    // the first client starts the channel's encoder; the second joins in the middle of a group of pictures
    LiveClient first;
    ASSERT_TRUE(first.Open(*s_devsim, 1, 2));
    const StreamPiece before = Demux(first.ReadFirst(kWaitMs, 700));
    ASSERT_EQ(first.Status(), 200);
    ASSERT_FALSE(before.packets.empty());
    ASSERT_TRUE(before.packets.front().key);
    ASSERT_FALSE(before.packets.back().key) << "the second client must come in between key frames";

    LiveClient second;
    ASSERT_TRUE(second.Open(*s_devsim, 1, 2));
    const StreamPiece joined = Demux(second.ReadFirst(kWaitMs, 300));
    ASSERT_EQ(second.Status(), 200);
    ASSERT_FALSE(joined.packets.empty());
    EXPECT_TRUE(joined.packets.front().key) << "a client begins at a key frame";
    EXPECT_TRUE(joined.firstDecodedAtOnce) << "its first packet alone is a picture";
    const int64_t joinedKey = joined.packets.front().pts;
    if (joinedKey <= before.packets.back().pts) {
        EXPECT_TRUE(SawKey(before, joinedKey))
            << "it begins at the key frame the channel sent last, not at one made for it";
    } else {
        // a loaded machine let the channel's next group begin before the second client was served: it
        // begins there, on the channel's own key interval (50 pictures), not at a key frame made for it
        ASSERT_GE(before.packets.size(), 2u);
        const int64_t picture = before.packets.at(1).pts - before.packets.front().pts;
        ASSERT_GT(picture, 0);
        EXPECT_EQ((joinedKey - before.packets.front().pts) % (50 * picture), 0) << joinedKey;
    }
}

TEST_F(DevsimLiveTest, OfflineDeviceStallsItsStreamsAndTheyFlowAgainWhenItIsBack)
{
    LiveClient running;
    ASSERT_TRUE(running.Open(*s_devsim, 2, 2));
    ASSERT_FALSE(running.ReadFirst(kWaitMs, 200).isEmpty());
    ASSERT_EQ(running.Status(), 200);

    ASSERT_TRUE(s_devsim->SetOffline(true));
    running.ReadFor(500); // what was on its way
    EXPECT_TRUE(running.ReadFor(800).isEmpty()) << "no bytes while the device is away";
    EXPECT_TRUE(running.Connected()) << "the connection stays open";

    LiveClient asked; // asked for while the device is away: no answer yet
    ASSERT_TRUE(asked.Open(*s_devsim, 3, 2));
    EXPECT_TRUE(asked.ReadFor(300).isEmpty());
    EXPECT_EQ(asked.Status(), 0);

    ASSERT_TRUE(s_devsim->SetOffline(false));
    for (LiveClient* client : {&running, &asked}) {
        const StreamPiece again = Demux(client->ReadFirst(kWaitMs, 300));
        EXPECT_EQ(client->Status(), 200);
        ASSERT_FALSE(again.packets.empty()) << "pictures flow again";
        EXPECT_TRUE(again.packets.front().key) << "and go on from a key frame";
        EXPECT_TRUE(again.firstDecodedAtOnce);
    }
}
