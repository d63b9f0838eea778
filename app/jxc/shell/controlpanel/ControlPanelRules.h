#pragma once

namespace ZODUD {
class Customization;
}

// What the control panel decides without widgets: which buttons the customisation shows and which
// right a page needs.
namespace ControlPanelRules {
constexpr int kNoRight = -1;
// Id of the alarm pop-up button, which opens no page.
constexpr int kAlarmPopupId = -1;

struct Switches
{
    bool smartDetect = false;
    bool faceSmart = false;
    bool faceSearch = false;
    bool anpr = false;
    bool broadcast = false;
    bool peopleCounting = false;
    bool alarmPopup = false;
    // The video wall's tile stays hidden unless the installation turns it on ("ControlPanel/ShowVideoWall"
    // in the application settings).
    bool videoWall = false;
};

// The application setting that shows the video wall's tile.
constexpr const char* kVideoWallSetting = "ControlPanel/ShowVideoWall";

Switches ReadSwitches(const ZODUD::Customization& custom);
bool AnySmart(const Switches& switches);
// Whether the button of a page id shows; ids without a switch always show, the video wall only when
// switched on.
bool IsButtonShown(int pageId, const Switches& switches);
// The right a page needs, by its own id and, for the settings container, its sub-page id; kNoRight for
// none. The settings container's device page answers right 1 (right 15 is its fall-back).
int PageRight(int pageId, int subId);
} // namespace ControlPanelRules
