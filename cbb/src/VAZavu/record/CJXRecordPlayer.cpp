/*
 * Plays a list of recordings, read from devices or local files, in time order on its own thread,
 * forward or backward and at a chosen speed. Public calls store the wanted place, direction, speed
 * and pause under m_mutex and wake the thread; those that need another stream also raise
 * m_generation. The thread notices this through Current(), unwinds to Run() and takes a fresh
 * Plan. Each decoded picture passes through Present(), which waits for its moment, and then
 * Display(). OpenFiles() must come before Start(). The list is replaced or emptied only after
 * Stop() has joined the thread, so the thread searches it without the lock.
 */
#include "CJXRecordPlayer.h"

#include "RecordInput.h"

#include "player/AudioDecoder.h"
#include "player/AvPointers.h"
#include "player/CJXPlayer.h"
#include "player/DisplayGeometry.h"
#include "player/FrameRelay.h"
#include "player/FrameScaler.h"
#include "player/PlayerDisplay.h"
#include "player/SnapshotWriter.h"
#include "player/StreamObservers.h"

#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <chrono>
#include <functional>

namespace {
// Applies to device recordings only; OpenLocal() is given no timeout.
constexpr int kOpenTimeoutMs = 8000;
constexpr int kRetryIntervalMs = 2000;
// A picture this late against the clock starts the count again instead of hurrying to catch up.
constexpr int64_t kMaxLateUs = 1000000;
// Bounds the cloned pictures held in memory for one chunk of backward play; further ones are
// dropped.
constexpr int kMaxReverseFrames = 64;
// A local file opens at the key frame before the wanted moment: pictures earlier than this are passed over.
constexpr int kFrameToleranceMs = 20;
// At a recording's end its queued sound is waited for this long at most, looked at this often.
constexpr int kSoundTailMs = 3000;
constexpr int kSoundPollMs = 20;
// Sound read ahead of the speaker at most, and how long the reading waits for a speaker that takes nothing.
constexpr int kSoundAheadMs = 1000;
constexpr int kSoundStallMs = 3000;

// Decides between the offline message and the general stream error when an open or a read fails.
bool IsNetworkFailure(int code)
{
    return code == VAZAVU_ERR_TIMEOUT || code == VAZAVU_ERR_CONNECT;
}
} // namespace

// One video decoder for the stream of an opened recording.
class CJXRecordPlayer::Decoder
{
public:
    // avcodec_free_context() accepts null, so a decoder that was never opened is destroyed the
    // same way.
    ~Decoder() { avcodec_free_context(&m_codec); }

    // Frees an earlier codec context first, so the object can be opened again for another stream.
    int Open(const AVStream* stream)
    {
        avcodec_free_context(&m_codec);
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return JXPLAYER_ERR_CODEC;
        m_codec = avcodec_alloc_context3(codec);
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0)
            return JXPLAYER_ERR_CODEC;
        // With one thread FFmpeg does no frame threading, which would hold pictures back by
        // several packets.
        m_codec->thread_count = 1;
        return avcodec_open2(m_codec, codec, nullptr) < 0 ? JXPLAYER_ERR_CODEC : 0;
    }

    // Decodes the packet (null: the end) and hands every picture to onFrame; false when onFrame said stop.
    bool Decode(const AVPacket* packet, const std::function<bool(AVFrame*)>& onFrame)
    {
        // Without a codec there is nothing to hand out, and true lets the caller go on reading.
        if (!m_codec)
            return true;
        avcodec_send_packet(m_codec, packet); // a damaged packet is skipped
        // The decoder is emptied after each packet, since FFmpeg refuses new input while its
        // output is full. The same frame object is reused and unreferenced after each call, so
        // onFrame must clone a picture it wants to keep, as backward play does.
        while (avcodec_receive_frame(m_codec, m_frame.get()) == 0) {
            const bool more = onFrame(m_frame.get());
            av_frame_unref(m_frame.get());
            if (!more)
                return false;
        }
        return true;
    }

private:
    AVCodecContext* m_codec = nullptr;
    std::unique_ptr<AVFrame, FrameDeleter> m_frame{av_frame_alloc()};
};

