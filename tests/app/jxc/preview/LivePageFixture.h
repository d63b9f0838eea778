#pragma once

// A live-view page of one screen on the embedded server, opened, with a group of eight channels of an
// online recorder, item 5 of it shown in window 0 as the page's own view, and the tour on a clock of the
// test's.
#include "../group/GroupFixture.h"

#include "support/DragMessages.h"
#include "support/WidgetClicks.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "base/tour/CruiseManager.h"
#include "preview/PagePreview.h"
#include "PreviewPageOpen.h"
#include "ui_PagePreview.h"

#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/TreeComboBox.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

class LivePageFixture : public GroupFixture
{
protected:
    static constexpr int kChannels = 8;
    static constexpr int kTaskLayout = 4;
    static constexpr int kPageLayout = 16;

    void SetUp() override
    {
        GroupFixture::SetUp();
        m_device = AddDevice(QStringLiteral("Yard"), kChannels, 0);
        m_device->SetOnline(1);
        m_device->SetEnabled(true);
        ASSERT_EQ(JXCUpdateDev(m_server, m_device.get()), 0);
        m_group = AddGroupOfChannels(QStringLiteral("Yard"), m_device->GetID());
        ASSERT_TRUE(m_group);
        RefPtr<IVMSDataPreviewScreen> screen;
        ASSERT_EQ(AddMainScreen(screen), 0);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        ASSERT_TRUE(OpenPreviewPage(m_page, m_server,
                                    static_cast<int>(screen->GetID()) + PagePreview::kPageIdBase, 0));
        m_page->GetCruiseManager()->SetClock([this] { return m_now; });
        // the page's own view: item 5 in window 0
        ASSERT_EQ(m_page->OnAddChannelIndex(
                      0, DragMessages::Text(PreviewDragDropMSg::VideoItems, m_group->GetID(), {Item(5)})),
                  0);
        ASSERT_TRUE(WaitFor([this] { return Shown(0) == Item(5); }));
        TakeNotices();
    }
    void TearDown() override
    {
        m_page.reset();
        GroupFixture::TearDown();
    }

    uint32_t Item(int position) const { return m_group->GetVideoItemByIndex(position)->GetID(); }
    uint32_t Shown(int window) const
    {
        PreviewCell* cell = m_page->GetVideoPanel()->LiveCell(window);
        return cell ? cell->Channel().channelId : 0;
    }
    // A stored monitor task: positions of the group's items per window, every channel for five seconds.
    RefPtr<IVMSDataCruiseTask> StoreTask(const QString& name,
                                         const std::vector<std::pair<int, int>>& channels)
    {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(name);
        task->SetLayoutID(kTaskLayout);
        task->SetUserDefined(false);
        int seq = 0;
        for (const auto& [position, window] : channels) {
            const IVMSDataGRPVideoItem* item = m_group->GetVideoItemByIndex(position);
            RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
            channel->SetName(item->GetName());
            channel->SetSeq(seq++);
            channel->SetChnIndex(item->GetChnIndex());
            channel->SetChnID(item->GetID());
            channel->SetDevID(item->GetDevId());
            channel->SetGroupID(m_group->GetID());
            channel->SetStreamType(2);
            channel->SetTimeInterval(5);
            channel->SetGridNumber(window);
            task->InsertChannel(channel.get());
        }
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, task.get()), 0);
        return task;
    }
    // The row of the plan list that names the record, chosen as the operator does.
    bool Choose(uint32_t id, uint32_t type)
    {
        QStandardItemModel* model = m_page->GetPlanModel();
        const QString wanted = QStringLiteral("%1,%2").arg(id).arg(type);
        for (int top = 0; top < model->rowCount(); ++top) {
            const QModelIndex header = model->index(top, 0);
            for (int row = 0; row < model->rowCount(header); ++row) {
                const QModelIndex index = model->index(row, 0, header);
                if (index.data(Qt::UserRole + 1).toString() == wanted) {
                    m_page->GetForm()->cbxMonitorPlan->SetCurrentIndex(index);
                    return true;
                }
            }
        }
        return false;
    }
    void ClickPlay() { WidgetClicks::ClickCenter(m_page->GetForm()->btnMonitorPlay); }
    RefPtr<IVMSVirtualCruiseTask> TourRecord() const
    {
        RefPtr<IVMSList> records(IVMSList::CreateObject());
        JXCGetVMSObjectAll(m_server, VMS_OBJ_VIRTUAL_CRUISE_TASK, records.get());
        return records->GetCount() == 1 ? RefPtr<IVMSVirtualCruiseTask>::Share(
                                              dynamic_cast<IVMSVirtualCruiseTask*>(records->At(0)))
                                        : RefPtr<IVMSVirtualCruiseTask>();
    }
    // Waits until the running tour shows the item in the window; the tour's clock moves on 500 ms a pass
    // once its windows are built (a tour's first channels come at its first tick after a second).
    bool WaitForTour(int window, uint32_t item, int timeoutMs = kWaitMs)
    {
        CruiseManager* cruise = m_page->GetCruiseManager();
        return WaitFor(
            [=] {
                if (cruise->IsCruiseRunning() && Shown(window) == item)
                    return true;
                if (cruise->GridCount() > 0)
                    Advance(500);
                return false;
            },
            timeoutMs);
    }
    // Waits until the pause or resume posted to the tour's thread has reached its windows.
    bool WaitForStepping(bool stepping)
    {
        return WaitFor([=] { return m_page->GetCruiseManager()->IsAnyGridActive() == stepping; });
    }
    void Advance(int ms)
    {
        for (int passed = 0; passed < ms; passed += 500) {
            m_now += 500;
            m_page->GetCruiseManager()->CruiseGridTimeOut();
        }
    }

    int64_t m_now = 5000000;
    RefPtr<IVMSDataDEV> m_device;
    RefPtr<IVMSDataGRP> m_group;
    std::unique_ptr<PagePreview> m_page;
};
