#pragma once

#include <QByteArray>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

// Owners of the codec library's objects, freed the library's way.
struct CodecDeleter
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// The frame (full-range YUV 4:2:0, even sizes) as one JPEG picture at the given quantiser; empty when
// the encoder is missing or refuses the frame.
QByteArray EncodeJpeg(AVFrame* frame, int quality);
