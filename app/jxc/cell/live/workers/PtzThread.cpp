/*
 * Serialises pan-tilt work through the thread's message queue: the Send overloads post heap
 * copies, and OnThreadRun takes them one at a time and makes the blocking device call. Each copy
 * has one owner at a time, first the queue, then whichever of OnThreadRun or OnMessageCancel
 * receives the message and deletes it.
 */
#include "cell/live/workers/PtzThread.h"

#include "JXBase/JXBaseError.h"

namespace {
// A command to send, a box to position on; the end is the thread's quit message.
constexpr uint32_t kCommand = 2;
constexpr uint32_t kLocate = 3;
} // namespace

PtzThread::PtzThread() : CJXThread("ptz", 0, 30)
{
    ThreadStart();
}

PtzThread::~PtzThread()
{
    ThreadStop();
}

void PtzThread::Send(const PtzRequest& request)
{
    PostMessage(kCommand, new PtzRequest(request));
}

void PtzThread::Send(const Ptz3DLocateRequest& request)
{
    PostMessage(kLocate, new Ptz3DLocateRequest(request));
}

void PtzThread::Finish()
{
    // Quit is queued like any command, so it is reached after the moves posted before it.
    PostMessage(kJXThreadCommandQuit);
}

int PtzThread::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, -1) != kJXOk)
            continue;
        if (message.Command == kJXThreadCommandQuit)
            break;
        if (message.Command == kCommand) {
            const auto* request = static_cast<const PtzRequest*>(message.Param0);
            SendPtzCommand(*request);
            delete request;
        } else if (message.Command == kLocate) {
            const auto* request = static_cast<const Ptz3DLocateRequest*>(message.Param0);
            PtzLocate3D(*request);
            delete request;
        }
    }
    return 0;
}

void PtzThread::OnMessageCancel(CJXMessageT& message)
{
    // Param0 carries no type, so the command decides which type to delete; a new command with a
    // payload needs a branch here and in OnThreadRun.
    if (message.Command == kCommand)
        delete static_cast<PtzRequest*>(message.Param0);
    else if (message.Command == kLocate)
        delete static_cast<Ptz3DLocateRequest*>(message.Param0);
}
