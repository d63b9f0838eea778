#pragma once

#include "RecordSchedule.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The part of one recording that a request covers: [fromMs, toMs) of the segment.
struct RecordPiece
{
    RecordSegment segment;
    qint64 fromMs = 0;
    qint64 toMs = 0;
};

// Makes the recorded video of pieces on demand: the test picture of each recorded moment with its clock
// burnt in, H.264 in an MPEG transport stream. A frame's PTS (90 kHz) is 90,000 plus its recorded time minus
// the request's origin in 1/90,000 s, so gaps between pieces show as jumps of the clock. Key frames start
// every piece and follow every 2 seconds; in key-frame-only mode every frame is a key frame, one every 2
// seconds.
//
// The length is known before the first byte: every group of pictures gets a fixed byte budget (the encoder's
// rate cap allows no more) and the rest of the budget is filled with MPEG-TS null packets.
class RecordEncoder
{
public:
    static constexpr int kGopFrames = 50;
    static constexpr int kKeyOnlyStepMs = 2000;

    struct Settings
    {
        int channelWidth = 1280;
        int channelHeight = 720;
        int maxRate = 0; // bits per second the encoder never exceeds over its buffer
        int bufferBits = 0;
        bool keyOnly = false;
        bool fisheye = false; // the fisheye channel: a square picture of the room (FisheyePicture)
    };
    static Settings ForStream(int stream, bool keyOnly);
    // The same for the simulator's fisheye channel: square pictures as high as the stream's.
    static Settings ForFisheye(int stream, bool keyOnly);

    // The first recorded moment of a piece and how many frames it has.
    static qint64 FirstFrame(const RecordPiece& piece);
    static qint64 FrameCount(const RecordPiece& piece, bool keyOnly);
    // Recorded moments of the pieces, in order.
    static std::vector<qint64> FrameTimes(const std::vector<RecordPiece>& pieces, bool keyOnly);
    // Bytes Encode writes for these pieces.
    static qint64 PlannedBytes(const std::vector<RecordPiece>& pieces, const Settings& settings);

    // Writes the stream to sink, which blocks while its reader is behind and answers false to stop. Answers
    // the bytes written (PlannedBytes when complete) or -1 when encoding failed or sink stopped.
    using Sink = std::function<bool(const char* data, int size)>;
    static qint64 Encode(const std::vector<RecordPiece>& pieces, const Settings& settings, qint64 originMs,
                         const Sink& sink);

    // Every stored picture takes this many bytes, so that a search lists its size without encoding it.
    static constexpr int kPictureBytes = 96 * 1024;
    // A stored alarm picture as JPEG of kPictureBytes; empty when encoding failed.
    static QByteArray EncodePicture(const RecordPictureInfo& picture, const RecordSegment& segment);
};