// Without a window there is no relay: pictures are still timed, kept as the last frame and offered
// to the sound player, but none is posted for drawing.
CJXRecordPlayer::CJXRecordPlayer(QObject* window, StreamObservers& observers, CJXPlayer* sound)
    : m_observers(observers), m_sound(sound), m_scaler(std::make_unique<FrameScaler>())
{
    if (window)
        m_relay = new FrameRelay(window, sound ? sound->DrawObservers() : nullptr);
}

CJXRecordPlayer::~CJXRecordPlayer()
{
    // The thread must have ended before the relay and the last frame go, because it uses both.
    // deleteLater() leaves the deletion to the relay's own event loop.
    Stop();
    if (m_relay)
        m_relay->deleteLater();
    std::lock_guard<std::mutex> lock(m_mutex);
    av_frame_free(&m_lastFrame);
}

// Checks the whole list before touching the player, so a bad entry returns an error while the
// current playback runs on. An empty list is refused too.
int CJXRecordPlayer::OpenFiles(const CJXFileDescList& files)
{
    std::vector<Item> items;
    for (const CJXFileDesc* desc : files) {
        Item item;
        item.uri = desc->GetUri().ToByteArray();
        item.beginMs = desc->GetTimeS().GetTicks();
        item.endMs = desc->GetTimeE().GetTicks();
        // The scheme is compared without regard to case over its 8 characters. Such an address is
        // resolved to a local path here, and a filled localPath is what later makes OpenInput()
        // choose the file instead of a device.
        if (item.uri.left(8).toLower() == "filer://") {
            LocalLocator locator;
            if (ParseLocalLocator(item.uri, &locator) != 0 || locator.type != QLatin1String("rec"))
                return JXPLAYER_ERR_ARGUMENT;
            item.localPath = LocalLocatorFilePath(locator);
            if (item.localPath.isEmpty())
                return JXPLAYER_ERR_ARGUMENT;
        } else if (ParseMediaAddress(item.uri, &item.device) != 0 ||
                   item.device.scheme != QLatin1String("tovi") || item.device.mode != QLatin1String("file") ||
                   item.device.fileName.isEmpty()) {
            return JXPLAYER_ERR_ARGUMENT;
        }
        // Each item must have a positive length: the searches in both directions step from file to
        // file by comparing the position with these bounds.
        if (item.endMs <= item.beginMs)
            return JXPLAYER_ERR_ARGUMENT;
        items.push_back(item);
    }
    if (items.empty())
        return JXPLAYER_ERR_ARGUMENT;
    // Both play directions search the list in order and rely on ascending start times. Files with
    // equal starts keep the caller's order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.beginMs < b.beginMs; });
    // Has to come before the new target is set, because Stop() stores the old position as the
    // target.
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items = std::move(items);
    m_targetMs = m_items.front().beginMs;
    m_haveTarget = true;
    m_shown = false;
    m_announced = -1;
    return JXPLAYER_OK;
}

int CJXRecordPlayer::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return JXPLAYER_ERR_NOT_OPEN;
    }
    // The thread leaves Run() only when m_abort is set, so a joinable thread means that playback
    // is already running and a second call changes nothing.
    if (m_thread.joinable())
        return JXPLAYER_OK;
    m_abort.store(false);
    SetStateBits(JXPLAYER_STATE_STARTED, 0);
    m_thread = std::thread([this] { Run(); });
    return JXPLAYER_OK;
}

// Remembers the picture last shown as the target, so that a later Start() goes on from there. If
// nothing was shown yet, the earlier target stays.
int CJXRecordPlayer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex because waiting code tests Current() while holding it; otherwise the
        // wake-up could fall between that test and the sleep and be lost.
        m_abort.store(true);
        if (m_shown) {
            m_targetMs = m_positionMs;
            m_haveTarget = true;
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_state.store(0);
    return JXPLAYER_OK;
}

int CJXRecordPlayer::Close()
{
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
    m_haveTarget = false;
    m_shown = false;
    return JXPLAYER_OK;
}

