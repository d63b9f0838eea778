// Monitor tasks and plans on the live-view page with the embedded server: a task chosen in the tour bar's
// list runs in its own layout with the channels the operator may watch, steps on the tour's clock, pauses
// with the play button and while image stitching is open, and closing all windows brings the page's own
// view back; a plan starts its task when the task's time comes.
#include "LivePageFixture.h"

#include "cell/live/bars/StitchingWidget.h"
#include "preview/LiveTourBar.h"
#include "Plimsa/TreeComboBox.h"
#include "ui_PagePreview.h"

#include "support/DragMessages.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using PagePreviewToursTest = LivePageFixture;

TEST_F(PagePreviewToursTest, AMonitorTaskRunsInItsLayoutStepsAndClosingAllBringsTheViewBack)
{
    // three channels in turn in window 0, one in window 1; the operator may not watch the fourth
    const RefPtr<IVMSDataCruiseTask> task =
        StoreTask(QStringLiteral("Gates"), {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}});
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(4)}});
    // custom.ini asks tours to show the logo
    CruiseManager::Settings settings;
    settings.showLogo = true;
    m_page->GetCruiseManager()->SetSettings(settings);
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    // the window holds the tour's grid data: the logo switch and the channel's talk address with it
    const IVMSDataPanelGrid* held = m_page->GetVideoPanel()->LiveCell(0)->GetGridData();
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->GetIsCruiseShowLogo());
    EXPECT_FALSE(held->TalkURLChn().isEmpty());
    const RefPtr<IVMSVirtualCruiseTask> record = TourRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetType(), IVMSVirtualCruiseTask::TOUR_MONITOR_TASK);
    EXPECT_EQ(record->GetBindTaskID(), task->GetID());
    EXPECT_EQ(record->GetChans()->GetCount(), 4) << "the refused channel stays out";
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no right on some of the channels.")));
    // the task's layout, its windows, and no interval button (the task keeps its own)
    EXPECT_EQ(m_page->GetVideoPanel()->GetSplitLayout().GetId(), kTaskLayout);
    EXPECT_EQ(Shown(1), Item(3));
    EXPECT_TRUE(m_page->GetForm()->btnMonitorPlay->isChecked());
    EXPECT_TRUE(m_page->GetForm()->btnNext->isVisible());
    EXPECT_FALSE(m_page->GetForm()->btnTimeInterval->isVisible());
    EXPECT_FALSE(m_page->GetForm()->widgetPage->isVisible());
    // the windows are the tour's: openings are refused
    TakeNotices();
    EXPECT_EQ(m_page->OnAddChannelIndex(
                  2, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(6)})),
              -1);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: Stop the tour first.")));

    Advance(5000);
    EXPECT_EQ(Shown(0), Item(1));
    EXPECT_EQ(Shown(1), Item(3)) << "a window of one channel keeps it";
    // unchecking the play button pauses every window of the task, not only the selected one
    m_page->GetVideoPanel()->SelectCell(1);
    ClickPlay();
    EXPECT_FALSE(m_page->GetForm()->btnMonitorPlay->isChecked());
    ASSERT_TRUE(WaitForStepping(false));
    Advance(10000);
    EXPECT_EQ(Shown(0), Item(1));
    // checked again with the task chosen, the task starts anew from its first channels
    ClickPlay();
    EXPECT_TRUE(m_page->GetForm()->btnMonitorPlay->isChecked());
    // the server's echo of the written task starts it again: the window lets its paused channel go and
    // opens the task's first one
    ASSERT_TRUE(WaitFor([&] { return Shown(0) != Item(1); }));
    EXPECT_NE(Shown(0), Item(2)) << "the paused tour went on where it stood";
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    ASSERT_TRUE(WaitForStepping(true));
    Advance(5000);
    EXPECT_EQ(Shown(0), Item(1));

    // image stitching opened on the window (the tool bar's stitching button) holds the tour there until the
    // operator closes its widget
    m_page->OnStitching(m_page->GetVideoPanel()->LiveCell(0), true);
    StitchingWidget* stitching = m_page->GetStitchingWidget();
    ASSERT_TRUE(stitching && stitching->isVisible());
    ASSERT_TRUE(WaitForStepping(false));
    Advance(10000);
    EXPECT_EQ(Shown(0), Item(1));
    QTest::mouseClick(stitching->CloseButton(), Qt::LeftButton, Qt::NoModifier,
                      stitching->CloseButton()->rect().center());
    EXPECT_FALSE(stitching->isVisible());
    ASSERT_TRUE(WaitForStepping(true));
    Advance(5000);
    EXPECT_EQ(Shown(0), Item(2));

    // closing all ends the tour everywhere: the record goes and the page's own view comes back
    m_page->OnCloseAllWnd(true);
    ASSERT_TRUE(WaitFor([this] { return !TourRecord() && Shown(0) == Item(5); }));
    EXPECT_FALSE(m_page->GetCruiseManager()->IsCruiseRunning());
    EXPECT_EQ(m_page->GetVideoPanel()->GetSplitLayout().GetId(), kPageLayout);
    EXPECT_EQ(Shown(1), 0u);
    EXPECT_FALSE(m_page->GetForm()->btnMonitorPlay->isChecked());
    EXPECT_TRUE(m_page->GetForm()->widgetPage->isVisible());
}

// A live page that goes (the program closes) ends its running tour and deletes the tour's record.
TEST_F(PagePreviewToursTest, APageThatGoesTakesItsRunningToursRecordWithIt)
{
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Halls"), {{0, 0}, {1, 0}, {3, 1}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    ASSERT_TRUE(TourRecord());
    m_page.reset();
    EXPECT_FALSE(TourRecord());
}

