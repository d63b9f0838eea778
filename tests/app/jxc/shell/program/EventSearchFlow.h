#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator and stored events in the real client, by mouse and keys: the event centre opened from the
// control panel, its search tab, yesterday typed as the period, only motion detection chosen among the
// types, one channel ticked in the group tree, Search; the recording of the first event played from its
// row's icon in the player window ("evsearchflow played"), the player closed; twenty rows ticked and
// handled at once with one note ("evsearchflow handled"). Logs what it sees ("evsearchflow ..."); done ends
// the run; shots (may be empty) is a picture folder. With download the first row's recording is queued from
// its download icon instead, the format confirmed, and downloaded to its end ("evsearchflow downloaded").
void RunEventSearchFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                        const std::function<void()>& done, const QString& shots, bool download = false);
