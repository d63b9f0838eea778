// The page's side of its windows' actions on the embedded server: a stream chosen for a channel or a group
// is kept in the group and in the page's view for the channels the operator may watch, the window menu's
// choice goes the same way, remote configuration asks for its right, a tour closes the stream choice, an
// alarm of a window's channel flashes that window, and a playing window reopened plays its record again.
#include "LivePageFixture.h"

#include "cell/live/PreviewParam.h"
#include "cell/panel/CellState.h"
#include "preview/actions/InstantPlayback.h"
#include "preview/actions/StreamSwitch.h"
#include "preview/actions/WindowTalk.h"
#include "preview/rules/PreviewPageRules.h"
#include "Plimsa/TalkThread.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/live/bars/StitchingScale.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/customslider.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/ToolBarRules.h"
#include "ptz/CoaxialCtrl.h"
#include "support/DevsimLauncher.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "ZOZizIRI/JXCGIChannelControls.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXDevice.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Dovrel/IVMSEvent.h"
#include "cell/panel/CellPanelMenu.h"
#include "preview/actions/WindowMenu.h"
#include "preview/tree/GroupChanWidget.h"

#include "base/DevicesStatusServices.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace {
// The device capabilities of talking with the device and with a channel.
constexpr int kDeviceTalkAbility = 15;
constexpr int kChannelTalkAbility = 9;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

class PagePreviewActionsTest : public LivePageFixture
{
protected:
    // The window's menu as the operator's right click pops it up, or null.
    QMenu* PopWindowMenu(int window)
    {
        QWidget* cell = m_page->GetVideoPanel()->GetCellByIndex(window, false);
        if (!cell)
            return nullptr;
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
        QMenu* menu = m_page->GetVideoPanel()->GetMenu();
        return WaitFor([&] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }
    // Clicks the entry where the window's menu paints it.
    bool ChooseFromWindowMenu(int window, const char* key)
    {
        if (!PopWindowMenu(window) || !WidgetClicks::PopupEntry(Tr(key)))
            return false;
        WidgetClicks::ClickPopupEntry(Tr(key));
        return true;
    }
    // The stream the stored view keeps for the window, -100 without one.
    int StoredStream(int window) const
    {
        RefPtr<IVMSDataPRE> meta(IVMSDataPRE::CreateObject());
        if (JXCGetPreviewMeta(m_server, static_cast<uint32_t>(m_page->GetMeta()), meta.get()) != 0)
            return -100;
        const IVMSDataPanelGrid* grid = meta->GetGridByIndex(window);
        return grid ? grid->GetStream() : -100;
    }
    int StoredGrids() const
    {
        RefPtr<IVMSDataPRE> meta(IVMSDataPRE::CreateObject());
        if (JXCGetPreviewMeta(m_server, static_cast<uint32_t>(m_page->GetMeta()), meta.get()) != 0)
            return -1;
        return meta->GetGridsCount();
    }
};

namespace {
int StreamOf(const IVMSDataGRP* group, uint32_t item)
{
    const IVMSDataGRPVideoItem* video = group ? group->GetVideoItem(item) : nullptr;
    return video ? video->GetStreamType() : -100;
}
} // namespace

TEST_F(PagePreviewActionsTest, AChannelsStreamIsKeptInItsGroupAndItsWindowForTheOperatorWhoMayWatchIt)
{
    const auto storedStream = [this](int window) {
        RefPtr<IVMSDataPRE> meta(IVMSDataPRE::CreateObject());
        if (JXCGetPreviewMeta(m_server, static_cast<uint32_t>(m_page->GetMeta()), meta.get()) != 0)
            return -100;
        const IVMSDataPanelGrid* grid = meta->GetGridByIndex(window);
        return grid ? grid->GetStream() : -100;
    };
    m_page->OnSwitchStreamChannel(static_cast<int>(m_group->GetID()), Item(5), 2, 0);
    EXPECT_EQ(StreamOf(StoredGroup(m_group->GetID()).get(), Item(5)), 2);
    ASSERT_TRUE(WaitFor([&] { return storedStream(0) == 2; }));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: Saved.")));
    // the window plays its channel again, on the new stream
    ASSERT_TRUE(WaitFor([this] { return Shown(0) == Item(5); }));

    // a channel the operator may not watch keeps its stream
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(5)}});
    m_page->OnSwitchStreamChannel(static_cast<int>(m_group->GetID()), Item(5), 1, 0);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no permission for this operation.")));
    EXPECT_EQ(StreamOf(StoredGroup(m_group->GetID()).get(), Item(5)), 2);
    QTest::qWait(100);
    EXPECT_EQ(storedStream(0), 2);

    // the window menu's choice goes through the page: kept like the tree's
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    m_page->GetVideoPanel()->SelectCell(0);
    const CellRequestCallback request = m_page->GetVideoPanel()->PanelMenu()->GetRequestCallback();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request(PREVIEW_REQ_SWITCH_STREAM, QVariantList{-1, 1}).toBool());
    EXPECT_EQ(StreamOf(StoredGroup(m_group->GetID()).get(), Item(5)), 1);
    ASSERT_TRUE(WaitFor([&] { return storedStream(0) == 1; }));
}

TEST_F(PagePreviewActionsTest, AGroupsStreamChangesTheChannelsTheOperatorMayWatchOnly)
{
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(1)}});
    m_page->OnSwitchStreamGroup(static_cast<int>(m_group->GetID()), 1);
    const QStringList notices = TakeNotices();
    EXPECT_TRUE(notices.contains(QStringLiteral("Failed: You have no right on some of the channels.")));
    EXPECT_TRUE(notices.contains(QStringLiteral("Success: Saved.")));
    const RefPtr<IVMSDataGRP> stored = StoredGroup(m_group->GetID());
    for (int i = 0; i < kChannels; ++i)
        EXPECT_EQ(StreamOf(stored.get(), Item(i)), i == 1 ? StreamOf(m_group.get(), Item(1)) : 1) << i;

    // every channel refused: the group is not written
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (int i = 0; i < kChannels; ++i)
        all.emplace_back(VMS_OBJ_GRP_VIDEO_ITEM, Item(i));
    GrantRights(all);
    m_page->OnSwitchStreamGroup(static_cast<int>(m_group->GetID()), 3);
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral("Failed: You have no permission for this operation.")});
    EXPECT_EQ(StreamOf(StoredGroup(m_group->GetID()).get(), Item(0)), 1);
}

TEST_F(PagePreviewActionsTest, TheLivePagesGroupMenuOffersNoToursOfTheGroup)
{
    GroupChanWidget* panel = m_page->GetGroupPanel();
    QStringList entries;
    for (const QAction* action : panel->GetGroupMenu()->actions())
        entries << action->objectName();
    ASSERT_TRUE(panel->GetGroupMenu()->actions().contains(panel->GetRenameGroupAction()));
    EXPECT_FALSE(entries.contains(QStringLiteral("singleCruise")));
    EXPECT_FALSE(entries.contains(QStringLiteral("multiCruise")));
}