// The time is not checked against the files. Going forward, a time in a gap starts at the next
// file, and one after the last file leads straight to the end; going backward, a gap leads to the
// file before it.
int CJXRecordPlayer::SeekTime(qint64 ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return JXPLAYER_ERR_NOT_OPEN;
        m_targetMs = ms;
        m_haveTarget = true;
        m_clockValid = false;
        // a paused player shows the picture of the new place
        if (m_paused)
            m_steps = 1;
        // Makes the running plan stale: opening, reading and waiting stop at their next check, and
        // Run() starts again from the new target.
        ++m_generation;
    }
    m_wake.notify_all();
    return JXPLAYER_OK;
}

int CJXRecordPlayer::SeekFile(const QByteArray& uri)
{
    qint64 begin = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [&uri](const Item& item) { return item.uri == uri; });
        if (it == m_items.end())
            return JXPLAYER_ERR_ARGUMENT;
        begin = it->beginMs;
    }
    // Called after the lock is released, since SeekTime() takes the same non-recursive mutex.
    return SeekTime(begin);
}

// Sound is played only forward at speed code 1 and not while paused; at any other speed it would
// not match the pictures.
bool CJXRecordPlayer::SoundWanted() const
{
    if (!m_sound || !m_sound->Listening())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed == 1 && m_direction > 0 && !m_paused;
}

// Turns the speed code into a multiplier: 4 gives 4.0, -4 gives 0.25, and both 1 and -1 give 1.0.
// The code is never 0, as SetSpeed() refuses it. Callers hold m_mutex.
double CJXRecordPlayer::Factor() const
{
    return m_speed > 0 ? m_speed : 1.0 / -m_speed;
}

// Most changes only restart the clock and keep the stream open. A new stream is needed only when
// forward play crosses kKeyOnlyFactor; backward play reads key frames at every speed.
int CJXRecordPlayer::SetSpeed(int code)
{
    if (code == 0 || code < -16 || code > 16)
        return JXPLAYER_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool wasKeyOnly = Factor() >= kKeyOnlyFactor;
        m_speed = code;
        m_clockValid = false;
        // fast forward reads key frames only: the stream changes, from the picture shown on
        if (m_direction > 0 && wasKeyOnly != (Factor() >= kKeyOnlyFactor) && m_shown) {
            // One millisecond past the shown picture, so it is not shown twice: after a picture at
            // 5000 the new stream is asked for 5001.
            m_targetMs = m_positionMs + 1;
            m_haveTarget = true;
            ++m_generation;
        }
    }
    m_wake.notify_all();
    return JXPLAYER_OK;
}

int CJXRecordPlayer::GetSpeed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

int CJXRecordPlayer::SetPlayBackMode(int mode)
{
    if (mode != 1 && mode != -1)
        return JXPLAYER_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (mode == m_direction)
            return JXPLAYER_OK;
        m_direction = mode;
        if (m_shown) {
            // Forward starts just after the shown picture. Backward takes the position itself,
            // because PlayBackward() collects only pictures earlier than its upper bound. Either
            // way the shown picture is not repeated.
            m_targetMs = mode > 0 ? m_positionMs + 1 : m_positionMs;
            m_haveTarget = true;
        }
        m_clockValid = false;
        ++m_generation;
    }
    const uint32_t backward = JXPLAYER_STATE_BACKWARD;
    SetStateBits(mode < 0 ? backward : 0u, mode < 0 ? 0u : backward);
    m_wake.notify_all();
    return JXPLAYER_OK;
}

int CJXRecordPlayer::Pause()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = true;
    }
    SetStateBits(JXPLAYER_STATE_PAUSED | JXPLAYER_STATE_PAUSED_ALT, JXPLAYER_STATE_PLAYING);
    m_wake.notify_all();
    return JXPLAYER_OK;
}

int CJXRecordPlayer::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = false;
        // Drops steps not yet used, so they cannot let pictures through at a later pause. The
        // clock restarts as well, or the time spent paused would count as lateness.
        m_steps = 0;
        m_clockValid = false;
    }
    SetStateBits(0, JXPLAYER_STATE_PAUSED | JXPLAYER_STATE_PAUSED_ALT);
    m_wake.notify_all();
    return JXPLAYER_OK;
}

