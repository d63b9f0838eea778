#pragma once

class CJXThread;

// Threads whose owner no longer waits for them (a search or download of a device that does not answer lasts
// until the device's time-out): each is deleted on the GUI thread once its body has ended, never at once, so
// that a report it queued before it was handed over reaches its old receiver while it still exists. What
// is left when the application goes is waited for then.
namespace RetiredThreads {
// Takes the thread, which its owner has asked to end. Without an application it is deleted at once.
void Add(CJXThread* thread);
} // namespace RetiredThreads
