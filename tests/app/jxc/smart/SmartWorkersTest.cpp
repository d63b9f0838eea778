// The smart result records and the worker threads: clones share pictures, the blending thread keeps as many
// results as its panel shows and offers them oldest first, plates find their list, the picture saver keeps
// a bounded queue and writes outside its lock, and comparisons go to their places.
#include "SmartFixture.h"

#include "smart/records/IFaceCompareInfo.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/records/IPictureInfo.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/workers/IFaceCompare.h"
#include "smart/workers/IPictureSave.h"
#include "smart/workers/IShowBlend.h"
#include "smart/workers/ISmartPanelBase.h"
#include "smart/detect/RealtimeResult.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "ui_RealtimeResult.h"

#include "base/OutsidePicture.h"
#include "support/EventLoopWait.h"
#include "support/ImageBytes.h"

#include "VAZavu/CPacket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <algorithm>
#include <vector>

namespace {
// The RefPtr takes over the reference the new packet starts with, so a packet held only by its
// test counts 1. The reference checks below build on that.
RefPtr<CPacket> Packet(const QByteArray& bytes)
{
    return RefPtr<CPacket>(new CPacket(CPacket::KindPicture, bytes));
}

// The record comes back with its creator's reference. The caller hands that on to AddResult, which
// takes it over, or puts it in a RefPtr. Releasing it after AddResult as well would be one release
// too many.
ISmartInfo* Human(uint64_t serial, CPacket* scene = nullptr)
{
    auto* record = new IHumanShapeInfo(nullptr, scene, nullptr, nullptr, nullptr, QRect());
    record->SetSerial(serial);
    return record;
}

// A panel that remembers what each pass showed.
class RecordingPanel : public ISmartPanelBase
{
public:
    explicit RecordingPanel(int places) : m_places(places) {}
    int GetItemCount() override { return m_places; }
    // Only the place and the serial are kept, never the pointer, so the panel does not depend on
    // how long the record lives after the call.
    void ShowResult(int index, ISmartInfo* record) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pass.push_back({index, record->GetSerial()});
    }
    // This call ends a pass: what ShowResult gathered since the last one becomes one entry, and
    // gathering starts again from empty.
    void OnResultAdded() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_passes.push_back(m_pass);
        m_pass.clear();
    }
    // A copy is returned under the lock, so a test can read it while the blending thread is adding
    // the next pass.
    std::vector<std::vector<std::pair<int, uint64_t>>> Passes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passes;
    }

private:
    int m_places;
    std::mutex m_mutex;
    // Results of the pass still under way; they show in Passes() only once OnResultAdded has
    // closed it.
    std::vector<std::pair<int, uint64_t>> m_pass;
    std::vector<std::vector<std::pair<int, uint64_t>>> m_passes;
};
} // namespace