// Pauses if needed and allows one more picture through Present(). Calls add up: three quick steps
// show three pictures. The generation stays, so the open stream is read on.
int CJXRecordPlayer::Step()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return JXPLAYER_ERR_NOT_OPEN;
        m_paused = true;
        ++m_steps;
    }
    SetStateBits(JXPLAYER_STATE_PAUSED | JXPLAYER_STATE_PAUSED_ALT, JXPLAYER_STATE_PLAYING);
    m_wake.notify_all();
    return JXPLAYER_OK;
}

int CJXRecordPlayer::GetPlaybackTime(qint64* ms) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_shown)
        return JXPLAYER_ERR_NO_FRAME;
    *ms = m_positionMs;
    return JXPLAYER_OK;
}

uint32_t CJXRecordPlayer::State() const
{
    return m_state.load();
}

uint32_t CJXRecordPlayer::HeldPicture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown ? JXPLAYER_STATE_HELD : 0;
}

// Callers and the playback thread both change these bits, so the update is retried until no other
// change came between; a failed exchange reloads the old value. A bit named in both arguments ends
// up set.
void CJXRecordPlayer::SetStateBits(uint32_t set, uint32_t clear)
{
    uint32_t old = m_state.load();
    while (!m_state.compare_exchange_weak(old, (old & ~clear) | set)) {
    }
}

// The test each wait and loop of the thread uses to learn that its plan is out of date. Both
// values are atomic, so it works with or without the mutex held.
bool CJXRecordPlayer::Current(uint64_t generation) const
{
    return !m_abort.load() && m_generation.load() == generation;
}

// Reads generation, target, direction and speed under one lock, so they belong together. A change
// made afterwards raises the generation and makes this plan stale at once. The list cannot be
// empty here, as Start() refuses that.
CJXRecordPlayer::Plan CJXRecordPlayer::TakePlan()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Plan plan;
    plan.generation = m_generation.load();
    plan.fromMs = m_haveTarget ? m_targetMs : m_items.front().beginMs;
    plan.direction = m_direction;
    plan.keyOnly = m_direction < 0 || Factor() >= kKeyOnlyFactor;
    m_clockValid = false;
    return plan;
}

// Both play functions return only when their plan is stale or the player is stopping; at the end
// of the recordings they wait inside. So each turn of this loop stands for a seek, a change of
// direction or a change of stream.
void CJXRecordPlayer::Run()
{
    while (!m_abort.load()) {
        const Plan plan = TakePlan();
        SetStateBits(JXPLAYER_STATE_CONNECTING | HeldPicture(), JXPLAYER_STATE_ENDED | JXPLAYER_STATE_FAILED);
        if (plan.direction > 0)
            PlayForward(plan);
        else
            PlayBackward(plan);
    }
    SetStateBits(0, JXPLAYER_STATE_STARTED | JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING |
                        JXPLAYER_STATE_HELD);
}

bool CJXRecordPlayer::OpenDecoder(Decoder* decoder, RecordInput& input)
{
    if (decoder->Open(input.Context()->streams[input.VideoIndex()]) == 0)
        return true;
    Report(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CODEC);
    return false;
}

// Only a device is told where to end. A local file is read past toMs, which is why backward play
// checks the time of each packet itself.
int CJXRecordPlayer::OpenInput(RecordInput& input, const Item& item, qint64 fromMs, qint64 toMs, bool keyOnly)
{
    if (!item.localPath.isEmpty())
        return input.OpenLocal(item.localPath, item.beginMs, fromMs, keyOnly);
    return input.OpenDevice(item.device, fromMs, toMs, keyOnly, kOpenTimeoutMs);
}

