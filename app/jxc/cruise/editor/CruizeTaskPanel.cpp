/*
 * Turns drops and selections into changes of one cruise task and reports them through
 * SignalGridViewChanged. A drop arrives as JSON in OnDropGridData, is sorted by source type in
 * OnAddChannel and ends in AddChannel, which appends to the shared task object. Selecting a window
 * emits the signal that lets a listener refill its channel list. The cells hold no channel data:
 * they call back to the panel, which reads the task on each paint.
 */
#include "cruise/editor/CruizeTaskPanel.h"

#include "base/DataServer.h"
#include "cruise/rules/CruiseEditRules.h"

#include "base/GroupRights.h"
#include "cell/panel/Cell.h"
#include "preview/layout/PreviewLayoutRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kFontPixels = 12;
constexpr int kTextLeft = 5;
constexpr int kLineGap = 3;
const QColor kTextColour(128, 170, 128);

// The watch right on the channel of its group, the right the tour asks when it shows the channel: the
// monitor-project right is the page's and is granted on no channel.
bool MayAdd(uint32_t channelId, uint32_t groupId)
{
    // Asked for each channel before it is added, together with the group it comes through, so one
    // channel may be allowed by one group and denied by another.
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        GroupRights::kRightPreview,
        __AolAct{true, static_cast<int>(channelId), static_cast<int>(groupId), 0});
}

// A window of the task panel: the panel draws the task's channels for it.
class TaskCell : public Cell
{
public:
    TaskCell(CruizeTaskPanel* panel) : Cell(panel), m_panel(panel) {}

    void DrawCell(QPainter& painter, const QRect& rect) override
    {
        m_panel->OnDrawInstantMessage(painter, rect, this);
    }

private:
    CruizeTaskPanel* m_panel;
};
} // namespace

