/*
 * Creates a stream player on first use and attaches the observer; an existing player is left as it
 * is, observer included.
 */
#include "base/StreamPlayer.h"

#include "JXBase/IJXCallback.h"

int EnsureStreamPlayer(JXPLAYER* player, QObject* window, JXPLAYERTASK task, IJXCallback* observer)
{
    if (*player)
        return 0;
    const int rc = JXPlayerCreate(player, window, task);
    if (rc != 0) {
        *player = nullptr;
        return rc;
    }
    JXPlayerAttachStream(*player, observer, &IJXCallback::OnSignal);
    return 0;
}