// Opens the first file that ends after the position, plays it to its end and searches again.
// Position is the media time from which the next open continues, whether after the end of a file,
// a failure or a broken stream.
void CJXRecordPlayer::PlayForward(const Plan& plan)
{
    const uint64_t generation = plan.generation;
    RecordInput input([this, generation] { return !Current(generation); });
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    qint64 position = plan.fromMs;
    bool seeking = true; // a local file opens at the key frame before the wanted moment
    for (;;) {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [position](const Item& item) { return item.endMs > position; });
        if (it == m_items.end())
            break;
        const int index = static_cast<int>(it - m_items.begin());
        // In a gap between two files the position lies before the next file, so play starts at
        // that file's beginning.
        const qint64 from = std::max(position, it->beginMs);
        SetStateBits(JXPLAYER_STATE_CONNECTING | HeldPicture(), 0);
        const int rc = OpenInput(input, *it, from, it->endMs, plan.keyOnly);
        // An open that was interrupted by a seek or a stop also returns an error; checking first
        // keeps it from being reported as a failure.
        if (!Current(generation))
            return;
        if (rc == VAZAVU_ERR_NO_RECORD || rc == VAZAVU_ERR_FILE) {
            Report(JXPLAYER_MSG_STREAM_ERROR, rc);
            position = it->endMs; // this file is gone: go on with the next
            continue;
        }
        if (rc != 0) {
            Report(rc == VAZAVU_ERR_PASSWORD ? JXPLAYER_MSG_LOGIN_FAILED
                   : IsNetworkFailure(rc)    ? JXPLAYER_MSG_OFFLINE
                                             : JXPLAYER_MSG_STREAM_ERROR,
                   rc);
            // A wrong password is not retried: the thread sleeps in the failed state until a seek,
            // a change of stream or a stop.
            if (rc == VAZAVU_ERR_PASSWORD) {
                SetStateBits(JXPLAYER_STATE_FAILED, JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD);
                WaitForChange(generation);
                return;
            }
            if (!WaitRetry(generation))
                return;
            continue;
        }
        Decoder decoder;
        if (!OpenDecoder(&decoder, input)) {
            position = it->endMs;
            continue;
        }
        Announce(index);
        AudioDecoder audio;
        const bool withSound = m_sound && !plan.keyOnly && input.AudioIndex() >= 0 &&
                               audio.Open(input.Context()->streams[input.AudioIndex()]);
        bool delivering = false;
        auto onFrame = [&](AVFrame* frame) {
            const qint64 time = input.TimeOfPts(frame->best_effort_timestamp);
            // With 10000 wanted, a picture at 9970 is passed over (9990 is still less), while one
            // at 9985 is shown. The pictures passed over must still be decoded, as later ones
            // refer to them.
            if (seeking && time + kFrameToleranceMs < from)
                return true;
            seeking = false;
            // Connected is reported with the first picture to be shown, not when the stream opens,
            // and once for each opening.
            if (!delivering) {
                delivering = true;
                SetStateBits(JXPLAYER_STATE_PLAYING, JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD);
                Report(JXPLAYER_MSG_CONNECTED, 0);
            }
            // If the stream breaks, the next open asks for what follows this picture.
            position = time + 1;
            return Present(frame, time, plan);
        };
        int read = 0;
        for (;;) {
            qint64 time = 0;
            read = input.Read(packet.get(), &time, withSound);
            if (read != 0)
                break;
            CountBytes(packet->size);
            if (withSound && packet->stream_index == input.AudioIndex()) {
                // before the wanted moment or off normal speed the sound is left out; the decoder's first
                // pictures come a few packets late, the sound from the wanted moment on is kept meanwhile
                if ((!seeking || time + kFrameToleranceMs >= from) && SoundWanted()) {
                    WaitForSoundRoom(generation);
                    m_sound->PushSound(audio.Decode(packet.get()));
                }
                av_packet_unref(packet.get());
                continue;
            }
            const bool more = decoder.Decode(packet.get(), onFrame);
            av_packet_unref(packet.get());
            if (!more)
                return;
        }
        if (!Current(generation))
            return;
        // At the end the decoder still holds pictures; the null packet brings them out before the
        // next file is opened.
        if (read == AVERROR_EOF) {
            if (!decoder.Decode(nullptr, onFrame))
                return;
            position = std::max(position, it->endMs); // on with the next file
            seeking = false;
            continue;
        }
        // the stream broke off: say so and go on from the last picture after a while
        Report(IsNetworkFailure(read) ? JXPLAYER_MSG_OFFLINE : JXPLAYER_MSG_STREAM_ERROR, read);
        SetStateBits(0, JXPLAYER_STATE_PLAYING);
        if (!WaitRetry(generation))
            return;
    }
    // the sound still queued for the speaker is heard before the end is reported (the end stops the player)
    WaitForSound(generation);
    SetStateBits(JXPLAYER_STATE_ENDED,
                 JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD);
    Report(JXPLAYER_MSG_END, 0);
    WaitForChange(generation);
}

