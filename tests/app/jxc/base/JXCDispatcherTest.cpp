/*
 * Checks how JXCDispatcher objects receive application events: when initial data is delivered,
 * what resets do to readiness, how targets and message sets narrow delivery, and what a
 * VMSAppEvent clone carries. Send builds an event on the stack and passes it to DispatchAppEvent;
 * the hooks of the live RecordingDispatcher objects log it, and the tests count the entries.
 * Loaded categories belong to the whole process, so they outlast a test and its dispatchers.
 */
#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Records every hook call with the categories the event carried.
class RecordingDispatcher : public JXCDispatcher
{
public:
    using JXCDispatcher::JXCDispatcher;

    struct Call
    {
        QString hook;
        int type;
        // A copy, because the event lives on Send's stack and is gone when a test reads the log.
        std::set<int> categories;
    };
    std::vector<Call> calls;

    // The base hook is an argument of Record, so it has finished before the entry is appended;
    // init and reset log first and call the base afterwards.
    int OnAppEvent(VMSAppEvent* e) override { return Record("app", e, JXCDispatcher::OnAppEvent(e)); }
    int OnDataSyncEvent(VMSAppEvent* e) override { return Record("sync", e, JXCDispatcher::OnDataSyncEvent(e)); }
    int OnDataInitEvent(VMSAppEvent* e) override
    {
        calls.push_back({"init", int(e->type()), e->GetCategories()});
        return JXCDispatcher::OnDataInitEvent(e);
    }
    // Answers 0 without calling the base hook, so a change is logged and nothing more.
    int OnDataChangeEvent(VMSAppEvent* e) override { return Record("change", e, 0); }
    int OnDataResetEvent(VMSAppEvent* e) override
    {
        calls.push_back({"reset", int(e->type()), e->GetCategories()});
        return JXCDispatcher::OnDataResetEvent(e);
    }

    int Count(const QString& hook) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.hook == hook ? 1 : 0;
        return n;
    }

private:
    int Record(const char* hook, VMSAppEvent* e, int result)
    {
        calls.push_back({hook, int(e->type()), e->GetCategories()});
        return result;
    }
};

// Counts the 2001 events posted to the application object.
class AllReadyCounter : public QObject
{
public:
    AllReadyCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~AllReadyCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    // The events are posted, not sent, so the queue is flushed before the count is read. Setting
    // it back to zero makes a second Take report just what came since the first.
    int Take()
    {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance());
        return std::exchange(m_count, 0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Type(VMS_EVT_ALL_READY))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

void Send(int type, std::set<int> categories, JXCDispatcher* target = nullptr)
{
    VMSAppEvent event(type, target);
    event.SetCategories(categories);
    DispatchAppEvent(&event);
}

// The loaded set is process-wide, so every test works on category numbers of its own.
} // namespace

TEST(JXCDispatcher, InitialDataWaitsForEveryMainDispatcher)
{
    AllReadyCounter allReady;
    RecordingDispatcher a("A", {101});
    RecordingDispatcher b("B", {101, 103});
    // Wants 105, which this test does not load; being secondary, it must neither hold up a and b
    // nor wait for 105 itself.
    RecordingDispatcher secondary("S", {101, 105}, JXCDispatcher::Secondary);

    // Completes a but leaves b short of 103, so even a gets no init yet.
    Send(VMS_EVT_DATA_LOADED, {101});
    EXPECT_EQ(a.Count("init") + b.Count("init") + secondary.Count("init"), 0);
    EXPECT_EQ(allReady.Take(), 0);

    Send(VMS_EVT_DATA_LOADED, {103});
    ASSERT_EQ(a.Count("init"), 1);
    ASSERT_EQ(b.Count("init"), 1);
    ASSERT_EQ(secondary.Count("init"), 1);
    EXPECT_EQ(a.calls.back().categories, (std::set<int>{101}));
    EXPECT_EQ(b.calls.back().categories, (std::set<int>{101, 103}));
    EXPECT_EQ(secondary.calls.back().categories, (std::set<int>{101})) << "secondary gets what is loaded";
    EXPECT_GE(allReady.Take(), 1);
}

TEST(JXCDispatcher, ChangesReachOnlyReadyInterestedDispatchers)
{
    RecordingDispatcher d("D", {203});
    RecordingDispatcher other("O", {204});

    Send(VMS_EVT_DATA_CHANGE, {203});
    EXPECT_EQ(d.Count("change"), 0) << "changes before the initial data are dropped";

    // D and O are both main dispatchers, so one load brings both categories: 203 alone would leave
    // D waiting for O's 204.
    Send(VMS_EVT_DATA_LOADED, {203, 204});
    ASSERT_TRUE(d.IsReady());
    Send(VMS_EVT_DATA_CHANGE, {203});
    EXPECT_EQ(d.Count("change"), 1);
    EXPECT_EQ(other.Count("change"), 0);

    Send(VMS_EVT_DATA_RESET, {203});
    EXPECT_FALSE(d.IsReady());
    EXPECT_TRUE(d.IsInitPending());
    EXPECT_TRUE(other.IsReady()) << "a reset of another category leaves it ready";
    EXPECT_EQ(JXCGlobalLoadedCategories().count(203), 0u);
    Send(VMS_EVT_DATA_CHANGE, {203});
    EXPECT_EQ(d.Count("change"), 1) << "no change between the reset and the next load";

    // 204 is still loaded, so reloading 203 alone completes the data again and brings D its second
    // init.
    Send(VMS_EVT_DATA_LOADED, {203});
    EXPECT_TRUE(d.IsReady());
    EXPECT_EQ(d.Count("init"), 2);
}