TEST(SmartRecordsTest, ClonesSharePicturesAndOutliveTheirSource)
{
    const RefPtr<CPacket> object = Packet("face");
    const RefPtr<CPacket> extended = Packet("wide");
    const RefPtr<CPacket> scene = Packet("scene");
    tag_JXSMART_FACE_ATTR attr;
    attr.valid = kSmartFaceAttrAge;
    attr.age = 33;
    // The record gets plain pointers and takes references of its own on the pictures, while the
    // test's RefPtrs keep theirs.
    auto* face = new IWMKSmartFace(object.get(), extended.get(), scene.get(), nullptr, &attr, nullptr,
                                   nullptr, QRect(1, 2, 3, 4));
    // A new record belongs to no device until SetDevID; -1 keeps that apart from a real id.
    EXPECT_EQ(face->GetDevID(), -1);
    face->SetObjectPicturePath(QStringLiteral("/a/1.jpg"));
    face->SetChnName(QStringLiteral("Door 1_Gate NVR"));
    face->SetDevID(7);
    face->SetSerial(5);
    // One reference is the test's and one the record's. The clone adds a third without copying the
    // picture's bytes.
    EXPECT_EQ(object->GetRef(), 2);
    ISmartInfo* copy = face->Clone();
    EXPECT_EQ(object->GetRef(), 3);
    EXPECT_EQ(scene->GetRef(), 3);
    face->Release();
    EXPECT_EQ(object->GetRef(), 2) << "the clone still holds its references";
    // Clone returns the base type, so the cast checks that the copy is a face record again and not
    // just the common part.
    auto* clone = dynamic_cast<IWMKSmartFace*>(copy);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetObjectPicture()->FrameGetBuffer(), QByteArray("face"));
    EXPECT_EQ(clone->GetObjectPicturePath(), QStringLiteral("/a/1.jpg"));
    EXPECT_EQ(clone->GetChnName(), QStringLiteral("Door 1_Gate NVR"));
    EXPECT_EQ(clone->GetDevID(), 7);
    EXPECT_EQ(clone->GetSerial(), 5u);
    EXPECT_EQ(clone->GetAttr()->age, 33);
    EXPECT_EQ(clone->GetBox(), QRect(1, 2, 3, 4));
    // Release returns the references left. Zero means the clone is gone, and with it the last hold
    // on the pictures besides the test's own.
    EXPECT_EQ(copy->Release(), 0);
    EXPECT_EQ(object->GetRef(), 1) << "each picture released once";
    EXPECT_EQ(extended->GetRef(), 1);

    tag_JXSMART_FRAME_LPROBJ plateBlock;
    std::strcpy(plateBlock.number, "PL-0001");
    auto* plate = new ILicencePlateInfo(object.get(), extended.get(), scene.get(), &plateBlock);
    ISmartInfo* plateCopy = plate->Clone();
    // Kind and plate block are asked through the base pointer, the way a caller that knows only
    // ISmartInfo gets at them.
    EXPECT_EQ(plateCopy->GetKind(), SMART_KIND_PLATE);
    EXPECT_STREQ(plateCopy->GetPlateAttr()->number, "PL-0001");
    EXPECT_EQ(static_cast<ILicencePlateInfo*>(plateCopy)->GetScenePicture(), scene.get());
    plate->Release();
    plateCopy->Release();
    EXPECT_EQ(scene->GetRef(), 1);

    // a body's clone is a body: it never takes a vehicle's blocks
    RefPtr<ISmartInfo> body(Human(3));
    RefPtr<ISmartInfo> bodyCopy(body->Clone());
    EXPECT_NE(dynamic_cast<IHumanShapeInfo*>(bodyCopy.get()), nullptr);

    // Built from nothing, the record still gives a face block to read: GetFaceInfo returns zeroed
    // bytes, not null, so callers need no check of their own for a missing block.
    const IFaceCompareInfo empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetSimilarity(), 0u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(empty.GetFaceInfo());
    EXPECT_TRUE(
        std::all_of(bytes, bytes + sizeof(tag_JXSMART_FRAME_FACE_INFO), [](uint8_t b) { return b == 0; }));
}

