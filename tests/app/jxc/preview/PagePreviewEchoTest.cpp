// The live-view page following the server's echoes: a group that loses a channel closes the channel's
// window and takes it out of the saved views that hold it; the echo of the page's own view stops a running
// tour (whose record stays), and a window swap during the tour stays out of the stored view; an echo before
// the page's first load opens its windows; an item opened over a playing window closes it; the side panels'
// state written at unload comes back in a page made again; and the third stream of an ONVIF device is
// refused in its window.
#include "LivePageFixture.h"

#include "group/JXCGroupTreeView.h"
#include "ptz/PTZWidget.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/VMSTreeModel.h"

#include "support/DragMessages.h"

#include <QApplication>
#include <QTest>

namespace {
RefPtr<IVMSDataPanelVIEW> StoredView(JXCHandle server, uint32_t id)
{
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    if (JXCGetViewList(server, views.get()) < 0)
        return {};
    for (int i = 0; i < views->GetCount(); ++i)
        if (views->At(i)->GetID() == id)
            return RefPtr<IVMSDataPanelVIEW>::Share(dynamic_cast<IVMSDataPanelVIEW*>(views->At(i)));
    return {};
}
} // namespace

class PagePreviewEchoTest : public LivePageFixture
{
protected:
    // A saved view of the group's items at those positions, in windows from 0.
    RefPtr<IVMSDataPanelVIEW> SaveView(const QString& name, const std::vector<int>& positions)
    {
        RefPtr<IVMSDataPanelVIEW> view(IVMSDataPanelVIEW::CreateObject());
        view->SetName(name);
        view->SetUsrID(JXCGetLoginUserID(m_server));
        view->SetLayoutID(4);
        int window = 0;
        for (int position : positions) {
            RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
            grid->SetIndex(window++);
            grid->SetGroupID(m_group->GetID());
            grid->SetChanID(Item(position));
            EXPECT_EQ(PagePreview::FillGridData(m_server, grid.get(), 1), 0);
            view->AddGrid(grid.get());
        }
        EXPECT_EQ(JXCCreateView(m_server, view.get()), 0);
        return view;
    }
    RefPtr<IVMSDataPRE> StoredMeta() const
    {
        RefPtr<IVMSDataPRE> meta(IVMSDataPRE::CreateObject());
        return JXCGetPreviewMeta(m_server, static_cast<uint32_t>(m_page->GetMeta()), meta.get()) == 0
                   ? meta
                   : RefPtr<IVMSDataPRE>();
    }
    uint32_t StoredWindow(int window) const
    {
        const RefPtr<IVMSDataPRE> meta = StoredMeta();
        const IVMSDataPanelGrid* grid = meta ? meta->GetGridByIndex(window) : nullptr;
        return grid ? grid->GetChanID() : 0;
    }
    void Open(int window, int position)
    {
        ASSERT_EQ(m_page->OnAddChannelIndex(window, DragMessages::Text(PreviewDragDropMSg::VideoItems,
                                                                       m_group->GetID(), {Item(position)})),
                  0);
        ASSERT_TRUE(WaitFor([&] { return Shown(window) == Item(position); }));
    }
};

TEST_F(PagePreviewEchoTest, AGroupLosingAChannelClosesItsWindowAndTakesItOutOfTheSavedViewsHoldingIt)
{
    Open(1, 3);
    const RefPtr<IVMSDataPanelVIEW> both = SaveView(QStringLiteral("Both"), {4, 5});
    const RefPtr<IVMSDataPanelVIEW> other = SaveView(QStringLiteral("Other"), {2});
    const uint32_t gone = Item(5);

    RefPtr<IVMSDataGRP> changed = StoredGroup(m_group->GetID());
    ASSERT_TRUE(changed->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, gone));
    ASSERT_EQ(JXCModifyGroup(m_server, changed.get()), 0);

    ASSERT_TRUE(WaitFor([&] {
        const RefPtr<IVMSDataPanelVIEW> stored = StoredView(m_server, both->GetID());
        return stored && stored->GetGridsCount() == 1;
    }));
    EXPECT_EQ(StoredView(m_server, both->GetID())->GetGridByIndex(0)->GetChanID(), Item(4));
    EXPECT_EQ(StoredView(m_server, other->GetID())->GetGridsCount(), 1)
        << "a view without it keeps its windows";
    // the window of the channel that left closes and the page's view lets it go; the other window plays on
    // (a window of a device without sub-device passwords is left as it is by its group's change)
    ASSERT_TRUE(WaitFor([&] { return Shown(0) == 0 && StoredWindow(0) == 0; }));
    EXPECT_EQ(Shown(1), Item(3));
    EXPECT_EQ(StoredWindow(1), Item(3));

    // a deleted group takes its channels out of every view and closes their windows
    ASSERT_GE(JXCDeleteGroup(m_server, m_group->GetID()), 0); // how many went, or below 0 on failure
    ASSERT_TRUE(WaitFor([&] {
        const RefPtr<IVMSDataPanelVIEW> stored = StoredView(m_server, other->GetID());
        return stored && stored->GetGridsCount() == 0 && Shown(1) == 0;
    }));
    EXPECT_EQ(StoredView(m_server, both->GetID())->GetGridsCount(), 0);
}

