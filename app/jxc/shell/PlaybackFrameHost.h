#pragma once

class PagePlaybackFrame;
class VMSMainWindow;

// The classic playback frame opened as a page of the main window, its download requests going to the
// main window's download window. No page of the client opens it; its own program (playbackframe) does.
namespace PlaybackFrameHost {
constexpr int kFramePageId = 121;

// The frame (a page of the window from now on); null when the window refused the page.
PagePlaybackFrame* Open(VMSMainWindow* window);
} // namespace PlaybackFrameHost