TEST(SmartRecordsTest, EmptyRecordsFilledBySettersHoldWhatTheyWereGiven)
{
    const RefPtr<CPacket> object = Packet("object");
    const RefPtr<CPacket> scene = Packet("scene");
    const CJXTime time(2025, 10, 22, 12, 0, 20);

    RefPtr<IWMKSmartFace> face(new IWMKSmartFace());
    tag_JXSMART_FACE_ATTR attr;
    attr.age = 41;
    face->SetObjectPicture(object.get());
    face->SetScenePicture(scene.get());
    face->SetAttr(&attr);
    face->SetTime(time);
    face->SetBox(QRect(5, 6, 7, 8));
    EXPECT_EQ(object->GetRef(), 2) << "a set picture takes a reference of its own";
    EXPECT_EQ(face->GetScenePicture(), scene.get());
    EXPECT_EQ(face->GetAttr()->age, 41);
    EXPECT_EQ(face->GetTime().GetTicks(), time.GetTicks());
    EXPECT_EQ(face->GetBox(), QRect(5, 6, 7, 8));
    // Setting null gives back the reference the setter took before, so the scene's count falls to
    // the test's own.
    face->SetScenePicture(nullptr);
    face->SetAttr(nullptr);
    EXPECT_EQ(scene->GetRef(), 1);
    EXPECT_EQ(face->GetAttr()->age, 0) << "a block set from nothing is zero";

    RefPtr<ILicencePlateInfo> plate(new ILicencePlateInfo());
    tag_JXSMART_FRAME_LPROBJ block;
    std::strcpy(block.number, "PL-0042");
    // The plate number is read back from the record, and object and time go through the same kind
    // of setters as for the face.
    plate->SetPlateAttr(&block);
    plate->SetExtPicture(object.get());
    plate->SetTime(time);
    EXPECT_STREQ(plate->GetPlateAttr()->number, "PL-0042");
    EXPECT_EQ(plate->GetExtPicture(), object.get());
    EXPECT_EQ(plate->GetTime().GetTicks(), time.GetTicks());

    RefPtr<IVehicleShapeInfo> vehicle(new IVehicleShapeInfo());
    tag_JXSMART_FRAME_VEHC_ATTR colours;
    colours.colour = 3;
    vehicle->SetAttrBlock(&colours);
    vehicle->SetObjectPicture(object.get());
    vehicle->SetRect(QRect(1, 1, 2, 2));
    // A record filled by setters has to clone as completely as one filled by its constructor:
    // block, picture and rectangle are all read from the copy.
    RefPtr<ISmartInfo> copy(vehicle->Clone());
    const auto* cloned = dynamic_cast<IVehicleShapeInfo*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetAttrBlock()->colour, 3);
    EXPECT_EQ(cloned->GetObjectPicture(), object.get());
    EXPECT_EQ(cloned->GetRect(), QRect(1, 1, 2, 2));
}

TEST(ShowBlendTest, TwentyPlacesKeepTheNewestAndEveryPassOffersThemNewestFirst)
{
    IShowBlend blend;
    RecordingPanel panel(20);
    blend.SetPanel(&panel);
    for (uint64_t serial = 1; serial <= 21; ++serial)
        blend.AddResult(Human(serial));
    EXPECT_EQ(blend.KeptCount(), 21) << "none goes before a pass has handed it";
    // No thread is started yet, so passes run only where the test calls Deliver, and their number
    // is exact.
    blend.Deliver();
    // The trim to the panel's places comes after the pass, which is why 21 results were offered
    // and 20 remain.
    EXPECT_EQ(blend.KeptCount(), 20);
    auto passes = panel.Passes();
    // The sizes are asserted, not only expected, because the loop below indexes into them.
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_EQ(passes[0].size(), 21u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(passes[0][i].first, i);
        // Place and serial always add up to 21: serial 21 is at place 0 and serial 1 at place 20,
        // one past the panel's last.
        EXPECT_EQ(passes[0][i].second, static_cast<uint64_t>(21 - i))
            << "newest at 0; the oldest beyond the twenty places, handed once";
    }
    blend.Deliver();
    EXPECT_EQ(panel.Passes().size(), 1u) << "nothing new, no pass";
    EXPECT_EQ(blend.Overrun(), 0u);

    // with no panel a result goes at once
    blend.SetPanel(nullptr);
    const RefPtr<CPacket> scene = Packet("scene");
    blend.AddResult(Human(99, scene.get()));
    // The count is back at the test's own reference, so the record was released inside AddResult
    // and took its hold on the scene with it.
    EXPECT_EQ(scene->GetRef(), 1);

    // the thread delivers by itself
    blend.SetPanel(&panel);
    blend.ThreadStart();
    blend.AddResult(Human(100));
    QElapsedTimer clock;
    clock.start();
    // The first pass was made by hand, so the second can only come from the thread. The time limit
    // turns a thread that never delivers into a failure instead of a hang.
    while (panel.Passes().size() < 2 && clock.elapsed() < 5000)
        QThread::msleep(5);
    ASSERT_EQ(panel.Passes().size(), 2u);
    EXPECT_EQ(panel.Passes().back().front().second, 100u) << "the newest first";
    // The panel is declared after the blend and so is destroyed before it. The running thread has
    // to lose the panel first, or a pass could call into a destroyed object.
    blend.SetPanel(nullptr);
}

