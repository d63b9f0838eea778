#include "preview/LivePanelWindows.h"

#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"

#include "Dovrel/IVMSDataPanelGrid.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// A window re-opened for a new address is asked this often, this many times, whether it plays yet.
constexpr int kRestorePollMs = 200;
constexpr int kRestorePolls = 50;
} // namespace

LivePanelWindows::LivePanelWindows(PreviewCellPanel* panel, PanelGridControl* record, ResetFn reset,
                                   ReopenFn reopen)
    : m_panel(panel), m_record(record), m_reset(std::move(reset)), m_reopen(std::move(reopen))
{
}

PreviewCell* LivePanelWindows::Cell(int window) const
{
    return m_panel->LiveCell(window);
}

int LivePanelWindows::Count() const
{
    return m_panel->GetCellCount();
}

PreviewParam LivePanelWindows::Shown(int window) const
{
    const PreviewCell* cell = Cell(window);
    return cell ? cell->Channel() : PreviewParam();
}

bool LivePanelWindows::Bound(int window) const
{
    const PreviewCell* cell = Cell(window);
    return cell && cell->GetBinded();
}

bool LivePanelWindows::IsPlaying(int window) const
{
    const PreviewCell* cell = Cell(window);
    return cell && cell->IsPlaying();
}

bool LivePanelWindows::HasFailed(int window) const
{
    const PreviewCell* cell = Cell(window);
    return cell && cell->DisplayInfo().errorCode != 0;
}

QString LivePanelWindows::PlayingUrl(int window) const
{
    const PreviewCell* cell = Cell(window);
    return cell ? cell->GetUrl() : QString();
}

int LivePanelWindows::RealStream(int window, int stream) const
{
    PreviewCell* cell = Cell(window);
    return cell ? cell->GetStream(stream) : stream;
}

QString LivePanelWindows::RealUrl(int window, const QString& url) const
{
    PreviewCell* cell = Cell(window);
    QString real;
    return cell && cell->GetRealUrl(url, &real) == 0 ? real : url;
}

bool LivePanelWindows::Make(int window)
{
    auto* cell = qobject_cast<PreviewCell*>(m_panel->GetCellByIndex(window, true));
    // a cell just made beyond the page waits for its page
    if (cell && !m_panel->GetPageCells().contains(cell))
        cell->SetState(CELL_STATE_HIDDEN, true);
    return cell != nullptr;
}

const IVMSDataPanelGrid* LivePanelWindows::Record(int window)
{
    PreviewCell* cell = Cell(window);
    return cell ? cell->GetGridData() : nullptr;
}

void LivePanelWindows::Play(int window, const IVMSDataPanelGrid* grid)
{
    if (PreviewCell* cell = Make(window) ? Cell(window) : nullptr)
        cell->SetGridData(grid);
}

void LivePanelWindows::PlayTourChannel(int window, const IVMSDataPanelGrid* grid)
{
    // the window keeps the tour's record: its addresses and the logo switch go with the channel
    if (PreviewCell* cell = Make(window) ? Cell(window) : nullptr)
        cell->SetCruiseGridData(grid);
}

void LivePanelWindows::Reset(int window)
{
    m_reset(Cell(window));
}

void LivePanelWindows::Close(int window)
{
    // the window takes its channel again from the refilled record when the view applies
    PreviewCell* cell = Cell(window);
    if (cell && PreviewCellRules::HasChannel(cell->Channel()))
        cell->CloseCell();
}

void LivePanelWindows::Reopen(int window)
{
    PreviewCell* cell = Cell(window);
    if (cell && m_reopen)
        m_reopen(cell);
}

void LivePanelWindows::ReopenKeepingState(int window, const IVMSDataPanelGrid* grid)
{
    PreviewCell* cell = Cell(window);
    if (!cell || !grid)
        return;
    const IVMSDataPanelGrid* had = cell->GetGridData();
    const bool listening = had && had->IsListening();
    const bool recording = had && had->GetRecordStatus() > 0;
    const bool zoomed = cell->GetZoomState();
    // the recording's file ends with the old stream; a new one starts with the new stream
    if (recording)
        m_record->SwitchRecord(cell, false);
    cell->CloseCell();
    cell->SetGridData(grid);
    if (!listening && !recording && !zoomed)
        return;
    // the stream opens as a task of the window: what it did starts again once it plays
    auto* wait = new QTimer(cell);
    wait->setInterval(kRestorePollMs);
    int polls = 0;
    PanelGridControl* record = m_record;
    QObject::connect(wait, &QTimer::timeout, cell, [=]() mutable {
        if (!cell->IsPlaying() && ++polls < kRestorePolls)
            return;
        wait->deleteLater();
        if (!cell->IsPlaying())
            return;
        if (listening)
            record->SwitchListen(cell, true);
        if (recording)
            record->SwitchRecord(cell, true);
        if (zoomed)
            cell->SetZoomState(true);
    });
    wait->start();
}

void LivePanelWindows::SetPasswordChanged(int window, bool changed)
{
    if (PreviewCell* cell = Cell(window))
        cell->SetPwdChange(changed);
}

void LivePanelWindows::Lock(int window)
{
    // the window asks for the device's password before it plays again
    if (PreviewCell* cell = Cell(window))
        cell->SetLockState(true);
}

void LivePanelWindows::RefuseStream(int window)
{
    if (PreviewCell* cell = Cell(window)) {
        cell->SetErrMsg(QCoreApplication::translate("QObject", "K6919_NonSupport"));
        cell->StopVideo();
    }
}
