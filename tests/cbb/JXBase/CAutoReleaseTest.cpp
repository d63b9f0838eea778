// The scope guard releases each record it was given exactly once, on every way out of the scope.
#include "JXBase/CAutoRelease.h"
#include "JXBase/IJXRef.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
class Counted : public IJXRef
{
public:
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }

protected:
    ~Counted() override { --*m_alive; }

private:
    int* m_alive;
};

bool LeaveEarly(IJXRef* a, IJXRef* b, bool early)
{
    CAutoRelease<IJXRef> guard{a, b};
    if (early)
        return false;
    return true;
}
} // namespace

TEST(CAutoRelease, NullIsSkippedAndATwiceNamedRecordGoesOnce)
{
    {
        CAutoRelease<IJXRef> none(nullptr);
    }
    int alive = 0;
    auto* record = new Counted(&alive);
    record->AddRef(); // a second holder keeps it
    {
        CAutoRelease<IJXRef> guard{record, record, nullptr};
    }
    EXPECT_EQ(record->GetRef(), 1);
    EXPECT_EQ(alive, 1);
    record->Release();
    EXPECT_EQ(alive, 0);
}

TEST(CAutoRelease, EarlyReturnAndExceptionReleaseBoth)
{
    int alive = 0;
    LeaveEarly(new Counted(&alive), new Counted(&alive), true);
    EXPECT_EQ(alive, 0);
    try {
        CAutoRelease<IJXRef> guard{new Counted(&alive), new Counted(&alive)};
        EXPECT_EQ(alive, 2);
        throw std::runtime_error("left");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(alive, 0);
}
