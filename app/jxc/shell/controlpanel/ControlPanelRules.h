#pragma once

#include <QString>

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

// The main view is stored under this name and shown by its translated title.
constexpr const char* kMainViewName = "5109DD2D-5F1E-4CED-81A5-5BF7DA678353";
bool IsMainViewName(const QString& stored);
// The text a view's tile and tab show for its stored name.
QString ShownViewName(const QString& stored, const QString& mainTitle);
// The name to store for the name the binding dialog gave back after it was offered the shown one: the main
// view keeps its stored name while the operator leaves its title as offered (the stored name is longer
// than the dialog takes).
QString StoredViewName(const QString& stored, const QString& given, const QString& mainTitle);
} // namespace ControlPanelRules
