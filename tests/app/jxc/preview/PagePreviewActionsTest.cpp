// The page's side of its windows' actions on the embedded server: a stream chosen for a channel or a group
// is kept in the group and in the page's view for the channels the operator may watch, the window menu's
// choice goes the same way, remote configuration asks for its right, a tour closes the stream choice, and an
// alarm of a window's channel flashes that window.
#include "LivePageFixture.h"

#include "cell/live/PreviewParam.h"
#include "Dovrel/IVMSEvent.h"
#include "cell/panel/CellPanelMenu.h"
#include "preview/tree/GroupChanWidget.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>

using PagePreviewActionsTest = LivePageFixture;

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
    PreviewCellPanel* panel = m_page->GetVideoPanel();
    const QString streamType = QCoreApplication::translate("PreviewMenuCtrl", "K0637_StreamType");
    // the menu of window 0 as a right click pops it up: is its stream choice open?
    const auto streamChoiceOpen = [&] {
        QWidget* cell = panel->GetCellByIndex(0, false);
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
        int open = -1;
        WaitFor([&] { return panel->PanelMenu()->isVisible(); }, 3000);
        for (QAction* action : panel->PanelMenu()->actions()) {
            if (action->menu() && action->text() == streamType)
                open = action->isEnabled() ? 1 : 0;
        }
        panel->PanelMenu()->hide();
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
