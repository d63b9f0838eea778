// A face search takes no more than it asked for: a device that claims two billion faces and fills every
// page still delivers at most the asked maximum, its own total and the library's bound.
#include "JXNetSDK/JXFaceSearch.h"

#include "support/DevsimLauncher.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Both fields are atomic because Search polls them from its own thread while OnRecord may be
// writing them from another.
struct Counter
{
    std::atomic<int> records{0};
    std::atomic<bool> ended{false};

    static int OnRecord(void* user, intptr_t, int32_t event, int32_t, const void*)
    {
        // Events other than a record or the end are ignored, so they neither raise the count nor
        // stop the wait.
        auto* self = static_cast<Counter*>(user);
        if (event == kJXFaceSearchRecord)
            ++self->records;
        else if (event == kJXFaceSearchEnd)
            self->ended = true;
        return 0;
    }
};

FaceSearchTime Time(int year, int month, int day)
{
    FaceSearchTime time{};
    time.year = year;
    time.month = month;
    time.day = day;
    return time;
}

// Faces one search delivered; -1 when it did not end within the wait.
int Search(const DevsimLauncher& device, int maxCount)
{
    JXFACESEARCH handle = nullptr;
    if (JXFaceSearchCreate(&handle, device.CgiUrl().toUtf8().constData()) != 0)
        return -1;
    // Lives on this function's stack and is handed over by address, which is why the handle is
    // deleted before every return below.
    Counter counter;
    JXFaceSearchAttach(handle, &counter, &Counter::OnRecord);
    FacePictureCondition condition{};
    condition.channelMask = 1;
    condition.begin = Time(2020, 1, 1);
    condition.end = Time(2030, 1, 1);
    condition.maxCount = maxCount;
    JXFaceSearchPictureExt(handle, &condition);
    QElapsedTimer clock;
    clock.start();
    while (!counter.ended && clock.elapsed() < 30000)
        QThread::msleep(10);
    JXFaceSearchDelete(handle);
    // A search that timed out gives -1 even if records arrived, so a partial count can't pass for
    // a finished search.
    return counter.ended ? counter.records.load() : -1;
}
} // namespace

TEST(FaceSearchLimitsTest, AHostileDeviceGivesNoMoreThanTheMaximumItsTotalAndTheLibrarysBound)
{
    // The option that needs a value stands last, so each launcher completes it by appending its
    // own number.
    const QStringList hostile{QStringLiteral("--face-search"), QStringLiteral("600"),
                              QStringLiteral("--claim-face-total")};
    DevsimLauncher billions(hostile + QStringList{QStringLiteral("2000000000")});
    DevsimLauncher seventy(hostile + QStringList{QStringLiteral("70")});
    ASSERT_TRUE(billions.Start()) << billions.Error().toStdString();
    ASSERT_TRUE(seventy.Start()) << seventy.Error().toStdString();
    // The expected count is the smallest limit in force: 5000 asked of two billion gives the
    // library's bound, 500 asked of 70 gives 70. Asking for 0 sets no maximum of its own, which
    // leaves the bound.
    const struct
    {
        const char* what;
        const DevsimLauncher* device;
        int maxCount;
        int delivered;
    } cases[] = {
        {"two billion claimed, 100 asked", &billions, 100, 100},
        {"two billion claimed, 1 asked", &billions, 1, 1},
        {"two billion claimed, none asked", &billions, 0, kJXFaceSearchMaxResults},
        {"two billion claimed, more than the bound asked", &billions, 5000, kJXFaceSearchMaxResults},
        {"70 claimed though every page is full, 500 asked", &seventy, 500, 70},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Search(*c.device, c.maxCount), c.delivered) << c.what;
}
