// The live view beneath its page, with no widget: what each echo of the server means for the page, the
// view record created for a screen without one and named by its first echo, the view's windows written,
// emptied and closed, and the windows (a stand-in for the panel) following the view, the group and the
// device's password.
#include "../group/GroupFixture.h"

#include "preview/session/LiveViewSession.h"

#include "base/tour/CruiseManager.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/media/MediaLocators.h"

#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <map>
#include <memory>
#include <string>

namespace {
// The panel's windows as the session sees them, and what the session did to them, in order.
class FakeWindows : public LiveWindows
{
public:
    // A default-built Window stands for one that shows nothing and plays nothing. At hands one out
    // for any index the map lacks, so tests need not set up the windows they leave empty.
    struct Window
    {
        PreviewParam shown;
        bool playing = false;
        QString url;
    };
    int Count() const override { return count; }
    PreviewParam Shown(int window) const override { return At(window).shown; }
    bool Bound(int window) const override { return PreviewCellRules::HasChannel(At(window).shown); }
    bool IsPlaying(int window) const override { return At(window).playing; }
    // No window fails here, so these tests do not exercise what the session does after a failed
    // play.
    bool HasFailed(int) const override { return false; }
    QString PlayingUrl(int window) const override { return At(window).url; }
    // the panel chooses the sub stream for an automatic window
    int RealStream(int, int stream) const override { return stream == 0 ? 2 : stream; }
    // Only the upper bound counts: with count at 4, windows 0 to 3 can be made and 4 cannot.
    // Nothing is stored or logged, so making a window does not show up in TakeDone.
    bool Make(int window) override { return window < count; }
    // Show passes no address on, so a window opened this way is bound but still not playing. A
    // test that needs it playing sets that itself.
    void Play(int window, const IVMSDataPanelGrid* grid) override
    {
        Show(window, grid);
        Did("play", window);
    }
    // Leaves the window in the same state as Play does; only the logged word tells a tour's
    // channel from the view's own.
    void PlayTourChannel(int window, const IVMSDataPanelGrid* grid) override
    {
        Show(window, grid);
        Did("tour", window);
    }
    // Unlike Close, this forgets the window's state: afterwards it reads as empty and unbound.
    void Reset(int window) override
    {
        windows.erase(window);
        Did("reset", window);
    }
    // Only logged. The window keeps its channel, address and playing flag, so a test must not read
    // a closed window's state as that of an empty one.
    void Close(int window) override { Did("close", window); }
    void Reopen(int window) override { Did("replay", window); }
    // The grid is ignored and the window keeps its old address. What changes after a reopen is
    // therefore the session's own record, not what this window reports as playing.
    void ReopenKeepingState(int window, const IVMSDataPanelGrid*) override { Did("reopen", window); }
    void SetPasswordChanged(int window, bool changed) override { Did(changed ? "pwd" : "nopwd", window); }
    void Lock(int window) override { Did("lock", window); }
    void RefuseStream(int window) override { Did("refuse", window); }

    // The window shows the channel of the group, playing that address (empty: not playing).
    void Shows(int window, uint32_t group, uint32_t channel, const QString& address = QString())
    {
        // Indexing creates the entry if the window had none. The stream is not touched here, so an
        // earlier value stays and a test that compares streams sets it separately.
        windows[window].shown.groupId = group;
        windows[window].shown.channelId = channel;
        windows[window].playing = !address.isEmpty();
        windows[window].url = address;
    }
    // The swap empties the log while handing it over, so each call returns only what was done
    // since the call before. Tests also use it to drop what their setup logged.
    std::string TakeDone()
    {
        std::string all;
        all.swap(done);
        return all;
    }

    int count = 4;
    // Sparse: an index without an entry is an empty window, whatever count says.
    std::map<int, Window> windows;
    // Words and window numbers joined by single spaces, as in "play 2 reset 1". Tests compare the
    // whole string, so the order of the session's calls is checked along with the calls.
    std::string done;

private:
    // Returns a copy found with find, because operator[] would insert an entry and cannot be used
    // in a const method.
    Window At(int window) const
    {
        const auto found = windows.find(window);
        return found == windows.end() ? Window() : found->second;
    }
    void Show(int window, const IVMSDataPanelGrid* grid)
    {
        Shows(window, grid->GetGroupID(), grid->GetChanID());
        // The stream is kept unsigned, so a negative one is raised to 0 first; a bare cast would
        // turn -1 into 4294967295.
        windows[window].shown.stream = static_cast<uint32_t>(qMax(0, grid->GetStream()));
    }
    void Did(const char* what, int window)
    {
        done += std::string(done.empty() ? "" : " ") + what + " " + std::to_string(window);
    }
};
} // namespace

