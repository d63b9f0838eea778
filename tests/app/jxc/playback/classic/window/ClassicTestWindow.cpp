/*
 * Joins the search panel, the video grid and the time axis around one display engine, so that
 * classic playback runs in a plain window. A double click in the tree starts a search for a
 * channel or a group; when the search ends, the window plays from its first record and the axis is
 * filled again. A timer then carries the playing time of each window to its cursor, and a click on
 * the axis returns to the engine as a queued seek. The parts share one window index, counted from
 * 0, which SelectWindow hands to each of them.
 */
#include "ClassicTestWindow.h"

#include "playback/classic/axis/TimeShaft.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "ui_RecordSearch.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VideoGrid.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {
// Copies the calendar fields down to the second; nothing finer reaches the axis.
AxisTime ToAxis(const CJXTime& t)
{
    AxisTime a;
    a.year = t.GetYear();
    a.month = t.GetMonth();
    a.day = t.GetDay();
    a.hour = t.GetHour();
    a.minute = t.GetMinute();
    a.second = t.GetSecond();
    return a;
}
} // namespace

ClassicTestWindow::ClassicTestWindow(QWidget* parent) : QWidget(parent), m_day(QDate::currentDate())
{
    setWindowTitle(QStringLiteral("Classic playback"));
    // The engine comes first because the search manager is built on a pointer to it.
    m_engine = std::make_unique<CDisplayManager>(kWindows);
    m_search = std::make_unique<SearchManager>(m_engine.get(), kWindows);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    m_panel = new RecordSearch(this);
    m_panel->setMinimumWidth(300);
    left->addWidget(m_panel, 1);
    // no page holds the panel: its results stand under it
    m_result = m_panel->ResultWidget();
    if (m_result) {
        // The new parent also takes over ownership, so deleting m_panel in the destructor does not
        // take the result widget with it.
        m_result->setParent(this);
        left->addWidget(m_result, 1);
        m_result->setMinimumWidth(300);
    }
    layout->addLayout(left);
    auto* right = new QVBoxLayout();
    m_video = new VideoPanelPlayback(this);
    m_video->SetGridLayout(3, 3);
    right->addWidget(m_video, 1);
    m_axis = new TimeShaft(this);
    m_axis->setMinimumHeight(70);
    right->addWidget(m_axis);
    layout->addLayout(right, 1);
    m_engine->SetDisplayPanel(m_video);
    m_panel->Init(m_engine.get(), m_search.get());
    m_panel->FillGroupTree();
    connect(m_search.get(), &SearchManager::signalSearchEnd, this, &ClassicTestWindow::OnSearchEnd);
    connect(m_panel, &RecordSearch::playbackStart, this, &ClassicTestWindow::OnPlayFile);
    connect(m_panel->Form()->treeViewGroup, &QTreeView::doubleClicked, this,
            &ClassicTestWindow::OnTreeDoubleClicked);
    connect(m_video, &ZODUD::VideoDisplayPanel::SignalGridSelected, this, &ClassicTestWindow::SelectWindow);
    // The axis calls a plain function, so this window goes along as the user pointer and
    // OnAxisSeek casts it back.
    m_axis->SetSeekCallback(&ClassicTestWindow::OnAxisSeek, this);
    QVector<AxisWindowEntry> windows;
    for (int i = 0; i < kWindows; ++i)
        windows.append({i, QStringLiteral("Grid%1").arg(i + 1)});
    m_axis->SetWindows(windows);
    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, &ClassicTestWindow::OnTick);
    m_tick->start(kTickMs);
    // Comes last because it uses the engine, the panel, the video grid and the axis, which must
    // all exist by then.
    SelectWindow(0);
}

ClassicTestWindow::~ClassicTestWindow()
{
    // OnTick works on the engine, so no tick may come once the parts start to go.
    m_tick->stop();
    // the panel stops its workers before the engines go
    delete m_panel;
    m_panel = nullptr;
    // The search manager was given the engine's pointer and therefore goes before it. The video
    // grid and the axis are child widgets and follow in the base class destructor.
    m_search.reset();
    m_engine.reset();
}

