/*
 * Turns one frame into JPEG bytes with a throwaway MJPEG encoder that is opened, fed, drained and
 * freed within the call.
 */
#include "AvHandles.h"

#include <memory>

QByteArray EncodeJpeg(AVFrame* frame, int quality)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return QByteArray();
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder(avcodec_alloc_context3(codec));
    encoder->width = frame->width;
    encoder->height = frame->height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // Encoder and frame both carry the quality in lambda units, hence the FF_QP2LAMBDA factor.
    encoder->global_quality = FF_QP2LAMBDA * quality;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return QByteArray();
    frame->pts = 0;
    frame->quality = encoder->global_quality;
    QByteArray jpeg;
    if (avcodec_send_frame(encoder.get(), frame) < 0)
        return jpeg;
    // The null frame ends the stream, so the loop below receives what is still held back and then
    // stops.
    avcodec_send_frame(encoder.get(), nullptr);
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
        jpeg.append(reinterpret_cast<const char*>(packet->data), packet->size);
        av_packet_unref(packet.get());
    }
    return jpeg;
}