void CJXRecordPlayer::WaitForSoundRoom(uint64_t generation)
{
    // a file is not live: its reading waits for the speaker rather than have it drop sound, unless the
    // speaker takes nothing for a long while
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSoundStallMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The amount of queued sound is polled, while a seek, pause or stop wakes the wait at once
    // through m_wake.
    while (Current(generation) && !m_paused && m_sound->SoundPendingMs() > kSoundAheadMs &&
           std::chrono::steady_clock::now() < deadline)
        m_wake.wait_for(lock, std::chrono::milliseconds(kSoundPollMs));
}

void CJXRecordPlayer::WaitForSound(uint64_t generation)
{
    if (!m_sound)
        return;
    // Called before the waiting starts, as no more sound follows. The wait then ends when the
    // queue is empty, on a pause or change, or after 3 seconds.
    m_sound->FinishSound();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSoundTailMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (Current(generation) && !m_paused && m_sound->SoundPendingMs() > 0 &&
           std::chrono::steady_clock::now() < deadline)
        m_wake.wait_for(lock, std::chrono::milliseconds(kSoundPollMs));
}

// Works back in chunks: opens the stretch just before the position, decodes its key frames in
// forward order, shows them last first, and moves the position to the start of the stretch.
void CJXRecordPlayer::PlayBackward(const Plan& plan)
{
    const uint64_t generation = plan.generation;
    RecordInput input([this, generation] { return !Current(generation); });
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    qint64 position = plan.fromMs;
    for (;;) {
        const auto it = std::find_if(m_items.rbegin(), m_items.rend(),
                                     [position](const Item& item) { return item.beginMs < position; });
        if (it == m_items.rend())
            break;
        const Item& item = *it;
        // Converts the reverse iterator into a normal index: with 3 items the last one gives 3 - 0
        // - 1 = 2.
        const int index = static_cast<int>(m_items.rend() - it) - 1;
        const qint64 to = std::min(position, item.endMs);
        const qint64 from = std::max(item.beginMs, to - kReverseChunkMs);
        SetStateBits(JXPLAYER_STATE_CONNECTING | HeldPicture(), 0);
        const int rc = OpenInput(input, item, from, to, true);
        if (!Current(generation))
            return;
        if (rc == VAZAVU_ERR_NO_RECORD || rc == VAZAVU_ERR_FILE) {
            position = from;
            continue;
        }
        if (rc != 0) {
            Report(IsNetworkFailure(rc) ? JXPLAYER_MSG_OFFLINE : JXPLAYER_MSG_STREAM_ERROR, rc);
            if (!WaitRetry(generation))
                return;
            continue;
        }
        Decoder decoder;
        if (!OpenDecoder(&decoder, input)) {
            position = from;
            continue;
        }
        // the chunk's key frames, shown last first
        std::vector<std::pair<qint64, AVFrame*>> frames;
        auto collect = [&](AVFrame* frame) {
            const qint64 time = input.TimeOfPts(frame->best_effort_timestamp);
            // The upper bound keeps out what the chunk before has shown. The lower one leaves room
            // for a key frame that lies ahead of the chunk's start, where a local file may open.
            if (time < to && time >= from - kReverseChunkMs &&
                static_cast<int>(frames.size()) < kMaxReverseFrames)
                frames.emplace_back(time, av_frame_clone(frame));
            return Current(generation);
        };
        int read = 0;
        for (;;) {
            qint64 time = 0;
            read = input.Read(packet.get(), &time);
            if (read != 0 || time >= to)
                break;
            CountBytes(packet->size);
            const bool more = decoder.Decode(packet.get(), collect);
            av_packet_unref(packet.get());
            if (!more)
                break;
        }
        // The loop can end on a packet at or after the upper bound that was read but not decoded,
        // so it is released here.
        av_packet_unref(packet.get());
        decoder.Decode(nullptr, collect);
        input.Close();
        Announce(index);
        if (!frames.empty()) {
            SetStateBits(JXPLAYER_STATE_PLAYING, JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD);
        }
        bool more = Current(generation);
        std::sort(frames.begin(), frames.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // Runs through all entries even after a change, because each clone must be freed; only the
        // showing stops.
        for (auto& entry : frames) {
            if (more)
                more = Present(entry.second, entry.first, plan);
            av_frame_free(&entry.second);
        }
        if (!more)
            return;
        // A failed read counts as an error only if it yielded no picture. Otherwise the collected
        // ones were shown and play goes on before them.
        if (read != 0 && read != AVERROR_EOF && frames.empty()) {
            Report(IsNetworkFailure(read) ? JXPLAYER_MSG_OFFLINE : JXPLAYER_MSG_STREAM_ERROR, read);
            if (!WaitRetry(generation))
                return;
            continue;
        }
        // After sorting, the last entry is the earliest picture. If it lies before the chunk's
        // start, the position moves there, so the next chunk does not show it again.
        position = frames.empty() ? from : std::min(from, frames.back().first);
        // At the file's own start the search, which wants beginMs below the position, moves on to
        // the file before.
        if (position <= item.beginMs)
            position = item.beginMs;
    }
    SetStateBits(JXPLAYER_STATE_ENDED,
                 JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING | JXPLAYER_STATE_HELD);
    Report(JXPLAYER_MSG_END, 0);
    WaitForChange(generation);
}

// Holds a picture until it is due and returns false, without showing it, once the plan is stale.
// Each wake-up tests everything again, so a pause, seek or new speed takes effect during the wait.
bool CJXRecordPlayer::Present(AVFrame* frame, qint64 timeMs, const Plan& plan)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (!Current(plan.generation))
                return false;
            if (m_paused) {
                if (m_steps > 0) {
                    --m_steps;
                    m_clockValid = false;
                    break;
                }
                m_wake.wait(lock);
                continue;
            }
            const int64_t now = av_gettime_relative();
            // A large gap, as between two recordings, restarts the clock, so the gap is not waited
            // out in real time.
            const bool jumped = m_shown && std::llabs(timeMs - m_positionMs) > kGapJumpMs;
            if (!m_clockValid || jumped) {
                m_clockValid = true;
                m_baseWallUs = now;
                m_baseMediaMs = timeMs;
                break;
            }
            // Multiplying by the direction makes the distance positive backward too. At speed 4 a
            // picture 400 ms from the base is due after 100 ms, at speed -2 after 800 ms.
            const double ahead = static_cast<double>(timeMs - m_baseMediaMs) * plan.direction;
            const int64_t due = m_baseWallUs + static_cast<int64_t>(ahead * 1000.0 / Factor());
            // A picture due within a millisecond is shown now rather than put to sleep for.
            if (due > now + 1000) {
                m_wake.wait_for(lock, std::chrono::microseconds(due - now));
                continue;
            }
            if (now - due > kMaxLateUs) {
                m_baseWallUs = now;
                m_baseMediaMs = timeMs;
            }
            break;
        }
        m_positionMs = timeMs;
        m_shown = true;
    }
    // Called with the mutex released, since Display() locks it again and notifies observers.
    Display(frame);
    return true;
}