TEST_F(PagePreviewActionsTest, RemoteConfigurationOfAWindowsDeviceAsksForItsRight)
{
    // an operator without the right to configure the device
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_ADMIN);
    emit m_page->GetVideoPanel()->sigRemoteConfig(m_device->GetID());
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no permission for this operation.")));
}

TEST_F(PagePreviewActionsTest, ATourClosesTheStreamChoiceOfTheWindowMenu)
{
    // the menu of window 0 as a right click pops it up: is its stream choice open?
    const auto streamChoiceOpen = [&] {
        int open = -1;
        if (QMenu* menu = PopWindowMenu(0)) {
            for (QAction* action : menu->actions()) {
                if (action->menu() && action->text() == Tr("K0637_StreamType"))
                    open = action->isEnabled() ? 1 : 0;
            }
            menu->hide();
        }
        return open;
    };
    EXPECT_EQ(streamChoiceOpen(), 1);
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Doors"), {{0, 0}, {1, 0}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    EXPECT_EQ(streamChoiceOpen(), 0);
    m_page->OnCloseAllWnd(true);
    ASSERT_TRUE(
        WaitFor([this] { return !m_page->GetCruiseManager()->IsCruiseRunning() && Shown(0) == Item(5); }));
    EXPECT_EQ(streamChoiceOpen(), 1);
}

TEST_F(PagePreviewActionsTest, TheWindowMenuHoldsThePagesEntriesInItsOrder)
{
    QMenu* menu = PopWindowMenu(0);
    ASSERT_TRUE(menu);
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    menu->hide();
    QStringList expected;
    for (const char* key :
         {"K0637_StreamType", "K0843_LocalRecord", "K0033_RemoteConfig", "K3544_Audio", "K3540_Snapshot",
          "K9383_FR_Snapshot", "K6914_TalkDev", "K6949_TalkChannel", "K0871_CoaxialCtrl", "K9171_Fisheye",
          "K6918_DigitalZoom", "K9532_InstantPlayback_Start", "K9533_InstantPlayback_Stop",
          "K0841_CloseWindow", "-", "K0842_CloseAllWindow"})
        expected << (key[0] == '-' ? QStringLiteral("-") : Tr(key));
    EXPECT_EQ(entries, expected);
    const WindowMenu* windowMenu = m_page->GetWindowMenu();
    QStringList streams;
    for (QAction* action : windowMenu->StreamMenu()->actions())
        streams << action->text();
    EXPECT_EQ(streams, (QStringList{Tr("K6920_AutoSelectStream"), Tr("K0435_MainStream"),
                                    Tr("K0436_SubStream"), Tr("K0642_ThirdStream")}));
    QStringList lengths;
    for (QAction* action : windowMenu->InstantMenu()->actions())
        lengths << action->text();
    EXPECT_EQ(lengths, (QStringList{"30s", "1min", "3min", "5min", "10min"}));
}

TEST_F(PagePreviewActionsTest, CloseAllFromTheWindowMenuEmptiesTheStoredViewAndEndsATour)
{
    ASSERT_TRUE(ChooseFromWindowMenu(0, "K0842_CloseAllWindow"));
    ASSERT_TRUE(WaitFor([this] { return StoredGrids() == 0 && Shown(0) == 0; }));
    // the stored view applied again (as after an echo or the next opening) opens nothing
    m_page->LoadMeta(m_page->GetMeta());
    QTest::qWait(200);
    EXPECT_EQ(Shown(0), 0u);
    EXPECT_EQ(StoredGrids(), 0);

    // during a tour the entry ends the tour, drops its record and brings the page's own view back
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  0, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(5)})),
              0);
    ASSERT_TRUE(WaitFor([this] { return Shown(0) == Item(5); }));
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Gate"), {{0, 0}, {1, 0}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    ASSERT_TRUE(TourRecord());
    ASSERT_TRUE(ChooseFromWindowMenu(0, "K0842_CloseAllWindow"));
    EXPECT_TRUE(WaitFor([this] {
        return !m_page->GetCruiseManager()->IsCruiseRunning() && !TourRecord() && Shown(0) == Item(5);
    }));
}

TEST_F(PagePreviewActionsTest, MenuAudioGoesThroughTheRecordControlWhichRefusesItDuringATalk)
{
    QStringList boxes;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    DAVIrovude::SetTalkUrl(QStringLiteral("talk://elsewhere"), QStringLiteral("Gate"));
    const bool chosen = ChooseFromWindowMenu(0, "K3544_Audio");
    DAVIrovude::SetTalkUrl(QString(), QString());
    ZODUD::MessageBox::SetAnswerer(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(boxes, QStringList{Tr("K6873_OpenAudioFail")});
    EXPECT_FALSE(m_page->GetVideoPanel()->LiveCell(0)->GetGridData()->IsListening());
}

TEST_F(PagePreviewActionsTest, DeviceTalkFromTheMenuEndsEvenWhileAnotherWindowShowsTheDevice)
{
    // a device that talks, and a second window of it holding the same talk address
    m_device->SetSupport(kDeviceTalkAbility, true);
    ASSERT_EQ(JXCUpdateDev(m_server, m_device.get()), 0);
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  1, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(6)})),
              0);
    ASSERT_TRUE(WaitFor([this] { return Shown(1) == Item(6); }));
    const QString address = m_page->GetVideoPanel()->LiveCell(0)->GetGridData()->TalkURLDev();
    ASSERT_FALSE(address.isEmpty());
    ASSERT_EQ(m_page->GetVideoPanel()->LiveCell(1)->GetGridData()->TalkURLDev(), address);
    DAVIrovude::SetTalkUrl(address, QStringLiteral("Yard"));
    ASSERT_TRUE(ChooseFromWindowMenu(0, "K6914_TalkDev"));
    EXPECT_TRUE(WaitFor([] { return DAVIrovude::GetTalkUrl().first.isEmpty(); }));
    DAVIrovude::SetTalkUrl(QString(), QString());
}

TEST_F(PagePreviewActionsTest, AWindowReusedByAnOpeningLetsGoOfItsTalkFirst)
{
    // window 0 alone holds the device's talk
    const QString address = m_page->GetVideoPanel()->LiveCell(0)->GetGridData()->TalkURLDev();
    ASSERT_FALSE(address.isEmpty());
    DAVIrovude::SetTalkUrl(address, QStringLiteral("Yard"));
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  0, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(6)})),
              0);
    EXPECT_TRUE(WaitFor([this] { return Shown(0) == Item(6); }));
    EXPECT_TRUE(WaitFor([] { return DAVIrovude::GetTalkUrl().first.isEmpty(); }));
    DAVIrovude::SetTalkUrl(QString(), QString());
}