TEST_F(PagePreviewEchoTest, TheEchoOfThePagesViewEndsATourAndASwapDuringTheTourIsNotWritten)
{
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Gates"), {{0, 0}, {1, 1}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));

    // the windows swap on screen; the stored view stays the page's own
    emit m_page->GetVideoPanel()->SignalGridExchanged(0, 1);
    QTest::qWait(200);
    EXPECT_EQ(StoredWindow(0), Item(5));
    EXPECT_EQ(StoredWindow(1), 0u);
    EXPECT_TRUE(m_page->GetCruiseManager()->IsCruiseRunning());

    // the page's view written elsewhere comes back by its echo: the tour ends and the view shows
    RefPtr<IVMSDataPRE> meta = StoredMeta();
    ASSERT_TRUE(meta);
    meta->GetGridByIndex(0)->SetIndex(2);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_VIEW, meta.get()), 0);
    ASSERT_TRUE(WaitFor([this] { return !m_page->GetCruiseManager()->IsCruiseRunning(); }));
    ASSERT_TRUE(WaitFor([this] { return Shown(2) == Item(5); }));
    EXPECT_EQ(m_page->GetVideoPanel()->GetSplitLayout().GetId(), kPageLayout);
    EXPECT_TRUE(TourRecord()) << "the tour stops; its record stays";
}

TEST_F(PagePreviewEchoTest, AnEchoBeforeThePagesFirstLoadOpensItsWindows)
{
    // a second page of the screen, made but not opened yet
    auto waiting = std::make_unique<PagePreview>(m_page->GetId());
    waiting->SetServer(m_server);
    waiting->InitData(m_page->GetMeta());
    waiting->resize(1280, 800);
    waiting->show();
    JXCSyncronizeData(m_server, -1, true);
    ASSERT_TRUE(WaitFor([&] { return waiting->IsReady(); }));
    EXPECT_FALSE(waiting->GetPreviewData());

    RefPtr<IVMSDataPRE> meta = StoredMeta();
    ASSERT_TRUE(meta);
    meta->GetGridByIndex(0)->SetIndex(1);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_VIEW, meta.get()), 0);
    ASSERT_TRUE(WaitFor([&] {
        const PreviewCell* cell = waiting->GetVideoPanel()->LiveCell(1);
        return cell && cell->Channel().channelId == Item(5);
    }));
    EXPECT_EQ(waiting->GetPreviewData()->GetGridByIndex(1)->GetChanID(), Item(5));
}

// A page opened with a view record that cannot be read makes a new one; its echo names it in the screen
// record and the page takes it: what is opened then is written into it.
TEST_F(PagePreviewEchoTest, APageWhoseViewCannotBeReadTakesTheViewItMakes)
{
    const int screenPage = m_page->GetId();
    const int unreadable = m_page->GetMeta() + 1000;
    ASSERT_TRUE(OpenPreviewPage(m_page, m_server, screenPage, unreadable));
    EXPECT_NE(m_page->GetMeta(), unreadable);
    RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
    ASSERT_EQ(JXCGetPreviewScreen(m_server, static_cast<uint32_t>(screenPage - PagePreview::kPageIdBase),
                                  screen.get()),
              0);
    EXPECT_EQ(screen->GetMeta(), static_cast<uint32_t>(m_page->GetMeta()));
    Open(3, 2);
    EXPECT_TRUE(WaitFor([this] { return StoredWindow(3) == Item(2); }));
}

