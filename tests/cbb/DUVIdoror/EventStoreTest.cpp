// The event store: device events kept by time, device and type, their searches and handling notes.
#include "event/CEventStore.h"

#include "support/TempDataDir.h"

#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <set>

namespace {
constexpr int kTimeoutMs = 5000;
// Between them the codes cover the three urgencies the tests expect from the store: motion is
// normal, an alarm input urgent, line crossing and disk error important.
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kAlarmIn = 0x02000001;
constexpr uint32_t kLineCrossing = 0x03030001;
constexpr uint32_t kDiskError = 0x01000006;
// 2026-03-01 08:00 UTC.
constexpr int64_t kBaseMs = 1772352000000LL;

// Channel numbers count from 1 while the name list counts from 0, so an event on channel 2 is
// expected to be named "Yard".
EventSource Source(uint32_t device, uint8_t type = VMS_EVENT_DEV_IPC)
{
    EventSource source;
    source.deviceId = device;
    source.deviceType = type;
    source.deviceName = QStringLiteral("Gate %1").arg(device);
    source.address = QStringLiteral("10.0.0.%1").arg(device);
    source.channelNames = {QStringLiteral("Door"), QStringLiteral("Yard")};
    return source;
}

// Status 1 is a start and 0 an end. Minute 5 gives kBaseMs + 300000, the same instant as At(5), so
// stored times can be compared with At directly.
DeviceEvent Event(int64_t id, int channel, uint32_t type, int minute, int status = 1)
{
    DeviceEvent event;
    event.deviceEventId = id;
    event.channel = channel;
    event.type = type;
    event.status = status;
    event.timeMs = kBaseMs + minute * 60000LL;
    return event;
}

// Converted to local time because the store's event times are compared with it; a UTC value would
// differ by the zone's offset wherever that is not zero.
CJXTime At(int minute)
{
    return CJXTime::FromQDateTime(QDateTime::fromMSecsSinceEpoch(kBaseMs + minute * 60000LL).toLocalTime());
}

// Every test gets a store opened in a directory of its own. Add feeds it device events and returns
// the records made from them, Find returns the ids that one query yields, and the tests compare
// the two.
class EventStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_store.Open(m_dir.path()), JXC_OK); }

    // The store hands over one reference with each pointer in stored. Wrapping them in RefPtr
    // takes those references over, so callers need not release anything, even when they ignore the
    // result.
    std::vector<RefPtr<IVMSEvent>> Add(const EventSource& source, const std::vector<DeviceEvent>& events)
    {
        std::vector<IVMSEvent*> stored;
        EXPECT_EQ(m_store.AddDeviceEvents(source, events, &stored, kTimeoutMs), JXC_OK);
        std::vector<RefPtr<IVMSEvent>> held;
        for (IVMSEvent* event : stored)
            held.emplace_back(event);
        return held;
    }

    // The data server's devices as the store is given them: "dev-N" is device N; other GUIDs are no device.
    static std::set<uint32_t> Devices(const std::set<QString>& guids)
    {
        std::set<uint32_t> ids;
        for (const QString& guid : guids) {
            bool number = false;
            // "dev-2" yields 2. For "gone" the conversion does not run and number stays false, so
            // nothing is inserted; without the flag such a GUID would pass as device 0.
            const uint32_t id = guid.startsWith(QStringLiteral("dev-")) ? guid.mid(4).toUInt(&number) : 0;
            if (number)
                ids.insert(id);
        }
        return ids;
    }

    // Ids of the events one query finds, in the order found.
    std::vector<uint32_t> Find(const std::function<void(IVMSEventQuery&)>& fill)
    {
        // A new query has no criteria and finds every event; fill narrows it. The ids keep the
        // order of the answer, so comparing them also checks the sorting.
        RefPtr<IVMSEventQuery> query(IVMSEventQuery::CreateObject());
        fill(*query);
        RefPtr<IVMSList> found(IVMSList::CreateObject());
        EXPECT_EQ(m_store.Query({query.get()}, found.get(), kTimeoutMs, Devices), JXC_OK);
        std::vector<uint32_t> ids;
        for (int i = 0; i < found->GetCount(); ++i)
            ids.push_back(found->At(i)->GetID());
        return ids;
    }

    // Declared before the store so that it is destroyed after it: the directory object outlives
    // the store that has its files open.
    TempDataDir m_dir;
    CEventStore m_store;
};
} // namespace

