/*
 * Creates the playback frame with the main window as parent, ties its download signal to the
 * window's download dialog, and only then hands the frame over through OnPageOpened. A null window
 * gives null.
 */
#include "shell/PlaybackFrameHost.h"

#include "download/DownLoadDialog.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "shell/VMSMainWindow.h"

namespace PlaybackFrameHost {

PagePlaybackFrame* Open(VMSMainWindow* window)
{
    if (!window)
        return nullptr;
    auto* frame = new PagePlaybackFrame(kFramePageId, window);
    QObject::connect(frame, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)),
                     window->GetDownloadDialog(),
                     SLOT(slotDownloadStar(long, uint, const char*, const char*)));
    window->OnPageOpened(frame);
    return frame;
}

} // namespace PlaybackFrameHost
