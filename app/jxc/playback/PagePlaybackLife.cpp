// The playback page's life: loading and unloading, the group tree, and the store's group changes.
#include "playback/PagePlaybackNew.h"

#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/rules/PlaybackCustomSettings.h"
#include "playback/seek/TimeSeekThread.h"
#include "playback/timeline/TimeCtrlLegend.h"
#include "ui_PagePlaybackNew.h"

#include "base/DataServer.h"
#include "base/GroupRights.h"
#include "base/VMSAppEvent.h"
#include "cell/panel/CellState.h"
#include "cell/picture/PictureCellPanel.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/task/AsyncTaskManager.h"
#include "cell/video/VideoSettings.h"
#include "group/JXCGroupTreeView.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Customization.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStandardItemModel>

// The poll timer and the seek worker run only between OnLoad and OnUnload, so each start here has
// its stop there.
int PagePlaybackNew::OnLoad()
{
    m_state.pollTimer.start();
    m_seek->Start();
    return ZODUD::PageBase::OnLoad();
}

// Undoes OnLoad and drops the search results, the day masks and the periods, so the next load
// starts without them.
void PagePlaybackNew::OnUnload()
{
    m_state.pollTimer.stop();
    for (PlaybackPageRules::DayMasks& masks : m_state.dayMasks)
        masks.clear();
    // The seek worker is stopped before the windows are closed, as it works on the same grid.
    m_seek->Stop();
    m_state.periods.clear();
    // While the page is busy its windows are left open; timer, worker and results are dropped all
    // the same.
    if (!m_state.busy) {
        CloseAllRecordWindows();
        CloseAllPictures();
    }
    ZODUD::PageBase::OnUnload();
}

// Builds the channel tree from the server's group list. Display names are put on the groups first,
// because the tree is filled from these same objects.
void PagePlaybackNew::LoadGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i)
        JXCGroupTreeView::ApplyDisplayName(groups->At(i));
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->hideRtsp(true);
    // only the channels the operator may play back, as the live tree shows only those it may watch
    tree->SetItemFilter([](const IVMSDataGRPItem* item) {
        return GroupRights::HoldsOnItem(GroupRights::kRightPlayback, item);
    });
    tree->CreateCheckedVideo(groups.get(), GroupTreeView::kShowVideo, Qt::UserRole, false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->collapseAll();
}

int PagePlaybackNew::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroupTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

// Carries one group change into the tree without rebuilding the rest. The result is 0 when the
// change was dealt with and -1 when it is not for this page: no event, another category, no data
// or an unknown operation.
int PagePlaybackNew::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !event->HasCategory(VMS_CAT_GROUP) || !event->GetData())
        return -1;
    GroupTreeView* tree = m_ui->treeViewGroup;
    IVMSData* group = event->GetData();
    JXCGroupTreeView::ApplyDisplayName(group);
    // added and modified groups come into the tree without their channel-less (zero channel) entries
    const auto filtered = [group] {
        // The trimming is done on a copy, so the group carried by the event keeps its entries.
        RefPtr<IVMSDataGRP> copy(IVMSDataGRP::CreateObject());
        copy->Copy(group, 1);
        copy->FilterZeroChannel(true);
        return copy;
    };
    switch (event->GetOperation()) {
    case VMS_NOTIFY_ADD: {
        const RefPtr<IVMSDataGRP> shown = filtered();
        if (QStandardItem* row = tree->addItem(shown.get()))
            tree->collapse(row->index());
        return 0;
    }
    case VMS_NOTIFY_DELETE:
        tree->deleteItem(group);
        // Ticked channels may have gone with the group, so the page's channels are matched to the
        // ticks again.
        SyncCheckedChannels();
        return 0;
    case VMS_NOTIFY_MODIFY: {
        // The row is looked up by the group as it was before the change, which the event carries
        // beside the new one. Without it the row can't be found and the change is not handled.
        auto* previous = dynamic_cast<IVMSData*>(event->GetObject());
        if (!previous)
            return -1;
        QStandardItem* row = tree->getItem(previous);
        // A group without a row has nothing to update, which counts as handled.
        if (!row)
            return 0;
        const RefPtr<IVMSDataGRP> shown = filtered();
        // The row gets its new data before its children are rebuilt.
        tree->setItemData(row, shown.get());
        // the group's items may have changed with it: they are built again in place, the ticks kept
        tree->rebuildChildren(row);
        SyncCheckedChannels();
        return 0;
    }
    default:
        return -1;
    }
}

// While an init is still pending the reset is swallowed: the tree is kept and the base handler is
// not called.
int PagePlaybackNew::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsInitPending())
        return 0;
    m_ui->treeViewGroup->clearModel();
    return JXCDispatcher::OnDataResetEvent(event);
}