// Gives each test a stored main screen and a session for it whose windows are the fake ones. Tests
// set the windows up through m_windows, call the session, and then check its answer, the log of
// the windows or the records read back from the server.
class LiveViewSessionTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        ASSERT_EQ(AddMainScreen(m_screen), 0);
        m_session = std::make_unique<LiveViewSession>(static_cast<int>(m_screen->GetID()),
                                                      [this] { return m_server; });
        auto windows = std::make_unique<FakeWindows>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        // From then on the session owns the windows.
        m_windows = windows.get();
        m_session->SetWindows(std::move(windows));
    }
    void TearDown() override
    {
        // The session goes first because its callback reads m_server, which must not be asked for
        // once the base fixture is torn down. m_windows must not be used after this line.
        m_session.reset();
        GroupFixture::TearDown();
    }
    // Builds the echo of a single record change in one category. Without a previous record the
    // event carries null there, which the tests use for echoes that do not tell the state before.
    static std::unique_ptr<VMSAppEvent> Event(int category, int operation, IVMSData* record,
                                              IVMSData* previous = nullptr)
    {
        auto event = std::make_unique<VMSAppEvent>(VMS_EVT_DATA_CHANGE);
        event->SetCategory(category);
        event->SetOperation(operation);
        event->SetData(record, previous, 0, 0);
        return event;
    }
    // Each grid gets the channel 100 plus its window, so window 5 holds channel 105 and a test can
    // tell which record sits at an index. The grids carry no group and no address, so tests that
    // need real channels build their own.
    static RefPtr<IVMSDataPRE> View(uint32_t id, uint32_t screen, const std::vector<int>& windows = {})
    {
        RefPtr<IVMSDataPRE> view(IVMSDataPRE::CreateObject());
        view->SetID(id);
        view->SetScreen(screen);
        for (int window : windows) {
            RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
            grid->SetIndex(window);
            grid->SetChanID(static_cast<uint32_t>(100 + window));
            view->AddGrid(grid.get());
        }
        return view;
    }
    uint32_t Screen() const { return m_screen->GetID(); }

    // The address a window plays for the channel on that stream.
    QString Address(const IVMSDataDEV* device, uint32_t channel, int stream) const
    {
        RefPtr<IVMSDataCHN> record(IVMSDataCHN::CreateObject());
        QString address;
        // The address is built only when the channel could be read. If either step fails the
        // result is cleared, so the caller gets a whole address or an empty string, and must rule
        // out the empty one before comparing.
        if (JXCGetChn(m_server, channel, record.get()) != 0 ||
            BuildLiveAddress(device, record.get(), stream, &address) != 0)
            address.clear();
        return address;
    }

    RefPtr<IVMSDataPreviewScreen> m_screen;
    std::unique_ptr<LiveViewSession> m_session;
    // Borrowed from the session, which owns it; valid from the end of SetUp until the session is
    // reset.
    FakeWindows* m_windows = nullptr;
};