TEST_F(PagePreviewActionsTest, ThePanelLeavingFullScreenByItselfTellsThePage)
{
    PreviewCellPanel* panel = m_page->GetVideoPanel();
    QSignalSpy entered(panel, &PreviewCellPanel::SignalPanelFullScreen);
    QSignalSpy left(panel, &PreviewCellPanel::SignalPanelExitFullScreen);
    m_page->OnFullScreen();
    ASSERT_TRUE(m_page->IsFullScreen());
    EXPECT_EQ(entered.count(), 1);
    // the operator's Escape on the full-screen panel
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(panel->IsFullScreen());
    EXPECT_FALSE(m_page->IsFullScreen());
    EXPECT_EQ(panel->parentWidget(), m_page->GetForm()->wGraphicsViewCtrl);
}

TEST_F(PagePreviewActionsTest, AGroupOpenedWhileTheTreeShowsOnlineChannelsOnlySkipsTheOfflineOnes)
{
    // a group of two channels of an offline camera between the recorder's first two
    const RefPtr<IVMSDataDEV> hall = AddDevice(QStringLiteral("Hall"), 2, 0);
    const RefPtr<IVMSList> yard = Inputs(m_device->GetID(), VMS_OBJ_CHN);
    const RefPtr<IVMSList> offline = Inputs(hall->GetID(), VMS_OBJ_CHN);
    const RefPtr<IVMSDataGRP> mixed =
        AddGroup(QStringLiteral("Mixed"), {yard->At(0), offline->At(0), offline->At(1), yard->At(1)});
    ASSERT_TRUE(mixed);
    const uint32_t online = m_device->GetID();
    DevicesStatusServices::SetOnlineResolver([online](uint32_t id) { return id == online ? 1 : 0; });
    m_page->GetGroupPanel()->OnShowOnlineActionTriger(false);
    ASSERT_TRUE(m_page->GetGroupPanel()->IsOnlineOnly());
    ASSERT_EQ(
        m_page->OnAddChannelIndex(2, DragMessages::Text(PreviewDragDropMSg::Group, 0, {mixed->GetID()})), 0);
    const auto shownDevice = [this](int window) {
        PreviewCell* cell = m_page->GetVideoPanel()->LiveCell(window);
        return cell ? cell->Channel().deviceId : 0u;
    };
    // no gap: the recorder's two channels in windows 2 and 3, nothing after them
    EXPECT_TRUE(WaitFor([&] { return shownDevice(2) == online && shownDevice(3) == online; }));
    EXPECT_EQ(shownDevice(4), 0u);
    m_page->GetGroupPanel()->OnShowOnlineActionTriger(false);
    DevicesStatusServices::SetOnlineResolver(nullptr);
}

TEST_F(PagePreviewActionsTest, EveryGroupAMessageListsOpensTheNextAfterTheLast)
{
    const RefPtr<IVMSList> yard = Inputs(m_device->GetID(), VMS_OBJ_CHN);
    const RefPtr<IVMSDataGRP> first = AddGroup(QStringLiteral("First"), {yard->At(0), yard->At(1)});
    const RefPtr<IVMSDataGRP> second = AddGroup(QStringLiteral("Second"), {yard->At(2)});
    ASSERT_TRUE(first && second);
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  1, DragMessages::Text(PreviewDragDropMSg::Group, 0, {first->GetID(), second->GetID()})),
              0);
    const auto shownGroup = [this](int window) {
        PreviewCell* cell = m_page->GetVideoPanel()->LiveCell(window);
        return cell ? cell->Channel().groupId : 0u;
    };
    EXPECT_TRUE(WaitFor([&] {
        return shownGroup(1) == first->GetID() && shownGroup(2) == first->GetID() &&
               shownGroup(3) == second->GetID();
    })) << shownGroup(1)
        << " " << shownGroup(2) << " " << shownGroup(3);
}

TEST_F(PagePreviewActionsTest, SelectingAPlayingWindowSelectsItsChannelInTheTree)
{
    QSignalSpy selected(m_page->GetVideoPanel(), &PreviewCellPanel::signalSelectView);
    m_page->GetVideoPanel()->SelectCell(0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toUInt(), m_group->GetID());
    EXPECT_EQ(selected.at(0).at(1).toUInt(), Item(5));
}

TEST_F(PagePreviewActionsTest, AnAlarmOfAWindowsChannelFlashesThatWindowWhenTheCustomisationAsks)
{
    PreviewCell* shown = m_page->GetVideoPanel()->LiveCell(0);
    ASSERT_TRUE(shown);
    const PreviewParam channel = shown->Channel();
    const auto send = [&](int mode, uint32_t device, int index) {
        RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
        event->SetDevID(device);
        event->SetChnID(static_cast<uint16_t>(index));
        // type class 0x02 is an alarm input's; others with a channel are the video channel's
        event->SetEvent(mode == VMS_EVENT_MODE_ALARM_IN ? 0x02000001u : 0x01000001u);
        RefPtr<IVMSList> batch(IVMSList::CreateObject());
        batch->Add(event.get());
        batch->AddRef(); // the receiver hands over one reference
        m_page->OnEventMessage(batch.get());
    };
    // the switch of the customisation is off: nothing flashes
    m_page->SetEventFlash(false);
    send(VMS_EVENT_MODE_VIDEO, channel.deviceId, static_cast<int>(channel.channelIndex));
    EXPECT_FALSE(shown->IsAlarmFlashing());

    m_page->SetEventFlash(true);
    // an alarm input of the device and another channel flash nothing
    send(VMS_EVENT_MODE_ALARM_IN, channel.deviceId, static_cast<int>(channel.channelIndex));
    send(VMS_EVENT_MODE_VIDEO, channel.deviceId, static_cast<int>(channel.channelIndex) + 1);
    EXPECT_FALSE(shown->IsAlarmFlashing());
    send(VMS_EVENT_MODE_VIDEO, channel.deviceId, static_cast<int>(channel.channelIndex));
    EXPECT_TRUE(shown->IsAlarmFlashing());
    // and stops after its blinks
    EXPECT_TRUE(WaitFor([&] { return !shown->IsAlarmFlashing(); }, 8000));
}

TEST_F(PagePreviewActionsTest, AGroupsStreamReachesTheViewEvenWhenTheGroupCannotBeWritten)
{
    const int before = StreamOf(StoredGroup(m_group->GetID()).get(), Item(5));
    const int wanted = before == 2 ? 1 : 2;
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (int i = 0; i < kChannels; ++i)
        all.emplace_back(VMS_OBJ_GRP_VIDEO_ITEM, Item(i));
    GrantRights(all);
    m_page->OnSwitchStreamGroup(static_cast<int>(m_group->GetID()), wanted);
    EXPECT_EQ(TakeNotices(),
              QStringList{QStringLiteral("Failed: You have no permission for this operation.")});
    // the group keeps its streams, the view takes the new one
    EXPECT_EQ(StreamOf(StoredGroup(m_group->GetID()).get(), Item(5)), before);
    EXPECT_TRUE(WaitFor([&] { return StoredStream(0) == wanted; }));
}

