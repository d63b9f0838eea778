// The settings pages' decisions as tables: option values to widget positions and back, the container's
// sub-page table and rights, the help centre's tables and the pop-up panel's rules.
#include "settings/SettingsContainerRules.h"
#include "settings/config/ConfigOptionRules.h"
#include "settings/help/HelpCenterRules.h"
#include "settings/popup/PopupRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <set>

namespace R = ConfigOptionRules;

namespace {
// The set is captured by value, so the returned function stays valid after the argument is gone.
std::function<bool(int)> Holds(std::set<int> rights)
{
    return [rights](int right) { return rights.count(right) != 0; };
}
} // namespace

TEST(ConfigOptionRules, LogKeepTimeAndPrePlay)
{
    // Index and value differ by one: indexes 0 to 6 stand for the values 1 to 7.
    EXPECT_EQ(R::LogKeepOfIndex(0), 1);
    EXPECT_EQ(R::LogKeepOfIndex(6), 7);
    EXPECT_EQ(R::LogKeepOfIndex(-1), 7); // nothing selected stores 7
    EXPECT_EQ(R::LogKeepOfIndex(9), 7);
    EXPECT_EQ(R::IndexOfLogKeep(4), 3);
    EXPECT_EQ(R::IndexOfLogKeep(0), -1); // out of range shows no selection
    EXPECT_EQ(R::IndexOfLogKeep(8), -1);

    // Each row goes from seconds to an index and back. A listed value survives, while an unlisted
    // one changes: 120 is shown at index 7 and would be stored as 3600.
    const struct
    {
        int seconds;
        int index;
        int stored;
    } prePlay[] = {{1, 0, 1},   {5, 1, 5},       {10, 2, 10},     {30, 3, 30},    {60, 4, 60},
                   {90, 5, 90}, {1800, 6, 1800}, {3600, 7, 3600}, {120, 7, 3600}, {0, 7, 3600}};
    for (const auto& row : prePlay) {
        EXPECT_EQ(R::IndexOfPrePlay(row.seconds), row.index) << row.seconds;
        EXPECT_EQ(R::PrePlayOfIndex(R::IndexOfPrePlay(row.seconds)), row.stored) << row.seconds;
    }
    EXPECT_EQ(R::MergeOfIndex(1), 1);
    EXPECT_EQ(R::MergeOfIndex(5), 2);
    EXPECT_EQ(R::SearchLocationOfIndex(0), 0);
    EXPECT_EQ(R::SearchLocationOfIndex(-1), 1);
    // Blanks around a number are accepted, but the text must be a number as a whole: "4x" gives 0
    // and not 4.
    EXPECT_EQ(R::NumberOfText(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(R::NumberOfText(QString()), 0);
    EXPECT_EQ(R::NumberOfText(QStringLiteral("4x")), 0);
}

TEST(ConfigOptionRules, VideoValues)
{
    EXPECT_EQ(R::IndexOfPlayMode(1), 0);
    EXPECT_EQ(R::IndexOfPlayMode(2), 1);
    // An unknown mode is shown at index 1, so saving that page would turn 7 into 2.
    EXPECT_EQ(R::IndexOfPlayMode(7), 1);
    EXPECT_EQ(R::PlayModeOfIndex(0), 1);
    EXPECT_EQ(R::PlayModeOfIndex(1), 2);
    // The trip there and back is checked without fixing the index, so the order of the choices may
    // change as long as both functions agree.
    EXPECT_EQ(R::SnapshotIntervalOfIndex(R::IndexOfSnapshotInterval(10)), 10);
    // This line and the next fit an offset of two: index 0 is a count of 2, and index 8 a count of
    // 10.
    EXPECT_EQ(R::IndexOfSnapshotCount(2), 0);
    EXPECT_EQ(R::SnapshotCountOfIndex(8), 10);
    EXPECT_EQ(R::PictureFormatOfIndex(0), 0);
    // An index outside the list falls back to format 1, not to the first entry.
    EXPECT_EQ(R::PictureFormatOfIndex(3), 1);
    EXPECT_EQ(R::QualityOfIndex(-1), 2);
}

// Codes follow the order of the boxes and are not sorted, and a code that occurs twice is written
// once: the last check has code 1 in both checked boxes and expects a single 1.
TEST(ConfigOptionRules, ToolbarCodesAreWrittenInBoxOrderOnce)
{
    const QList<int>& live = R::LiveToolbarCodes();
    const QList<bool> checked = {true, false, true, false, false, false, false, false, true};
    // The boxes at positions 0, 2 and 8 are checked, and the live toolbar has the codes 0, 2 and 8
    // there.
    EXPECT_EQ(R::CodesOfChecked(live, checked), (QList<int>{0, 2, 8}));
    EXPECT_EQ(R::CodesOfChecked(live, QVector<bool>(9, false).toList()), QList<int>());
    const QList<int>& playback = R::PlaybackToolbarCodes();
    // Code 8 stands last in the playback list, so position and code differ. Checking positions 3,
    // 5 and 6 gives 9, 11 and 8, in that order.
    EXPECT_EQ(playback, (QList<int>{2, 3, 5, 9, 10, 11, 8}));
    EXPECT_EQ(R::CodesOfChecked(playback, {false, false, false, true, false, true, true}),
              (QList<int>{9, 11, 8}));
    // A list longer than the boxes is read only as far as there are boxes.
    EXPECT_EQ(R::CodesOfChecked({1, 1}, {true, true, true}), (QList<int>{1}));
}

TEST(ConfigOptionRules, AlarmNamesEncryptionAndAutoClose)
{
    EXPECT_TRUE(R::IsAlarmNameAllowed(QStringLiteral("Door 2")));
    for (const char* bad : {"a|b", "a/b", "a\\b"})
        EXPECT_FALSE(R::IsAlarmNameAllowed(QLatin1String(bad))) << bad;
    // The first choice wins: with both set the result is 0, and the second counts only when the
    // first is off.
    EXPECT_EQ(R::EncryptionOfChoice(true, true), 0);
    EXPECT_EQ(R::EncryptionOfChoice(false, true), 1);
    EXPECT_EQ(R::EncryptionOfChoice(false, false), 2);
    EXPECT_EQ(R::AutoCloseSeconds().size(), 10);
    EXPECT_EQ(R::IndexOfAutoClose(15), 0);
    EXPECT_EQ(R::IndexOfAutoClose(1800), 9);
    EXPECT_EQ(R::IndexOfAutoClose(45), 2); // not a choice: shows one minute
}

TEST(SettingsContainerRules, SubPageTable)
{
    using namespace SettingsContainerRules;
    // Several ids share one target: 1, 2, -1 and the unknown 777 all lead to the device entry
    // under right 1. Id 3 opens the same tab but another entry, with its own right 15.
    const struct
    {
        int subId;
        int tab;
        int sub;
        int right;
    } table[] = {{3, TabDevices, SubGroups, 15},      {4, TabAccounts, SubWhole, 0},
                 {5, TabConfiguration, SubWhole, 10}, {100, TabAlarm, SubWhole, 11},
                 {101, TabRecord, SubWhole, 8},       {105, TabLog, SubWhole, 6},
                 {1, TabDevices, SubDevices, 1},      {2, TabDevices, SubDevices, 1},
                 {-1, TabDevices, SubDevices, 1},     {777, TabDevices, SubDevices, 1}};
    for (const auto& row : table) {
        const Target target = TargetOfSubPage(row.subId);
        EXPECT_EQ(target.tab, row.tab) << row.subId;
        EXPECT_EQ(target.sub, row.sub) << row.subId;
        EXPECT_EQ(target.right, row.right) << row.subId;
    }
}

TEST(SettingsContainerRules, RightsEnableTabsAndEntries)
{
    using namespace SettingsContainerRules;
    const Enables groupsOnly = EnablesOf(Holds({15}));
    // The tab is enabled when either of its entries is, so right 15 opens it while the device
    // entry stays closed.
    EXPECT_TRUE(groupsOnly.devicesTab);
    EXPECT_FALSE(groupsOnly.devices);
    EXPECT_TRUE(groupsOnly.groups);
    EXPECT_FALSE(groupsOnly.configuration);
    const Enables none = EnablesOf(Holds({}));
    EXPECT_FALSE(none.devicesTab);
    const Enables all = EnablesOf(Holds({0, 1, 6, 8, 10, 11, 15}));
    EXPECT_TRUE(all.devices && all.groups && all.accounts && all.configuration && all.alarm && all.record &&
                all.log);
    // The same rights guard the tab and its sub-page id.
    for (int subId : {3, 4, 5, 100, 101, 105, 2}) {
        // Ties the two tables together: the right that the sub-page table names must, held alone,
        // enable the matching flag. For id 101 that is right 8 and the record flag. A right
        // changed in only one of the tables fails here.
        const int right = TargetOfSubPage(subId).right;
        const Enables only = EnablesOf(Holds({right}));
        // Picks the flag that belongs to the id; the last branch is the device entry, reached by
        // id 2.
        const bool enabled = subId == 3     ? only.groups
                             : subId == 4   ? only.accounts
                             : subId == 5   ? only.configuration
                             : subId == 100 ? only.alarm
                             : subId == 101 ? only.record
                             : subId == 105 ? only.log
                                            : only.devices;
        EXPECT_TRUE(enabled) << subId;
    }
}

TEST(HelpCenterRules, CategoriesGuidesAndRights)
{
    using namespace HelpCenterRules;
    EXPECT_EQ(PageOfCategory(1), PageDevices);
    EXPECT_EQ(PageOfCategory(2), PageVideo);
    EXPECT_EQ(PageOfCategory(3), PageIntelligent);
    EXPECT_EQ(PageOfCategory(4), kNoPage);
    // Each guide has a target and one right of its own. Guide 3 leads to the main view and not to
    // a numbered page, so it carries the marker kMainView.
    const struct
    {
        int guide;
        int target;
        int right;
    } guides[] = {{1, 2, 1},    {2, 3, 15},   {3, kMainView, 9}, {4, 104, 2},
                  {5, 110, 14}, {6, 114, 17}, {8, 113, 18},      {9, 112, 16}};
    for (const auto& row : guides) {
        EXPECT_EQ(TargetOfGuide(row.guide), row.target) << row.guide;
        // The guide's own right must be sufficient, and the next line shows that without it the
        // guide is disabled.
        EXPECT_TRUE(IsGuideEnabled(row.guide, Holds({row.right}))) << row.guide;
        EXPECT_FALSE(IsGuideEnabled(row.guide, Holds({}))) << row.guide;
    }
    // Number 7 lies inside the range of guides but has no entry, so a simple range check would not
    // do.
    for (int other : {0, 7, 10, -3})
        EXPECT_EQ(TargetOfGuide(other), kNoPage) << other;
    // A category is enabled by the right of one of its guides. Right 15 belongs to the group guide
    // under devices, whereas right 9 belongs to guide 3 and opens nothing there.
    EXPECT_TRUE(IsCategoryEnabled(CategoryDevices, Holds({15})));
    EXPECT_FALSE(IsCategoryEnabled(CategoryDevices, Holds({9})));
    EXPECT_TRUE(IsCategoryEnabled(CategoryVideo, Holds({2})));
    EXPECT_TRUE(IsCategoryEnabled(CategoryIntelligent, Holds({18})));
}

TEST(PopupRules, DeviceChanges)
{
    // Each call returns a new record, so the plain and the cloud device below share nothing.
    auto make = [] { return RefPtr<IVMSDataDEV>(IVMSDataDEV::CreateObject()); };
    RefPtr<IVMSDataDEV> old = make();
    old->SetUser(QStringLiteral("admin"));
    old->SetPwd(QStringLiteral("one"));
    old->SetOnline(1);
    RefPtr<IVMSDataDEV> renamed(static_cast<IVMSDataDEV*>(old->Clone()));
    renamed->SetName(QStringLiteral("Gate"));
    // The result is -1 when there is nothing to raise, 0 for a changed connection and 1 for a
    // deleted device. A new name does not affect the connection.
    EXPECT_EQ(PopupRules::DeviceChange(2, renamed.get(), old.get()), -1);
    RefPtr<IVMSDataDEV> password(static_cast<IVMSDataDEV*>(old->Clone()));
    password->SetPwd(QStringLiteral("two"));
    EXPECT_EQ(PopupRules::DeviceChange(2, password.get(), old.get()), 0);
    RefPtr<IVMSDataDEV> offline(static_cast<IVMSDataDEV*>(old->Clone()));
    offline->SetOnline(0);
    EXPECT_EQ(PopupRules::DeviceChange(2, offline.get(), old.get()), -1); // going offline raises nothing
    EXPECT_EQ(PopupRules::DeviceChange(2, old.get(), offline.get()), 0);  // coming online does
    // A deletion needs no earlier record, unlike a change, which without one has nothing to
    // compare and gives -1 two lines further down.
    EXPECT_EQ(PopupRules::DeviceChange(1, old.get(), nullptr), 1);
    EXPECT_EQ(PopupRules::DeviceChange(0, old.get(), nullptr), -1);
    EXPECT_EQ(PopupRules::DeviceChange(2, old.get(), nullptr), -1);

    // A cloud device not logged in locally compares its access address and key only.
    RefPtr<IVMSDataDEV> cloud = make();
    cloud->SetCloud(1);
    cloud->SetCloudLoginType(1);
    RefPtr<IVMSDataDEV> cloudPwd(static_cast<IVMSDataDEV*>(cloud->Clone()));
    cloudPwd->SetPwd(QStringLiteral("x"));
    // A changed password gave 0 for the plain device above; for this one it is ignored.
    EXPECT_EQ(PopupRules::DeviceChange(2, cloudPwd.get(), cloud.get()), -1);
    RefPtr<IVMSDataDEV> cloudKey(static_cast<IVMSDataDEV*>(cloud->Clone()));
    cloudKey->SetAccessKey(QStringLiteral("k2"));
    EXPECT_EQ(PopupRules::DeviceChange(2, cloudKey.get(), cloud.get()), 0);
}

TEST(PopupRules, GroupStateSelectionAndFilter)
{
    // The arguments are the checked and the total number of channels: none gives unchecked, all
    // give checked, and 2 of 3 gives partial.
    EXPECT_EQ(PopupRules::GroupState(0, 3), Qt::Unchecked);
    EXPECT_EQ(PopupRules::GroupState(2, 3), Qt::PartiallyChecked);
    EXPECT_EQ(PopupRules::GroupState(3, 3), Qt::Checked);
    const QList<PopupRules::Channel> stored = {{3, 1}, {4, 0}, {5, 2}};
    // The result keeps the stored order, not that of the channels present: (5, 2) is listed first
    // there but comes out last. Channel (4, 0) is no longer present and drops out.
    EXPECT_EQ(PopupRules::KeepPresent(stored, {{5, 2}, {3, 1}}),
              (QList<PopupRules::Channel>{{3, 1}, {5, 2}}));
    // The filter is trimmed before the search, so its blanks need not occur in the name; the
    // letter case must still agree.
    EXPECT_TRUE(PopupRules::Matches(QStringLiteral("Gate 1"), QStringLiteral(" Gate ")));
    EXPECT_FALSE(PopupRules::Matches(QStringLiteral("Gate 1"), QStringLiteral("gate")));
    // An empty filter matches every name, which is how clearing the search field brings all rows
    // back.
    EXPECT_TRUE(PopupRules::Matches(QStringLiteral("anything"), QString()));
}