TEST_F(LiveViewSessionTest, EachEchoMeansOneThingForThePage)
{
    using Kind = LiveViewSession::EchoKind;
    // The session takes view 7 for its own. Of the three views below, one matches in both id and
    // screen, one only in id and one only in screen, so a check of just one of the two would be
    // caught.
    m_session->State().meta = 7;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    RefPtr<IVMSDataCHN> online(IVMSDataCHN::CreateObject());
    online->SetStatus(2);
    RefPtr<IVMSDataCHN> offline(IVMSDataCHN::CreateObject());
    offline->SetStatus(0);
    // A second object with the same status, so that the row for a kept status compares the values
    // and cannot pass merely because both pointers are the same.
    RefPtr<IVMSDataCHN> onlineBefore(IVMSDataCHN::CreateObject());
    onlineBefore->SetStatus(2);
    const RefPtr<IVMSDataPRE> own = View(7, Screen());
    const RefPtr<IVMSDataPRE> otherScreen = View(7, Screen() + 1);
    const RefPtr<IVMSDataPRE> otherId = View(8, Screen());
    // The rows hold plain pointers into the records above, which must outlive the table. The text
    // of a row is printed when its check fails.
    const struct
    {
        const char* what;
        int category;
        int operation;
        IVMSData* record;
        IVMSData* previous;
        Kind kind;
    } cases[] = {
        {"device changed", VMS_CAT_DEVICE, VMS_NOTIFY_MODIFY, device.get(), nullptr, Kind::Device},
        {"not a device", VMS_CAT_DEVICE, VMS_NOTIFY_MODIFY, group.get(), nullptr, Kind::None},
        {"group changed", VMS_CAT_GROUP, VMS_NOTIFY_MODIFY, group.get(), group.get(), Kind::GroupChanged},
        {"group deleted", VMS_CAT_GROUP, VMS_NOTIFY_DELETE, group.get(), nullptr, Kind::GroupDeleted},
        {"group added", VMS_CAT_GROUP, VMS_NOTIFY_ADD, group.get(), nullptr, Kind::None},
        {"channel went off line", VMS_CAT_CHANNEL, VMS_NOTIFY_MODIFY, offline.get(), onlineBefore.get(),
         Kind::ChannelState},
        {"channel status kept", VMS_CAT_CHANNEL, VMS_NOTIFY_MODIFY, online.get(), onlineBefore.get(),
         Kind::None},
        {"channel without its past", VMS_CAT_CHANNEL, VMS_NOTIFY_MODIFY, online.get(), nullptr,
         Kind::ChannelState},
        {"channel added", VMS_CAT_CHANNEL, VMS_NOTIFY_ADD, online.get(), nullptr, Kind::None},
        {"tour plans", VMS_CAT_CRUISE, VMS_NOTIFY_MODIFY, nullptr, nullptr, Kind::Tour},
        {"own view", VMS_CAT_VIEW, VMS_NOTIFY_MODIFY, own.get(), nullptr, Kind::OwnView},
        {"own view deleted", VMS_CAT_VIEW, VMS_NOTIFY_DELETE, own.get(), nullptr, Kind::None},
        {"another screen's view", VMS_CAT_VIEW, VMS_NOTIFY_MODIFY, otherScreen.get(), nullptr, Kind::None},
        {"another view of the screen", VMS_CAT_VIEW, VMS_NOTIFY_MODIFY, otherId.get(), nullptr, Kind::None},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<VMSAppEvent> event = Event(c.category, c.operation, c.record, c.previous);
        const LiveViewSession::Echo echo = m_session->Classify(event.get());
        EXPECT_EQ(echo.kind, c.kind) << c.what;
        // Compares pointers: the echo passes on the event's own record and not a copy of it. That
        // is why TakeView has to copy what it keeps.
        if (c.kind == Kind::OwnView)
            EXPECT_EQ(echo.view, own.get());
        // The event for a deletion carries the group as its record and has no previous one;
        // Classify moves it to the echo's previous.
        if (c.kind == Kind::GroupDeleted)
            EXPECT_EQ(echo.previous, group.get()) << "the deleted group is the group before";
    }
    // an echo of several categories is none of them
    std::unique_ptr<VMSAppEvent> several = Event(VMS_CAT_DEVICE, VMS_NOTIFY_MODIFY, device.get());
    // The record is still a device, which alone would have meant Device, so it is the second
    // category that turns the answer into None.
    several->SetCategories({VMS_CAT_DEVICE, VMS_CAT_GROUP});
    EXPECT_EQ(m_session->Classify(several.get()).kind, Kind::None);
    EXPECT_EQ(m_session->Classify(nullptr).kind, Kind::None);
}