TEST_F(PagePreviewActionsTest, TheCoaxialPanelIsMadeOnceWithThePageAndWaitsHidden)
{
    CoaxialCtrl* coaxial = m_page->GetCoaxialPanel();
    ASSERT_TRUE(coaxial);
    EXPECT_TRUE(coaxial->isHidden());
    EXPECT_EQ(coaxial->size(), QSize(443, 296));
    IVMSDataPanelGrid* grid = m_page->GetPreviewData()->GetGridByIndex(0);
    ASSERT_TRUE(grid);
    // each run shows the same panel, modal, on the window's channel; closing hides it again
    for (int run = 0; run < 2; ++run) {
        bool shown = false;
        QTimer closer;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (coaxial->isVisible() || waited.elapsed() > 5000) {
                shown = coaxial->isVisible() && coaxial->isModal();
                coaxial->OnClose();
            }
        });
        closer.start(20);
        m_page->OnCoaxialControl(grid);
        closer.stop();
        EXPECT_TRUE(shown) << run;
        EXPECT_EQ(coaxial->GetRequestedChannel(), static_cast<int>(grid->GetChanIndex()) - 1);
        EXPECT_EQ(m_page->GetCoaxialPanel(), coaxial);
        EXPECT_TRUE(coaxial->isHidden());
    }
    // a window the operator may not watch: the panel stays hidden
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(5)}});
    m_page->OnCoaxialControl(grid);
    EXPECT_TRUE(coaxial->isHidden());
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no permission for this operation.")));
}

