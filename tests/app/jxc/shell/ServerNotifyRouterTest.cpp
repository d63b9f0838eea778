/*
 * Feeds notification codes to a ServerNotifyRouter and compares the events that come out with
 * expected rows. Check sends one code through Translate and looks at the event's type, categories
 * and operation, or expects no event at all. The router remembers which categories were reported
 * loaded, so the order of the Check calls in a test matters: the same code can be dropped first
 * and pass later. Each test builds its own router and so starts with nothing loaded.
 */
#include "base/VMSAppEvent.h"
#include "shell/ServerNotifyRouter.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// One expected result. With type 0 Check returns before reading the other two fields, so rows for
// dropped codes just fill them with {} and 0.
struct Expected
{
    int type; // 0: dropped
    std::set<int> categories;
    int operation;
};

// The router returns a raw pointer that the caller must delete. The unique_ptr does that at the
// end of the caller's scope, and a dropped code stays a null pointer.
std::unique_ptr<VMSAppEvent> Translate(ServerNotifyRouter& router, uint32_t code, IJXRef* record = nullptr,
                                       bool loggedIn = true)
{
    return std::unique_ptr<VMSAppEvent>(router.Translate(code, record, nullptr, loggedIn));
}

void Check(ServerNotifyRouter& router, uint32_t code, const Expected& expected, bool loggedIn = true)
{
    const auto event = Translate(router, code, nullptr, loggedIn);
    // All rows fail on the same lines of this helper, so the code is added to the message to tell
    // them apart.
    SCOPED_TRACE(code);
    if (expected.type == 0) {
        EXPECT_EQ(event, nullptr);
        return;
    }
    // Leaves only this helper before a null event is read; the calling test goes on with its next
    // row.
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(int(event->type()), expected.type);
    EXPECT_EQ(event->GetCategories(), expected.categories);
    EXPECT_EQ(event->GetOperation(), expected.operation);
    EXPECT_EQ(event->GetTarget(), nullptr);
}
} // namespace

TEST(ServerNotifyRouterTest, TranslatesNotificationsAsTheTableSays)
{
    ServerNotifyRouter router;
    const std::set<int> system{int(VMS_CAT_SYSTEM)};
    // Changes before the category was reported loaded are dropped, after it they pass.
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_MODIFY), {0, {}, 0});
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_LOADED), {VMS_EVT_DATA_LOADED, {3}, 32});
    EXPECT_TRUE(router.IsCategoryInitialised(3));
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_MODIFY), {VMS_EVT_DATA_CHANGE, {3}, 2});
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_ADD), {VMS_EVT_DATA_CHANGE, {3}, 0});
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_DELETE), {VMS_EVT_DATA_CHANGE, {3}, 1});
    // "Loaded" posts again for a category already loaded; a reset passes before loading.
    Check(router, VMSMakeNotifyCode(3, VMS_NOTIFY_LOADED), {VMS_EVT_DATA_LOADED, {3}, 32});
    Check(router, VMSMakeNotifyCode(5, VMS_NOTIFY_RESET), {VMS_EVT_DATA_RESET, {5}, 16});
    // Unknown operations of any category and unknown system notices post nothing.
    Check(router, VMSMakeNotifyCode(3, 3), {0, {}, 0});
    Check(router, VMSMakeNotifyCode(1, 64), {0, {}, 0});
    Check(router, 0x7FFF0004, {0, {}, 0});
    Check(router, 0x7FFF0006, {0, {}, 0});
    // System notices.
    Check(router, VMS_NOTICE_USER_UPDATED, {VMS_EVT_USER_UPDATED, system, 0});
    Check(router, VMS_NOTICE_STATUS, {VMS_EVT_STATUS, system, 0});
    Check(router, VMS_NOTICE_STATUS_ALT, {VMS_EVT_STATUS, system, 0});
    Check(router, VMS_NOTICE_SERVER_EXIT, {VMS_EVT_SERVER_EXIT, system, 0}, true);
    Check(router, VMS_NOTICE_SERVER_EXIT, {0, {}, 0}, false);
}

TEST(ServerNotifyRouterTest, AfterADetachChangesWaitForLoadedAgain)
{
    ServerNotifyRouter router;
    Check(router, VMSMakeNotifyCode(1, VMS_NOTIFY_LOADED), {VMS_EVT_DATA_LOADED, {1}, 32});
    Check(router, VMSMakeNotifyCode(1, VMS_NOTIFY_ADD), {VMS_EVT_DATA_CHANGE, {1}, 0});
    // Forgets the loaded categories, so the add that passed just before is dropped until "loaded"
    // comes again.
    router.Clear();
    EXPECT_FALSE(router.IsCategoryInitialised(1));
    Check(router, VMSMakeNotifyCode(1, VMS_NOTIFY_ADD), {0, {}, 0});
    Check(router, VMSMakeNotifyCode(1, VMS_NOTIFY_LOADED), {VMS_EVT_DATA_LOADED, {1}, 32});
    Check(router, VMSMakeNotifyCode(1, VMS_NOTIFY_ADD), {VMS_EVT_DATA_CHANGE, {1}, 0});
}

TEST(ServerNotifyRouterTest, EventsHoldTheirOwnReferenceToTheRecord)
{
    ServerNotifyRouter router;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // The count is compared with this starting value, so the test does not depend on how many
    // references creation leaves.
    const long before = device->GetRef();
    {
        // The event lives only to the end of this block; destroying it must give back the one
        // reference it took.
        const auto status = Translate(router, VMS_NOTICE_STATUS, device.get());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetData(), device.get());
        EXPECT_EQ(device->GetRef(), before + 1);
    }
    EXPECT_EQ(device->GetRef(), before);
}