TEST(ShowBlendTest, ABurstFasterThanThePassesReachesThePanelWholeAndAStuckPassStaysBounded)
{
    IShowBlend blend;
    RecordingPanel panel(4);
    blend.SetPanel(&panel);
    // With a pass after each result, results already shown are offered again to fill the places:
    // the fifth pass gives 5, 4, 3 and 2, and 1 has dropped out.
    for (uint64_t serial = 1; serial <= 5; ++serial) {
        blend.AddResult(Human(serial));
        blend.Deliver();
    }
    EXPECT_EQ(panel.Passes().back(), (std::vector<std::pair<int, uint64_t>>{{0, 5}, {1, 4}, {2, 3}, {3, 2}}))
        << "one at a time: the four newest";
    // sixteen lanes read a plate at one moment: all of them in the next pass, newest first
    for (uint64_t serial = 6; serial <= 21; ++serial)
        blend.AddResult(Human(serial));
    blend.Deliver();
    const auto burst = panel.Passes().back();
    // A pass offers all that is new even beyond the four places, but repeats older results only
    // while places are left. So 2 to 5 do not come again here.
    ASSERT_EQ(burst.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(burst[static_cast<size_t>(i)], std::make_pair(i, static_cast<uint64_t>(21 - i)));
    EXPECT_EQ(blend.KeptCount(), 4);
    EXPECT_EQ(blend.Overrun(), 0u);

    // no pass for far too long: the oldest waiting ones go, counted, and memory stays bounded
    const uint64_t more = IShowBlend::kMaxWaiting + 10;
    for (uint64_t serial = 100; serial < 100 + more; ++serial)
        blend.AddResult(Human(serial));
    EXPECT_EQ(blend.KeptCount(), IShowBlend::kMaxWaiting);
    // The four results left from the last pass went too, but they had been shown. Only results
    // dropped without ever reaching a panel are counted.
    EXPECT_EQ(blend.Overrun(), 10u);
    blend.Deliver();
    EXPECT_EQ(panel.Passes().back().front().second, 100 + more - 1);
    // Serials 100 to 109 were dropped, so 110 is the oldest one the pass still offers.
    EXPECT_EQ(panel.Passes().back().back().second, 110u) << "the oldest left";
    blend.SetPanel(nullptr);
}

TEST(ShowBlendTest, APassThatDecodesSlowlyKeepsNoResultWaiting)
{
    // a panel that decodes its results' pictures for as long as the test holds it
    class SlowPanel : public RecordingPanel
    {
    public:
        using RecordingPanel::RecordingPanel;
        // The wait gives up m_gate while it sleeps, so WaitInside and Open can take it. The
        // blending code above this call stays blocked all the while, as it would during a long
        // decode.
        void ShowResult(int index, ISmartInfo* record) override
        {
            std::unique_lock<std::mutex> lock(m_gate);
            m_inside = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
            RecordingPanel::ShowResult(index, record);
        }
        bool WaitInside()
        {
            std::unique_lock<std::mutex> lock(m_gate);
            return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_inside; });
        }
        void Open()
        {
            std::lock_guard<std::mutex> lock(m_gate);
            // The gate stays open once opened, so the later pass goes through ShowResult without
            // waiting.
            m_open = true;
            m_changed.notify_all();
        }

    private:
        std::mutex m_gate;
        std::condition_variable m_changed;
        bool m_inside = false;
        bool m_open = false;
    };
    IShowBlend blend;
    SlowPanel panel(4);
    blend.SetPanel(&panel);
    blend.AddResult(Human(1));
    std::thread pass([&blend] { blend.Deliver(); });
    // Adding may begin only when the pass is surely inside the panel; otherwise the test could
    // pass without the two ever meeting.
    ASSERT_TRUE(panel.WaitInside());
    // the media thread adds while the pass is inside the panel
    auto added = std::async(std::launch::async, [&blend] {
        for (uint64_t serial = 2; serial <= 5; ++serial)
            blend.AddResult(Human(serial));
    });
    // The outcome is kept and judged only after the panel is open and the pass joined. Leaving the
    // test before the join would destroy a running std::thread, which ends the program.
    const bool prompt = added.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    panel.Open();
    pass.join();
    added.wait();
    EXPECT_TRUE(prompt) << "adding waited for the panel's pass";
    blend.Deliver();
    const auto passes = panel.Passes();
    // The first pass took its results before the others were added, so 2 to 5 need a second one.
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1].front().second, 5u) << "what came during the slow pass is in the next";
    blend.SetPanel(nullptr);
}