// Works out bits per second once a window has passed: 500000 bytes in 2 seconds give 2000000. Zero
// as the start time means that counting has not begun.
void CJXRecordPlayer::CountBytes(int size)
{
    const int64_t now = av_gettime_relative();
    if (m_rateStartUs == 0)
        m_rateStartUs = now;
    m_rateBytes += size > 0 ? size : 0;
    if (now - m_rateStartUs >= kRateWindowUs) {
        m_bitrate = uint64_t(m_rateBytes) * 8 * 1000000 / uint64_t(now - m_rateStartUs);
        m_rateStartUs = now;
        m_rateBytes = 0;
    }
}

void CJXRecordPlayer::Display(AVFrame* frame)
{
#ifdef AV_FRAME_FLAG_KEY
    const bool key = (frame->flags & AV_FRAME_FLAG_KEY) != 0;
#else
    const bool key = frame->key_frame != 0;
#endif
    // a key frame tells the picture's size, as live players do
    if (key) {
        RefPtr<CPacket> media(new CPacket(CPacket::KindVideo, QByteArray(), true, uint16_t(frame->width),
                                          uint16_t(frame->height)));
        m_observers.Notify(JXPLAYER_MSG_PACKET, 0, media.get());
    }
    int mode = 0;
    float ratio = 0.0f;
    {
        // Keeps the picture for Snapshot() and VideoSize(), and copies the scale settings so that
        // the slow scaling runs without the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        KeepLastFrame(&m_lastFrame, frame);
        mode = m_scaleMode;
        ratio = m_scaleRatio;
    }
    // When the sound player takes the picture, it is not scaled or posted here.
    if (m_sound && m_sound->TapFrame(frame))
        return;
    if (!m_relay || !m_relay->Visible())
        return;
    const QSize target =
        DisplayPictureSize(QSize(frame->width, frame->height), av_q2d(frame->sample_aspect_ratio),
                           m_relay->WindowSize(), mode, ratio);
    const QImage image = m_scaler->Scale(frame, target, false);
    if (!image.isNull())
        m_relay->PostFrame(image);
}

