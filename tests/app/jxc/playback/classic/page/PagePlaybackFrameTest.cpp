// The playback page in its frame on the simulated NVR: the tabs switch the page's mode (a tab already
// shown changes nothing, the picture tab closes every window), and a device going offline closes every
// window of it, also past an empty window.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/SearchManager.h"

#include "base/VMSAppEvent.h"
#include "ui_RecordSearch.h"

#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoGrid.h"

#include <QDateEdit>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>

class PagePlaybackFrameTest : public ClassicFixture
{
protected:
    void SetUp() override
    {
        ClassicFixture::SetUp();
        m_frame = std::make_unique<PagePlaybackFrame>(121);
        m_frame->resize(1400, 860);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        Page()->Panel()->Form()->m_dateEdit->setDate(m_day);
    }
    void TearDown() override
    {
        m_frame.reset();
        ClassicFixture::TearDown();
    }
    PagePlayback* Page() const { return m_frame->PlaybackPage(); }
    bool Plays(int wnd) const
    {
        CJXTime time;
        return Page()->Engine()->GetPlaybackTime(wnd, time) == 0 && !time.IsEmpty();
    }
    void Bind(int wnd, int channel)
    {
        RefPtr<IVMSDataGRP> group = DefaultGroup();
        Page()->addChannel(ItemOf(group.get(), channel)->GetID(), group->GetID(), wnd);
    }

    std::unique_ptr<PagePlaybackFrame> m_frame;
};

TEST_F(PagePlaybackFrameTest, TabsSwitchTheModeAndThePictureTabClosesTheWindows)
{
    EXPECT_EQ(Page()->CurrentTab(), PagePlayback::kRecordTab);
    EXPECT_TRUE(Page()->isVisible());
    Bind(0, 1);
    ASSERT_TRUE(WaitFor([this] { return Plays(0); }));
    // the tab already shown closes nothing
    Page()->onChooseTab(PagePlaybackFrame::kRecordTab, -1);
    EXPECT_TRUE(Page()->Engine()->GetWindowData(0) != nullptr);
    EXPECT_TRUE(Plays(0));
    // the picture tab takes the page into mode 3 with every window closed
    Page()->onChooseTab(PagePlaybackFrame::kPictureTab, -1);
    EXPECT_EQ(Page()->CurrentTab(), PagePlayback::kPictureTab);
    EXPECT_EQ(Page()->Engine()->GetPlayState(0), 0);
    EXPECT_FALSE(Plays(0));
    // the smart tab works in one window; the record tab puts the layout back
    Page()->onChooseTab(PagePlaybackFrame::kSmartTab, -1);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 1);
    Page()->onChooseTab(PagePlaybackFrame::kRecordTab, -1);
    EXPECT_EQ(Page()->Layout().GetCellCount(), 4);
}

TEST_F(PagePlaybackFrameTest, ADeviceGoingOfflineClosesEveryWindowOfIt)
{
    Bind(0, 1);
    Bind(2, 3);
    ASSERT_TRUE(WaitFor([this] { return Plays(0) && Plays(2); }));
    ASSERT_EQ(Page()->Engine()->GetWindowData(1), nullptr);
    // an online record closes nothing
    RefPtr<IVMSDataEVT> online(IVMSDataEVT::CreateObject());
    online->SetDevice(m_device->GetID());
    online->SetType(VMS_EVT_ONLINE);
    VMSAppEvent onlineEvent(VMS_EVT_STATUS);
    onlineEvent.SetData(online.get(), nullptr, 0, 0);
    Page()->OnAppEvent(&onlineEvent);
    EXPECT_TRUE(Plays(0));
    EXPECT_TRUE(Plays(2));
    RefPtr<IVMSDataEVT> offline(IVMSDataEVT::CreateObject());
    offline->SetDevice(m_device->GetID());
    offline->SetType(VMS_EVT_OFFLINE);
    VMSAppEvent offlineEvent(VMS_EVT_STATUS);
    offlineEvent.SetData(offline.get(), nullptr, 0, 0);
    Page()->OnAppEvent(&offlineEvent);
    EXPECT_FALSE(Plays(0));
    EXPECT_FALSE(Plays(2));
}

TEST_F(PagePlaybackFrameTest, AChannelDroppedOnAWindowPlaysThere)
{
    // the drag's data as the group tree makes it for channel 3
    GroupTreeView* tree = Page()->Panel()->Form()->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    ASSERT_GT(model->rowCount(), 0);
    QStandardItem* group = model->item(0);
    ASSERT_GE(group->rowCount(), 3);
    std::unique_ptr<QMimeData> mime(tree->CreateDragMimeData(group->child(2)->index()));
    ASSERT_TRUE(mime);
    VideoPanelPlayback* panel = Page()->Video();
    QWidget* cell = panel->GetIndexGrid(2);
    const QPoint at = cell->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &drop);
    EXPECT_EQ(Page()->CurrentWindow(), 2);
    ASSERT_TRUE(WaitFor([this] { return Plays(2); }));
    EXPECT_EQ(Page()->Engine()->GetChanID(2), ItemOf(DefaultGroup().get(), 3)->GetID());
    // a drop outside every window binds nothing
    QDropEvent outside(QPoint(-5, -5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &outside);
    EXPECT_EQ(Page()->Engine()->GetWindowData(0), nullptr);
}