void CruizeTaskPanel::OnDrawInstantMessage(QPainter& painter, const QRect& rect, Cell* window)
{
    QFont font = painter.font();
    font.setPixelSize(kFontPixels);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(kTextColour);
    QRect area = rect;
    area.setLeft(kTextLeft);
    if (!m_task || !window)
        return;
    RefPtr<IVMSArray> items(IVMSArray::CreateObject());
    m_task->GetGridItems(items.get(), window->GetIndex());
    const int count = items->GetCount();
    if (window->IsEnlarged()) {
        const int line = QFontMetrics(font).height() + kLineGap;
        const int rows = area.height() / line;
        // One row is kept back for the dots. With room for 5 rows, 4 channels are all named, while
        // 7 channels give 4 names and "..." in the fifth row.
        const int shown = qMin(count, qMax(0, rows - 1));
        for (int i = 0; i < shown; ++i) {
            const auto* channel = static_cast<const IVMSDataCruiseChan*>(items->At(i));
            painter.drawText(QRect(area.left(), area.top() + i * line, area.width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, channel->GetName());
        }
        if (shown < count)
            painter.drawText(QRect(area.left(), area.top() + shown * line, area.width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("..."));
        return;
    }
    if (count > 0)
        painter.drawText(area, Qt::AlignCenter,
                         QStringLiteral("%1:%2")
                             .arg(QCoreApplication::translate("QObject", "K5317_CruiseChnItemCount"))
                             .arg(count));
}

CruizeTaskPanel::CruizeTaskPanel(QWidget* host) : CellPanel(host)
{
    // A window selected in the base panel takes the same path as one selected by code, so
    // listeners hear of both through SignalGridViewChanged.
    connect(this, &CellPanel::sigCellSelected, this, &CruizeTaskPanel::OnSelectGrid);
}

CruizeTaskPanel::~CruizeTaskPanel() = default;

Cell* CruizeTaskPanel::CreateCell()
{
    return new TaskCell(this);
}

JXCServer* CruizeTaskPanel::Server() const
{
    return DataServer(m_server);
}

void CruizeTaskPanel::SetTask(IVMSDataCruiseTask* task)
{
    // Share takes a reference of its own, unlike the plain constructor, which adopts the one
    // handed over by CreateObject. The caller's object itself is edited, not a copy.
    m_task = RefPtr<IVMSDataCruiseTask>::Share(task);
    if (!task)
        return;
    // Starts above any real window number so that qMin finds the lowest one used: channels in
    // windows 3, 1 and 6 select 1, and a task without channels leaves 99999.
    int lowest = kNoSelection;
    const IVMSArray* channels = task->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i)
        lowest = qMin(lowest, static_cast<const IVMSDataCruiseChan*>(channels->At(i))->GetGridNumber());
    OnSelectGrid(lowest);
    update();
}

// Counts as a modification even when the task was already empty. Selecting window 0 afterwards
// emits the signal, so a listening table is emptied too.
void CruizeTaskPanel::ClearTask()
{
    if (m_task)
        m_task->GetChans()->RemoveAll();
    m_modified = true;
    OnSelectGrid(0);
    update();
}

void CruizeTaskPanel::OnSelectGrid(int window)
{
    // Stored before the range check, so 99999 is kept as "nothing selected" although no cell is
    // marked for it.
    m_selectedWindow = window;
    if (window >= 0 && window < GetCellCount() && GetSelectedIndex() != window) {
        // Selecting the cell can raise sigCellSelected, which leads back into this method; with
        // signals blocked the listeners get just the one signal emitted below.
        const QSignalBlocker quiet(this);
        SelectCell(window);
    }
    emit SignalGridViewChanged(m_task.get(), window);
}

// The order matters: the channels must be in the task before OnSelectGrid emits the signal, or
// listeners would refill from the old content. The repaint comes last for the same reason.
void CruizeTaskPanel::OnDropGridData(int window, const QString& json)
{
    CellPanel::OnDropGridData(window, json);
    OnAddChannel(window, json);
    OnSelectGrid(window);
    if (Cell* cell = GetCellByIndex(window))
        cell->update();
}

void CruizeTaskPanel::Notice(const char* text)
{
    ZODUD::NotifierManager::instance().notify(QCoreApplication::translate("QObject", "K2356_Fail"),
                                              QCoreApplication::translate("QObject", text), 1,
                                              QStringLiteral("#"));
}

void CruizeTaskPanel::OnAddChannel(int window, const QString& json)
{
    if (!m_task)
        return;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    if (message->LoadJsonString(json.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, 2, "CruizeTaskPanel::OnAddChannel", "!OnAddChannel- error data\n");
    // Any non-zero flag makes the drop a toggle: a group or channel already in the window is taken
    // out instead of being added a second time.
    const bool toggle = message->Flags() != 0;
    const QList<uint32_t>& ids = message->GetIDs();
    switch (message->GetSoruceType()) {
    case kSourceGroup:
        if (!ids.isEmpty())
            AddGroup(ids.first(), window, toggle);
        break;
    case kSourceGroupChannels:
        AddGroupChannels(message->GetGroupId(), ids, window, toggle);
        break;
    case kSourceSavedView:
        // The window of the drop is not passed on, as each entry of a saved view brings its own
        // window number.
        if (!ids.isEmpty())
            AddSavedView(ids.first());
        break;
    default:
        VMSDBG_Printf_f(kLogMask, 2, "CruizeTaskPanel::OnAddChannel", "!OnAddChannel- error data[2]\n");
        break;
    }
}

// Expects a task to be set, which OnAddChannel has checked. New channels take the panel's current
// default interval.
void CruizeTaskPanel::AddChannel(uint32_t chnId, int chnIndex, uint32_t devId, uint32_t groupId, int window,
                                 const QString& name, int stream)
{
    std::vector<uint32_t> ids;
    int inWindow = 0;
    const IVMSArray* channels = m_task->GetChans();
    for (int i = 0; i < channels->GetCount(); ++i) {
        const auto* channel = static_cast<const IVMSDataCruiseChan*>(channels->At(i));
        // The ids of all windows are collected, not just those of this one, because channels are
        // later found and deleted by id across the whole task.
        ids.push_back(channel->GetID());
        inWindow += channel->GetGridNumber() == window ? 1 : 0;
    }
    RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
    channel->SetID(CruiseEditRules::NextChannelId(ids));
    // Counts within the window: where 3 channels are present, the new one gets 4.
    channel->SetSeq(inWindow + 1);
    channel->SetChnIndex(chnIndex);
    channel->SetChnID(chnId);
    channel->SetDevID(devId);
    channel->SetGroupID(groupId);
    channel->SetGridNumber(window);
    channel->SetName(name);
    channel->SetStreamType(stream);
    channel->SetTimeInterval(m_interval);
    m_task->InsertChannel(channel.get());
    m_modified = true;
}

void CruizeTaskPanel::AddGroup(uint32_t groupId, int window, bool toggle)
{
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, groupId));
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
    if (!group)
        return;
    if (toggle && m_task->GetChans()->GetCount() > 0) {
        bool removed = false;
        const IVMSArray* channels = m_task->GetChans();
        // Runs backwards because a deletion shifts the entries behind it.
        for (int i = channels->GetCount() - 1; i >= 0; --i) {
            const auto* channel = static_cast<const IVMSDataCruiseChan*>(channels->At(i));
            if (channel->GetGroupID() == groupId && channel->GetGridNumber() == window)
                removed = m_task->DeleteItemByID(channel->GetID()) || removed;
        }
        // The toggle ends here without a signal of its own; on a drop, OnDropGridData sends it
        // when it selects the window. If nothing was removed, the group is added as usual.
        if (removed) {
            m_modified = true;
            return;
        }
    }
    int denied = 0;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            break;
        if (!MayAdd(item->GetID(), groupId)) {
            ++denied;
            continue;
        }
        AddChannel(item->GetID(), item->GetChnIndex(), item->GetDevId(), groupId, window, item->GetName(),
                   m_stream);
    }
    // A group of 10 channels with 3 denied adds 7 and warns; with all 10 denied nothing was added,
    // so the task is not marked as modified.
    if (denied > 0 && denied == group->GetVideoItemCount()) {
        Notice("K4755_ErrNoPri");
        return;
    }
    if (denied > 0)
        Notice("K0215_TheresChannelNoAuth");
    m_modified = true;
    emit SignalGridViewChanged(m_task.get(), window);
}

