#pragma once

#include <functional>

// The help centre's tables: which guide page a category opens, which feature page a guide button opens,
// and which rights enable each button.
namespace HelpCenterRules {
enum Category { CategoryDevices = 1, CategoryVideo = 2, CategoryIntelligent = 3 };
enum StackPage { PageCategories = 0, PageDevices = 1, PageIntelligent = 2, PageVideo = 3 };
// Guide buttons (no button has id 7).
enum Guide {
    GuideDevices = 1,
    GuideGroups = 2,
    GuideLiveView = 3,
    GuidePlayback = 4,
    GuideFaceDetection = 5,
    GuideSmartDetection = 6,
    GuidePlates = 8,
    GuideFaceSearch = 9,
};
constexpr int kNoPage = -1;
// The target of the live-view guide: the main live view rather than a page id.
constexpr int kMainView = -2;

// Stack page of a category, kNoPage for any other id.
int PageOfCategory(int category);
// Page id a guide opens, kMainView for the live view, kNoPage for any other id.
int TargetOfGuide(int guide);
bool IsCategoryEnabled(int category, const std::function<bool(int right)>& hasRight);
bool IsGuideEnabled(int guide, const std::function<bool(int right)>& hasRight);
} // namespace HelpCenterRules
