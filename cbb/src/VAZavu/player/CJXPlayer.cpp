/*
 * Runs one stream per player on a thread of its own: Open and SwitchStream store a source under
 * m_mutex, Start launches Run, and Run hands each opened source to PlaySession, whose pictures go
 * through HandleVideoFrame to a tap or the window's relay. The way a session ends decides whether
 * Run retries, switches or finishes. Callers steer the thread with m_abort and m_restart, while a
 * condition variable and an eventfd cut its waits short. Stop joins the thread, so call it neither
 * from that thread nor with m_mutex held, which the thread takes for each picture.
 */
#include "CJXPlayer.h"

#include "AvPointers.h"
#include "AudioDecoder.h"
#include "AudioSink.h"
#include "AudioThread.h"
#include "DisplayGeometry.h"
#include "FrameRelay.h"
#include "FrameScaler.h"
#include "FrameTap.h"
#include "PlayerDisplay.h"
#include "SmartOverlay.h"
#include "SnapshotWriter.h"
#include "device/DeviceCgiAddress.h"

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/VAZavuError.h"
#include "VAZavu/VAZavuLocator.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"

#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kOpenTimeoutMs = 8000;
constexpr int kReadTimeoutMs = 5000;
// The bitrate is averaged over at least this many microseconds (2 s), which keeps single large key
// frames from making it jump.
constexpr int64_t kRateWindowUs = 2000000;
// Decoder errors in a row after which the stream counts as unreadable (a codec the stream does not match).
constexpr int kMaxDecodeErrorsInRow = 200;

} // namespace

// m_relay stays null without a window and m_audio without an audio thread, so their users test
// them first. Neither pointer is reassigned later, which is why they are read without a lock.
CJXPlayer::CJXPlayer(QObject* window) : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (window)
        m_relay = new FrameRelay(window, m_draw);
    if (QThread* audioHome = PlayerAudioThread())
        m_audio = new AudioSink(audioHome);
}

CJXPlayer::~CJXPlayer()
{
    // The join comes first: the decode thread uses the relay, the sink, the last frame and the
    // eventfd, so none of them may go while it runs.
    Stop();
    if (m_relay)
        m_relay->deleteLater();
    if (m_audio)
        m_audio->Dispose();
    std::lock_guard<std::mutex> lock(m_mutex);
    av_frame_free(&m_lastFrame);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void CJXPlayer::Wake()
{
    if (m_wakeFd >= 0) {
        // The eventfd's counter stays readable until a reader drains it, so a wake sent just
        // before the reader polls is not lost. The result can be ignored: a write that finds the
        // counter full leaves the descriptor readable anyway.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
    }
}

void CJXPlayer::SetFrameTap(std::shared_ptr<FrameTap> tap)
{
    std::lock_guard<std::mutex> lock(m_tapMutex);
    m_tap = std::move(tap);
}

bool CJXPlayer::TapFrame(const AVFrame* frame)
{
    // The lock is held during the tap's call, so SetFrameTap waits for a picture in progress. A
    // tap must therefore not call SetFrameTap from OnDecodedFrame, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_tapMutex);
    if (!m_tap)
        return false;
    m_tap->OnDecodedFrame(frame);
    return true;
}

int CJXPlayer::Open(const QByteArray& address)
{
    // Built in a local first, so a bad address leaves the stored one untouched. A running session
    // is not interrupted; Run takes the new source the next time it opens one.
    MediaSource source;
    const int rc = BuildMediaSource(address, &source);
    if (rc != 0)
        return rc;
    std::shared_ptr<SmartOverlay> smart; // another channel's boxes: ended outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    // Opening the same address again keeps the overlay and its reader.
    if (address != m_address)
        smart = std::move(m_smart);
    m_address = address;
    m_source = source;
    return JXPLAYER_OK;
}

int CJXPlayer::EnableShowSmart(bool on)
{
    std::shared_ptr<SmartOverlay> smart;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!on) {
            smart = std::move(m_smart); // its reader ends outside the lock
            return JXPLAYER_OK;
        }
        if (m_smart)
            return JXPLAYER_OK;
        MediaAddress address;
        if (m_address.isEmpty())
            return JXPLAYER_ERR_NOT_OPEN;
        if (ParseMediaAddress(m_address, &address) != 0 || address.scheme != QLatin1String("tovi"))
            return JXPLAYER_ERR_UNSUPPORTED;
        // The local copy keeps the overlay alive if another call drops m_smart meanwhile. It is
        // started after the lock is released, because the decode thread needs m_mutex for each
        // picture.
        m_smart = std::make_shared<SmartOverlay>(address);
        smart = m_smart;
    }
    return smart->Start();
}