TEST_F(EventStoreTest, StartsAreNewEventsAndEndsCloseTheirStart)
{
    // The results come in the order of the events passed in, so index 0 is the motion event and
    // index 1 the alarm input.
    const auto started = Add(Source(3), {Event(7, 2, kMotion, 0), Event(8, 1, kAlarmIn, 1)});
    ASSERT_EQ(started.size(), 2u);
    // Refers into started, which keeps the object alive while the later results are compared with
    // its id.
    const IVMSEvent& motion = *started[0];
    EXPECT_EQ(motion.GetDevID(), 3u);
    EXPECT_EQ(motion.GetChnID(), 2);
    EXPECT_EQ(motion.GetChannelName(), QStringLiteral("Yard"));
    EXPECT_EQ(motion.GetDeviceName(), QStringLiteral("Gate 3"));
    EXPECT_EQ(motion.GetAddress(), QStringLiteral("10.0.0.3"));
    EXPECT_EQ(motion.GetEvent(), kMotion);
    EXPECT_EQ(motion.GetCode(), VMS_EVENT_START);
    EXPECT_EQ(motion.GetTimeS(), At(0));
    EXPECT_TRUE(motion.GetTimeE().IsEmpty());
    EXPECT_EQ(motion.GetPriority(), VMS_EVENT_NORMAL);
    EXPECT_EQ(started[1]->GetPriority(), VMS_EVENT_URGENT);
    EXPECT_NE(started[0]->GetID(), started[1]->GetID());

    // The end keeps the record id, so that lists replace the row; an end whose start never came is new.
    const auto ended = Add(Source(3), {Event(7, 2, kMotion, 5, 0), Event(99, 1, kMotion, 6, 0)});
    // Device event 7 has a start on device 3 and closes it. Device event 99 has none, so its end
    // gets a record of its own with the end time set.
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0]->GetID(), motion.GetID());
    EXPECT_EQ(ended[0]->GetCode(), VMS_EVENT_END);
    EXPECT_EQ(ended[0]->GetTimeS(), At(0));
    EXPECT_EQ(ended[0]->GetTimeE(), At(5));
    EXPECT_NE(ended[1]->GetID(), motion.GetID());
    EXPECT_EQ(ended[1]->GetTimeE(), At(6));
    // The same device event id on another device is another event.
    const auto other = Add(Source(4), {Event(8, 1, kAlarmIn, 7, 0)});
    EXPECT_NE(other[0]->GetID(), started[1]->GetID());
    // Two starts, the end without a start and the event of device 4 make four; the end of event 7
    // changed its record and added none.
    EXPECT_EQ(Find([](IVMSEventQuery&) {}).size(), 4u);
}