TEST_F(LiveViewSessionTest, AScreenWithoutAViewGetsOneNamedByItsFirstEcho)
{
    bool created = false;
    // The call creates the view on the server but does not return it. The session learns the new
    // view's id only when the echo is classified further down.
    EXPECT_FALSE(m_session->ReadView(0, &created));
    ASSERT_TRUE(created);
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_PRE, views.get());
    IVMSDataPRE* made = nullptr;
    // The list holds the views of all screens, so the new one is picked out by its screen.
    for (int i = 0; i < views->GetCount(); ++i) {
        auto* view = dynamic_cast<IVMSDataPRE*>(views->At(i));
        if (view && view->GetScreen() == Screen())
            made = view;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetLayoutID(), 16u);
    EXPECT_FALSE(made->IsUserDefinedLayout());

    const std::unique_ptr<VMSAppEvent> echo = Event(VMS_CAT_VIEW, VMS_NOTIFY_ADD, made);
    // Classify does more than sort here: with no view known yet, it takes the first one that
    // arrives for its screen, keeps its id in the state and writes that id into the stored screen.
    // The checks below cover both places.
    EXPECT_EQ(m_session->Classify(echo.get()).kind, LiveViewSession::EchoKind::OwnView);
    EXPECT_EQ(m_session->State().meta, static_cast<int>(made->GetID()));
    RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
    ASSERT_EQ(JXCGetPreviewScreen(m_server, Screen(), screen.get()), 0);
    EXPECT_EQ(screen->GetMeta(), made->GetID());
    // read back by its id now
    EXPECT_TRUE(m_session->ReadView(m_session->State().meta, &created));
    // The flag is still true from the first call, so this holds only if ReadView sets it to false
    // itself when it finds the view.
    EXPECT_FALSE(created);
}

TEST_F(LiveViewSessionTest, TheViewsWindowsAreWrittenEmptiedAndClosed)
{
    // nothing to write or empty before a view came
    EXPECT_FALSE(m_session->WriteView(true, 1, true));
    EXPECT_FALSE(m_session->ClearView());
    EXPECT_FALSE(m_session->RemoveWindow(0));

    bool created = false;
    m_session->ReadView(0, &created);
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_PRE, views.get());
    ASSERT_EQ(views->GetCount(), 1);
    const uint32_t id = views->At(0)->GetID();
    // Set by hand in place of the first echo, so that WriteView below writes to the stored view
    // and not to one without an id.
    m_session->State().meta = static_cast<int>(id);
    // the session holds a copy: the echoed record is every page's
    const RefPtr<IVMSDataPRE> echoed = View(id, Screen(), {0, 2});
    m_session->TakeView(echoed.get());
    ASSERT_NE(m_session->View(), echoed.get());
    ASSERT_EQ(m_session->View()->GetGridsCount(), 2);

    // windows 1 and 3 hold nothing in the view; window 3 shows nothing either
    const std::vector<int> closing =
        m_session->WindowsToClose(4, {0, 2}, [](int window) { return window != 3; });
    EXPECT_EQ(closing, std::vector<int>{1});

    EXPECT_TRUE(m_session->RemoveWindow(2));
    // The first call took the record out, so the second finds nothing and says so. One of the two
    // grids is left, which is the count read back after the write.
    EXPECT_FALSE(m_session->RemoveWindow(2));
    // The 3 is the page number, read back below as the current page. The other two arguments are
    // not checked separately.
    ASSERT_TRUE(m_session->WriteView(true, 3, true));
    RefPtr<IVMSDataPRE> stored(IVMSDataPRE::CreateObject());
    ASSERT_EQ(JXCGetPreviewMeta(m_server, id, stored.get()), 0);
    EXPECT_EQ(stored->GetGridsCount(), 1);
    EXPECT_EQ(stored->GetCurPage(), 3);
    // Only window 0 is held now and every window is said to show something, so of the windows 0 to
    // 3 all but the first are to be closed.
    EXPECT_EQ(m_session->WindowsToClose(4, {0}, [](int) { return true; }), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(m_session->ClearView());
    ASSERT_TRUE(m_session->WriteView(false, 1, true));
    // The same record is filled again. It held one grid from the read before, so a count of 0 also
    // needs the read to replace the old content.
    ASSERT_EQ(JXCGetPreviewMeta(m_server, id, stored.get()), 0);
    EXPECT_EQ(stored->GetGridsCount(), 0);
}