int CJXPlayer::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_source.url.isEmpty())
            return JXPLAYER_ERR_NOT_OPEN;
    }
    // A thread whose Run has returned is still joinable, and assigning over a joinable std::thread
    // ends the process. The STARTED bit, which Run clears as its last step, tells a running
    // session from a finished one.
    if (m_thread.joinable()) {
        if (m_state.load() & JXPLAYER_STATE_STARTED)
            return JXPLAYER_OK;
        m_thread.join(); // a session that ended on its own
    }
    // Flags and state are set before the thread exists, so nothing Run or a later Stop writes is
    // overwritten here.
    m_abort.store(false);
    m_restart.store(false);
    m_state.store(JXPLAYER_STATE_STARTED);
    m_paceBaseUs = -1;
    m_thread = std::thread([this] { Run(); });
    return JXPLAYER_OK;
}

int CJXPlayer::Stop()
{
    {
        // Setting the flag under the mutex closes the gap between a waiter's check of it and its
        // going to sleep, where the notify would be missed.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_abort.store(true);
    }
    m_wake.notify_all();
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    // This also clears ENDED and FAILED, which a session that finished on its own leaves standing
    // for State.
    m_state.store(0);
    if (m_audio)
        m_audio->Stop();
    return JXPLAYER_OK;
}

void CJXPlayer::SetStateBits(uint32_t set, uint32_t clear)
{
    // Clears first and then sets in one atomic step, so a reader never sees the state between the
    // two and a bit named in both stays set. A failed exchange reloads old, and the masks are
    // applied to the fresh value.
    uint32_t old = m_state.load();
    while (!m_state.compare_exchange_weak(old, (old & ~clear) | set)) {
    }
}

void CJXPlayer::Report(uint32_t message, int value)
{
    m_observers.Notify(message, value, nullptr);
    if (m_relay)
        m_relay->PostStatus(int(message), value);
}

bool CJXPlayer::WaitRetry()
{
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // The predicate ends the wait at once if the stop came before it began, and sends a spurious
    // wake-up back to sleep.
    m_wake.wait_for(lock, std::chrono::milliseconds(m_retry.Next()), [this] { return m_abort.load(); });
    return !m_abort.load();
}

void CJXPlayer::Run()
{
    pthread_setname_np(pthread_self(), "player"); // apart from the GUI thread in top and profiles
    m_retry.Reset();
    MediaInput input([this] { return ShouldStop(); }, m_wakeFd);
    while (!m_abort.load()) {
        MediaSource source;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            source = m_source;
        }
        m_restart.store(false);
        SetStateBits(JXPLAYER_STATE_CONNECTING, JXPLAYER_STATE_PLAYING);
        const int rc = input.Open(source, kOpenTimeoutMs);
        // The flags are tested before rc: an open cut short by a stop or a switch also returns an
        // error, which must not be reported as a stream fault.
        if (m_abort.load())
            break;
        if (m_restart.load())
            continue;
        if (rc < 0) {
            // A retry needs both a fault that may pass and a live source; a recording that fails
            // to open ends the thread as FAILED.
            const StreamFault fault = ClassifyOpenError(rc, source);
            Report(fault.message, fault.code);
            if (!fault.retry || !source.live) {
                SetStateBits(JXPLAYER_STATE_FAILED, JXPLAYER_STATE_CONNECTING);
                break;
            }
            if (!WaitRetry())
                break;
            continue;
        }
        const SessionEnd end = PlaySession(input, source.live);
        input.Close();
        // Stopped without m_abort means m_restart was set, so the loop reopens at once, with no
        // message and no back-off.
        if (end == SessionEnd::Stopped) {
            if (m_abort.load())
                break;
            continue; // a stream switch
        }
        if (end == SessionEnd::Ended) {
            SetStateBits(JXPLAYER_STATE_ENDED, JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING);
            Report(JXPLAYER_MSG_END, 0);
            break;
        }
        if (end == SessionEnd::Failed) {
            SetStateBits(JXPLAYER_STATE_FAILED, JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING);
            break;
        }
        // lost: "no stream" until it comes back
        SetStateBits(0, JXPLAYER_STATE_PLAYING);
        Report(JXPLAYER_MSG_STREAM_ERROR, 0);
        if (!WaitRetry())
            break;
    }
    // ENDED or FAILED stays set, so the reason outlives the thread. Clearing STARTED allows a new
    // Start and makes Bitrate return 0.
    SetStateBits(0, JXPLAYER_STATE_STARTED | JXPLAYER_STATE_PLAYING | JXPLAYER_STATE_CONNECTING);
}