TEST_F(EventStoreTest, QueriesFilterByTimeDeviceSourceTypeHandlingAndUrgency)
{
    const auto a = Add(Source(1), {Event(1, 1, kMotion, 0), Event(2, 2, kAlarmIn, 10)});
    const auto b =
        Add(Source(2, VMS_EVENT_DEV_NVR), {Event(1, 1, kLineCrossing, 20), Event(2, 0, kDiskError, 30)});
    // The ids are named for use in the expected lists. Their events lie at minutes 0, 10, 20 and
    // 30 in this order, which is also the order of the answers.
    const uint32_t m1 = a[0]->GetID(), i1 = a[1]->GetID(), l2 = b[0]->GetID(), d2 = b[1]->GetID();
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetUser(QStringLiteral("op"));
    note->SetNote(QStringLiteral("seen"));
    // This single note is what makes l2 handled; the other three events remain unhandled for the
    // cases below.
    note->SetEventID(l2);
    ASSERT_EQ(m_store.AddNote(CEventStore::kLocalEventDevice, note.get(), kTimeoutMs), JXC_OK);

    struct Case
    {
        const char* name;
        std::function<void(IVMSEventQuery&)> fill;
        std::vector<uint32_t> expected;
    };
    // Each case fills a fresh query, so no criterion carries over from one to the next. The
    // expected ids are listed oldest first, as the comparison includes the order.
    const std::vector<Case> cases = {
        {"everything, oldest first", [](IVMSEventQuery&) {}, {m1, i1, l2, d2}},
        {"time range, both ends included",
         [](IVMSEventQuery& q) {
             // The limits fall exactly on the events at minutes 10 and 20, so an exclusive
             // comparison at either end would lose one of them.
             q.GetTimeS() = At(10);
             q.GetTimeE() = At(20);
         },
         {i1, l2}},
        {"one device", [](IVMSEventQuery& q) { q.GetTableGuid() = {QStringLiteral("dev-2")}; }, {l2, d2}},
        {"source channel 1 of any device", [](IVMSEventQuery& q) { q.GetEventSRC() = {1}; }, {m1, l2}},
        {"types",
         [](IVMSEventQuery& q) {
             q.GetEventName() = {kAlarmIn, kDiskError};
         },
         {i1, d2}},
        {"handled", [](IVMSEventQuery& q) { q.SetHandleStatus(IVMSEventQuery::HANDLED); }, {l2}},
        {"unhandled", [](IVMSEventQuery& q) { q.SetHandleStatus(IVMSEventQuery::UNHANDLED); }, {m1, i1, d2}},
        {"urgent or normal",
         [](IVMSEventQuery& q) {
             // Bits in the mask are alternatives: motion matches as normal and the alarm input as
             // urgent.
             q.SetPriorityMask(IVMSEventQuery::URGENT_BIT | IVMSEventQuery::NORMAL_BIT);
         },
         {m1, i1}},
        {"important only",
         [](IVMSEventQuery& q) { q.SetPriorityMask(IVMSEventQuery::IMPORTANT_BIT); },
         {l2, d2}},
        {"criteria combine",
         [](IVMSEventQuery& q) {
             // Device 1 alone gives m1 and i1, the two types alone give m1 and l2; only m1 meets
             // both.
             q.GetTableGuid() = {QStringLiteral("dev-1")};
             q.GetEventName() = {kMotion, kLineCrossing};
         },
         {m1}},
        {"no match", [](IVMSEventQuery& q) { q.GetTableGuid() = {QStringLiteral("dev-9")}; }, {}},
        {"a GUID of no device", [](IVMSEventQuery& q) { q.GetTableGuid() = {QStringLiteral("gone")}; }, {}},
    };
    // An empty expected list matters for the GUID cases: a GUID that resolves to no device must
    // match nothing, and must not be treated as if no device had been asked for.
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.fill), c.expected) << c.name;

    // Several queries find what any of them finds, once.
    RefPtr<IVMSEventQuery> first(IVMSEventQuery::CreateObject());
    first->GetTableGuid() = {QStringLiteral("dev-1")};
    RefPtr<IVMSEventQuery> second(IVMSEventQuery::CreateObject());
    second->GetEventName() = {kAlarmIn, kDiskError};
    RefPtr<IVMSList> found(IVMSList::CreateObject());
    ASSERT_EQ(m_store.Query({first.get(), second.get()}, found.get(), kTimeoutMs, Devices), JXC_OK);
    // The first query finds m1 and i1, the second i1 and d2. i1 counts once, which leaves three,
    // with d2 last because it is the newest.
    ASSERT_EQ(found->GetCount(), 3);
    EXPECT_EQ(static_cast<IVMSEvent*>(found->At(2))->GetDeviceType(), VMS_EVENT_DEV_NVR);
}