TEST_F(LiveViewSessionTest, AStreamIsKeptInTheGroupForTheChannelsTheOperatorMayWatch)
{
    using GroupWrite = LiveViewSession::GroupWrite;
    const RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Dock"), 3, 0);
    const RefPtr<IVMSDataGRP> group = AddGroupOfChannels(QStringLiteral("Dock"), device->GetID());
    ASSERT_TRUE(group);
    const auto item = [&](int position) { return group->GetVideoItemByIndex(position)->GetID(); };
    // Reads the group from the server on each call, because the group fetched above does not
    // follow later writes. A vanished group gives -100, which matches no stream asked for here, so
    // the equality checks fail without using a null pointer.
    const auto stored = [&](int position) {
        const RefPtr<IVMSDataGRP> now = StoredGroup(group->GetID());
        return now ? now->GetVideoItem(item(position))->GetStreamType() : -100;
    };

    LiveViewSession::StreamWrite write = m_session->WriteChannelStream(group->GetID(), item(1), 2);
    EXPECT_EQ(write.result, GroupWrite::Written);
    EXPECT_EQ(stored(1), 2);
    EXPECT_EQ(m_session->WriteChannelStream(group->GetID(), 999999, 2).result, GroupWrite::Missing);
    EXPECT_EQ(m_session->WriteChannelStream(999999, item(1), 2).result, GroupWrite::Missing);

    // one channel refused: the others change and the operator hears about the one
    const uint32_t refused = item(0);
    // The callback is asked for each channel. Position 0 is refused and keeps its stream, while
    // positions 1 and 2 go to 3; position 1 had been set to 2 just before, so its change is a real
    // one.
    write = m_session->WriteGroupStream(group->GetID(), 3,
                                        [&](uint32_t channel, uint32_t) { return channel != refused; });
    EXPECT_EQ(write.result, GroupWrite::Written);
    EXPECT_TRUE(write.someRefused);
    EXPECT_NE(stored(0), 3);
    EXPECT_EQ(stored(1), 3);
    EXPECT_EQ(stored(2), 3);
    // all refused: nothing written
    write = m_session->WriteGroupStream(group->GetID(), 1, [](uint32_t, uint32_t) { return false; });
    EXPECT_EQ(write.result, GroupWrite::Refused);
    // Still the 3 of the write before; a 1 would mean that the refused write had reached the
    // store.
    EXPECT_EQ(stored(1), 3);
}

TEST_F(LiveViewSessionTest, GridRecordsFollowTheStoredRecordsAndMergeIntoTheView)
{
    const RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Gate"), 2, 0);
    const RefPtr<IVMSDataGRP> group = AddGroupOfChannels(QStringLiteral("Gate"), device->GetID());
    ASSERT_TRUE(group);
    const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(1);
    // Sets only the window, the group and the channel. Stream, channel index, device and address
    // are left for FillGrid to look up, which is what the checks below rely on.
    const auto grid = [&](int window) {
        RefPtr<IVMSDataPanelGrid> record(IVMSDataPanelGrid::CreateObject());
        record->SetIndex(window);
        record->SetGroupID(group->GetID());
        record->SetChanID(item->GetID());
        return record;
    };
    // the group item's own stream, or the one asked
    RefPtr<IVMSDataPanelGrid> own = grid(0);
    ASSERT_EQ(LiveViewSession::FillGrid(m_server, own.get(), -1), 0);
    EXPECT_EQ(own->GetStream(), item->GetStreamType());
    EXPECT_EQ(own->GetChanIndex(), item->GetChnIndex());
    EXPECT_EQ(own->GetDevID(), device->GetID());
    EXPECT_FALSE(own->StreamURL().isEmpty());
    RefPtr<IVMSDataPanelGrid> sub = grid(1);
    ASSERT_EQ(LiveViewSession::FillGrid(m_server, sub.get(), 2), 0);
    EXPECT_EQ(sub->GetStream(), 2);
    // a channel the group does not hold leaves the record as it was
    RefPtr<IVMSDataPanelGrid> stray = grid(2);
    stray->SetChanID(999999);
    stray->SetStream(3);
    // The stream was set to 3 beforehand so that a failed lookup that still wrote to the record
    // would be noticed.
    EXPECT_EQ(LiveViewSession::FillGrid(m_server, stray.get(), -1), -1);
    EXPECT_EQ(stray->GetStream(), 3);
    EXPECT_EQ(LiveViewSession::FillGrid(m_server, nullptr, -1), -1);

    // merged: the record at a held index replaces it, the others join
    RefPtr<IVMSList> grids(IVMSList::CreateObject());
    EXPECT_FALSE(m_session->MergeGrids(grids.get())) << "no view yet";
    // The temporary view lives only to the end of this statement, which is enough because the
    // session keeps a copy.
    m_session->TakeView(View(1, Screen(), {0, 5}).get());
    grids->Add(own.get());
    grids->Add(sub.get());
    ASSERT_TRUE(m_session->MergeGrids(grids.get()));
    // The view held windows 0 and 5 and the list brings 0 and 1. Window 0 is replaced and window 1
    // joins, which makes 3 and not 4; window 5 keeps its channel 105.
    EXPECT_EQ(m_session->View()->GetGridsCount(), 3);
    EXPECT_EQ(m_session->View()->GetGridByIndex(0)->GetChanID(), item->GetID());
    EXPECT_EQ(m_session->View()->GetGridByIndex(1)->GetStream(), 2);
    EXPECT_EQ(m_session->View()->GetGridByIndex(5)->GetChanID(), 105u);
}