CJXPlayer::SessionEnd CJXPlayer::PlaySession(MediaInput& input, bool live)
{
    AVFormatContext* context = input.Context();
    const AVCodec* decoder = nullptr;
    const int videoIndex = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (videoIndex < 0) {
        const StreamFault fault = ClassifyOpenError(videoIndex, MediaSource());
        Report(JXPLAYER_MSG_STREAM_ERROR, fault.code);
        return SessionEnd::Failed;
    }
    AVStream* stream = context->streams[videoIndex];
    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) {
        Report(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CODEC);
        return SessionEnd::Failed;
    }
    // one thread per stream: many tiles decode in parallel anyway, and frame threads would add delay
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        Report(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CODEC);
        return SessionEnd::Failed;
    }
    // Passing the video index makes FFmpeg prefer audio of the same program. Without audio the
    // result is negative, which no packet's stream index equals.
    const int audioIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    AudioDecoder audio;
    if (audioIndex >= 0)
        audio.Open(context->streams[audioIndex]);

    const double timeBase = av_q2d(stream->time_base);
    const double sampleAspect = av_q2d(av_guess_sample_aspect_ratio(context, stream, nullptr));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    FrameScaler scaler;
    int errorsInRow = 0;
    bool delivering = false;
    // Each session paces from its own first picture; a base from an earlier one would make
    // pictures late or hold them back.
    m_paceBaseUs = -1;

    while (!ShouldStop()) {
        const int rc = input.Read(packet.get(), kReadTimeoutMs);
        // Nothing has arrived yet; going round again rechecks the stop flags.
        if (rc == AVERROR(EAGAIN))
            continue;
        if (rc < 0) {
            // A read broken off by a stop or switch also ends in an error, so this test precedes
            // the others. After it, an end of file finishes a recording normally, while on a live
            // stream every error counts as a lost connection.
            if (ShouldStop())
                return SessionEnd::Stopped;
            if (!live && rc == AVERROR_EOF)
                return SessionEnd::Ended;
            return live ? SessionEnd::Lost : SessionEnd::Failed;
        }
        CountBytes(packet->size);
        if (packet->stream_index == videoIndex) {
            const bool key = packet->flags & AV_PKT_FLAG_KEY;
            // Observers get the compressed packet before it is decoded, so damaged ones reach them
            // too. The copy of its data is made only if someone listens. Times are in ms: with a
            // time base of 1/90000, a pts of 180000 gives 2000.
            if (!m_observers.Empty()) {
                const int64_t ms =
                    packet->pts == AV_NOPTS_VALUE ? 0 : int64_t(packet->pts * timeBase * 1000.0);
                RefPtr<CPacket> media(new CPacket(
                    CPacket::KindVideo, QByteArray(reinterpret_cast<const char*>(packet->data), packet->size),
                    key, uint16_t(codec->width), uint16_t(codec->height), ms));
                m_observers.Notify(JXPLAYER_MSG_PACKET, 0, media.get());
            }
            if (avcodec_send_packet(codec.get(), packet.get()) < 0) {
                // a damaged packet: skip it and go on with the next one
                if (++errorsInRow > kMaxDecodeErrorsInRow) {
                    Report(JXPLAYER_MSG_STREAM_ERROR, JXPLAYER_ERR_CODEC);
                    return SessionEnd::Failed;
                }
            }
            while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
                errorsInRow = 0;
                m_decoded.fetch_add(1, std::memory_order_relaxed);
                // Connected means the first decoded picture, not a successful open. Since the
                // back-off is reset only here, a stream that opens but shows nothing is retried
                // less and less often.
                if (!delivering) {
                    delivering = true;
                    m_retry.Reset();
                    SetStateBits(JXPLAYER_STATE_PLAYING, JXPLAYER_STATE_CONNECTING);
                    Report(JXPLAYER_MSG_CONNECTED, 0);
                }
                const int64_t pts = frame->best_effort_timestamp;
                const double seconds = pts == AV_NOPTS_VALUE ? -1.0 : pts * timeBase;
                HandleVideoFrame(frame.get(), scaler, sampleAspect, live, seconds);
                av_frame_unref(frame.get());
                if (ShouldStop())
                    break;
            }
        } else if (packet->stream_index == audioIndex && m_listen.load() && m_audio) {
            // Sound is decoded only while listening is on; otherwise its packets are just counted
            // and dropped.
            const QByteArray pcm = audio.Decode(packet.get());
            if (!pcm.isEmpty())
                m_audio->Push(pcm);
        }
        av_packet_unref(packet.get());
    }
    return SessionEnd::Stopped;
}