TEST(WindowActionRulesTest, ATalkAddressAndAStreamsReopeningFollowTheWindowsAction)
{
    const QString device = QStringLiteral("talk://device");
    const QString channel = QStringLiteral("talk://channel");
    EXPECT_EQ(WindowTalk::UrlFor(GRID_ACT_TALK_DEVICE, device, channel), device);
    EXPECT_EQ(WindowTalk::UrlFor(GRID_ACT_TALK_CHANNEL, device, channel), channel);
    EXPECT_TRUE(WindowTalk::UrlFor(GRID_ACT_CLOSE, device, channel).isEmpty());

    const struct
    {
        int code;
        int ownChoice; // the panel's own choice for automatic
        int playing;
        bool reopen;
    } cases[] = {
        {2, 1, 2, false}, // the stream it plays already
        {2, 2, 1, true},  {3, 1, 1, true},
        {0, 1, 1, false}, // automatic, and the panel would choose what plays
        {0, 2, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamSwitch::MustReopen(c.code, c.ownChoice, c.playing), c.reopen)
            << c.code << " " << c.ownChoice << " " << c.playing;
}

TEST(InstantPlaybackSearchTest, TheChannelIndexSetsItsBitOfTheRightMaskOverTheLengthWanted)
{
    const CJXTime end(2024, 5, 6, 10, 0, 30);
    const struct
    {
        int channel;
        int word; // -1: no bit anywhere
        int bit;
    } cases[] = {{1, 0, 0},   {64, 0, 63}, {65, 1, 0},   {128, 1, 63},
                 {129, 2, 0}, {200, 3, 7}, {256, 3, 63}, {257, -1, 0}};
    for (const auto& c : cases) {
        IJXFSSearchParam param(1);
        param.SetStreamType(1);
        param.SetRecordType(1);
        InstantPlayback::FillParam(&param, c.channel, end, 30);
        EXPECT_EQ(param.GetStreamType(), 0) << c.channel;
        EXPECT_EQ(param.GetRecordType(), 0xFFFF) << c.channel;
        EXPECT_EQ(param.GetTimeS(), CJXTime(2024, 5, 6, 10, 0, 0)) << c.channel;
        EXPECT_EQ(param.GetTimeE(), end) << c.channel;
        for (int word = 0; word < IJXFSSearchParam::kMaskWords; ++word)
            EXPECT_EQ(param.GetMaskWord(0, word), word == c.word ? uint64_t(1) << c.bit : 0u)
                << c.channel << " word " << word;
    }
    // no length checked: the search spans no time
    IJXFSSearchParam none(1);
    InstantPlayback::FillParam(&none, 1, end, 0);
    EXPECT_EQ(none.GetTimeS(), end);
}

// The cloud addresses of found record files carry the device's credentials: a recorder's sub-device
// password for the file's channel, a cloud device's own password, or none.
TEST(InstantPlaybackSearchTest, CloudFilesCarryTheCredentialsOfTheirChannelOrDevice)
{
    const QString cloud = QStringLiteral("cloud://relay/mode=file&filename=a.dav/cloudid=C42");
    const auto filesOf = [&](std::initializer_list<std::pair<int, QString>> files) {
        auto list = std::make_unique<CJXFileDescList>(1);
        for (const auto& file : files) {
            auto* desc = new CJXFileDesc();
            desc->SetChannelNum(file.first);
            desc->SetUri(file.second);
            list->Add(desc);
        }
        return list;
    };
    const auto uri = [](const CJXFileDescList& list, int i) {
        return QString::fromUtf8(list.GetAt(i)->GetUri().ToByteArray());
    };

    RefPtr<IVMSDataDEV> recorder(IVMSDataDEV::CreateObject());
    recorder->SetUser(QStringLiteral("admin"));
    recorder->SetPwd(QStringLiteral("device-pass"));
    recorder->SetChanNumber(4);
    recorder->SetSubDevChannelPwd(2, QStringLiteral("cam&2"));
    recorder->SetSubDevPwd(QStringLiteral("set"));
    // files of channel 2 (number 1) take its password, percent-encoded; channel 3 has none and keeps its
    // address; an address without a cloud id stays
    auto files = filesOf({{1, cloud}, {2, cloud}, {1, QStringLiteral("tovi://10.0.0.2/file=a.dav")}});
    InstantPlayback::AddCredentials(files.get(), InstantPlayback::CredentialsOf(*recorder));
    EXPECT_EQ(uri(*files, 0),
              QStringLiteral("cloud://relay/mode=file&filename=a.dav/authen=admin&cam%262/cloudid=C42"));
    EXPECT_EQ(uri(*files, 1), cloud);
    EXPECT_EQ(uri(*files, 2), QStringLiteral("tovi://10.0.0.2/file=a.dav"));

    // a cloud device: every cloud file takes the device's user and password, an old one replaced
    RefPtr<IVMSDataDEV> camera(IVMSDataDEV::CreateObject());
    camera->SetUser(QStringLiteral("viewer"));
    camera->SetPwd(QStringLiteral("pw"));
    camera->SetCloud(1);
    files = filesOf({{0, cloud}, {0, QStringLiteral("cloud://relay/f/authen=old&x/cloudid=C7")}});
    InstantPlayback::AddCredentials(files.get(), InstantPlayback::CredentialsOf(*camera));
    EXPECT_EQ(uri(*files, 0),
              QStringLiteral("cloud://relay/mode=file&filename=a.dav/authen=viewer&pw/cloudid=C42"));
    EXPECT_EQ(uri(*files, 1), QStringLiteral("cloud://relay/f/authen=viewer&pw/cloudid=C7"));

    // logged in through its cloud account, or not a cloud device: no credentials
    camera->SetCloudLoginType(4);
    files = filesOf({{0, cloud}});
    InstantPlayback::AddCredentials(files.get(), InstantPlayback::CredentialsOf(*camera));
    EXPECT_EQ(uri(*files, 0), cloud);
    camera->SetCloud(0);
    InstantPlayback::AddCredentials(files.get(), InstantPlayback::CredentialsOf(*camera));
    EXPECT_EQ(uri(*files, 0), cloud);
}

// A live page whose window 0 shows channel 1 of a simulated recorder that records without breaks.
class InstantPlaybackPageTest : public LivePageFixture
{
protected:
    void SetUp() override
    {
        LivePageFixture::SetUp();
        m_sim = std::make_unique<DevsimLauncher>(
            QStringList{QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("2"), QStringLiteral("--record-gapless")});
        ASSERT_TRUE(m_sim->Start()) << m_sim->Error().toStdString();
        m_recorder = AddDevice(QStringLiteral("Hall"), 2, 0, static_cast<uint16_t>(m_sim->httpPort()));
        RefPtr<IVMSDataDEV>& recorder = m_recorder;
        recorder->SetUser(m_sim->user());
        recorder->SetPwd(m_sim->password());
        recorder->UpdateDeviceURL();
        recorder->SetOnline(1);
        ASSERT_EQ(JXCUpdateDev(m_server, recorder.get()), 0);
        const RefPtr<IVMSList> inputs = Inputs(recorder->GetID(), VMS_OBJ_CHN);
        m_hall = AddGroup(QStringLiteral("Hall"), {inputs->At(0)});
        ASSERT_TRUE(m_hall);
        const uint32_t item = m_hall->GetVideoItemByIndex(0)->GetID();
        ASSERT_EQ(m_page->OnAddChannelIndex(
                      0, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_hall->GetID(), {item})),
                  0);
        ASSERT_TRUE(WaitFor([&] { return Shown(0) == item; }));
        m_page->GetVideoPanel()->SelectCell(0);
        TakeNotices();
        // the search runs on the busy runner's thread, as in the program
        ZODUD::BusyLoading::SetSynchronous(false);
        qRegisterMetaType<PreviewCell*>("PreviewCell*");
    }
    void TearDown() override
    {
        LivePageFixture::TearDown();
        m_sim.reset();
    }
    // Chooses the length from the window's instant-playback lengths; how long the choice held the GUI thread.
    qint64 Choose(const QString& length)
    {
        QAction* chosen = nullptr;
        for (QAction* action : m_page->GetInstantMenu()->actions())
            chosen = action->text() == length ? action : chosen;
        EXPECT_TRUE(chosen);
        if (!chosen)
            return -1;
        chosen->setChecked(true);
        QElapsedTimer held;
        held.start();
        m_page->onInstantMenuTriggeredPanel(chosen);
        return held.elapsed();
    }

    // The operator's pointer on the window, then a click on the tool bar's button there.
    bool PressTool(int index, int id)
    {
        PreviewCell* window = m_page->GetVideoPanel()->LiveCell(index);
        if (!window)
            return false;
        const QPoint local = window->rect().center();
        QTest::mouseMove(window, local);
        QEnterEvent enter(local, window->mapTo(window->window(), local), window->mapToGlobal(local));
        QApplication::sendEvent(window, &enter);
        SubWinToolbar* bar = m_page->GetToolBar();
        if (!WaitFor([&] { return bar->GetAttachedWindow() == window && bar->Button(id)->isVisible(); }))
            return false;
        QTest::mouseClick(bar->Button(id), Qt::LeftButton, Qt::NoModifier, bar->Button(id)->rect().center());
        return true;
    }
    // Windows 1 and 2 show the recorder's two channels; a recorder that talks, itself and through its
    // channels.
    void OpenBothChannels()
    {
        m_recorder->SetSupport(kDeviceTalkAbility, true);
        m_recorder->SetSupport(kChannelTalkAbility, true);
        m_recorder->SetChanNumber(2);
        ASSERT_EQ(JXCUpdateDev(m_server, m_recorder.get()), 0);
        const RefPtr<IVMSList> inputs = Inputs(m_recorder->GetID(), VMS_OBJ_CHN);
        m_both = AddGroup(QStringLiteral("Hall both"), {inputs->At(0), inputs->At(1)});
        ASSERT_TRUE(m_both);
        ASSERT_EQ(m_page->OnAddChannelIndex(
                      1, DragMessages::Text(PreviewDragDropMSg::Group, m_both->GetID(), {m_both->GetID()})),
                  0);
        ASSERT_TRUE(WaitFor(
            [this] {
                return m_page->GetVideoPanel()->LiveCell(1) && m_page->GetVideoPanel()->LiveCell(2) &&
                       m_page->GetVideoPanel()->LiveCell(1)->IsPlaying() &&
                       m_page->GetVideoPanel()->LiveCell(2)->IsPlaying();
            },
            15000));
        TakeNotices();
    }
    static int DeviceTalk(PreviewCell* window)
    {
        return window->GetPreviewCtrl()->GetPreviewState()->deviceTalk;
    }
    static int ChannelTalk(PreviewCell* window)
    {
        return window->GetPreviewCtrl()->GetPreviewState()->channelTalk;
    }

    std::unique_ptr<DevsimLauncher> m_sim;
    RefPtr<IVMSDataDEV> m_recorder;
    RefPtr<IVMSDataGRP> m_hall;
    RefPtr<IVMSDataGRP> m_both;
};

TEST_F(InstantPlaybackPageTest, TheSearchRunsUnderTheWindowsBusyCoverAndItsRecordingsStartTheReplay)
{
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(0);
    ASSERT_TRUE(window);
    QSignalSpy stopped(m_page.get(), &PagePreview::sigStopPreview);
    QSignalSpy searched(m_page.get(), &PagePreview::sigInstantPlayback);
    Choose(QStringLiteral("30s"));
    // the answer comes later, on the GUI thread, while the window is covered
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(window));
    EXPECT_EQ(searched.count(), 0);
    ASSERT_TRUE(WaitFor([&] { return searched.count() == 1; }, 15000));
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(1).toInt(), 0);
    EXPECT_EQ(searched.at(0).at(1).toInt(), 0);
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(window));
    EXPECT_TRUE(WaitFor([&] { return window->IsInstantPlaying(); }, 15000));
    // the replay plays what the page found, on the page's player in the window's strip: the window's
    // controller searched nothing itself
    InstantPlayCtrlBar* strip = window->InstantBar();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(window->IsPlayback());
    EXPECT_NE(strip->GetPlayer(), nullptr);
    ASSERT_TRUE(m_page->GetInstantFiles());
    EXPECT_GT(m_page->GetInstantFiles()->GetCount(), 0);
    EXPECT_EQ(strip->GetFileList().GetCount(), m_page->GetInstantFiles()->GetCount());
    EXPECT_EQ(window->GetPreviewCtrl()->GetPreviewState()->instantType, 0);
    EXPECT_TRUE(strip->isVisible());
    ASSERT_TRUE(WaitFor([&] { return strip->ProgressBar()->GetValue() > 0; }, 15000)) << "the line follows";

    // the strip's close button: the window plays its channel live again
    QTest::mouseClick(strip->CloseButton(), Qt::LeftButton, Qt::NoModifier,
                      strip->CloseButton()->rect().center());
    EXPECT_EQ(strip->GetPlayer(), nullptr);
    EXPECT_FALSE(window->IsPlayback());
    EXPECT_TRUE(WaitFor([&] { return window->IsPlaying(); }, 15000));
}