TEST_F(EventStoreTest, NotesKeepUserTimeAndTextAsTypedAndCountPerEvent)
{
    const auto events =
        Add(Source(1), {Event(1, 1, kMotion, 0), Event(2, 1, kMotion, 1), Event(3, 2, kAlarmIn, 2)});
    // Rounded down to the full second, so that a note time kept without milliseconds does not
    // appear to lie before the call.
    const int64_t before = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetUser(QStringLiteral("o'neil"));
    // The pages send notes with doubled apostrophes; bound values need none, so the text is kept as typed.
    note->SetNote(QStringLiteral("it''s the cat'); DROP TABLE events; --"));
    note->SetEventID(events[0]->GetID());
    ASSERT_EQ(m_store.AddNote(CEventStore::kLocalEventDevice, note.get(), kTimeoutMs), JXC_OK);
    // The test never sets a time on the note: AddNote writes it into the object passed in, and the
    // stored copy must later show the same one.
    EXPECT_GE(note->GetTime().ToQDateTime().toMSecsSinceEpoch(), before);

    RefPtr<IVMSList> notes(IVMSList::CreateObject());
    ASSERT_EQ(m_store.QueryNotes(CEventStore::kLocalEventDevice, events[0]->GetID(), notes.get(), kTimeoutMs),
              JXC_OK);
    ASSERT_EQ(notes->GetCount(), 1);
    const auto* stored = static_cast<IVMSEventNote*>(notes->At(0));
    EXPECT_EQ(stored->GetUser(), QStringLiteral("o'neil"));
    // Only the doubled apostrophe becomes a single one; the lone apostrophe and the SQL text after
    // it stay as they are, since the note is data and not part of a statement.
    EXPECT_EQ(stored->GetNote(), QStringLiteral("it's the cat'); DROP TABLE events; --"));
    EXPECT_EQ(stored->GetTime(), note->GetTime());

    // One note for two events: both counted, in one transaction.
    RefPtr<IVMSEventNote2> batch(IVMSEventNote2::CreateObject());
    batch->SetUser(QStringLiteral("op"));
    batch->SetNote(QStringLiteral("checked"));
    batch->AppendEventId(events[0]->GetID());
    batch->AppendEventId(events[2]->GetID());
    ASSERT_EQ(m_store.AddNote(CEventStore::kLocalEventDevice, batch.get(), kTimeoutMs), JXC_OK);
    const auto handled = Find([](IVMSEventQuery& q) { q.SetHandleStatus(IVMSEventQuery::HANDLED); });
    // The extra parentheses keep the commas of the braced list from being read as macro arguments.
    EXPECT_EQ(handled, (std::vector<uint32_t>{events[0]->GetID(), events[2]->GetID()}));
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    RefPtr<IVMSEventQuery> any(IVMSEventQuery::CreateObject());
    ASSERT_EQ(m_store.Query({any.get()}, all.get(), kTimeoutMs, Devices), JXC_OK);
    // The first event has its own note and the one of the batch, the second has none. The count is
    // kept per event, although the batch was a single call.
    EXPECT_EQ(static_cast<IVMSEvent*>(all->At(0))->GetNoteNum(), 2);
    EXPECT_EQ(static_cast<IVMSEvent*>(all->At(1))->GetNoteNum(), 0);

    // A batch naming an unknown event stores nothing; notes of another event device are refused.
    RefPtr<IVMSEventNote2> partly(IVMSEventNote2::CreateObject());
    partly->SetNote(QStringLiteral("lost"));
    // The valid event is named first, so a store that saved notes one by one would already have
    // marked it as handled before reaching the unknown id.
    partly->AppendEventId(events[1]->GetID());
    partly->AppendEventId(999999);
    EXPECT_EQ(m_store.AddNote(CEventStore::kLocalEventDevice, partly.get(), kTimeoutMs), JXC_ERR_NOT_FOUND);
    EXPECT_EQ(m_store.AddNote(5, note.get(), kTimeoutMs), JXC_ERR_NOT_FOUND);
    // Still the two events from before, so the refused batch has left nothing on events[1].
    EXPECT_EQ(Find([](IVMSEventQuery& q) { q.SetHandleStatus(IVMSEventQuery::HANDLED); }).size(), 2u);
}

TEST_F(EventStoreTest, EventsAndNotesSurviveAReopen)
{
    const auto events = Add(Source(1), {Event(1, 1, kMotion, 0)});
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetNote(QStringLiteral("kept"));
    note->SetEventID(events[0]->GetID());
    ASSERT_EQ(m_store.AddNote(CEventStore::kLocalEventDevice, note.get(), kTimeoutMs), JXC_OK);
    // Closed before a second store opens the same directory, so what that one finds comes from the
    // files and not from this object's memory.
    m_store.Close();

    CEventStore reopened;
    ASSERT_EQ(reopened.Open(m_dir.path()), JXC_OK);
    RefPtr<IVMSList> notes(IVMSList::CreateObject());
    ASSERT_EQ(
        reopened.QueryNotes(CEventStore::kLocalEventDevice, events[0]->GetID(), notes.get(), kTimeoutMs),
        JXC_OK);
    ASSERT_EQ(notes->GetCount(), 1);
    // Ids go on after the kept ones.
    std::vector<IVMSEvent*> stored;
    ASSERT_EQ(reopened.AddDeviceEvents(Source(1), {Event(2, 1, kMotion, 1)}, &stored, kTimeoutMs), JXC_OK);
    ASSERT_EQ(stored.size(), 1u);
    // Notes are looked up by event id, so numbering that began again after a reopen could give a
    // new event the notes of a kept one.
    EXPECT_GT(stored[0]->GetID(), events[0]->GetID());
    // This call bypasses the Add helper, which works on m_store, so the reference handed over has
    // to be released by hand.
    stored[0]->Release();
}

