#include "JXBase/IJXSignal.h"

#include "JXBase/JXBaseError.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class Listener : public CJXObject
{
public:
    long OnSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object)
    {
        calls.push_back({code, param, data, object});
        return 0;
    }
    struct Call
    {
        uint32_t code;
        intptr_t sender;
        IJXRef* data;
        IJXRef* object;
    };
    std::vector<Call> calls;
};

class Payload : public IJXRef, public CJXObject
{
};
} // namespace

TEST(IJXSignal, AttachCommitDetach)
{
    IJXSignal signal(0);
    Listener first;
    Listener second;
    RefPtr<IJXCallback> firstCallback(IJXCallback::Create(&first, &Listener::OnSignal));
    RefPtr<IJXCallback> secondCallback(IJXCallback::Create(&second, &Listener::OnSignal));
    ASSERT_EQ(signal.Attach(firstCallback.get(), &IJXCallback::OnSignal), kJXOk);
    ASSERT_EQ(signal.Attach(secondCallback.get()), kJXOk);
    EXPECT_EQ(signal.Attach(firstCallback.get()), kJXErrState);
    EXPECT_EQ(firstCallback->GetRef(), 2) << "the signal holds one reference";

    RefPtr<Payload> data(new Payload());
    Listener sender;
    EXPECT_EQ(signal.Commit(&sender, 3, data.get(), nullptr), 2);
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.calls[0].code, 3u);
    EXPECT_EQ(first.calls[0].sender, reinterpret_cast<intptr_t>(static_cast<CJXObject*>(&sender)));
    EXPECT_EQ(first.calls[0].data, data.get());
    ASSERT_EQ(second.calls.size(), 1u);

    ASSERT_EQ(signal.Detach(firstCallback.get(), &IJXCallback::OnSignal), kJXOk);
    EXPECT_EQ(firstCallback->GetRef(), 1);
    EXPECT_EQ(signal.Detach(firstCallback.get()), kJXErrNotFound);
    EXPECT_EQ(signal.Commit(nullptr, 4), 1);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 2u);
}

TEST(IJXSignal, HandlerMayDetachDuringCommit)
{
    IJXSignal signal;
    Listener later;
    RefPtr<IJXCallback> laterCallback(IJXCallback::Create(&later, &Listener::OnSignal));
    IJXCallback* selfCallback = nullptr;
    int selfCalls = 0;
    RefPtr<IJXCallback> self(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef*, IJXRef*) {
        ++selfCalls;
        signal.Detach(selfCallback);
        signal.Detach(laterCallback.get()); // detached before its turn: not called
        return 0L;
    }));
    selfCallback = self.get();
    signal.Attach(self.get());
    signal.Attach(laterCallback.get());
    EXPECT_EQ(signal.Commit(nullptr, 1), 1);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_TRUE(later.calls.empty());
    EXPECT_EQ(signal.GetCount(), 0);
    EXPECT_EQ(self->GetRef(), 1);
}
