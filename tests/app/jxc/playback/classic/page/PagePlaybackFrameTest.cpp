// The playback page in its frame on the simulated NVR: the tabs switch the page's mode (a tab already
// shown changes nothing, the picture tab closes every window), a device going offline closes every
// window of it, also past an empty window, and the play controls by mouse (pause, play, thirty seconds on
// and back, speeds, a frame step, stop, close all, and synchronous play refused to more windows than it
// takes); the search panel on the page as the tabs set it, its event results docked, popped out and
// hidden by mouse.
#include "ClassicFixture.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/frame/PagePlaybackFrame.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/SearchManager.h"

#include "base/VMSAppEvent.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "ui_PagePlayback.h"
#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VideoGrid.h"

#include <QDateEdit>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QStandardItemModel>
#include <QTest>

class PagePlaybackFrameTest : public ClassicFixture
{
protected:
    // A thirty-second skip lands at least this far from where the window played (the bar's time may
    // follow the window a few seconds late).
    static constexpr int64_t kSkipMs = 20000;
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
    // Where the page's window plays, in ms of the played day; -1 when it does not.
    int64_t PagePlayMs(int wnd) const
    {
        CJXTime time;
        if (Page()->Engine()->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            return -1;
        return CJXTime::GetTimeSpan(time, CJXTime(m_day.year(), m_day.month(), m_day.day()));
    }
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

    void ClickTab(int tab)
    {
        WidgetClicks::ClickCenter(m_frame->GetNavigationBox()->GetToolBox()->GetTab(tab)->GetHeader());
    }
    QImage ToggleIcon() const { return Page()->Form()->hidePanelButtonSR->icon().pixmap(16).toImage(); }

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

TEST_F(PagePlaybackFrameTest, PlayControlsActOnTheCurrentWindowAndTooManyWindowsStayAsynchronous)
{
    Ui::PagePlayback* form = Page()->Form();
    CDisplayManager* engine = Page()->Engine();
    // nine windows from the layout picker, five of them playing
    QTest::mouseClick(form->m_btnSelectView, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([this] { return Page()->LayoutPicker() && Page()->LayoutPicker()->isVisible(); }));
    QToolButton* nine = Page()->LayoutPicker()->StandardButton(PreviewLayoutRules::ButtonIndex(9));
    ASSERT_TRUE(nine && nine->isVisible());
    QTest::mouseClick(nine, Qt::LeftButton);
    ASSERT_EQ(Page()->Layout().GetCellCount(), 9);
    const int windows = Page()->MaxSyncNum() + 1;
    for (int wnd = 0; wnd < windows; ++wnd)
        Bind(wnd, wnd + 1);
    ASSERT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < windows; ++wnd)
            if (!Plays(wnd))
                return false;
        return true;
    }));

    // one window more than synchronous play takes: told, and the page stays asynchronous
    QStringList notices;
    const QMetaObject::Connection spy =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString&, const QString& text, int) { notices << text; });
    QTest::mouseClick(form->m_btnSync, Qt::LeftButton);
    QObject::disconnect(spy);
    EXPECT_EQ(notices,
              QStringList{
                  QCoreApplication::translate("QObject", "K8611_SyncSupportMax").arg(Page()->MaxSyncNum())});
    EXPECT_FALSE(engine->IsSyncPlay());
    EXPECT_TRUE(form->m_btnAsyn->isChecked());
    EXPECT_FALSE(form->m_btnSync->isChecked());

    // the bar acts on the window clicked last
    QTest::mouseClick(Page()->Video()->GetIndexGrid(1), Qt::LeftButton);
    ASSERT_EQ(engine->GetCurrentWindow(), 1);
    QTest::mouseClick(form->m_btnPause, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kPaused);
    EXPECT_TRUE(form->m_btnPlay->isVisible());
    EXPECT_FALSE(form->m_btnPause->isVisible());
    EXPECT_EQ(engine->GetPlayState(0), VMSDataPBGrid::kPlaying) << "the other windows play on";
    QTest::mouseClick(form->m_btnPlay, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kPlaying);
    EXPECT_TRUE(form->m_btnPause->isVisible());
    // thirty seconds on from the record bar's time, and back again
    const int64_t at = PagePlayMs(1);
    QTest::mouseClick(form->m_btnForward30, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PagePlayMs(1) >= at + kSkipMs; })) << at << " -> " << PagePlayMs(1);
    const int64_t ahead = PagePlayMs(1);
    QTest::mouseClick(form->m_btnBackward30, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return PagePlayMs(1) >= 0 && PagePlayMs(1) <= ahead - kSkipMs; }))
        << ahead << " -> " << PagePlayMs(1);
    // recordings searched on the device play forward only: the backward button is not offered
    EXPECT_FALSE(form->m_btnBackPlay->isVisible() && form->m_btnBackPlay->isEnabled());
    // speeds: two steps faster, one slower
    const struct
    {
        QAbstractButton* button;
        int level;
        const char* label;
    } speeds[] = {{form->m_btnFast, 1, "x2"}, {form->m_btnFast, 2, "x4"}, {form->m_btnSlower, 1, "x2"}};
    for (const auto& speed : speeds) {
        QTest::mouseClick(speed.button, Qt::LeftButton);
        EXPECT_EQ(engine->GetSpeedLevel(1), speed.level) << speed.label;
        EXPECT_EQ(form->m_playSpeed->text(), QLatin1String(speed.label));
    }
    // a frame forward: the window steps and the play button offers to go on
    QTest::mouseClick(form->m_btnNext, Qt::LeftButton);
    EXPECT_EQ(engine->GetPlayState(1), VMSDataPBGrid::kStepping);
    EXPECT_TRUE(form->m_btnPlay->isVisible());
    // stop closes the current window only; close all the rest
    QTest::mouseClick(form->m_btnStop, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([this] { return !Plays(1); }));
    EXPECT_TRUE(Plays(0));
    // the bar of a playing window offers close all
    QTest::mouseClick(Page()->Video()->GetIndexGrid(0), Qt::LeftButton);
    ASSERT_TRUE(
        WaitFor([&] { return form->m_btnCloseAll->isEnabled() && form->m_btnCloseAll->isVisible(); }));
    QTest::mouseClick(form->m_btnCloseAll, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] {
        for (int wnd = 0; wnd < windows; ++wnd)
            if (Plays(wnd))
                return false;
        return true;
    }));
}