TEST_F(LiveViewSessionTest, AnItemOpenedOverABoundWindowClosesItAndIsRefusedDuringATour)
{
    using Bound = LiveViewSession::BoundWindow;
    m_windows->Shows(1, 7, 70);
    const struct
    {
        int window;
        bool tour;
        Bound expected;
    } cases[] = {
        {0, false, Bound::Opens},
        {0, true, Bound::Opens}, // an opening during a tour is refused where it is opened
        {1, false, Bound::Closes},
        {1, true, Bound::RefusedByTour},
    };
    for (const auto& c : cases) {
        // The tour is only marked as active in its record; none is started, so no tour thread or
        // clock is involved.
        m_session->Cruise()->Record().active = c.tour;
        EXPECT_EQ(m_session->OpeningAt(c.window), c.expected) << c.window << " tour " << c.tour;
    }
}

TEST_F(LiveViewSessionTest, AWindowKeepsOnlyTheAddressItPlaysAndWaitsForAChangedPassword)
{
    // The rows fix two rules. A stream is the same only if the window is playing and both
    // addresses are equal and not empty. A window is locked only if the password changed and the
    // window does not play the channel's address, so a playing window is not interrupted by the
    // changed flag alone.
    const struct
    {
        const char* what;
        const char* playing;
        bool isPlaying;
        const char* channel;
        bool passwordChanged;
        bool same;
        bool lock;
    } cases[] = {
        {"the same address", "tovi://a/1", true, "tovi://a/1", false, true, false},
        {"another stream", "tovi://a/2", true, "tovi://a/1", false, false, false},
        {"not playing", "", false, "tovi://a/1", false, false, false},
        {"an address left from a stopped play", "tovi://a/1", false, "tovi://a/1", false, false, false},
        {"a changed password while playing", "tovi://a/1", true, "tovi://a/1", true, true, false},
        {"a changed password, not playing", "", false, "tovi://a/1", true, false, true},
        {"no address for the channel", "", true, "", false, false, false},
    };
    for (const auto& c : cases) {
        const LiveViewSession::StreamCheck check = LiveViewSession::JudgeStream(
            QString::fromLatin1(c.playing), c.isPlaying, QString::fromLatin1(c.channel), c.passwordChanged);
        EXPECT_EQ(check.same, c.same) << c.what;
        EXPECT_EQ(check.lock, c.lock) << c.what;
    }

    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Yard"), 2, 0);
    const RefPtr<IVMSDataGRP> group = AddGroupOfChannels(QStringLiteral("Yard"), device->GetID());
    ASSERT_TRUE(group);
    const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(0);
    // Takes the same path as the session is expected to: a negative stream type becomes 0, and the
    // fake windows turn 0 into 2. The address built from it is the one the window must be playing
    // to count as the same.
    const int stream = m_windows->RealStream(0, qMax(0, item->GetStreamType()));
    const QString address = Address(device.get(), item->GetID(), stream);
    ASSERT_FALSE(address.isEmpty());
    // the window plays the item's address on the stream it would play: kept; the item's stream type is
    // the one compared
    int itemStream = 1;
    m_windows->Shows(0, group->GetID(), item->GetID(), address);
    EXPECT_TRUE(m_session->IsSameStreamPlaying(0, group.get(), item->GetID(), &itemStream));
    EXPECT_EQ(itemStream, item->GetStreamType());
    // the window's own choice when asked with 0, given back
    int ownStream = 0;
    // Only the stream handed back matters, 2 for the 0 passed in, so the result is dropped. The
    // call still logs a "nopwd 0", which counts in the check below.
    m_session->IsSameStreamPlaying(0, group.get(), item->GetID(), &ownStream);
    EXPECT_EQ(ownStream, m_windows->RealStream(0, 0));
    // another stream of the same channel is not the same
    m_windows->Shows(0, group->GetID(), item->GetID(),
                     Address(device.get(), item->GetID(), stream == 1 ? 2 : 1));
    EXPECT_FALSE(m_session->IsSameStreamPlaying(0, group.get(), item->GetID(), &itemStream));
    EXPECT_FALSE(m_session->IsSameStreamPlaying(3, group.get(), item->GetID(), &itemStream))
        << "an empty window";
    // Four calls but three entries: those for window 0 each clear its password mark, while the
    // empty window 3 is answered without touching it.
    EXPECT_EQ(m_windows->TakeDone(), "nopwd 0 nopwd 0 nopwd 0");

    // the device's password changed: the windows say so, and one that does not play waits for it
    device->SetPwdChanged(true);
    // The session is handed only the group, so the changed device has to be stored before the
    // session can learn of it.
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    m_windows->Shows(1, group->GetID(), item->GetID());
    EXPECT_FALSE(m_session->IsSameStreamPlaying(1, group.get(), item->GetID(), &itemStream));
    m_windows->Shows(0, group->GetID(), item->GetID(), address);
    EXPECT_TRUE(m_session->IsSameStreamPlaying(0, group.get(), item->GetID(), &itemStream));
    // Window 1 was shown without an address, so it is not playing and gets locked as well as
    // marked. Window 0 plays the right address and is only marked.
    EXPECT_EQ(m_windows->TakeDone(), "pwd 1 lock 1 pwd 0");
    // the new password gives the channel another address: the window playing the old one is not kept
    device->SetPwd(QStringLiteral("New-Pass-77"));
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    // Makes sure the new password really changes the address; otherwise the refusal below could
    // have some other cause.
    ASSERT_NE(Address(device.get(), item->GetID(), stream), address);
    EXPECT_FALSE(m_session->IsSameStreamPlaying(0, group.get(), item->GetID(), &itemStream));
}