void CJXPlayer::HandleVideoFrame(AVFrame* frame, FrameScaler& scaler, double sampleAspect, bool live,
                                 double seconds)
{
    int mode = 0;
    float ratio = 0.0f;
    std::shared_ptr<SmartOverlay> smart;
    {
        // The last frame is kept before pacing, tapping or dropping, so Snapshot and VideoSize
        // also work for pictures the window never gets. The settings are copied so that the lock
        // is not held while waiting or scaling.
        std::lock_guard<std::mutex> lock(m_mutex);
        KeepLastFrame(&m_lastFrame, frame);
        mode = m_scaleMode;
        ratio = m_scaleRatio;
        smart = m_smart;
    }
    if (!live && seconds >= 0.0)
        PaceTo(seconds);
    {
        std::lock_guard<std::mutex> tapLock(m_tapMutex);
        // A tap replaces the window: no scaling happens, and whether the window is visible does
        // not matter.
        if (m_tap) {
            m_tap->OnDecodedFrame(frame);
            return;
        }
    }
    FrameRelay* relay = m_relay;
    if (!relay || !relay->Visible() || relay->Busy())
        return; // the window still has the previous picture: drop this one
    const QSize target = DisplayPictureSize(QSize(frame->width, frame->height), sampleAspect,
                                            relay->WindowSize(), mode, ratio);
    const QImage image =
        smart ? scaler.Scale(frame, target, false, [&smart](QImage& picture) { smart->Draw(picture); })
              : scaler.Scale(frame, target, false);
    if (image.isNull())
        return;
    relay->PostFrame(image);
}

void CJXPlayer::PaceTo(double seconds)
{
    const int64_t now = av_gettime_relative();
    if (m_paceBaseUs < 0) {
        m_paceBaseUs = now;
        m_paceBaseSeconds = seconds;
        return;
    }
    // Each picture is due as long after the base as its stream time is after the first one's. If
    // the first had 10.0 s, one with 12.5 s is due 2.5 s after it. A late picture is not delayed,
    // and measuring from a fixed base keeps errors from adding up.
    const int64_t due = m_paceBaseUs + int64_t((seconds - m_paceBaseSeconds) * 1e6);
    if (due <= now)
        return;
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_wake.wait_for(lock, std::chrono::microseconds(due - now), [this] { return ShouldStop(); });
}

void CJXPlayer::CountBytes(int bytes)
{
    const int64_t now = av_gettime_relative();
    int64_t start = m_rateWindowStartUs.load();
    if (start == 0) {
        m_rateWindowStartUs.store(now);
        start = now;
    }
    // Dividing by the time really passed keeps the value right when packets pause and the window
    // runs long. 500000 bytes in 2000000 us give 500000 * 8 * 1000000 / 2000000 = 2000000 bit/s.
    const int64_t total = m_rateWindowBytes.fetch_add(bytes) + bytes;
    if (now - start >= kRateWindowUs) {
        m_bitrate.store(uint64_t(total) * 8u * 1000000u / uint64_t(now - start));
        m_rateWindowBytes.store(0);
        m_rateWindowStartUs.store(now);
    }
}