TEST_F(PagePreviewToursTest, TheBarsNextAndPreviousStepOnlyTheSelectedWindowOfATask)
{
    const RefPtr<IVMSDataCruiseTask> task =
        StoreTask(QStringLiteral("Doors"), {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {6, 1}});
    ASSERT_TRUE(WaitFor([&] { return Choose(task->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    ASSERT_TRUE(WaitForTour(0, Item(0)));
    ASSERT_EQ(Shown(1), Item(3));
    QWidget* second = m_page->GetVideoPanel()->GetCellByIndex(1, false);
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
    ASSERT_EQ(m_page->GetVideoPanel()->GetSelectedIndex(), 1);
    WidgetClicks::ClickCenter(m_page->GetForm()->btnNext);
    EXPECT_EQ(Shown(1), Item(4));
    EXPECT_EQ(Shown(0), Item(0)) << "only the selected window moves";
    WidgetClicks::ClickCenter(m_page->GetForm()->btnNext);
    EXPECT_EQ(Shown(1), Item(6));
    // previous shows the channel before the current one
    WidgetClicks::ClickCenter(m_page->GetForm()->btnPre);
    EXPECT_EQ(Shown(1), Item(4));
    EXPECT_EQ(Shown(0), Item(0));
}

TEST_F(PagePreviewToursTest, TasksWithoutChannelsOrRightsStartNothing)
{
    const RefPtr<IVMSDataCruiseTask> empty = StoreTask(QStringLiteral("Empty"), {});
    ASSERT_TRUE(WaitFor([&] { return Choose(empty->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: The task has no channel.")));
    EXPECT_FALSE(m_page->GetForm()->btnMonitorPlay->isChecked());

    const RefPtr<IVMSDataCruiseTask> denied = StoreTask(QStringLiteral("Denied"), {{6, 0}});
    GrantRights({{VMS_OBJ_GRP_VIDEO_ITEM, Item(6)}});
    ASSERT_TRUE(WaitFor([&] { return Choose(denied->GetID(), VMS_OBJ_CRUISE_TASK); }));
    ClickPlay();
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: You have no permission for this operation.")));
    QTest::qWait(200);
    EXPECT_FALSE(TourRecord());
    EXPECT_FALSE(m_page->GetCruiseManager()->IsCruiseRunning());
    EXPECT_EQ(Shown(0), Item(5));
}

TEST_F(PagePreviewToursTest, APlanStartsItsTaskWhenTheTaskTimeComes)
{
    const RefPtr<IVMSDataCruiseTask> task = StoreTask(QStringLiteral("Night"), {{0, 0}, {1, 0}});
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    plan->SetName(QStringLiteral("Evening"));
    RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetTaskID(task->GetID());
    item->SetName(task->GetName());
    // three seconds from now, as the plan editor keeps a time of the day
    item->SetStartTime(CJXTime::FromQDateTime(QDateTime::currentDateTime().addSecs(3)));
    plan->InsertItem(item.get());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, plan.get()), 0);
    RefPtr<IVMSDataCruiseSchedule> emptyPlan(IVMSDataCruiseSchedule::CreateObject());
    emptyPlan->SetName(QStringLiteral("Nothing"));
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, emptyPlan.get()), 0);

    ASSERT_TRUE(WaitFor([&] { return Choose(emptyPlan->GetID(), VMS_OBJ_CRUISE_SCHEDULE); }));
    ClickPlay();
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Failed: The plan has no task.")));
    EXPECT_FALSE(m_page->GetPlanTimer()->isActive());

    ASSERT_TRUE(Choose(plan->GetID(), VMS_OBJ_CRUISE_SCHEDULE));
    ClickPlay();
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: The tour started.")));
    EXPECT_TRUE(m_page->GetPlanTimer()->isActive());
    EXPECT_TRUE(m_page->GetForm()->btnMonitorPlay->isChecked());
    // the plan waits: the page's windows are the plan's already
    EXPECT_TRUE(m_page->GetCruiseManager()->IsCruiseRunning());
    ASSERT_TRUE(WaitForTour(0, Item(0), 8000));
    const RefPtr<IVMSVirtualCruiseTask> record = TourRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetBindTaskID(), task->GetID());
    EXPECT_EQ(m_page->GetCruiseManager()->Record().planId, plan->GetID());
    // a plan's task starts without its own notice
    EXPECT_FALSE(TakeNotices().contains(QStringLiteral("Success: The tour started.")));

    m_page->OnCloseAllWnd(true);
    ASSERT_TRUE(WaitFor([this] { return !TourRecord() && Shown(0) == Item(5); }));
    EXPECT_FALSE(m_page->GetPlanTimer()->isActive());
}

// The interval menu is there from the page's start: its entries are labels of 150 by 35, and a click on
// a label (where the operator's click lands) gives the interval button that length.
TEST_F(PagePreviewToursTest, TheIntervalMenusLabelsGiveTheButtonTheirLength)
{
    QMenu* menu = m_page->GetIntervalMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 6);
    auto* five = qobject_cast<QWidgetAction*>(menu->actions().at(0));
    ASSERT_TRUE(five);
    auto* label = qobject_cast<QLabel*>(five->defaultWidget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->size(), QSize(150, 35));
    EXPECT_EQ(label->text(), QStringLiteral("5 seconds"));
    QPushButton* button = m_page->GetForm()->btnTimeInterval;
    button->show();
    QTimer::singleShot(0, [&] {
        if (!menu->isVisible())
            return;
        QTest::mouseMove(label, label->rect().center());
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        if (menu->isVisible())
            menu->close();
    });
    WidgetClicks::ClickCenter(button);
    EXPECT_EQ(button->text(), QStringLiteral("5 seconds"));
    EXPECT_EQ(TimeIntervalData::Of(button), 5);
}
