// Observers of a player or a recording: one that an earlier observer takes back within the same notice
// (its window closed by that notice) is not called with it.
#include "StreamObservers.h"

#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

TEST(StreamObserversTest, AnObserverTakenBackWithinANoticeIsNotCalledWithIt)
{
    StreamObservers observers;
    int secondCalls = 0;
    RefPtr<IJXCallback> second(
        IJXCallback::Create([&secondCalls](uint32_t, intptr_t, IJXRef*, IJXRef*) -> long {
            ++secondCalls;
            return 0;
        }));
    int firstCalls = 0;
    RefPtr<IJXCallback> first(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef*, IJXRef*) -> long {
        ++firstCalls;
        observers.Detach(second.get(), &IJXCallback::OnSignal);
        return 0;
    }));
    ASSERT_EQ(observers.Attach(first.get(), &IJXCallback::OnSignal), JXPLAYER_OK);
    ASSERT_EQ(observers.Attach(second.get(), &IJXCallback::OnSignal), JXPLAYER_OK);
    observers.Notify(JXPLAYER_MSG_STREAM_ERROR, 0, nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(observers.Detach(first.get(), &IJXCallback::OnSignal), JXPLAYER_OK);
}