// Only a device with sub-device passwords re-opens its windows on a group change; the others' windows are
// left as they are, whatever their addresses.
TEST_F(LiveViewSessionTest, AChangedAddressReopensAWindowKeepingWhatItDidOnlyWithSubDevicePasswords)
{
    enum Kind { Plain, Ability, SubPassword };
    const struct
    {
        Kind kind;
        const char* done;
    } cases[] = {
        {Plain, ""},
        {Ability, ""},
        {SubPassword, "reopen 0"},
    };
    for (const auto& c : cases) {
        RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Kind %1").arg(c.kind), 2, 0);
        // Set on or off explicitly in every case, so that Ability differs from Plain in this one
        // setting and must still leave the windows alone.
        device->SetSupport(14, c.kind == Ability);
        if (c.kind == SubPassword)
            device->SetSubDevPwd(QStringLiteral("Sub-Pass-1"));
        ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
        const RefPtr<IVMSDataGRP> group =
            AddGroupOfChannels(QStringLiteral("Kind %1").arg(c.kind), device->GetID());
        ASSERT_TRUE(group);
        const uint32_t item = group->GetVideoItemByIndex(0)->GetID();
        RefPtr<IVMSDataPRE> view = View(1, Screen());
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetGroupID(group->GetID());
        grid->SetChanID(item);
        // Has to come before the old address is set, because FillGrid writes the current address
        // into the record and would overwrite it.
        ASSERT_EQ(LiveViewSession::FillGrid(m_server, grid.get(), 1), 0);
        // the window plays an address the device no longer gives
        grid->SetStreamURL(QStringLiteral("tovi://old/1"));
        view->AddGrid(grid.get());
        m_session->TakeView(view.get());
        // Session and windows are shared by all three cases, so what the case before left in the
        // windows is dropped here, and its log two lines below.
        m_windows->windows.clear();
        m_windows->Shows(0, group->GetID(), item, QStringLiteral("tovi://old/1"));
        m_windows->TakeDone();

        EXPECT_FALSE(m_session->RefreshGroupWindows(group.get(), group.get())) << c.kind;
        EXPECT_EQ(m_windows->TakeDone(), c.done) << c.kind;
        // One check for both outcomes: with sub-device passwords the view's record must have a new
        // address, and for the other kinds it must still have the old one.
        EXPECT_EQ(m_session->View()->GetGridByIndex(0)->StreamURL() != QStringLiteral("tovi://old/1"),
                  c.kind == SubPassword)
            << c.kind;
        // the address as it is now: nothing to do
        EXPECT_FALSE(m_session->RefreshGroupWindows(group.get(), group.get()));
        // The fake window still reports the old address after its reopen, so it is the updated
        // record in the view that keeps the second call quiet.
        EXPECT_EQ(m_windows->TakeDone(), "") << c.kind;

        // the channel left the group: its window closes and the view lets it go
        RefPtr<IVMSDataGRP> smaller = StoredGroup(group->GetID());
        ASSERT_TRUE(smaller->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, item));
        // True now, where the calls above gave false: a window lost its channel. The group before
        // is still needed, since the smaller one no longer names that channel.
        EXPECT_TRUE(m_session->RefreshGroupWindows(smaller.get(), group.get()));
        EXPECT_EQ(m_windows->TakeDone(), "reset 0 close 0") << c.kind;
        EXPECT_EQ(m_session->View()->GetGridsCount(), 0);
    }
}

