// The page's side of its windows' actions on the embedded server: a stream chosen for a channel or a group
// is kept in the group and in the page's view for the channels the operator may watch, the window menu's
// choice goes the same way, remote configuration asks for its right, a tour closes the stream choice, and an
// alarm of a window's channel flashes that window.
#include "LivePageFixture.h"

#include "cell/live/PreviewParam.h"
#include "Dovrel/IVMSEvent.h"
#include "cell/panel/CellPanelMenu.h"
#include "preview/actions/WindowMenu.h"
#include "preview/tree/GroupChanWidget.h"

#include "base/DevicesStatusServices.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {
// The device capability of talking with the device.
constexpr int kDeviceTalkAbility = 15;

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
    ASSERT_TRUE(
        WaitFor([this] { return m_page->GetCruiseManager()->IsCruiseRunning() && Shown(0) == Item(0); }));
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
    ASSERT_TRUE(WaitFor([this] { return m_page->GetCruiseManager()->IsCruiseRunning() && TourRecord(); }));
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
    m_page->GetGroupPanel()->OnShowOnlineActionTriger();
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
    m_page->GetGroupPanel()->OnShowOnlineActionTriger();
    DevicesStatusServices::SetOnlineResolver(nullptr);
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
