/*
 * Runs posted jobs one at a time on a shared thread. Post hands a heap-allocated Job to the queue;
 * either OnThreadRun or OnMessageCancel receives it, deletes it and lowers the pending count, and
 * the state returns to Idle at zero.
 */
#include "cell/live/LiveTalkThread.h"

#include "JXBase/JXBaseError.h"

namespace {
constexpr uint32_t kJob = 100;

struct Job
{
    LiveTalkThread::State state;
    std::function<void()> run;
};
} // namespace

LiveTalkThread& LiveTalkThread::Instance()
{
    static LiveTalkThread thread;
    return thread;
}

void LiveTalkThread::Release()
{
    Instance().ThreadStop();
}

LiveTalkThread::LiveTalkThread() : CJXThread("talk", 0, 30) {}

LiveTalkThread::~LiveTalkThread()
{
    ThreadStop();
}

void LiveTalkThread::Post(State state, std::function<void()> job)
{
    ThreadStart();
    // Counted before posting, since the thread may finish the job before PostMessage returns.
    ++m_pending;
    m_state = state;
    PostMessage(kJob, new Job{state, std::move(job)});
}

int LiveTalkThread::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, -1) != kJXOk || message.Command == kJXThreadCommandQuit)
            break;
        if (message.Command != kJob)
            continue;
        auto* job = static_cast<Job*>(message.Param0);
        // Set again because a later Post may have overwritten the state while this job waited.
        m_state = job->state;
        job->run();
        delete job;
        if (--m_pending == 0)
            m_state = Idle;
    }
    return 0;
}

void LiveTalkThread::OnMessageCancel(CJXMessageT& message)
{
    if (message.Command != kJob)
        return;
    delete static_cast<Job*>(message.Param0);
    if (--m_pending == 0)
        m_state = Idle;
}