// The detection list's pictures are decoded with neither the blending thread's lock nor the list's held:
// while one decodes, the GUI thread clears the list and the page detaches it without waiting for the decode,
// and the result taken before the clear never reaches a tile.
TEST(ShowBlendTest, TheDetectionListDecodesOutsideTheLocksTheGuiThreadTakes)
{
    constexpr int kHoldMs = 5000;
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
    bool heldTooLong = false;
    // The hook runs on the decoding thread and holds the decode until released is set, or for
    // kHoldMs at most. If the GUI thread were waiting for the decode, released could not be set in
    // time; the wait would run out and report it, not hang for good.
    OutsidePicture::SetDecodeWatch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        heldTooLong = !changed.wait_for(lock, std::chrono::milliseconds(kHoldMs), [&] { return released; });
    });
    RealtimeResultListPanel list;
    IShowBlend blend;
    blend.SetPanel(&list);
    // The scene has to be a real JPEG, because the test depends on a decode taking place.
    const RefPtr<CPacket> scene = Packet(PlainImage(640, 360, Qt::darkGreen, "JPEG"));
    blend.AddResult(Human(0, scene.get()));
    std::thread pass([&blend] { blend.Deliver(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The calls below prove something only when the decode has already begun.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
    }
    // Both calls run on this thread while the decode is held. Either would block here if a lock it
    // needs were kept during decoding.
    list.ClearResults();
    blend.SetPanel(nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The flag is read before released is set and under the same mutex, so it tells whether
        // the hold ran out while the two calls were being made.
        EXPECT_FALSE(heldTooLong) << "the GUI thread waited for the decode";
        released = true;
    }
    changed.notify_all();
    pass.join();
    // The hook refers to local variables of this test, so it must be removed before they go, and
    // only after the pass that uses it has been joined.
    OutsidePicture::SetDecodeWatch(nullptr);
    // Anything already posted to the list runs now, so the zero below is not just an event that
    // had not been handled yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(list.TileCount(), 0);
    EXPECT_EQ(list.Taken(), 1);

    // attached again, the next result reaches its tile with its picture
    blend.SetPanel(&list);
    blend.AddResult(Human(0, scene.get()));
    blend.Deliver();
    // The pass alone does not make the tile; the event loop has to run before it appears, hence
    // the wait.
    ASSERT_TRUE(ProcessEventsUntil([&list] { return list.TileCount() == 1; }, 10000));
    EXPECT_NE(list.ResultAt(0), nullptr);
    blend.SetPanel(nullptr);
}

// Each scene picture fills the tile's 240 x 120 as far as its ratio lets it: a large one is made smaller, a
// small one larger. The list keeps the kind it is given, its places stay as they are.
TEST(ShowBlendTest, TheDetectionListFitsEveryScenePictureToItsTile)
{
    RealtimeResultListPanel list;
    list.SetPanelMode(0, 250, SMART_KIND_HUMAN, 0.875);
    EXPECT_EQ(list.GetPanelKind(), SMART_KIND_HUMAN);
    EXPECT_EQ(list.GetItemCount(), RealtimeResultListPanel::kPlaces);
    IShowBlend blend;
    blend.SetPanel(&list);
    // The factor is the smaller of 240 / width and 120 / height. 640 x 360 gets 1/3 and shows as
    // 213 x 120, cut from 213.3; 60 x 60 gets 2; 480 x 60 gets 1/2 and shows as 240 x 30.
    const struct
    {
        QSize scene;
        QSize shown;
    } cases[] = {{{640, 360}, {213, 120}}, {{120, 60}, {240, 120}}, {{60, 60}, {120, 120}}, {{480, 60}, {240, 30}}};
    int place = 0;
    for (const auto& c : cases) {
        const RefPtr<CPacket> scene = Packet(PlainImage(c.scene.width(), c.scene.height(), Qt::darkGreen, "JPEG"));
        blend.AddResult(Human(0, scene.get()));
        blend.Deliver();
        // Each turn adds one tile, and the newest takes the next index, so place names the tile of
        // this row's picture.
        ASSERT_TRUE(ProcessEventsUntil([&] { return list.TileCount() > place; }, 10000));
        EXPECT_EQ(list.TileAt(place)->GetForm()->imgLbl->pixmap(Qt::ReturnByValue).size(), c.shown)
            << c.scene.width() << "x" << c.scene.height();
        ++place;
    }
    blend.SetPanel(nullptr);
}

// A pass's pictures are for the panel it took them for: a panel detached, or results cleared, while one of
// them decodes ends that decode at its next read of the picture's bytes, so that nothing else waits behind a
// picture no one will see.
TEST(ShowBlendTest, APanelDetachedOrClearedEndsThePicturesItsPassDecodes)
{
    const QByteArray large = ManyScanJpeg(1600, 1200, 0, true);
    // A decode is ended only when it next reads bytes. A picture read in one go could finish
    // before it notices, so the size is checked first.
    ASSERT_GT(large.size(), 64 * 1024) << "read in many parts";
    const RefPtr<CPacket> scene = Packet(large);
    const struct
    {
        const char* what;
        std::function<void(IShowBlend&)> leave;
    } cases[] = {
        {"the panel detached", [](IShowBlend& blend) { blend.SetPanel(nullptr); }},
        {"the results cleared", [](IShowBlend& blend) { blend.ClearResults(); }},
    };
    for (const auto& c : cases) {
        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
        std::vector<OutsidePicture::Verdict> verdicts;
        // the decode waits at its start until the page has left
        OutsidePicture::SetDecodeWatch([&] {
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
        });
        // The verdict arrives on the pass's thread, so the list is filled under the mutex.
        OutsidePicture::SetVerdictWatch([&](OutsidePicture::Verdict verdict) {
            std::lock_guard<std::mutex> lock(mutex);
            verdicts.push_back(verdict);
        });
        RealtimeResultListPanel list;
        IShowBlend blend;
        blend.SetPanel(&list);
        blend.AddResult(Human(0, scene.get()));
        std::thread pass([&blend] { blend.Deliver(); });
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; })) << c.what;
        }
        // The page leaves while the decode is still held at its start. Only then is it released,
        // so its next read is sure to come after the panel or the results have gone.
        c.leave(blend);
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
        pass.join();
        // Both hooks go after the join and before the round's variables are destroyed, since they
        // hold references to them.
        OutsidePicture::SetDecodeWatch(nullptr);
        OutsidePicture::SetVerdictWatch(nullptr);
        // One picture was handed over, so exactly one verdict is due; a second would mean that the
        // picture was decoded again.
        ASSERT_EQ(verdicts.size(), 1u) << c.what;
        EXPECT_EQ(verdicts[0], OutsidePicture::Verdict::Cancelled) << c.what;
        // Clearing leaves the list attached, so it is detached here for that case; for the other
        // case this only repeats what was done.
        blend.SetPanel(nullptr);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(list.TileCount(), 0) << c.what;
    }
}