void ClassicTestWindow::OnTreeDoubleClicked(const QModelIndex& index)
{
    IVMSData* data = m_panel->Form()->treeViewGroup->getItemData(index);
    if (!data)
        return;
    // the day the search asks for is the panel's
    m_day = m_panel->Form()->m_dateEdit->date();
    // A negative index, meaning no current window, falls back to window 0.
    const int wnd = qMax(0, m_engine->GetCurrentWindow());
    // A group passes channel id 0, which OpenChannel reads as the whole group; an item passes its
    // own id and that of its group. Other kinds of node do nothing.
    if (data->GetObjectID() == VMS_OBJ_GRP)
        OpenChannel(0, data->GetID(), wnd);
    else if (auto* item = dynamic_cast<IVMSDataGRPItem*>(data))
        OpenChannel(item->GetID(), item->GetGroupId(), wnd);
}

// Each part keeps its own current window, so a change has to go through here or they drift apart.
// The constructor and the video grid's selection signal both use it.
void ClassicTestWindow::SelectWindow(int wnd)
{
    m_engine->SetCurrentWindow(wnd);
    m_video->SetCurrentGrid(wnd);
    m_engine->SetPollWindow(wnd);
    m_panel->SelectWindow(wnd);
    ShowWindowOnAxis(wnd);
}

void ClassicTestWindow::OpenChannel(unsigned chnId, unsigned groupId, int wnd)
{
    if (chnId == 0) {
        m_panel->searchByGroup(groupId, wnd);
        return;
    }
    // Both lookups come before the window is closed, so a failure leaves what is playing there
    // untouched.
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(DevicesStatusServices::Server(), groupId, group.get()) != 0)
        return;
    IVMSDataGRPVideoItem* item = group->GetVideoItem(chnId);
    if (!item)
        return;
    m_engine->CloseWindow(wnd);
    m_engine->SetWindowChannel(wnd, chnId, groupId, item->GetDevId(),
                               static_cast<uint32_t>(item->GetChnIndex()));
    m_panel->searchByGroupChn(groupId, chnId, wnd);
}

// Only a successful end with subtype 0 and the panel's present play mode starts playback; other
// search ends are ignored.
void ClassicTestWindow::OnSearchEnd(int ret, int type, int subtype, int wnd)
{
    if (ret != 0 || subtype != 0 || type != m_panel->GetPlayMode())
        return;
    CJXFileDescList* files = m_engine->GetWindowFiles(wnd);
    VMSDataPBGrid* record = m_engine->GetWindowData(wnd);
    if (!files || files->IsEmpty() || !record)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // A failed device lookup does not stop playback, it only leaves the key unset. The key must
    // stay alive through PlayFiles, which is given a pointer into it.
    QByteArray key;
    if (JXCGetDev(DevicesStatusServices::Server(), record->GetDevID(), device.get()) == 0)
        key = device->GetAccessKey().toUtf8();
    const CJXTime start = files->GetHead()->GetTimeS();
    m_engine->ResetSmartSeekMark();
    const int result = m_engine->PlayFiles(wnd, &start, false, false, key.constData());
    // Sent for failures too; the receiver has to look at the result code.
    emit sigWindowPlayed(wnd, result);
    // Uses the current window, which need not be the one whose search has just ended.
    ShowWindowOnAxis(m_engine->GetCurrentWindow());
}