TEST_F(LiveViewSessionTest, TheWindowsFollowTheViewAndAPasswordChangeReopensTheDevicesWindows)
{
    RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Dock"), 3, 0);
    const RefPtr<IVMSDataGRP> group = AddGroupOfChannels(QStringLiteral("Dock"), device->GetID());
    ASSERT_TRUE(group);
    const auto item = [&](int position) { return group->GetVideoItemByIndex(position)->GetID(); };
    RefPtr<IVMSDataPRE> view = View(1, Screen());
    // Windows 0 and 2 hold the items at the same positions, both on stream 1. Window 1 is left out
    // so that what it shows has no record behind it.
    for (int window : {0, 2}) {
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetIndex(window);
        grid->SetGroupID(group->GetID());
        grid->SetChanID(item(window));
        ASSERT_EQ(LiveViewSession::FillGrid(m_server, grid.get(), 1), 0);
        view->AddGrid(grid.get());
    }
    m_session->TakeView(view.get());
    // window 0 shows its record's channel already; window 1 shows one the view no longer holds
    m_windows->Shows(0, group->GetID(), item(0));
    // Shows does not set the stream, so it is matched to the record here; window 0 has to agree in
    // channel and stream to be left alone.
    m_windows->windows[0].shown.stream = 1;
    m_windows->Shows(1, group->GetID(), item(1));
    m_session->ApplyView();
    // Window 0 already agrees and is not touched, window 2 was empty and is played, and window 1
    // has no record and is reset. The missing windows are opened before the surplus one is
    // emptied.
    EXPECT_EQ(m_windows->TakeDone(), "play 2 reset 1");
    EXPECT_EQ(m_session->MarkPlaying().on.size(), 2u);

    // a new password plays the device's playing window again and closes the other for the view to open it;
    // a new name opens none
    m_windows->windows[0].playing = true;
    // Cloned before any change, so it keeps the old name and password for both comparisons below.
    // A second pointer to the same record would change along with it and no difference could be
    // found.
    const RefPtr<IVMSDataDEV> before(static_cast<IVMSDataDEV*>(device->Clone()));
    device->SetName(QStringLiteral("Dock 2"));
    EXPECT_EQ(m_session->ReopenDeviceWindows(device.get(), before.get()),
              LiveViewSession::DeviceEcho::Unchanged);
    device->SetPwd(QStringLiteral("Other-Pass-9"));
    device->SetPwdChanged(true);
    EXPECT_EQ(m_session->ReopenDeviceWindows(device.get(), before.get()),
              LiveViewSession::DeviceEcho::Reopened);
    // Window 0 was marked as playing and is replayed. Window 2 was opened by ApplyView, which
    // leaves the fake not playing, so it is closed. Window 1 was reset and is passed over. Both of
    // the device's windows get the password mark first.
    EXPECT_EQ(m_windows->TakeDone(), "pwd 0 replay 0 pwd 2 close 2");
    EXPECT_EQ(m_session->ReopenDeviceWindows(nullptr, before.get()), LiveViewSession::DeviceEcho::Invalid);
}