// A window that replays its last minutes through the page: the tool bar's snapshot saves the replay's
// picture and its listening plays the replay's sound, as the window shows it; closing the strip ends the
// listening with the replay.
TEST_F(InstantPlaybackPageTest, SnapshotAndListeningDuringAReplayTakeWhatTheWindowShows)
{
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(0);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitFor([&] { return window->IsPlaying(); }, 15000));
    QStringList boxes;
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString& text, int) {
        boxes << text;
        return int(QMessageBox::Ok);
    });
    QStringList opened;
    DesktopOpener::SetHandler([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    JXAudioSetDevices(JXAudioNullDevices());
    const std::shared_ptr<void> restore(nullptr, [](void*) {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        DesktopOpener::SetHandler({});
        JXAudioSetDevices(JXAudioDevices{});
    });

    // the tool bar's instant playback, then 30 s from the lengths it pops up
    ASSERT_TRUE(PressTool(0, TOOL_INSTANT_PLAY));
    ASSERT_TRUE(WaitFor([] { return WidgetClicks::PopupEntry(QStringLiteral("30s")) != nullptr; }, 3000));
    WidgetClicks::ClickPopupEntry(QStringLiteral("30s"));
    InstantPlayCtrlBar* strip = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            strip = window->InstantBar();
            return window->IsPlayback() && strip && strip->GetPlayer() &&
                   strip->ProgressBar()->GetValue() > 0;
        },
        15000));

    ASSERT_TRUE(PressTool(0, TOOL_SNAPSHOT));
    ZODUD::MessageBox* saved = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<ZODUD::MessageBox*>(widget); box && box->isVisible())
                saved = box;
        return saved != nullptr || !boxes.isEmpty();
    })) << "nothing told";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(saved);
    // the picture opens beside its message, which names its folder
    ASSERT_TRUE(WaitFor([&] { return opened.size() == 1; }));
    const QString picture = opened.first();
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
    EXPECT_EQ(saved->text(), QStringLiteral("Picture saved to ") + QFileInfo(picture).absolutePath());
    saved->close();

    // listening: the replay's sound, the button and the record say so
    TakeNotices();
    ASSERT_TRUE(PressTool(0, TOOL_AUDIO));
    EXPECT_TRUE(WaitFor([&] { return window->GetGridData()->IsListening(); }));
    EXPECT_TRUE(m_page->GetToolBar()->Button(TOOL_AUDIO)->isChecked());
    EXPECT_EQ(DAVIrovude::GetListen().second, window);
    EXPECT_TRUE(TakeNotices().isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();

    // the strip's close: the sound goes with the replay, the window plays live again
    QTest::mouseClick(strip->CloseButton(), Qt::LeftButton, Qt::NoModifier,
                      strip->CloseButton()->rect().center());
    EXPECT_FALSE(window->GetGridData()->IsListening());
    EXPECT_TRUE(DAVIrovude::GetListen().first.isEmpty());
    EXPECT_TRUE(WaitFor([&] { return window->IsPlaying(); }, 15000));
}

// The talk pressed on another window takes over from the talk that runs: the old one lets go first and the
// new one starts from the one press, without a busy notice.
TEST_F(InstantPlaybackPageTest, ATalkPressedOnAnotherWindowTakesOverFromTheOneRunning)
{
    ASSERT_NO_FATAL_FAILURE(OpenBothChannels());
    JXAudioSetDevices(JXAudioNullDevices());
    PanelGridControl::SetAudioInputProbe([] { return true; });
    PreviewCell* first = m_page->GetVideoPanel()->LiveCell(1);
    PreviewCell* second = m_page->GetVideoPanel()->LiveCell(2);
    ASSERT_TRUE(PressTool(1, TOOL_TALK_DEVICE));
    ASSERT_TRUE(WaitFor([&] { return DeviceTalk(first) == 1 && PreviewCell::GetTalkState() == 0; }, 10000))
        << TakeNotices().join(QLatin1Char('|')).toStdString();
    TakeNotices();

    // the second window's channel talks now
    ASSERT_TRUE(PressTool(2, TOOL_TALK_CHANNEL));
    EXPECT_TRUE(WaitFor([&] { return ChannelTalk(second) == 1 && PreviewCell::GetTalkState() == 0; }, 10000))
        << TakeNotices().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DAVIrovude::GetTalkUrl().first, second->GetGridData()->TalkURLChn());
    EXPECT_TRUE(TakeNotices().isEmpty());
    EXPECT_TRUE(m_page->GetToolBar()->Button(TOOL_TALK_CHANNEL)->isChecked());
    EXPECT_FALSE(m_page->GetToolBar()->Button(TOOL_TALK_DEVICE)->isChecked());

    // the same button ends it
    ASSERT_TRUE(PressTool(2, TOOL_TALK_CHANNEL));
    EXPECT_TRUE(
        WaitFor([] { return DAVIrovude::GetTalkUrl().first.isEmpty() && PreviewCell::GetTalkState() == 0; }));
    PanelGridControl::SetAudioInputProbe({});
}

// A device slow to answer its capability questions: the talk button the bar shows works at once, from the
// abilities the store holds, instead of failing as unsupported until the answers arrive.
TEST_F(InstantPlaybackPageTest, ATalkPressedBeforeTheDevicesAnswersArriveStarts)
{
    ASSERT_TRUE(m_sim->SetCgiDelay(8000));
    ASSERT_NO_FATAL_FAILURE(OpenBothChannels());
    JXAudioSetDevices(JXAudioNullDevices());
    PanelGridControl::SetAudioInputProbe([] { return true; });
    PreviewCell* first = m_page->GetVideoPanel()->LiveCell(1);
    ASSERT_GT(m_sim->HeldAnswers(), 0) << "the capability questions are answered already";
    ASSERT_TRUE(PressTool(1, TOOL_TALK_DEVICE));
    EXPECT_TRUE(WaitFor([&] { return DeviceTalk(first) == 1 && PreviewCell::GetTalkState() == 0; }, 10000))
        << TakeNotices().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(DAVIrovude::GetTalkUrl().first, first->GetGridData()->TalkURLDev());
    ASSERT_TRUE(PressTool(1, TOOL_TALK_DEVICE));
    EXPECT_TRUE(
        WaitFor([] { return DAVIrovude::GetTalkUrl().first.isEmpty() && PreviewCell::GetTalkState() == 0; }));
    PanelGridControl::SetAudioInputProbe({});
    m_sim->SetCgiDelay(0);
}

