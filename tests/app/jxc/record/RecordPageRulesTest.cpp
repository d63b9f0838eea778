/*
 * Table-driven tests of the decision functions behind the record page: plain facts go in, and the
 * returned refusal, flags or action are compared, so no window, server or device is needed. The
 * save check starts from one set of facts that passes, and a case damages one or more of them. The
 * refusal it returns is then fed to the two key functions, which ties the order of the checks to
 * the notice shown. The remaining tests cover channel matching, the summary of a copy and the
 * choice of a server action.
 */
#include "record/rules/RecordPageRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

using namespace RecordPageRules;

TEST(RecordPageRulesTest, DeviceSaveChecksRunInOrderAndNameTheirNotice)
{
    // The shared and iot flags are not set here, so the first case also relies on their defaults
    // letting a save through.
    DeviceSaveFacts ok;
    ok.hasChannel = true;
    ok.right = true;
    ok.channelIndex = 2;
    ok.hasDevice = true;
    ok.online = true;
    ok.loadedThisChannel = true;

    // Where a case breaks two facts, the refusal expected is that of the earlier check. With right
    // and online both false the answer is NoRight, so swapping those two checks fails the third
    // case.
    const struct
    {
        const char* name;
        std::function<void(DeviceSaveFacts&)> change;
        DeviceSaveRefusal refusal;
        const char* title;
        const char* text;
    } cases[] = {
        {"all fine", [](DeviceSaveFacts&) {}, DeviceSaveRefusal::None, nullptr, nullptr},
        {"no channel, nothing else either", [](DeviceSaveFacts& f) { f = DeviceSaveFacts(); },
         DeviceSaveRefusal::NoChannel, "K4505_Fail", "K0649_PleaseSelectChannels"},
        {"no right before offline",
         [](DeviceSaveFacts& f) {
             f.right = false;
             f.online = false;
         },
         DeviceSaveRefusal::NoRight, "K2356_Fail", "K4755_ErrNoPri"},
        {"channel index 0", [](DeviceSaveFacts& f) { f.channelIndex = 0; },
         DeviceSaveRefusal::BadChannelIndex, "K4505_Fail", "K0645_SaveFailed"},
        {"device gone", [](DeviceSaveFacts& f) { f.hasDevice = false; }, DeviceSaveRefusal::NoDevice,
         "K4505_Fail", "K0645_SaveFailed"},
        {"offline before shared",
         [](DeviceSaveFacts& f) {
             f.online = false;
             f.shared = true;
         },
         DeviceSaveRefusal::Offline, "K4505_Fail", "K1005_DevOffline"},
        {"shared before IoT",
         [](DeviceSaveFacts& f) {
             f.shared = true;
             f.iot = true;
         },
         DeviceSaveRefusal::Shared, "K4505_Fail", "K8682_SharedDeviceNoSupport"},
        {"IoT", [](DeviceSaveFacts& f) { f.iot = true; }, DeviceSaveRefusal::IoT, "K4505_Fail",
         "K8742_IOTDeviceNoSupport"},
        {"schedule of another channel", [](DeviceSaveFacts& f) { f.loadedThisChannel = false; },
         DeviceSaveRefusal::NotLoaded, "K4505_Fail", "K0645_SaveFailed"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps the damage done by one change from reaching the next.
        DeviceSaveFacts facts = ok;
        c.change(facts);
        const DeviceSaveRefusal refusal = CheckDeviceSave(facts);
        EXPECT_EQ(refusal, c.refusal) << c.name;
        // EXPECT_STREQ takes two null pointers as equal but not null and an empty string, so None
        // has to give null keys.
        EXPECT_STREQ(RefusalTitleKey(refusal), c.title) << c.name;
        EXPECT_STREQ(RefusalTextKey(refusal), c.text) << c.name;
    }
}

TEST(RecordPageRulesTest, LoadedChannelMatchesOnlyTheSameDeviceAndChannel)
{
    // A default LoadedChannel must match nothing, not even device 0 with channel -1 or 0.
    LoadedChannel none;
    EXPECT_FALSE(none.Matches(0, -1));
    EXPECT_FALSE(none.Matches(0, 0));
    const LoadedChannel loaded{7, 2};
    EXPECT_TRUE(loaded.Matches(7, 2));
    EXPECT_FALSE(loaded.Matches(7, 1));
    EXPECT_FALSE(loaded.Matches(8, 2));
}

TEST(RecordPageRulesTest, CopySummaryFollowsTheRefusedShare)
{
    using R = CopyResult;
    // The flags allRefused and someRefused exclude each other: two refusals give only the first,
    // one refusal beside a failure only the second. An empty list gives neither, so "all" must not
    // come out true for want of results.
    const struct
    {
        std::vector<CopyResult> results;
        bool allRefused, someRefused, anySaved;
    } cases[] = {
        {{}, false, false, false},
        {{R::Refused, R::Refused}, true, false, false},
        {{R::Refused, R::Saved}, false, true, true},
        {{R::Refused, R::Failed}, false, true, false},
        {{R::Saved, R::Failed, R::Shared}, false, false, true},
        {{R::Shared, R::Shared}, false, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CopySummary summary = SummariseCopy(cases[i].results);
        EXPECT_EQ(summary.allRefused, cases[i].allRefused) << i;
        EXPECT_EQ(summary.someRefused, cases[i].someRefused) << i;
        EXPECT_EQ(summary.anySaved, cases[i].anySaved) << i;
    }
}

TEST(RecordPageRulesTest, ServerSaveRemovesChangesOrCreatesBySchedule)
{
    // The four rows are the full truth table of the two inputs. An empty schedule deletes a
    // setting that exists and does nothing otherwise.
    const struct
    {
        bool empty;
        bool exists;
        ServerSaveAction action;
    } cases[] = {{true, false, ServerSaveAction::Nothing},
                 {true, true, ServerSaveAction::Delete},
                 {false, true, ServerSaveAction::Update},
                 {false, false, ServerSaveAction::Create}};
    for (const auto& c : cases)
        EXPECT_EQ(DecideServerSave(c.empty, c.exists), c.action) << c.empty << c.exists;
}
