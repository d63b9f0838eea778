#pragma once

#include "VAZavu/JXPlayer.h"
#include "VAZavu/VAZavuLocator.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CJXFileDescList;
class CJXPlayer;
class FrameRelay;
class FrameScaler;
class RecordInput;
class StreamObservers;
struct AVFrame;

// Plays a list of recordings as one time line: device record files (each read from the wanted moment on,
// the device making the stream) and local files. Its own decode thread paces pictures by their recorded
// times at the chosen speed, skips the gaps between recordings, pauses, steps picture by picture, plays
// backwards by key frames, and announces each new file. Times are the naive milliseconds of
// CJXTime::GetTicks.
class CJXRecordPlayer
{
public:
    // Speeds from this factor on read key frames only.
    static constexpr int kKeyOnlyFactor = 8;
    // A jump of the recorded clock beyond this is a gap between recordings: it is skipped, not waited out.
    static constexpr int kGapJumpMs = 5000;
    // Backward play reads this much recording per request.
    static constexpr int kReverseChunkMs = 10000;

    // sound: the handle's sound output (its listening and volume), or null for none.
    CJXRecordPlayer(QObject* window, StreamObservers& observers, CJXPlayer* sound = nullptr);
    ~CJXRecordPlayer();
    CJXRecordPlayer(const CJXRecordPlayer&) = delete;
    CJXRecordPlayer& operator=(const CJXRecordPlayer&) = delete;

    // Takes copies of the files, in time order. JXPLAYER_ERR_ARGUMENT for an empty list or a file whose
    // address is neither a device record file nor a local read locator.
    int OpenFiles(const CJXFileDescList& files);
    int Start();
    int Stop();
    // Stops and lets the files go: the next start needs the files opened again.
    int Close();
    // Plays from the recorded moment (the next recording after it when it falls in a gap).
    int SeekTime(qint64 ms);
    // Plays from the start of the file with that address.
    int SeekFile(const QByteArray& uri);
    // Speed code: n > 0 plays n times as fast, n < 0 at 1/|n|; -16 to 16, 0 refused.
    int SetSpeed(int code);
    int GetSpeed() const;
    // 1 forwards, -1 backwards (by key frames).
    int SetPlayBackMode(int mode);
    int Pause();
    int Resume();
    // Shows the next picture in the playing direction and stays paused.
    int Step();
    // The recorded time of the picture shown last; JXPLAYER_ERR_NO_FRAME before the first.
    int GetPlaybackTime(qint64* ms) const;
    uint32_t State() const;

    int SetDisplayScale(int mode, float ratio);
    int Snapshot(const QByteArray& locator, QString* savedPath);
    int Show(bool show);
    int Refresh();
    int HoldDisplay(bool hold);
    QSize VideoSize() const;
    // Bits per second read in the last second or so.
    uint64_t Bitrate() const { return m_bitrate; }

    struct Item
    {
        QByteArray uri;
        MediaAddress device; // device files
        QString localPath;   // local files
        qint64 beginMs = 0;
        qint64 endMs = 0;
    };

private:
    struct Plan
    {
        uint64_t generation = 0;
        qint64 fromMs = 0;
        int direction = 1;
        bool keyOnly = false;
    };
    class Decoder;

    void Run();
    Plan TakePlan();
    bool Current(uint64_t generation) const;
    void PlayForward(const Plan& plan);
    void PlayBackward(const Plan& plan);
    int OpenInput(RecordInput& input, const Item& item, qint64 fromMs, qint64 toMs, bool keyOnly);
    // Opens the decoder on the input's video stream; false after reporting a codec it cannot open.
    bool OpenDecoder(Decoder* decoder, RecordInput& input);
    // Waits for its time (or for a step while paused) and shows the picture; false when the plan changed.
    bool Present(AVFrame* frame, qint64 timeMs, const Plan& plan);
    void Display(AVFrame* frame);
    // The bit rate follows what the decode thread reads.
    void CountBytes(int size);
    void Announce(int index);
    void Report(uint32_t message, int value);
    // Waits until the plan changes; false when stopping.
    bool WaitForChange(uint64_t generation);
    void WaitForSound(uint64_t generation);
    void WaitForSoundRoom(uint64_t generation);
    bool WaitRetry(uint64_t generation);
    void SetStateBits(uint32_t set, uint32_t clear);
    // HELD once a picture has been shown: a wait for new pictures keeps it on show.
    uint32_t HeldPicture() const;
    double Factor() const;
    // Sound goes with pictures only at normal speed, forwards and not paused.
    bool SoundWanted() const;

    StreamObservers& m_observers;
    CJXPlayer* m_sound = nullptr;
    FrameRelay* m_relay = nullptr;
    std::unique_ptr<FrameScaler> m_scaler; // used on the decode thread only
    std::vector<Item> m_items;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_abort{false};
    std::atomic<uint64_t> m_generation{0};
    qint64 m_targetMs = 0; // where the next plan starts
    bool m_haveTarget = false;
    int m_direction = 1;
    int m_speed = 1;
    bool m_paused = false;
    int m_steps = 0;
    bool m_clockValid = false;
    int64_t m_baseWallUs = 0;
    qint64 m_baseMediaMs = 0;
    qint64 m_positionMs = 0;
    bool m_shown = false;
    int m_announced = -1;
    int m_scaleMode = 0;
    float m_scaleRatio = 0.0f;
    AVFrame* m_lastFrame = nullptr;

    std::atomic<uint32_t> m_state{0};
    static constexpr int64_t kRateWindowUs = 1000000;
    int64_t m_rateStartUs = 0; // the decode thread's
    int64_t m_rateBytes = 0;
    std::atomic<uint64_t> m_bitrate{0};
    std::thread m_thread;
};
