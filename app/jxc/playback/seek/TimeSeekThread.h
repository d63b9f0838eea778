#pragma once

#include "JXBase/CJXTime.h"
#include "JXBase/CJXTimeout.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

// One seek request of the playback page: the window, the target and whether synchronous play was on.
struct SEEK_TIME
{
    int index = 0;
    CJXTime time;
    int sync = 0;
};

// The playback page's seek worker: it takes seek requests and carries out only the newest, once no new
// one has come for the debounce time; for the settle time after a seek it reports that the play position
// is still moving, so that the page's poll leaves the time line's cursor alone.
//
// The handler runs on the worker without the lock held (the GUI thread takes the lock every second and on
// every request), and the debounce is a wait that Stop wakes at once.
class TimeSeekThread : public QThread
{
public:
    using Handler = std::function<int(const SEEK_TIME&)>;
    static constexpr int kDebounceMs = 1000;
    static constexpr int kSettleMs = 1000;
    // How long destruction waits for the thread to end after stopping it.
    static constexpr int kEndWaitMs = 2000;

    // The settle time runs on the library's tick source unless a clock is given.
    TimeSeekThread(Handler handler, QObject* parent, int debounceMs = kDebounceMs, int settleMs = kSettleMs,
                   JXTickSource clock = nullptr);
    ~TimeSeekThread() override;

    // Queued while running; dropped while stopped.
    void PushSeek(int index, const CJXTime& time, int sync);
    void Start();
    void Stop();
    // A request waits or its seek has not settled yet.
    bool IsSeeking();
    bool IsStopped();

protected:
    void run() override;

private:
    void ClearSeek();

    QMutex m_lock;
    QWaitCondition m_wake;
    QList<SEEK_TIME> m_queue;
    Handler m_handler;
    bool m_seeking = false;
    bool m_settling = false;
    CJXTime m_lastSeek;
    CJXTimeout m_settleTimeout;
    bool m_stopped = true;
    const int m_debounceMs;
};