TEST(ShowBlendTest, PlatesFindTheirListAndOnlyListedOnesReachTheComparePanel)
{
    // Each text goes into a list slot of its own in the block. The record comes back with its
    // creator's reference, for a RefPtr or AddResult to take over.
    const auto plate = [](int fromRecorder, uint8_t verdict, std::vector<const char*> lists) {
        tag_JXSMART_FRAME_LPROBJ block;
        block.verdict = verdict;
        for (size_t i = 0; i < lists.size(); ++i)
            std::strcpy(block.lists[i], lists[i]);
        auto* record = new ILicencePlateInfo(nullptr, nullptr, nullptr, &block);
        record->SetFromRecorder(fromRecorder);
        return record;
    };
    // Without the recorder flag the list names decide, in upper or lower case: allowlist 1,
    // blocklist 2, both 3, other names 0, and the verdict is ignored. With the flag the verdict
    // decides: 1 gives 3, 2 gives 4 and 7 gives 0, whatever the lists say.
    const struct
    {
        int fromRecorder;
        uint8_t verdict;
        std::vector<const char*> lists;
        int type;
    } cases[] = {{0, 0, {}, 0},
                 {0, 0, {"Allowlist"}, 1},
                 {0, 0, {"blocklist"}, 2},
                 {0, 0, {"allowlist", "BLOCKLIST"}, 3},
                 {0, 2, {"Staff"}, 0},
                 {1, 1, {"Blocklist"}, 3},
                 {1, 2, {}, 4},
                 {1, 7, {"Allowlist"}, 0}};
    for (const auto& c : cases) {
        RefPtr<ILicencePlateInfo> record(plate(c.fromRecorder, c.verdict, c.lists));
        // The verdict is a uint8_t, which a stream would print as a character, so it is turned
        // into an int for the message.
        EXPECT_EQ(PlateListType(record.get()), c.type) << c.fromRecorder << " " << int(c.verdict);
    }
    EXPECT_EQ(PlateListType(nullptr), 0);

    IShowBlend blend;
    RecordingPanel main(4);
    RecordingPanel compare(4);
    blend.SetPanel(&main);
    blend.SetComparePanel(&compare);
    ILicencePlateInfo* listed = plate(0, 0, {"Blocklist"});
    // AddResult takes over the creator's reference, so the test needs a second one to read the
    // record after the pass; it is given back at the end.
    listed->AddRef();
    blend.AddResult(plate(0, 0, {}));
    blend.AddResult(listed);
    blend.Deliver();
    // The main panel gets both plates. The compare panel gets only the one whose list type is not
    // 0.
    EXPECT_EQ(main.Passes().at(0).size(), 2u);
    EXPECT_EQ(compare.Passes().at(0).size(), 1u);
    EXPECT_EQ(listed->GetListType(), 2) << "stored in the record before it reached the panel";
    listed->Release();
}