// A talk the talk thread does not let go of within 1.5 s: no talk is current any more, the buttons and the
// window menu's entries show none, the operator hears why, and the new talk does not start.
TEST_F(InstantPlaybackPageTest, ATalkThatDoesNotEndInTimeLeavesNoneCurrentAndStartsNoOther)
{
    ASSERT_NO_FATAL_FAILURE(OpenBothChannels());
    JXAudioSetDevices(JXAudioNullDevices());
    PanelGridControl::SetAudioInputProbe([] { return true; });
    PreviewCell* first = m_page->GetVideoPanel()->LiveCell(1);
    PreviewCell* second = m_page->GetVideoPanel()->LiveCell(2);
    ASSERT_TRUE(PressTool(1, TOOL_TALK_DEVICE));
    ASSERT_TRUE(WaitFor([&] { return DeviceTalk(first) == 1 && PreviewCell::GetTalkState() == 0; }, 10000))
        << TakeNotices().join(QLatin1Char('|')).toStdString();
    m_page->GetWindowMenu()->Action(WindowMenu::Entry::DeviceTalk)->setChecked(true);
    m_page->GetWindowMenu()->Action(WindowMenu::Entry::ChannelTalk)->setChecked(true);
    TakeNotices();

    // the talk thread stays busy after the old talk's stop (a device slow to let go)
    std::atomic<bool> release{false};
    ASSERT_TRUE(PressTool(2, TOOL_TALK_CHANNEL));
    ZODUD::TalkThread::Instance()->Post(ZODUD::TalkThread::Stopping, [&release] {
        for (int waited = 0; !release && waited < 10000; waited += 20)
            QThread::msleep(20);
    });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return !m_page->GetTalk()->IsHandingOver(); }, 5000));
    EXPECT_GE(clock.elapsed(), PreviewPageRules::kTalkWaitMs * PreviewPageRules::kTalkWaitRounds - 300);
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty());
    EXPECT_FALSE(m_page->GetToolBar()->Button(TOOL_TALK_DEVICE)->isChecked());
    EXPECT_FALSE(m_page->GetToolBar()->Button(TOOL_TALK_CHANNEL)->isChecked());
    EXPECT_FALSE(m_page->GetWindowMenu()->Action(WindowMenu::Entry::DeviceTalk)->isChecked());
    EXPECT_FALSE(m_page->GetWindowMenu()->Action(WindowMenu::Entry::ChannelTalk)->isChecked());
    EXPECT_TRUE(TakeNotices().contains(
        QStringLiteral("Failed: The two-way talk is stopping. Try again in a moment.")));
    release = true;
    ASSERT_TRUE(WaitFor([] { return PreviewCell::GetTalkState() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(ChannelTalk(second), 0) << "the new talk did not start";
    PanelGridControl::SetAudioInputProbe({});
}

TEST_F(InstantPlaybackPageTest, ASilentDeviceHoldsNeitherTheGuiThreadNorTheWindowsLiveVideo)
{
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(0);
    ASSERT_TRUE(window);
    QSignalSpy searched(m_page.get(), &PagePreview::sigInstantPlayback);
    ASSERT_TRUE(m_sim->SetOffline(true));
    const qint64 held = Choose(QStringLiteral("1min"));
    EXPECT_LT(held, kJXDeviceDefaultTimeoutMs / 5) << "the search waited on the GUI thread";
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(window));
    ASSERT_TRUE(WaitFor([&] { return searched.count() == 1; }, 60000));
    EXPECT_NE(searched.at(0).at(1).toInt(), 0);
    EXPECT_FALSE(window->IsInstantPlaying());
    // the failure is told once, after the notices of a burst gathered
    QStringList notices;
    EXPECT_TRUE(WaitFor([&] {
        notices << TakeNotices();
        return !notices.isEmpty();
    }));
    QTest::qWait(500);
    notices << TakeNotices();
    EXPECT_EQ(notices.size(), 1) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(notices.join(QLatin1Char('|')).contains(QStringLiteral("Instant playback of")));
    m_sim->SetOffline(false);
}

// The device's credentials change in the store: its playing window opens again with them (the device
// refuses a wrong password, which the window tells), and opens again once they are right.
TEST_F(InstantPlaybackPageTest, AWindowOpensAgainWithItsDevicesNewCredentials)
{
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(0);
    ASSERT_TRUE(window);
    const auto plays = [window] { return window->IsPlaying() && window->DisplayInfo().errorCode == 0; };
    ASSERT_TRUE(WaitFor(plays, 15000));
    const uint32_t channel = window->Channel().channelId;
    m_recorder->SetPwd(QStringLiteral("Wrong-Pass-1"));
    m_recorder->UpdateDeviceURL();
    ASSERT_EQ(JXCUpdateDev(m_server, m_recorder.get()), 0);
    EXPECT_TRUE(WaitFor([&] { return window->DisplayInfo().errorCode != 0; }, 15000));
    EXPECT_EQ(window->Channel().channelId, channel) << "the window keeps its channel";

    m_recorder->SetPwd(m_sim->password());
    m_recorder->UpdateDeviceURL();
    ASSERT_EQ(JXCUpdateDev(m_server, m_recorder.get()), 0);
    EXPECT_TRUE(WaitFor(plays, 15000));
    EXPECT_EQ(window->Channel().channelId, channel);
}

namespace {
// The camera's ability of image stitching.
constexpr int kStitchingAbility = 16;

// The simulated camera's channel 1 stitches its lenses' pictures, its seam at that distance.
bool SwitchStitchingOn(const QString& cgiUrl, int distance)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, cgiUrl.toUtf8().constData()) != 0)
        return false;
    JXCGIImageStitching config;
    config.enabled = 1;
    config.distance = distance;
    const int rc = JXCGIConfigSetImageStitchingConfig(handle, 0, config);
    JXCGIConfigDelete(handle);
    return rc == 0;
}
} // namespace

