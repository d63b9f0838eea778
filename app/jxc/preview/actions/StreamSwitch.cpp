/*
 * Moves channels to another stream: the setting is written through the session, then the view's
 * windows showing the channel or group follow. SwitchChannel and SwitchGroup run both halves, and
 * Notify reports the write without stopping the second. Apply frees a playing window that must
 * reopen and updates the records; the view is saved once afterwards, if a window was found.
 * FollowAutoStream stands apart: it restarts a window's recording and renews its listening.
 */
#include "preview/actions/StreamSwitch.h"

#include "preview/LiveNotice.h"
#include "preview/PagePreview.h"
#include "preview/actions/ActionRights.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"

StreamSwitch::StreamSwitch(PagePreview* page) : QObject(page), m_page(page) {}

void StreamSwitch::SwitchChannel(uint32_t groupId, uint32_t channelId, int stream, int window)
{
    ChannelRef channel;
    channel.channelId = channelId;
    channel.groupId = groupId;
    if (!ActionRights::Allowed(WindowAction::Stream, channel))
        return;
    WriteChannel(groupId, channelId, stream);
    UpdateView(groupId, channelId, stream, window);
}

void StreamSwitch::SwitchGroup(uint32_t groupId, int stream)
{
    // the group keeps only the streams of the channels the operator may watch; the view changes all the
    // same, even when the group could not be written
    WriteGroup(groupId, stream);
    UpdateView(groupId, stream);
}

bool StreamSwitch::WriteChannel(uint32_t groupId, uint32_t channelId, int stream)
{
    return Notify(m_page->Session()->WriteChannelStream(groupId, channelId, stream));
}

bool StreamSwitch::WriteGroup(uint32_t groupId, int stream)
{
    return Notify(m_page->Session()->WriteGroupStream(groupId, stream, &ActionRights::MayWatch));
}

// The checks are independent: a write that went through with some channels refused shows two
// notices. The return value tells refusal from the rest, so a failed write still counts as true.
bool StreamSwitch::Notify(const LiveViewSession::StreamWrite& write)
{
    using GroupWrite = LiveViewSession::GroupWrite;
    if (write.result == GroupWrite::Refused)
        ShowLiveNotice("K2356_Fail", "K4755_ErrNoPri", 1);
    if (write.someRefused)
        ShowLiveNotice("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    // a failed write says nothing: the windows change all the same
    if (write.result == GroupWrite::Written)
        ShowLiveNotice("K2354_Success", "K0646_SaveSuccess", 0);
    return write.result == GroupWrite::Written || write.result == GroupWrite::WriteFailed;
}

void StreamSwitch::UpdateView(uint32_t groupId, uint32_t channelId, int stream, int window)
{
    IVMSDataPRE* view = m_page->GetPreviewData();
    if (!view)
        return;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    // A channel that has left the group, or a group that cannot be read, leaves the view alone.
    if (JXCGetGroup(m_page->Server(), groupId, group.get()) != 0 || !group->GetVideoItem(channelId))
        return;
    bool found = false;
    for (IVMSDataPanelGrid* grid : view->GetGridByChannel(groupId, channelId)) {
        // A negative window means no filter by window. With records at windows 0 and 3 and window
        // 3 given, 0 is skipped and 3 changes.
        if ((window >= 0 && grid->GetIndex() != window) || !HasWindow(grid))
            continue;
        found = true;
        Apply(grid, stream, false);
    }
    if (found)
        m_page->SaveMetaData(true, true);
}

void StreamSwitch::UpdateView(uint32_t groupId, int stream)
{
    IVMSDataPRE* view = m_page->GetPreviewData();
    if (!view)
        return;
    bool found = false;
    for (IVMSDataPanelGrid* grid : view->GetGridByGroup(groupId)) {
        if (!HasWindow(grid))
            continue;
        found = true;
        Apply(grid, stream, true);
    }
    if (found)
        m_page->SaveMetaData(true, true);
}

bool StreamSwitch::HasWindow(const IVMSDataPanelGrid* grid) const
{
    // A record may have no window on the panel, or one without data; the callers skip such
    // records, which keep their stream.
    ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetIndexGrid(grid->GetIndex());
    return window && window->GetGridData();
}

void StreamSwitch::Apply(IVMSDataPanelGrid* grid, int stream, bool wholeGroup)
{
    ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetIndexGrid(grid->GetIndex());
    const PreviewCell* cell = PreviewCell::Of(window);
    if (cell && window->GetGridData() && cell->TestState(CELL_STATE_WORKING)) {
        // a window that plays another stream is freed: the echo opens it on the new one
        if (MustReopen(stream, window->GetStream(0), window->GetGridData()->GetRealStream())) {
            // Recording and listening end and the data is marked before ResetWindow, not after,
            // since the reset frees the window they work on.
            m_page->GetRecordControl()->SwitchRecord(window, false);
            m_page->GetRecordControl()->SwitchListen(window, false);
            window->GetGridData()->SetStreamSwitch(true);
            m_page->ResetWindow(window);
        }
    }
    // For a group the stream goes into the window's own data as well as the view's record; a
    // single channel's switch passes it to the record alone.
    if (wholeGroup && window && window->GetGridData())
        window->GetGridData()->SetStream(stream);
    PagePreview::FillGridData(m_page->Server(), grid, stream);
}

void StreamSwitch::FollowAutoStream(int index)
{
    ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetIndexGrid(index);
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!grid)
        return;
    // Both flags are read before recording stops, because afterwards the status could no longer
    // tell whether to start again. With a status of 1 recording stops and restarts; with 0 the
    // stop call is still made but nothing starts.
    const bool listening = grid->IsListening();
    const bool recording = grid->GetRecordStatus() > 0;
    PanelGridControl* records = m_page->GetRecordControl();
    records->SwitchRecord(window, false);
    if (listening)
        records->SwitchListen(window, true);
    if (recording)
        records->SwitchRecord(window, true);
}