TEST_F(PagePlaybackFrameTest, TheSearchPanelFollowsTheTabsAndDocksAndPopsOutEventResults)
{
    RecordSearch* panel = Page()->Panel();
    Ui::RecordSearch* criteria = panel->Form();
    Ui::RecordSearchResult* results = Page()->Results()->Form();
    GroupTreeView* tree = criteria->treeViewGroup;
    // what each tab makes of the panel: a tree of ticks and a search button for events, drags otherwise
    const struct
    {
        int tab;
        bool ticks;
    } tabs[] = {
        {PagePlaybackFrame::kEventTab, true},
        {PagePlaybackFrame::kSmartTab, false},
        {PagePlaybackFrame::kRecordTab, false},
        {PagePlaybackFrame::kEventTab, true},
    };
    for (const auto& c : tabs) {
        ClickTab(c.tab);
        ASSERT_EQ(panel->GetPlayMode(), c.tab);
        QStandardItem* first = tree->getModel()->item(0);
        ASSERT_TRUE(first && first->rowCount() > 0);
        EXPECT_EQ(first->child(0)->isCheckable(), c.ticks) << c.tab;
        EXPECT_EQ(criteria->devSearchButton->isVisibleTo(panel), c.ticks) << c.tab;
        EXPECT_EQ(results->m_listEventResult->isVisibleTo(Page()->Results()), c.ticks) << c.tab;
        EXPECT_EQ(results->m_listResult->isVisibleTo(Page()->Results()), !c.ticks) << c.tab;
        EXPECT_EQ(tree->dragEnabled(), !c.ticks) << c.tab;
        // a tab change puts the results away
        EXPECT_FALSE(panel->ResultHelper()->IsAnchored()) << c.tab;
    }

    // channel 1 ticked and searched: the events show docked at the page's edge, and the toggle says so
    QStandardItem* group = tree->getModel()->item(0);
    ASSERT_TRUE(group && group->rowCount() > 0);
    tree->expand(group->index());
    WidgetClicks::ClickCheck(tree, group->child(0)->index());
    ASSERT_EQ(group->child(0)->checkState(), Qt::Checked);
    QTest::mouseClick(criteria->devSearchButton, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return results->m_listEventResult->rowCount() > 0; }));
    ZODUD::HelperContainer* pane = panel->ResultHelper();
    EXPECT_TRUE(pane->IsAnchored());
    EXPECT_EQ(Page()->Results()->window(), Page()->window());
    EXPECT_EQ(ToggleIcon(),
              QIcon(QPixmap(QString::fromLatin1(ClassicPageText::kExpandIcon))).pixmap(16).toImage());

    // pop: the results in a dialog of their own, the pane gone
    QTest::mouseClick(panel->PopButton(), Qt::LeftButton);
    ZODUD::FrameLessDialog* popped = panel->ResultDialog();
    ASSERT_TRUE(popped && popped->isVisible());
    EXPECT_EQ(Page()->Results()->window(), popped);
    EXPECT_EQ(popped->size(), QSize(RecordSearch::kPoppedWidth, RecordSearch::kPoppedHeight));
    EXPECT_FALSE(pane->IsAnchored());
    // the page's toggle docks them again; the pane's hide button takes them away
    QTest::mouseClick(Page()->Form()->hidePanelButtonSR, Qt::LeftButton);
    EXPECT_FALSE(popped->isVisible());
    EXPECT_TRUE(pane->IsAnchored());
    EXPECT_EQ(Page()->Results()->window(), Page()->window());
    QTest::mouseClick(panel->HideButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->IsAnchored());
    EXPECT_EQ(ToggleIcon(),
              QIcon(QPixmap(QString::fromLatin1(ClassicPageText::kRetractIcon))).pixmap(16).toImage());
}