TEST_F(EventStoreTest, PagesOfAnAnswerFollowEachOtherInOrder)
{
    std::vector<DeviceEvent> events;
    // One event a minute on alternating channels gives 25 distinct times, and so a definite order
    // to page through.
    for (int i = 0; i < 25; ++i)
        events.push_back(Event(i + 1, 1 + i % 2, kMotion, i));
    Add(Source(1), events);
    const std::vector<uint32_t> all = Find([](IVMSEventQuery&) {});
    ASSERT_EQ(all.size(), 25u);
    RefPtr<IVMSEventQuery> any(IVMSEventQuery::CreateObject());
    std::vector<uint32_t> paged;
    // Offsets 0, 10 and 20 give pages of 10, 10 and 5. Joined, they must equal the unpaged answer,
    // which shows up any event skipped or repeated at a page border.
    for (int offset = 0; offset < 30; offset += 10) {
        RefPtr<IVMSList> page(IVMSList::CreateObject());
        ASSERT_EQ(m_store.Query({any.get()}, page.get(), kTimeoutMs, Devices, offset, 10), JXC_OK);
        EXPECT_EQ(page->GetCount(), offset < 20 ? 10 : 5) << offset;
        for (int i = 0; i < page->GetCount(); ++i)
            paged.push_back(page->At(i)->GetID());
    }
    EXPECT_EQ(paged, all);
    RefPtr<IVMSList> refused(IVMSList::CreateObject());
    EXPECT_EQ(m_store.Query({any.get()}, refused.get(), kTimeoutMs, Devices, -1, 10), JXC_ERR_INVALID_ARG);
}

TEST_F(EventStoreTest, AlarmInputsAndNetworkAlarmsAreFoundByTheirOwnSourceNumbers)
{
    const auto stored =
        Add(Source(1), {Event(1, 3, kAlarmIn, 0), Event(2, 3, kMotion, 1), Event(3, 3, 0x02010001, 2)});
    ASSERT_EQ(stored.size(), 3u);
    // All three events are on number 3 but get different source numbers: 512 + 3 for the alarm
    // input, 3 itself for motion and 2000 + 3 for the last type.
    EXPECT_EQ(stored[0]->GetSrcID(), 515);
    EXPECT_EQ(stored[1]->GetSrcID(), 3);
    EXPECT_EQ(stored[2]->GetSrcID(), 2003);
    // A search by source uses these numbers, so 515 finds the alarm input alone and not the motion
    // on channel 3.
    EXPECT_EQ(Find([](IVMSEventQuery& q) { q.GetEventSRC() = {515}; }),
              std::vector<uint32_t>{stored[0]->GetID()});
}

// An event's picture is kept beside it, replaced by a newer one, and refused for events the store does not
// hold, when empty or when too large.
TEST_F(EventStoreTest, AnEventKeepsItsPictureAcrossAReopen)
{
    const auto events = Add(Source(1), {Event(1, 1, kMotion, 0), Event(2, 2, kMotion, 1)});
    const uint32_t first = events[0]->GetID();
    const uint32_t local = CEventStore::kLocalEventDevice;
    QByteArray picture;
    // The event exists but has no picture yet, which gives the same answer as an unknown event.
    EXPECT_EQ(m_store.LoadPicture(local, first, &picture, kTimeoutMs), JXC_ERR_NOT_FOUND);
    const QByteArray jpeg("\xff\xd8\xff\xe0 first", 11);
    ASSERT_EQ(m_store.SavePicture(local, first, jpeg, kTimeoutMs), JXC_OK);
    ASSERT_EQ(m_store.SavePicture(local, first, jpeg + "2", kTimeoutMs), JXC_OK);
    EXPECT_EQ(m_store.SavePicture(local, first + 100, jpeg, kTimeoutMs), JXC_ERR_NOT_FOUND);
    EXPECT_EQ(m_store.SavePicture(local, first, QByteArray(), kTimeoutMs), JXC_ERR_INVALID_ARG);
    // One byte above the limit is the smallest size that must be refused.
    EXPECT_EQ(
        m_store.SavePicture(local, first, QByteArray(CEventStore::kMaxPictureBytes + 1, 'x'), kTimeoutMs),
        JXC_ERR_INVALID_ARG);
    EXPECT_EQ(m_store.SavePicture(local + 1, first, jpeg, kTimeoutMs), JXC_ERR_NOT_FOUND);
    m_store.Close();

    CEventStore reopened;
    ASSERT_EQ(reopened.Open(m_dir.path()), JXC_OK);
    ASSERT_EQ(reopened.LoadPicture(local, first, &picture, kTimeoutMs), JXC_OK);
    // The second save has replaced the first, and none of the refused saves in between has touched
    // it.
    EXPECT_EQ(picture, jpeg + "2");
    EXPECT_EQ(reopened.LoadPicture(local, events[1]->GetID(), &picture, kTimeoutMs), JXC_ERR_NOT_FOUND);
    // The buffer still held the other event's picture from the load before, so a failed load has
    // to clear it or a caller could show the wrong one.
    EXPECT_TRUE(picture.isEmpty());
}