TEST(PictureSaveTest, TheQueueIsBoundedAndFilesAreWrittenOutsideTheLock)
{
    TempDataDir dir;
    IPictureSave saver;
    // two pictures for one path: both written in order, the second replaces the first
    const QString path = dir.filePath(QStringLiteral("one.jpg"));
    // The packet's RefPtr is a temporary that ends with this statement. The bytes are written
    // later, so the picture record has to hold a reference of its own.
    saver.AddPicture(new IPictureInfo(Packet("first").get(), path));
    saver.AddPicture(new IPictureInfo(Packet("second").get(), path));
    // a missing folder and a missing packet leave no file and no message
    saver.AddPicture(new IPictureInfo(Packet("lost").get(), dir.filePath(QStringLiteral("nofolder/x.jpg"))));
    saver.AddPicture(new IPictureInfo(nullptr, dir.filePath(QStringLiteral("none.jpg"))));
    // Four pictures were queued and one call went through them all; the result counts the files
    // written, not the pictures taken.
    EXPECT_EQ(saver.SaveOne(), 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.jpg"))));
    EXPECT_EQ(saver.Failed(), 1);

    // a slow disk: adding never waits for a write, and the queue drops its oldest when full
    std::atomic<bool> release{false};
    std::atomic<int> writes{0};
    // This writer stands in for the disk and does not return until release is set. It runs on the
    // saver's thread, hence the atomics, and it is set before that thread starts.
    saver.SetWriter([&](const QString&, const QByteArray&) {
        ++writes;
        while (!release.load())
            QThread::msleep(1);
        return true;
    });
    saver.ThreadStart();
    saver.AddPicture(new IPictureInfo(Packet("held").get(), path));
    QElapsedTimer clock;
    clock.start();
    while (writes.load() == 0 && clock.elapsed() < 5000)
        QThread::msleep(1);
    // The held picture has already left the queue. Only with that certain are the numbers below
    // exact: kMaxQueued + 10 more pictures leave a full queue and ten dropped.
    ASSERT_EQ(writes.load(), 1) << "the writer holds the first picture";
    clock.restart();
    for (int i = 0; i < IPictureSave::kMaxQueued + 10; ++i)
        saver.AddPicture(new IPictureInfo(Packet("p").get(), path));
    EXPECT_LT(clock.elapsed(), 2000) << "adding does not wait for the held write";
    EXPECT_EQ(saver.Queued(), IPictureSave::kMaxQueued);
    EXPECT_EQ(saver.Dropped(), 10);
    release = true;
    clock.restart();
    // The total is 2 from SaveOne, 1 held and kMaxQueued from the queue. The wait also matters for
    // the end of the test: release and writes are destroyed before the saver, and its writer
    // refers to both.
    while (saver.Written() < IPictureSave::kMaxQueued + 3 && clock.elapsed() < 20000)
        QThread::msleep(5);
    EXPECT_EQ(saver.Written(), IPictureSave::kMaxQueued + 3);
}

namespace {
// The view keeps the number and not the record, so it needs no reference of its own.
class CountingView : public IFaceCompareView
{
public:
    void SetCompareInfo(IFaceCompareInfo* record) override { similarity = record->GetSimilarity(); }
    uint32_t similarity = 0;
};

class CountingColumn : public IFaceComparePanel
{
public:
    int GetViewCount() override { return 2; }
    // The index is checked against the two views, and a place that does not exist gives null.
    IFaceCompareView* GetView(unsigned index) override { return index < 2 ? &views[index] : nullptr; }
    CountingView views[2];
};
} // namespace

TEST(FaceCompareTest, TheNewestComparisonsGoToTheirPlacesNewestFirst)
{
    IFaceCompare compare;
    // The info block is a local variable, yet its similarity is read at the later pass, so the
    // record has to keep its own copy. AddCompare takes over the creator's reference.
    const auto record = [](uint32_t similarity) {
        tag_JXSMART_FRAME_FACE_INFO info;
        info.similarity = similarity;
        return new IFaceCompareInfo(nullptr, nullptr, &info);
    };
    compare.AddCompare(record(1)); // no column: gone at once
    CountingColumn column;
    compare.SetPanel(&column);
    // Three comparisons for two places: 920 and 910 are shown, and 900, the oldest, has no place.
    // The 1 given before there was a column must not turn up either.
    for (uint32_t similarity : {900u, 910u, 920u})
        compare.AddCompare(record(similarity));
    compare.Deliver();
    EXPECT_EQ(column.views[0].similarity, 920u);
    EXPECT_EQ(column.views[1].similarity, 910u);
    // The column is declared after compare and destroyed before it, so it is detached first.
    compare.SetPanel(nullptr);
}