// Tells observers which file is playing, once per change: retries and the chunks of backward play
// come here repeatedly for the same index. The address is copied under the lock and sent after its
// release, so an observer may call the player.
void CJXRecordPlayer::Announce(int index)
{
    QByteArray uri;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index == m_announced || index < 0 || index >= static_cast<int>(m_items.size()))
            return;
        m_announced = index;
        uri = m_items[static_cast<size_t>(index)].uri;
    }
    const CJXUrl url(QString::fromUtf8(uri));
    // the flag (the first parameter) says the message names the file now played
    m_observers.Notify(JXPLAYER_MSG_FILE, 1, nullptr, &url, 1);
}

void CJXRecordPlayer::Report(uint32_t message, int value)
{
    m_observers.Notify(message, value, nullptr);
    if (m_relay)
        m_relay->PostStatus(static_cast<int>(message), value);
}

// Sleeps without a time limit until the plan is stale; the result is false when the player is
// stopping.
bool CJXRecordPlayer::WaitForChange(uint64_t generation)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this, generation] { return !Current(generation); });
    return !m_abort.load();
}

// True means the pause before a retry has passed and the plan still holds; false, which comes at
// once on a seek or stop, tells the caller to return to Run().
bool CJXRecordPlayer::WaitRetry(uint64_t generation)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(kRetryIntervalMs),
                    [this, generation] { return !Current(generation); });
    return Current(generation);
}

int CJXRecordPlayer::SetDisplayScale(int mode, float ratio)
{
    return StoreDisplayScale(m_mutex, &m_scaleMode, &m_scaleRatio, mode, ratio);
}

// Uses the picture Display() kept last, which Pause(), Stop() and Close() leave in place.
int CJXRecordPlayer::Snapshot(const QByteArray& locator, QString* savedPath)
{
    return SnapshotToLocator(m_mutex, m_lastFrame, locator, savedPath);
}

int CJXRecordPlayer::Show(bool show)
{
    return ShowRelay(m_relay, show);
}

int CJXRecordPlayer::HoldDisplay(bool hold)
{
    return HoldRelay(m_relay, hold);
}

int CJXRecordPlayer::Refresh()
{
    return RepostRelay(m_relay);
}

QSize CJXRecordPlayer::VideoSize() const
{
    return LastFrameSize(m_mutex, m_lastFrame);
}