void ClassicTestWindow::OnPlayFile(const JXFILEAVINFO& info)
{
    // The panel's window takes precedence; the engine's is used when the panel reports a negative
    // one.
    const int wnd = m_panel->CurrentWindow() >= 0 ? m_panel->CurrentWindow() : m_engine->GetCurrentWindow();
    VMSDataPBGrid* record = m_engine->GetWindowData(wnd);
    if (!record || !record->GetFileList())
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    QByteArray key;
    if (JXCGetDev(DevicesStatusServices::Server(), record->GetDevID(), device.get()) == 0)
        key = device->GetAccessKey().toUtf8();
    const CJXTime start(info.begin);
    // A window that already has a player only moves to the new time; without one, its files are
    // opened from that time.
    const int result = record->GetPlayer() ? m_engine->SeekPlayerTime(wnd, &start)
                                           : m_engine->PlayFiles(wnd, &start, false, false, key.constData());
    emit sigWindowPlayed(wnd, result);
}

void ClassicTestWindow::ShowWindowOnAxis(int wnd)
{
    // Every window's recordings stay on the axis: it paints the selected window's, and a click counts in
    // a row whose window has recordings.
    m_axis->ClearSegments();
    m_axis->SetSelectedWindow(wnd);
    std::vector<AxisRecordBlock> blocks;
    for (int shown = 0; shown < kWindows; ++shown) {
        CJXFileDescList* files = m_engine->GetWindowFiles(shown);
        if (!files)
            continue;
        // Starts again for each window, so a block never mixes the records of two windows.
        int i = 0;
        for (const CJXFileDesc* file : *files) {
            // Opens a new block at each multiple of the block size. If a block held 4 records, 10
            // records would give blocks of 4, 4 and 2.
            if (i % kAxisBlockRecords == 0) {
                blocks.emplace_back();
                blocks.back().channel = shown;
            }
            // Taken again for each record, since emplace_back may move the blocks and leave an
            // older reference dangling.
            AxisRecordBlock& block = blocks.back();
            AxisRecord& record = block.records[i % kAxisBlockRecords];
            // Keeps the low four bits of the type: 0x12 becomes 2.
            record.kind = file->GetRecordType() & 0xF;
            record.start = ToAxis(file->GetTimeS());
            record.end = ToAxis(file->GetTimeE());
            // Rewritten with each record, so it is right wherever the window's list ends. With
            // blocks of 4, record 5 is the second in its block and sets 2.
            block.count = static_cast<uint16_t>(i % kAxisBlockRecords + 1);
            ++i;
        }
    }
    // The old segments are already cleared, so a repaint is enough to show an empty axis.
    if (blocks.empty()) {
        m_axis->update();
        return;
    }
    // The day is today until a double click in the tree takes over the panel's date.
    AxisTime day;
    day.year = m_day.year();
    day.month = m_day.month();
    day.day = m_day.day();
    m_axis->SetDaySegments(day, static_cast<int>(blocks.size()), blocks.data());
}

void ClassicTestWindow::OnTick()
{
    for (int wnd = 0; wnd < kWindows; ++wnd) {
        if (m_engine->GetPlayState(wnd) == VMSDataPBGrid::kIdle)
            continue;
        CJXTime time;
        // Without a usable time the cursor stays where it was.
        if (m_engine->GetPlaybackTime(wnd, time) != 0 || time.IsEmpty())
            continue;
        // While a seek is pending, neither the cursor nor the position check follows the reported
        // time.
        if (m_engine->IsSeekPending(time, m_engine->GetDirection(wnd)))
            continue;
        const AxisTime cursor = ToAxis(time);
        m_axis->SetCursorTime(wnd, &cursor);
        // Seconds since midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
        m_engine->CheckPosition(wnd, time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond());
    }
}

void ClassicTestWindow::OnAxisSeek(int32_t window, const AxisTime* time, void* user)
{
    auto* self = static_cast<ClassicTestWindow*>(user);
    if (!time || window < 0)
        return;
    const CJXTime target(time->year, time->month, time->day, time->hour, time->minute, time->second);
    // The synchronous play setting is read at the moment of the click and travels with the queued
    // seek.
    self->m_engine->QueueSeek(window, target, self->m_engine->IsSyncPlay());
}
