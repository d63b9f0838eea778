/*
 * Decodes a JPEG with libavcodec's MJPEG decoder and judges from the spread of its brightness
 * whether it could show a face. Inspect starts from a result with both flags false and returns it
 * unchanged when a step up to the decode fails, so a caller cannot tell bad bytes from a decoder
 * that did not open.
 */
#include "FacePictureCheck.h"

#include "AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

FacePictureCheck FacePictureCheck::Inspect(const QByteArray& jpeg)
{
    FacePictureCheck check;
    if (jpeg.size() < 4 || static_cast<uint8_t>(jpeg[0]) != 0xFF || static_cast<uint8_t>(jpeg[1]) != 0xD8)
        return check;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return check;
    std::unique_ptr<AVCodecContext, CodecDeleter> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!context || !frame || !packet || avcodec_open2(context.get(), codec, nullptr) < 0)
        return check;
    // the decoder reads a little past the end: give it padded bytes
    QByteArray padded = jpeg;
    padded.append(QByteArray(AV_INPUT_BUFFER_PADDING_SIZE, '\0'));
    packet->data = reinterpret_cast<uint8_t*>(padded.data());
    // The size leaves the padding out, so the zero bytes are not taken for picture data.
    packet->size = jpeg.size();
    if (avcodec_send_packet(context.get(), packet.get()) < 0 ||
        avcodec_receive_frame(context.get(), frame.get()) < 0)
        return check;
    check.decoded = true;
    check.size = QSize(frame->width, frame->height);
    // Standard deviation over every second pixel of every second row. Half the samples at 100 and
    // half at 120 give mean 110, mean square 12200, variance 100 and spread 10, which passes the
    // limit of 6.
    double sum = 0;
    double squares = 0;
    long count = 0;
    for (int y = 0; y < frame->height; y += 2) {
        const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; x += 2) {
            sum += row[x];
            squares += static_cast<double>(row[x]) * row[x];
            ++count;
        }
    }
    if (count > 0) {
        const double mean = sum / count;
        // Rounding can push the difference just below zero for a flat picture; the clamp keeps
        // sqrt from giving NaN.
        check.hasFace = std::sqrt(std::max(0.0, squares / count - mean * mean)) >= kFlatSpread;
    }
    return check;
}
