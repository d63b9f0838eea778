#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>

enum class WindowAction : int;

// The buttons of the live window tool bar, by id (for tests, rights and the settings' choice).
enum PreviewToolButton : int {
    TOOL_ALARM_OUT = 1,
    TOOL_WHISTLE = 2,
    TOOL_WARNING_LIGHT = 3,
    TOOL_SMART_LIGHT = 4,
    TOOL_LOCAL_RECORD = 5,
    TOOL_SNAPSHOT = 6,
    TOOL_INSTANT_PLAY = 7,
    TOOL_AUDIO = 8,
    TOOL_TALK_CHANNEL = 9,
    TOOL_TALK_DEVICE = 10,
    TOOL_DIGITAL_ZOOM = 11,
    TOOL_PTZ = 12,
    TOOL_STITCHING = 13,
    TOOL_FISHEYE = 14,
    TOOL_CLOSE = 15,
    TOOL_FACE_SNAPSHOT = 16,
    TOOL_BUTTON_COUNT = 16,
};

// The action codes the tool bar reports after each button (SignalGridAction). 7 is never sent.
enum GridActionCode : int {
    GRID_ACT_RECORD = 0,
    GRID_ACT_SNAPSHOT = 1,
    GRID_ACT_LISTEN = 2,
    GRID_ACT_TALK_DEVICE = 3,
    GRID_ACT_TALK_CHANNEL = 4,
    GRID_ACT_ZOOM = 5,
    GRID_ACT_CLOSE = 6,
    GRID_ACT_SMART_LIGHT = 8,
    GRID_ACT_FACE_SNAPSHOT = 9,
    GRID_ACT_WARNING_LIGHT = 10,
    GRID_ACT_WHISTLE = 11,
    GRID_ACT_STITCHING = 12,
    GRID_ACT_ALARM_OUT = 13,
    GRID_ACT_INSTANT_PLAYBACK = 14,
};

namespace ToolBarRules {

constexpr int kSmallWidth = 22;
constexpr int kWideWidth = 24;
constexpr int kButtonHeight = 20;
constexpr int kButtonTop = 5;
constexpr int kLabelLeft = 2;
constexpr int kLabelTop = 4;
constexpr int kLabelWidth = 100;

// What the tool bar offers on its window: the flags its hooks and the page's answers set, and what the
// cell framework adds (the fisheye views and PTZ steering, the settings' choice of buttons, replays).
struct Offer
{
    int width = 0;
    bool talkDevice = true;
    bool talkChannel = false;
    bool listen = true;
    int smartLightMode = -1;
    bool faceSnapshot = false;
    bool warningLight = false;
    bool whistle = false;
    bool stitching = false;
    bool alarmOut = false;
    bool fisheye = false; // a square picture: the fisheye views (a cell's own bar)
    bool ptz = false;     // steering the camera with the mouse (a cell's own bar; the page has its panel)
    int replay = 0;       // 1 instant playback, 2 a local file: what only live video does goes away
    QList<int> chosen;    // the codes chosen in the tool-bar settings
    bool choiceApplies = false;
    int labelText = 0; // the width the bit-rate text needs: a label wider than 100 where room is left
};

// Where everything goes: placed buttons (id to rectangle) and the bit-rate label. Places are given from
// the right edge, small buttons first (close, zoom, talk with the device, talk with the channel, listen,
// instant playback, snapshot, record, then fisheye and PTZ), wide ones after (smart light, face snapshot,
// warning light, siren, stitching, alarm output); a button shows only when its place lies inside.
struct Places
{
    std::map<int, QRect> buttons;
    QRect label;
    bool labelShown = false;
};
Places Relayout(const Offer& offer);

// The window tool bar's "M- 2048Kbps": the stream mark (M-, S-, T- for 1, 2, 3) and the rate shifted right
// by 10 bits; with a picture size (0 by 0 while the picture is not known), the cell's form
// "M-2048Kbps(1280*720)".
QString BitrateText(int realStream, qint64 rate, const QSize& picture = QSize());

// The bit-rate text that fits width by measure (pixels of a text): whole, then without the picture size,
// then the rate alone ("381Kbps"), then the rate in short ("381K"); empty when not even that fits, rather
// than a number cut short.
QString FitBitrateText(int realStream, qint64 rate, int width,
                       const std::function<int(const QString&)>& measure, const QSize& picture = QSize());

// The width the tool bar asks for: 321, less 22 without listening, less 22 without face snapshots.
int HintWidth(bool listen, bool faceSnapshot);

// The buttons whose failed action flips their check mark back.
inline bool FlipsBackOnFailure(int id)
{
    return id >= TOOL_ALARM_OUT && id <= TOOL_TALK_DEVICE;
}

// The action a button does, for the right it needs.
WindowAction ActionOf(int id);

} // namespace ToolBarRules

namespace ToolbarChoice {
// The code of a live cell's button (PreviewToolButton): snapshot, instant replay (video), both talk
// buttons, digital zoom and local recording; kNoCode for the rest.
int LiveButtonCode(int button);
} // namespace ToolbarChoice
