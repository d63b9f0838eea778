/*
 * Holds the control panel's decisions as plain functions over ids, switches and names.
 * ReadSwitches gathers the customisation into one struct, from which IsButtonShown and AnySmart
 * decide what is visible. PageRight maps a page and its sub-page to the number of a user right,
 * and the caller does the actual check. The view-name functions translate between the name kept in
 * the store and the text shown to the user.
 */
#include "shell/controlpanel/ControlPanelRules.h"

#include "shell/controlpanel/PageControlPanel.h"

#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"

namespace ControlPanelRules {
namespace {
// The button table and kRightOrder in PageControlPanel.cpp repeat these numbers, so a changed
// value must be changed there too, or a button would be enabled by one right and its page opened
// by another.
constexpr int kRightUsers = 0;
constexpr int kRightDevices = 1;
constexpr int kRightPlayback = 2;
constexpr int kRightAlarmCenter = 4;
constexpr int kRightMonitorProject = 5;
constexpr int kRightLogSearch = 6;
constexpr int kRightEMap = 7;
constexpr int kRightRecordManager = 8;
constexpr int kRightLiveView = 9;
constexpr int kRightConfiguration = 10;
constexpr int kRightAlarmManager = 11;
constexpr int kRightFaceSmart = 14;
constexpr int kRightGroups = 15;
constexpr int kRightFaceSearch = 16;
constexpr int kRightSmartDetect = 17;
constexpr int kRightAnpr = 18;
constexpr int kRightPeopleCounting = 19;
constexpr int kRightBroadcast = 20;
} // namespace

Switches ReadSwitches(const ZODUD::Customization& custom)
{
    Switches switches;
    switches.smartDetect = custom.GetShowSmartDetect() != 0;
    switches.faceSmart = custom.GetShowFaceSmart() != 0;
    switches.faceSearch = custom.GetShowFaceSearch() != 0;
    switches.anpr = custom.GetShowANPR() != 0;
    switches.broadcast = custom.GetShowBroadcast() != 0;
    switches.peopleCounting = custom.GetShowPeopleCounting() != 0;
    switches.alarmPopup = custom.GetShowAlarmPopup();
    // The video wall comes from the application settings and not from the customisation object. An
    // absent setting counts as false.
    switches.videoWall = DAVIrovude::GetAppSetting(QLatin1String(kVideoWallSetting), false).toBool();
    return switches;
}

bool AnySmart(const Switches& s)
{
    // Broadcast, alarm pop-up and video wall are left out on purpose of the test: their switches
    // alone do not bring up the smart section's heading.
    return s.smartDetect || s.faceSmart || s.faceSearch || s.anpr || s.peopleCounting;
}

bool IsButtonShown(int pageId, const Switches& s)
{
    switch (pageId) {
    case kAlarmPopupId:
        return s.alarmPopup;
    case PageControlPanel::PageFaceSmart:
        return s.faceSmart;
    case PageControlPanel::PageSmartDetect:
        return s.smartDetect;
    case PageControlPanel::PageAnprId:
        return s.anpr;
    case PageControlPanel::PageFaceSearch:
        return s.faceSearch;
    case PageControlPanel::PagePeopleCountingId:
        return s.peopleCounting;
    case PageControlPanel::PageBroadcastId:
        return s.broadcast;
    case PageControlPanel::PageVideoWallId:
        return s.videoWall;
    default:
        return true;
    }
}

int PageRight(int pageId, int subId)
{
    // The settings container is tested first because its right depends on the sub-page. A sub id
    // without a case, PageDevices among them, needs the device right.
    if (pageId == PageControlPanel::PageSettings) {
        switch (subId) {
        case PageControlPanel::PageGroups:
            return kRightGroups;
        case PageControlPanel::PageUsers:
            return kRightUsers;
        case PageControlPanel::PageConfiguration:
            return kRightConfiguration;
        case PageControlPanel::PageAlarmManager:
            return kRightAlarmManager;
        case PageControlPanel::PageRecordManager:
            return kRightRecordManager;
        case PageControlPanel::PageLogSearch:
            return kRightLogSearch;
        default:
            return kRightDevices;
        }
    }
    // Every live-view page of a preview view needs the live-view right.
    if (pageId >= PageControlPanel::PagePreviewBase)
        return kRightLiveView;
    switch (pageId) {
    case PageControlPanel::PageMonitorProjectId:
        return kRightMonitorProject;
    case PageControlPanel::PagePlayback:
        return kRightPlayback;
    case PageControlPanel::PageEMap:
        return kRightEMap;
    case PageControlPanel::PageAlarmCenter:
        return kRightAlarmCenter;
    case PageControlPanel::PageFaceSmart:
        return kRightFaceSmart;
    case PageControlPanel::PageFaceSearch:
        return kRightFaceSearch;
    case PageControlPanel::PageAnprId:
        return kRightAnpr;
    case PageControlPanel::PageSmartDetect:
        return kRightSmartDetect;
    case PageControlPanel::PageBroadcastId:
        return kRightBroadcast;
    case PageControlPanel::PagePeopleCountingId:
        return kRightPeopleCounting;
    // The video wall has no case here, in line with the kNoRight entry of its button.
    default:
        return kNoRight;
    }
}

bool IsMainViewName(const QString& stored)
{
    return stored == QLatin1String(kMainViewName);
}

QString ShownViewName(const QString& stored, const QString& mainTitle)
{
    return IsMainViewName(stored) ? mainTitle : stored;
}

QString StoredViewName(const QString& stored, const QString& given, const QString& mainTitle)
{
    // With the main view offered as "Main view", getting "Main view" back returns the stored name,
    // while "Gate" returns "Gate" and the view no longer counts as the main one. For other views
    // the given name is returned as it is.
    return IsMainViewName(stored) && given == mainTitle ? stored : given;
}
} // namespace ControlPanelRules