uint64_t CJXPlayer::Bitrate() const
{
    return (m_state.load() & JXPLAYER_STATE_STARTED) ? m_bitrate.load() : 0;
}

int CJXPlayer::SetDisplayScale(int mode, float ratio)
{
    return StoreDisplayScale(m_mutex, &m_scaleMode, &m_scaleRatio, mode, ratio);
}

int CJXPlayer::SwitchStream(int stream)
{
    if (stream < 1 || stream > 3)
        return JXPLAYER_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_source.deviceStream)
            return JXPLAYER_ERR_UNSUPPORTED;
        const QByteArray address = ReplaceStreamNumber(m_address, stream);
        MediaSource source;
        // Address and source are replaced together and only once the new source is built, so a
        // failure leaves the current stream playing.
        const int rc = BuildMediaSource(address, &source);
        if (rc != 0)
            return rc;
        m_address = address;
        m_source = source;
    }
    // The source is stored before the flag is raised, so the session that reopens finds the new
    // one. The notify ends a pacing wait, and Wake a blocked read.
    m_restart.store(true);
    m_wake.notify_all();
    Wake();
    return JXPLAYER_OK;
}

int CJXPlayer::Transparent(const QByteArray& data)
{
    QByteArray address;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_source.deviceStream)
            return JXPLAYER_ERR_UNSUPPORTED;
        // Only the address is copied under the lock; the request to the device may take long and
        // would hold up the decode thread.
        address = m_address;
    }
    MediaAddress parsed;
    CgiClient client;
    if (ParseMediaAddress(address, &parsed) != JXPLAYER_OK || SetupDeviceCgi(parsed, client) != VAZAVU_OK)
        return JXPLAYER_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    // The address counts channels from 1 and the command from 0. The bytes travel as hex text:
    // 0x01 0xff becomes "01ff".
    content.Add(QStringLiteral("channel"), parsed.channel - 1);
    content.Add(QStringLiteral("data"), QString::fromLatin1(data.toHex()));
    CgiAnswer answer;
    return client.Call(QString::fromLatin1(kCgiPtzTransparent), &content, answer);
}

int CJXPlayer::Listen(bool on)
{
    if (!m_audio)
        return JXPLAYER_ERR_NO_AUDIO_DEVICE;
    if (on) {
        // If the sink cannot begin, m_listen keeps its value and no sound is pushed on the
        // strength of this call.
        const int rc = m_audio->Begin();
        if (rc != 0)
            return rc;
    } else {
        m_audio->Stop();
    }
    m_listen.store(on);
    return JXPLAYER_OK;
}

void CJXPlayer::PushSound(const QByteArray& pcm)
{
    if (m_audio && m_listen.load() && !pcm.isEmpty())
        m_audio->Push(pcm);
}

int CJXPlayer::SoundPendingMs() const
{
    return m_audio && m_listen.load() ? m_audio->PendingMs() : 0;
}

void CJXPlayer::FinishSound()
{
    if (m_audio && m_listen.load())
        m_audio->Finish();
}

int CJXPlayer::SetVolume(int volume)
{
    if (!m_audio)
        return JXPLAYER_ERR_NO_AUDIO_DEVICE;
    m_audio->SetVolume(volume);
    return JXPLAYER_OK;
}

int CJXPlayer::Close()
{
    // Stop comes before the lock: the decode thread takes m_mutex for each picture, so joining it
    // with the mutex held could deadlock. The emptied source then makes Start answer "not open".
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = MediaSource();
    return JXPLAYER_OK;
}

int CJXPlayer::Snapshot(const QByteArray& locator, QString* savedPath)
{
    return SnapshotToLocator(m_mutex, m_lastFrame, locator, savedPath);
}

int CJXPlayer::Show(bool show)
{
    return ShowRelay(m_relay, show);
}

int CJXPlayer::HoldDisplay(bool hold)
{
    return HoldRelay(m_relay, hold);
}

int CJXPlayer::Refresh()
{
    return RepostRelay(m_relay);
}

QSize CJXPlayer::VideoSize() const
{
    return LastFrameSize(m_mutex, m_lastFrame);
}