void CruizeTaskPanel::AddGroupChannels(uint32_t groupId, const QList<uint32_t>& ids, int window, bool toggle)
{
    bool denied = false;
    for (uint32_t id : ids) {
        // The item is a plain pointer obtained from this record, so the record has to stay in
        // scope while the item is read.
        RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, groupId));
        const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
        const IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(id) : nullptr;
        if (!item)
            return;
        if (!MayAdd(item->GetID(), groupId)) {
            denied = true;
            continue;
        }
        RefPtr<IVMSData> device(JXCGetVMSObject(Server(), VMS_OBJ_DEV, item->GetDevId()));
        RefPtr<IVMSData> channel(JXCGetVMSObject(Server(), VMS_OBJ_CHN, item->GetID()));
        if (!device || !channel)
            return;
        // Decided for each channel on its own, so one toggling drop can take some channels out and
        // bring others in. Of several equal entries in the window just the first is removed.
        if (toggle && m_task->IsCruiseChnExist(item->GetID(), window))
            m_task->DeleteFirstCruizeChn(item->GetID(), window);
        else
            AddChannel(item->GetID(), item->GetChnIndex(), item->GetDevId(), groupId, window, item->GetName(),
                       m_stream);
    }
    if (denied)
        Notice("K4755_ErrNoPri");
    m_modified = true;
    emit SignalGridViewChanged(m_task.get(), window);
}

// The record stays null for a predefined layout, and the cast passes null on to MakePanelLayout.
void CruizeTaskPanel::LoadLayout(ZODUD::VideoPanelLayout& layout, uint32_t id, bool predefined)
{
    RefPtr<IVMSData> record;
    if (!predefined)
        record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, id));
    layout = PreviewLayoutRules::MakePanelLayout(id, predefined,
                                                 dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
}

// Takes over the view's layout and adds its channels to those already in the task; clearing first
// is up to the caller. A view id not in the list, or no list at all, changes nothing.
void CruizeTaskPanel::AddSavedView(uint32_t viewId)
{
    for (int v = 0; m_views && v < m_views->GetCount(); ++v) {
        const auto* view = dynamic_cast<const IVMSDataPanelVIEW*>(m_views->At(v));
        if (!view || view->GetID() != viewId)
            continue;
        ZODUD::VideoPanelLayout layout;
        LoadLayout(layout, view->GetLayoutID(), !view->IsUserDefinedLayout());
        // Without a valid layout the current windows stay, and the channels still go in under
        // their stored window numbers.
        if (layout.IsValid())
            SetGridLayout(layout, -1, -1);
        m_modified = true;
        int denied = 0;
        const int entries = view->GetGridsCount();
        for (int i = 0; i < entries; ++i) {
            const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
            if (!grid)
                continue;
            if (!MayAdd(grid->GetChanID(), grid->GetGroupID())) {
                ++denied;
                continue;
            }
            IVMSData* found = nullptr;
            if (JXCQueryChanByIDX(Server(), grid->GetDevID(), grid->GetChanIndex(), &found) != 0 || !found)
                continue;
            // Adopts the reference handed out by the query, so each way out of this pass releases
            // it.
            RefPtr<IVMSData> channel(found);
            const auto* chn = dynamic_cast<const IVMSDataCHN*>(found);
            if (!chn)
                continue;
            // the channel as it is stored now: a view entry may name an id the store has since replaced
            AddChannel(chn->GetID(), chn->GetChnIndex(), chn->GetDeviceId(), grid->GetGroupID(),
                       grid->GetIndex(), chn->GetChnName(), grid->GetStream());
        }
        if (entries > 0 && denied == entries) {
            Notice("K4755_ErrNoPri");
        } else {
            if (denied > 0)
                Notice("K0215_TheresChannelNoAuth");
            emit SignalGridViewChanged(m_task.get(), 0);
        }
    }
}