TEST_F(EventStoreTest, RetentionDropsOldEventsAndTheOldestBeyondTheCountWithTheirNotesAndPictures)
{
    const uint32_t local = CEventStore::kLocalEventDevice;
    // Retention is measured from the current time, so this test dates its events from the clock
    // and not from kBaseMs, whose age changes with the day of the run.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    const auto daysAgo = [now](int64_t id, int days) {
        DeviceEvent event = Event(id, 1, kMotion, 0);
        event.timeMs = now - days * 86400000LL;
        return event;
    };
    // arrival order: 40 days old, 10 days old, 2 days old, today
    const auto events = Add(Source(1), {daysAgo(1, 40), daysAgo(2, 10), daysAgo(3, 2), daysAgo(4, 0)});
    ASSERT_EQ(events.size(), 4u);
    // The id is kept because the event's note and picture are looked up by it after the event
    // itself has gone.
    const uint32_t oldest = events[0]->GetID();
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetUser(QStringLiteral("op"));
    note->SetNote(QStringLiteral("seen"));
    note->SetEventID(oldest);
    ASSERT_EQ(m_store.AddNote(local, note.get(), kTimeoutMs), JXC_OK);
    ASSERT_EQ(m_store.SavePicture(local, oldest, QByteArray("\xff\xd8 old", 6), kTimeoutMs), JXC_OK);
    const auto all = [this] { return Find([](IVMSEventQuery&) {}); };
    ASSERT_EQ(all().size(), 4u);

    // a month: the 40-day event goes, and its note and picture with it
    m_store.SetRetention(30, 0);
    // The first argument is the age limit in days and the second the largest count, where 0 sets
    // no limit; the events 10, 2 and 0 days old remain.
    EXPECT_EQ(all(), (std::vector<uint32_t>{events[1]->GetID(), events[2]->GetID(), events[3]->GetID()}));
    RefPtr<IVMSList> notes(IVMSList::CreateObject());
    // Asking for the notes of a dropped event is no error and gives an empty list, whereas its
    // picture is reported as not found.
    EXPECT_EQ(m_store.QueryNotes(local, oldest, notes.get(), kTimeoutMs), JXC_OK);
    EXPECT_EQ(notes->GetCount(), 0);
    QByteArray picture;
    EXPECT_EQ(m_store.LoadPicture(local, oldest, &picture, kTimeoutMs), JXC_ERR_NOT_FOUND);

    // at most two: the oldest arrivals go first, and a new event keeps the cap
    m_store.SetRetention(30, 2);
    // All three remaining events are within the 30 days, so it is the count that removes the
    // 10-day-old one.
    EXPECT_EQ(all(), (std::vector<uint32_t>{events[2]->GetID(), events[3]->GetID()}));
    const auto newer = Add(Source(1), {daysAgo(5, 0)});
    ASSERT_EQ(newer.size(), 1u);
    // The limit applies to additions too: the new event would be the third, so the 2-day-old one
    // makes room.
    EXPECT_EQ(all(), (std::vector<uint32_t>{events[3]->GetID(), newer[0]->GetID()}));

    // no limits: nothing more goes
    m_store.SetRetention(0, 0);
    Add(Source(1), {daysAgo(6, 400)});
    // The two kept events and the 400-day-old one make three, so with both limits at 0 neither age
    // nor count removes anything.
    EXPECT_EQ(all().size(), 3u);
}
