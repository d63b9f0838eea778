// How a failed open reaches the window: which message, which code, and whether the player tries again, by
// what it opened. An RTSP server that refuses, does not know the stream or does not answer is the stream's
// own and tells nothing of the device; a refused device port is the device's, an unreachable host too.
#include "MediaInput.h"

#include "VAZavu/JXPlayer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

namespace {
const QByteArray kRtsp = "rtsp://127.0.0.1:8554/ch1/main";
const QByteArray kDevice = "tovi://admin:x@127.0.0.1:8080/mode=real&idc=1&ids=1";
const QByteArray kFile = "filer://local/type=rec&format=mp4&filename=/v/a.mp4";
} // namespace

TEST(StreamFaultTest, AFailedOpenIsToldByWhatWasOpened)
{
    const struct
    {
        QByteArray address;
        int averror;
        uint32_t message;
        int code;
        bool retry;
    } cases[] = {
        {kRtsp, AVERROR(ECONNREFUSED), JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kRtsp, AVERROR(ECONNRESET), JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kRtsp, AVERROR(EHOSTUNREACH), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
        {kRtsp, AVERROR(ENETUNREACH), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
        {kRtsp, AVERROR(ETIMEDOUT), JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kRtsp, AVERROR_EXIT, JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kRtsp, AVERROR_HTTP_NOT_FOUND, JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kRtsp, AVERROR_HTTP_UNAUTHORIZED, JXPLAYER_MSG_LOGIN_FAILED, JXPLAYER_ERR_PASSWORD, false},
        {kRtsp, AVERROR_INVALIDDATA, JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM_NOT_OPENED, true},
        {kDevice, AVERROR_HTTP_NOT_FOUND, JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_STREAM, true},
        {kDevice, AVERROR(ETIMEDOUT), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_TIMEOUT, true},
        {kDevice, AVERROR(ECONNREFUSED), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
        {kDevice, AVERROR(ECONNRESET), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
        {kDevice, AVERROR_EXIT, JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_TIMEOUT, true},
        {kDevice, AVERROR_HTTP_FORBIDDEN, JXPLAYER_MSG_LOGIN_FAILED, JXPLAYER_ERR_PASSWORD, false},
        {kDevice, AVERROR_INVALIDDATA, JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_MEDIA, true},
        {kDevice, AVERROR(EPIPE), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
        {kFile, AVERROR(ENOENT), JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_ARGUMENT, false},
        {kFile, AVERROR(ECONNREFUSED), JXPLAYER_MSG_OFFLINE, JXPLAYER_ERR_HOST, true},
    };
    for (const auto& c : cases) {
        MediaSource source;
        ASSERT_EQ(0, BuildMediaSource(c.address, &source)) << c.address.constData();
        const StreamFault fault = ClassifyOpenError(c.averror, source);
        EXPECT_EQ(fault.message, c.message) << c.address.constData() << " " << c.averror;
        EXPECT_EQ(fault.code, c.code) << c.address.constData() << " " << c.averror;
        EXPECT_EQ(fault.retry, c.retry) << c.address.constData() << " " << c.averror;
    }
}