TEST(JXCDispatcher, TargetsMessageSetsAndSecondaryOnlyEvents)
{
    RecordingDispatcher filtered("F", {});
    RecordingDispatcher open("E", {});
    RecordingDispatcher secondary("S", {}, JXCDispatcher::Secondary);
    filtered.SetMessages({VMS_EVT_ALL_READY});

    // filtered lets through VMS_EVT_ALL_READY, one of the four types, whereas open was given no
    // message set and takes all four.
    for (int type : {VMS_EVT_ALL_READY, VMS_EVT_USER_UPDATED, VMS_EVT_SERVER_EXIT, VMS_EVT_STATUS})
        Send(type, {VMS_CAT_SYSTEM});
    EXPECT_EQ(filtered.Count("app"), 1);
    EXPECT_EQ(open.Count("app"), 4);

    Send(VMS_EVT_STATUS, {VMS_CAT_SYSTEM}, &open);
    EXPECT_EQ(open.Count("app"), 5);
    EXPECT_EQ(secondary.Count("app"), 4) << "a targeted event reaches only its target";

    Send(VMS_EVT_SECONDARY_INIT, {VMS_CAT_SYSTEM});
    EXPECT_EQ(open.Count("init"), 0) << "2013 never reaches a main dispatcher";
    EXPECT_EQ(secondary.Count("init"), 1);

    // The message set of filtered does not hold back a sync event: the sum of 3 expects one call
    // from each dispatcher.
    Send(VMS_EVT_DATA_SYNC, {VMS_CAT_SYSTEM});
    EXPECT_EQ(filtered.Count("sync") + open.Count("sync") + secondary.Count("sync"), 3);
}

TEST(JXCDispatcher, EmptyInterestIsCompleteAndDestroyedDispatchersAreSkipped)
{
    AllReadyCounter allReady;
    auto* doomed = new RecordingDispatcher("Doomed", {});
    // A dispatcher whose hook destroys another page during delivery.
    class Destroyer : public RecordingDispatcher
    {
    public:
        // Takes the address of the pointer, so the test can see it become null and a repeated hook
        // call deletes nothing. The pointer must outlive this object, hence victim is declared
        // before destroyer.
        Destroyer(JXCDispatcher** victim) : RecordingDispatcher("Destroyer", {}), m_victim(victim) {}
        int OnAppEvent(VMSAppEvent* e) override
        {
            delete *m_victim;
            *m_victim = nullptr;
            return RecordingDispatcher::OnAppEvent(e);
        }

    private:
        JXCDispatcher** m_victim;
    };
    JXCDispatcher* victim = doomed;
    Destroyer destroyer(&victim);
    // Deleting the other dispatcher mid-delivery must not crash, whichever order they are visited in.
    Send(VMS_EVT_STATUS, {VMS_CAT_SYSTEM});
    EXPECT_EQ(victim, nullptr);

    // With no interest, no category can be missing, so a load of 401, which it did not ask for,
    // makes it ready.
    RecordingDispatcher empty("Empty", {});
    Send(VMS_EVT_DATA_LOADED, {401});
    EXPECT_TRUE(empty.IsReady());
    EXPECT_GE(allReady.Take(), 1);
}

TEST(VMSAppEvent, CloneKeepsDataWithOwnReferencesAndDropsTarget)
{
    RefPtr<IVMSList> record(IVMSList::CreateObject());
    RecordingDispatcher target("T", {});
    VMSAppEvent event(VMS_EVT_DATA_CHANGE, &target);
    event.SetCategory(5);
    event.SetOperation(2);
    event.SetData(record.get(), nullptr, 7, 9);
    // One reference is held by record and one by the event. The clone adds a third and gives it
    // back when the inner scope ends: 2, 3, 2.
    EXPECT_EQ(record->GetRef(), 2);
    {
        std::unique_ptr<VMSAppEvent> clone(event.Clone());
        EXPECT_EQ(record->GetRef(), 3);
        EXPECT_EQ(clone->GetCategory(), 5);
        EXPECT_EQ(clone->GetOperation(), 2);
        EXPECT_EQ(clone->GetTarget(), nullptr);
        EXPECT_EQ(clone->GetValue(), 0);
    }
    EXPECT_EQ(record->GetRef(), 2);
    EXPECT_EQ(VMSAppEvent::FromEvent(&event), &event);
    QEvent plain(QEvent::User);
    EXPECT_EQ(VMSAppEvent::FromEvent(&plain), nullptr);
    VMSAppEvent fresh(VMS_EVT_STATUS);
    EXPECT_EQ(fresh.GetCategory(), int(VMS_CAT_SYSTEM));
}
