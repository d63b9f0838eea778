#pragma once

#include <QList>

// The window tool-bar buttons the operator chose in the tool-bar settings. The settings store codes; each
// tool bar maps its own buttons to them. A button without a code (the device's outputs, audio, PTZ, the
// fisheye views) is not the operator's choice and follows only what the window can do.
namespace ToolbarChoice {
enum Code : int {
    CodePause = 0,
    CodeLocate = 1,
    CodeSnapshot = 2,
    CodeVideo = 3,
    CodeTalk = 4,
    CodeMagnify = 5,
    CodeLoop = 6,
    CodeSettings = 7,
    CodeRecord = 8,
    CodePlayback = 9,
    CodeDownload = 10,
    CodeTag = 11,
};
constexpr int kNoCode = -1;

// Whether a button with this code may show under the chosen codes.
bool Allows(int code, const QList<int>& chosen);
} // namespace ToolbarChoice
