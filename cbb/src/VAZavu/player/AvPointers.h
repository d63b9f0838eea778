/*
 * Lets std::unique_ptr release FFmpeg objects through the library's own free functions, which also
 * drop the buffers those objects refer to.
 */
#pragma once

// Owning pointers to FFmpeg's packets, pictures and codec contexts.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <memory>

struct PacketDeleter
{
    // The free function sets the pointer it is given to null; here that is the parameter's own
    // copy.
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecDeleter
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};

using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