// A live page whose window 1 shows a simulated camera that stitches its lenses' pictures.
class StitchingPageTest : public LivePageFixture
{
protected:
    void SetUp() override
    {
        LivePageFixture::SetUp();
        m_sim =
            std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--type"), QStringLiteral("IPC"),
                                                         QStringLiteral("--channels"), QStringLiteral("1")});
        ASSERT_TRUE(m_sim->Start()) << m_sim->Error().toStdString();
        ASSERT_TRUE(SwitchStitchingOn(m_sim->CgiUrl(), 50));
        m_camera =
            AddDevice(QStringLiteral("Gate"), 1, 0, static_cast<uint16_t>(m_sim->httpPort()), VMS_DEV_IPC);
        m_camera->SetUser(m_sim->user());
        m_camera->SetPwd(m_sim->password());
        m_camera->SetSupport(kStitchingAbility, true);
        m_camera->UpdateDeviceURL();
        m_camera->SetOnline(1);
        ASSERT_EQ(JXCUpdateDev(m_server, m_camera.get()), 0);
        m_gate = AddGroup(QStringLiteral("Gate"), {Inputs(m_camera->GetID(), VMS_OBJ_CHN)->At(0)});
        ASSERT_TRUE(m_gate);
        const uint32_t item = m_gate->GetVideoItemByIndex(0)->GetID();
        ASSERT_EQ(m_page->OnAddChannelIndex(
                      1, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_gate->GetID(), {item})),
                  0);
        ASSERT_TRUE(WaitFor([&] { return Shown(1) == item && Window()->IsPlaying(); }, 15000));
        TakeNotices();
    }
    void TearDown() override
    {
        LivePageFixture::TearDown();
        m_sim.reset();
    }
    PreviewCell* Window() const { return m_page->GetVideoPanel()->LiveCell(1); }
    // The stitching button of the window's tool bar, clicked where it is painted.
    bool ClickStitching()
    {
        PreviewCell* window = Window();
        const QPoint local = window->rect().center();
        QTest::mouseMove(window, local);
        QEnterEvent enter(local, window->mapTo(window->window(), local), window->mapToGlobal(local));
        QApplication::sendEvent(window, &enter);
        QToolButton* button = m_page->GetToolBar()->Button(TOOL_STITCHING);
        if (!WaitFor(
                [&] { return m_page->GetToolBar()->GetAttachedWindow() == window && button->isVisible(); },
                10000))
            return false;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return true;
    }

    std::unique_ptr<DevsimLauncher> m_sim;
    RefPtr<IVMSDataDEV> m_camera;
    RefPtr<IVMSDataGRP> m_gate;
};

// The stitching button: the page's one widget shows along the bottom of the enlarged window with the
// camera's distance, writes the operator's, and its close button ends the stitching and takes the
// button's check away; opened again, it is the same widget.
TEST_F(StitchingPageTest, ThePagesOneStitchingWidgetSitsAtTheWindowsBottomAndItsCloseTurnsTheButtonOff)
{
    constexpr int kChannel = 1;
    PreviewCell* window = Window();
    ASSERT_TRUE(ClickStitching());
    StitchingWidget* widget = m_page->GetStitchingWidget();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->parentWidget(), window);
    EXPECT_EQ(window->StitchingBar(), widget) << "the window made no strip of its own";
    ASSERT_TRUE(WaitFor([&] { return window->TestState(CELL_STATE_MAXIMIZED); }));
    EXPECT_TRUE(WaitFor([&] {
        return widget->isVisible() && widget->geometry() == QRect(window->width() / 2 - widget->width() / 2,
                                                                  window->height() - widget->height() - 1,
                                                                  widget->width(), widget->height());
    })) << "centred along the window's bottom";
    EXPECT_TRUE(m_page->GetToolBar()->Button(TOOL_STITCHING)->isChecked());
    EXPECT_TRUE(WaitFor([&] { return widget->Slider()->value() == StitchingScale::ValueForDistance(50); }));

    // the operator settles on 15 m: the camera takes it
    widget->Slider()->setValue(StitchingScale::ValueForDistance(15));
    EXPECT_TRUE(WaitFor([&] { return m_sim->ChannelValue(kChannel, QStringLiteral("distance")) == 15; }));

    // its close button: the stitching ends and the tool bar's button goes off
    QTest::mouseClick(widget->CloseButton(), Qt::LeftButton, Qt::NoModifier,
                      widget->CloseButton()->rect().center());
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(window->GetPreviewCtrl()->GetPreviewState()->stitching, 0);
    EXPECT_FALSE(m_page->GetToolBar()->Button(TOOL_STITCHING)->isChecked());

    // opened again: the same widget
    ASSERT_TRUE(ClickStitching());
    EXPECT_EQ(m_page->GetStitchingWidget(), widget);
    EXPECT_TRUE(WaitFor([&] { return widget->isVisible(); }));
    // full screen keeps it on the window's bottom
    m_page->OnFullScreen();
    EXPECT_TRUE(WaitFor([&] {
        return widget->isVisible() && widget->parentWidget() == window &&
               widget->y() == window->height() - widget->height() - 1;
    }));
    m_page->ExitFullScreen();
}

// A standard camera answers only the standard's requests: its window plays through its media profile, and
// the window's menu, opened with the right button where the window is painted, asks it nothing of the
// private protocol.
TEST_F(PagePreviewActionsTest, TheMenuOfAnOnvifCamerasWindowSendsItNoPrivateRequest)
{
    DevsimLauncher camera({QStringLiteral("--onvif"), QStringLiteral("--channels"), QStringLiteral("1")});
    ASSERT_TRUE(camera.Start()) << camera.Error().toStdString();
    RefPtr<IVMSDataDEV> device =
        AddDevice(QStringLiteral("Gate"), 1, 0, static_cast<uint16_t>(camera.httpPort()), VMS_DEV_IPC);
    device->SetProtocal(QStringLiteral("onvif"));
    device->SetUser(camera.user());
    device->SetPwd(camera.password());
    device->UpdateDeviceURL();
    device->SetOnline(1);
    ASSERT_EQ(JXCUpdateDev(m_server, device.get()), 0);
    RefPtr<IVMSDataGRP> gate =
        AddGroup(QStringLiteral("Gate"), {Inputs(device->GetID(), VMS_OBJ_CHN)->At(0)});
    ASSERT_TRUE(gate);
    const uint32_t item = gate->GetVideoItemByIndex(0)->GetID();
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  1, DragMessages::Text(PreviewDragDropMSg::VideoItems, gate->GetID(), {item})),
              0);
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(1);
    ASSERT_TRUE(WaitFor([&] { return window->IsPlaying(); }, 15000));
    const QString before = camera.CgiCommands();
    ASSERT_TRUE(before.startsWith(QStringLiteral("count="))) << before.toStdString();
    // the operator's pointer comes over the window (its tool bar shows), then the right button
    const QPoint local = window->rect().center();
    QTest::mouseMove(window, local);
    QEnterEvent enter(local, window->mapTo(window->window(), local), window->mapToGlobal(local));
    QApplication::sendEvent(window, &enter);
    QMenu* menu = PopWindowMenu(1);
    ASSERT_NE(menu, nullptr);
    // the tool bar's and the menu's questions go out at once, each on a worker: they have time to arrive
    QTest::qWait(1000);
    menu->close();
    EXPECT_EQ(camera.CgiCommands(), before);
    TakeNotices();
}
