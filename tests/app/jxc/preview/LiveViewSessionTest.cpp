// The live view beneath its page, with no widget: what each echo of the server means for the page, the
// view record created for a screen without one and named by its first echo, and the view's windows written,
// emptied and closed.
#include "../group/GroupFixture.h"

#include "preview/session/LiveViewSession.h"

#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

#include <memory>

class LiveViewSessionTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        ASSERT_EQ(AddMainScreen(m_screen), 0);
        m_session = std::make_unique<LiveViewSession>(static_cast<int>(m_screen->GetID()),
                                                      [this] { return m_server; });
    }
    void TearDown() override
    {
        m_session.reset();
        GroupFixture::TearDown();
    }
    static std::unique_ptr<VMSAppEvent> Event(int category, int operation, IVMSData* record,
                                              IVMSData* previous = nullptr)
    {
        auto event = std::make_unique<VMSAppEvent>(VMS_EVT_DATA_CHANGE);
        event->SetCategory(category);
        event->SetOperation(operation);
        event->SetData(record, previous, 0, 0);
        return event;
    }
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

    RefPtr<IVMSDataPreviewScreen> m_screen;
    std::unique_ptr<LiveViewSession> m_session;
};

TEST_F(LiveViewSessionTest, EachEchoMeansOneThingForThePage)
{
    using Kind = LiveViewSession::EchoKind;
    m_session->State().meta = 7;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    RefPtr<IVMSDataCHN> online(IVMSDataCHN::CreateObject());
    online->SetStatus(2);
    RefPtr<IVMSDataCHN> offline(IVMSDataCHN::CreateObject());
    offline->SetStatus(0);
    RefPtr<IVMSDataCHN> onlineBefore(IVMSDataCHN::CreateObject());
    onlineBefore->SetStatus(2);
    const RefPtr<IVMSDataPRE> own = View(7, Screen());
    const RefPtr<IVMSDataPRE> otherScreen = View(7, Screen() + 1);
    const RefPtr<IVMSDataPRE> otherId = View(8, Screen());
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
        if (c.kind == Kind::OwnView)
            EXPECT_EQ(echo.view, own.get());
        if (c.kind == Kind::GroupDeleted)
            EXPECT_EQ(echo.previous, group.get()) << "the deleted group is the group before";
    }
    // an echo of several categories is none of them
    std::unique_ptr<VMSAppEvent> several = Event(VMS_CAT_DEVICE, VMS_NOTIFY_MODIFY, device.get());
    several->SetCategories({VMS_CAT_DEVICE, VMS_CAT_GROUP});
    EXPECT_EQ(m_session->Classify(several.get()).kind, Kind::None);
    EXPECT_EQ(m_session->Classify(nullptr).kind, Kind::None);
}

TEST_F(LiveViewSessionTest, AScreenWithoutAViewGetsOneNamedByItsFirstEcho)
{
    bool created = false;
    EXPECT_FALSE(m_session->ReadView(0, &created));
    ASSERT_TRUE(created);
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_PRE, views.get());
    IVMSDataPRE* made = nullptr;
    for (int i = 0; i < views->GetCount(); ++i) {
        auto* view = dynamic_cast<IVMSDataPRE*>(views->At(i));
        if (view && view->GetScreen() == Screen())
            made = view;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetLayoutID(), 16u);
    EXPECT_FALSE(made->IsUserDefinedLayout());

    const std::unique_ptr<VMSAppEvent> echo = Event(VMS_CAT_VIEW, VMS_NOTIFY_ADD, made);
    EXPECT_EQ(m_session->Classify(echo.get()).kind, LiveViewSession::EchoKind::OwnView);
    EXPECT_EQ(m_session->State().meta, static_cast<int>(made->GetID()));
    RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
    ASSERT_EQ(JXCGetPreviewScreen(m_server, Screen(), screen.get()), 0);
    EXPECT_EQ(screen->GetMeta(), made->GetID());
    // read back by its id now
    EXPECT_TRUE(m_session->ReadView(m_session->State().meta, &created));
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
    EXPECT_FALSE(m_session->RemoveWindow(2));
    ASSERT_TRUE(m_session->WriteView(true, 3, true));
    RefPtr<IVMSDataPRE> stored(IVMSDataPRE::CreateObject());
    ASSERT_EQ(JXCGetPreviewMeta(m_server, id, stored.get()), 0);
    EXPECT_EQ(stored->GetGridsCount(), 1);
    EXPECT_EQ(stored->GetCurPage(), 3);
    EXPECT_EQ(m_session->WindowsToClose(4, {0}, [](int) { return true; }), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(m_session->ClearView());
    ASSERT_TRUE(m_session->WriteView(false, 1, true));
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
    EXPECT_EQ(stored(1), 3);
}

TEST_F(LiveViewSessionTest, GridRecordsFollowTheStoredRecordsAndMergeIntoTheView)
{
    const RefPtr<IVMSDataDEV> device = AddDevice(QStringLiteral("Gate"), 2, 0);
    const RefPtr<IVMSDataGRP> group = AddGroupOfChannels(QStringLiteral("Gate"), device->GetID());
    ASSERT_TRUE(group);
    const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(1);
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
    EXPECT_EQ(LiveViewSession::FillGrid(m_server, stray.get(), -1), -1);
    EXPECT_EQ(stray->GetStream(), 3);
    EXPECT_EQ(LiveViewSession::FillGrid(m_server, nullptr, -1), -1);

    // merged: the record at a held index replaces it, the others join
    RefPtr<IVMSList> grids(IVMSList::CreateObject());
    EXPECT_FALSE(m_session->MergeGrids(grids.get())) << "no view yet";
    m_session->TakeView(View(1, Screen(), {0, 5}).get());
    grids->Add(own.get());
    grids->Add(sub.get());
    ASSERT_TRUE(m_session->MergeGrids(grids.get()));
    EXPECT_EQ(m_session->View()->GetGridsCount(), 3);
    EXPECT_EQ(m_session->View()->GetGridByIndex(0)->GetChanID(), item->GetID());
    EXPECT_EQ(m_session->View()->GetGridByIndex(1)->GetStream(), 2);
    EXPECT_EQ(m_session->View()->GetGridByIndex(5)->GetChanID(), 105u);
}
