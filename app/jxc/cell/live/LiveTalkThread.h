#pragma once

#include "JXBase/CJXThread.h"

#include <atomic>
#include <functional>

// The live windows' shared talk thread: a talk starts and stops here, one job after another, because the
// device's answer to a talk may take seconds (5 s at most) and the GUI thread never waits for it. Its
// state tells whether a talk is opening or stopping right now. Jobs run on the thread; what they report
// goes back to the GUI thread by queued calls.
class LiveTalkThread : public CJXThread
{
public:
    enum State { Idle = 0, Opening = 1, Stopping = 2 };

    static LiveTalkThread& Instance();
    // Ends the thread (jobs still queued are dropped); the next job starts it again.
    static void Release();

    // state Opening or Stopping while the job waits or runs.
    void Post(State state, std::function<void()> job);
    State GetState() const { return static_cast<State>(m_state.load()); }

protected:
    int OnThreadRun() override;
    void OnMessageCancel(CJXMessageT& message) override;

private:
    LiveTalkThread();
    ~LiveTalkThread() override;

    std::atomic<int> m_state{Idle};
    std::atomic<int> m_pending{0};
};
