/*
 * Plain lookups behind the help centre: a category id gives a stack page, a guide id gives its
 * target, and either id gives whether its button is enabled. The caller passes the rights check in
 * as a function, so nothing here holds state. An id without a case falls through to kNoPage or
 * false.
 */
#include "settings/help/HelpCenterRules.h"

#include <initializer_list>

namespace HelpCenterRules {
namespace {
bool Any(const std::function<bool(int)>& hasRight, std::initializer_list<int> rights)
{
    for (int right : rights) {
        if (hasRight(right))
            return true;
    }
    return false;
}
} // namespace

int PageOfCategory(int category)
{
    switch (category) {
    case CategoryDevices:
        return PageDevices;
    case CategoryVideo:
        return PageVideo;
    case CategoryIntelligent:
        return PageIntelligent;
    default:
        return kNoPage;
    }
}

int TargetOfGuide(int guide)
{
    switch (guide) {
    case GuideDevices:
        return 2;
    case GuideGroups:
        return 3;
    case GuideLiveView:
        return kMainView;
    case GuidePlayback:
        return 104;
    case GuideFaceDetection:
        return 110;
    case GuideSmartDetection:
        return 114;
    case GuidePlates:
        return 113;
    case GuideFaceSearch:
        return 112;
    default:
        return kNoPage;
    }
}

// A category is enabled when at least one of its guides is, so these lists must stay in step with
// the rights in IsGuideEnabled. With right 15 alone, the devices category opens and only its
// groups guide is enabled.
bool IsCategoryEnabled(int category, const std::function<bool(int right)>& hasRight)
{
    switch (category) {
    case CategoryDevices:
        return Any(hasRight, {1, 15});
    case CategoryVideo:
        return Any(hasRight, {9, 2});
    case CategoryIntelligent:
        return Any(hasRight, {14, 16, 17, 18});
    default:
        return false;
    }
}

bool IsGuideEnabled(int guide, const std::function<bool(int right)>& hasRight)
{
    switch (guide) {
    case GuideDevices:
        return hasRight(1);
    case GuideGroups:
        return hasRight(15);
    case GuideLiveView:
        return hasRight(9);
    case GuidePlayback:
        return hasRight(2);
    case GuideFaceDetection:
        return hasRight(14);
    case GuideSmartDetection:
        return hasRight(17);
    case GuidePlates:
        return hasRight(18);
    case GuideFaceSearch:
        return hasRight(16);
    default:
        return false;
    }
}
} // namespace HelpCenterRules
