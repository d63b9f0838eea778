#pragma once

#include "cell/media/PtzWrappers.h"

#include "JXBase/CJXThread.h"

// The pan-tilt moves and stops (and 3D positioning boxes) of a panel's windows, sent to their devices one after
// the other on a thread
// of their own: each one logs in to the device and waits for its answer, and a stop must never overtake the
// move it ends. Lives until Finish, which lets the commands queued before it go out first. Started by the
// constructor.
class PtzThread : public CJXThread
{
public:
    PtzThread();
    ~PtzThread() override;

    // Queues the command (a copy); the commands go out in the order they were queued.
    void Send(const PtzRequest& request);
    void Send(const Ptz3DLocateRequest& request);
    // The thread ends once the commands queued so far have gone out; nothing waits for it.
    void Finish();

protected:
    int OnThreadRun() override;
    void OnMessageCancel(CJXMessageT& message) override;
};