TEST_F(PagePreviewEchoTest, AnItemOpenedFromTheTreeOverAPlayingWindowClosesItOrIsRefusedDuringATour)
{
    JXCGroupTreeView* tree = m_page->GetGroupTree();
    const QModelIndex group = tree->IndexOfGroup(m_group->GetID());
    ASSERT_TRUE(group.isValid());
    const QModelIndex sixth = tree->GetModel()->index(6, 0, group);
    m_page->GetVideoPanel()->SelectCell(0);
    WidgetClicks::ClickRow(tree, sixth, true);
    ASSERT_TRUE(WaitFor([&] { return Shown(0) == 0 && StoredWindow(0) == 0; }));
    EXPECT_EQ(StoredMeta()->GetGridsCount(), 0) << "the item opens nowhere";

    // an empty current window takes the item; during a tour a playing one keeps its channel
    const auto settle = [] { QTest::qWait(QApplication::doubleClickInterval() + 50); };
    settle();
    WidgetClicks::ClickRow(tree, sixth, true);
    ASSERT_TRUE(WaitFor([&] { return Shown(0) == Item(6); }));
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Gates"), {{0, 0}, {1, 1}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    TakeNotices();
    m_page->GetVideoPanel()->SelectCell(0);
    settle();
    WidgetClicks::ClickRow(tree, sixth, true);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: Stop the tour first.")));
    EXPECT_EQ(Shown(0), Item(0));
    EXPECT_TRUE(m_page->GetCruiseManager()->IsCruiseRunning());
}

TEST_F(PagePreviewEchoTest, TheSidePanelsStateWrittenAtUnloadComesBackInAPageMadeAgain)
{
    m_page->SetPtzPanelState(2);
    m_page->OnToolBoxCollpesing(1, true);
    m_page->OnToolBoxCollpesing(7, true);
    m_page->OnUnload();
    RefPtr<IVMSDataPRE> meta = StoredMeta();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->GetPtzCollapsed(), 2);
    EXPECT_TRUE(meta->GetViewCollapsed());
    EXPECT_FALSE(meta->GetGroupCollapsed());
    EXPECT_TRUE(meta->GetShowControl());
    const int screenPage = m_page->GetId();
    const int metaId = m_page->GetMeta();

    ASSERT_TRUE(OpenPreviewPage(m_page, m_server, screenPage, metaId));
    EXPECT_EQ(m_page->GetPreviewData()->GetPtzCollapsed(), 2);
    // maximised: the PTZ panel over the tool box
    EXPECT_TRUE(m_page->GetPtzPanel()->isVisible());
    EXPECT_FALSE(m_page->GetForm()->wLeftCtrlBox->isVisible());
    EXPECT_TRUE(m_page->GetPreviewData()->GetViewCollapsed());

    // hidden side panels stay hidden after the next restart
    m_page->SetPtzPanelState(1);
    WidgetClicks::ClickCenter(m_page->GetForm()->btnShowOrHide);
    EXPECT_FALSE(m_page->GetForm()->wLeftCtrlBox->isVisible());
    m_page->OnUnload();
    ASSERT_TRUE(OpenPreviewPage(m_page, m_server, screenPage, metaId));
    EXPECT_FALSE(m_page->GetPreviewData()->GetShowControl());
    EXPECT_FALSE(m_page->GetForm()->wLeftCtrlBox->isVisible());
    EXPECT_FALSE(m_page->GetForm()->widget_ptz->isVisible());
}

TEST_F(PagePreviewEchoTest, TheThirdStreamOfAnOnvifDeviceIsRefusedInItsWindow)
{
    RefPtr<IVMSDataDEV> onvif = AddDevice(QStringLiteral("Onvif"), 1, 0);
    onvif->SetProtocal(QStringLiteral("onvif"));
    onvif->SetOnline(1);
    ASSERT_EQ(JXCUpdateDev(m_server, onvif.get()), 0);
    RefPtr<IVMSList> channels = Inputs(onvif->GetID(), VMS_OBJ_CHN);
    RefPtr<IVMSDataGRP> group = AddGroup(QStringLiteral("Onvif"), {channels->At(0)});
    ASSERT_TRUE(group);
    const uint32_t item = group->GetVideoItemByIndex(0)->GetID();
    ASSERT_EQ(m_page->OnAddChannelIndex(
                  1, DragMessages::Text(PreviewDragDropMSg::VideoItems, group->GetID(), {item})),
              0);
    ASSERT_TRUE(WaitFor([&] { return Shown(1) == item; }));
    m_page->GetPreviewData()->GetGridByIndex(1)->SetStream(3);
    m_page->GetPreviewData()->GetGridByIndex(0)->SetStream(3);
    m_page->StopOnvifThirdStreams();
    PreviewCell* window = m_page->GetVideoPanel()->LiveCell(1);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(window->DisplayInfo().errorText, QStringLiteral("Third-party streams are not supported here."));
    EXPECT_EQ(Shown(0), Item(5)) << "the recorder's third stream is its own";
}
