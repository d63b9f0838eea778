// Starting and moving playback, the one-second tick, the play controls, synchronous play and the state of
// the control bar.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/axis/AxisTypes.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/PlayerEngineRules.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"

#include "base/DevicesStatusServices.h"

#include "ui_PagePlayback.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXPlayer.h"

using namespace ClassicPageText;

namespace {
// The ability number CanBackPlay asks of the device before reverse play is offered.
constexpr int kBackPlayAbility = 3;
constexpr int kScaledDisplay = 2;
constexpr int kPlainDisplay = 0;
// the player's own flags of a window that ended (its files played out, or an error it cannot mend)
constexpr uint32_t kEndOfFileFlags = JXPLAYER_STATE_ENDED | JXPLAYER_STATE_FAILED;
} // namespace

// Gives an empty string when there is no engine, no record in the window, or the device lookup
// fails. PlayWindow hands the result on unchecked, so an empty key still reaches PlayFiles.
CJXString PagePlayback::GetWindowAccessKey(CDisplayManager* engine, int wnd)
{
    VMSDataPBGrid* record = engine ? engine->GetWindowData(wnd) : nullptr;
    if (!record)
        return CJXString();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), record->GetDevID(), device.get()) != 0)
        return CJXString();
    return CJXString(device->GetAccessKey());
}

// Reads the button, not the engine. The button can be checked while IsSyncPlay() is still false,
// and PlayWindow closes that gap by calling SyncPlay. For any other source the answer is false,
// whatever the button shows.
bool PagePlayback::IsSyncMode() const
{
    return m_panelSource == kDeviceSource && m_ui->m_btnSync->isChecked();
}

// The common way to start or move a window. A window already in use is moved: the local source
// reopens its files at the time, the device source queues a seek. An idle window gets a fresh
// PlayFiles. In sync mode the engine's group is then started or moved too, so the window does not
// run apart from the others.
void PagePlayback::PlayWindow(int wnd, const CJXTime* time, bool select)
{
    // Dropped before the window is checked, so even a call for a window without a record clears
    // the mark.
    m_displayManager->ResetSmartSeekMark();
    if (!m_displayManager->GetWindowData(wnd))
        return;
    const CJXString key = GetWindowAccessKey(m_displayManager, wnd);
    const int state = m_displayManager->GetPlayState(wnd);
    // State 3 counts as idle here and in OnTimer, so such a window is started afresh instead of
    // being sent a seek.
    if (state != VMSDataPBGrid::kIdle && state != 3) {
        if (IsLocalSource()) {
            // Asked before PlayFiles reopens the window, so that the sound can be started again
            // afterwards for a window that had it.
            const bool listening = m_displayManager->IsListening(wnd);
            m_displayManager->SetLoadTimeout(wnd, kLoadTimeoutMs);
            m_displayManager->PlayFiles(wnd, time, true, IsSyncMode(), key.c_str());
            if (listening)
                m_displayManager->StartListen(
                    wnd, ClassicPageRules::EngineVolume(m_ui->m_sliderVoice1->value()), false);
        } else {
            // A running device window has nothing to seek to without a time. This leaves before
            // the selection and the refresh below as well.
            if (!time)
                return;
            m_displayManager->QueueSeek(wnd, *time, IsSyncMode());
        }
        // The button may already ask for sync while the engine still plays the windows singly; the
        // group is then started at the same time as this window's seek.
        if (IsSyncMode() && !m_displayManager->IsSyncPlay())
            m_displayManager->SyncPlay(time, true);
    } else {
        m_displayManager->SetLoadTimeout(wnd, kLoadTimeoutMs);
        m_displayManager->PlayFiles(wnd, time, IsLocalSource(), IsSyncMode(), key.c_str());
        // Connected at each fresh start; the unique connection keeps repeated starts of one window
        // from calling the slot several times per change.
        if (ZODUD::VideoGrid* grid = m_videoPanel->GetIndexGrid(wnd))
            connect(grid, &ZODUD::VideoGrid::fisheyeChanged, this, &PagePlayback::onFisheyeChanged,
                    Qt::UniqueConnection);
        if (IsSyncMode()) {
            // Window -1 stands for the whole group. All windows take this window's direction
            // before the group is moved or started, so they do not run against each other.
            m_displayManager->SetPlayBackMode(-1, m_displayManager->GetDirection(wnd));
            // A group that already runs is only moved to the new time; otherwise it is started
            // there.
            if (m_displayManager->IsSyncPlay())
                m_displayManager->SeekTime(-1, time);
            else
                m_displayManager->SyncPlay(time, true);
        }
    }
    if (select) {
        m_displayManager->SetCurrentWindow(wnd);
        m_videoPanel->SetCurrentGrid(wnd);
    }
    RefreshWindowControls();
}

// Takes the requests sent as a shared time and ignores a null one. The time is copied to a local
// value first, so the rest works on its own copy.
void PagePlayback::PlayBackByTime(int wnd, std::shared_ptr<CJXTime> jxTime)
{
    if (!jxTime)
        return;
    const CJXTime time = *jxTime;
    const int all = m_displayManager->IsSyncPlay() ? -1 : wnd;
    // Set before PlayWindow, which reads the window's state to choose between a seek and a fresh
    // start. In synchronous play the whole group is marked, as the seek concerns all of it.
    m_displayManager->SetPlayState(all, VMSDataPBGrid::kPlaying);
    PlayWindow(wnd, &time, false);
    m_displayManager->SetPollWindow(wnd);
    if (m_displayManager->GetPlayState(m_displayManager->IsSyncPlay() ? -1 : wnd) == VMSDataPBGrid::kPaused)
        ShowPlayButton(false);
}

// Turns a second on the time bar into a time of m_day and passes it on as a signal instead of
// playing directly. A position reported with inTime false is dropped, as is one without a current
// grid.
void PagePlayback::OnGetTimeBarTime(int seconds, bool inTime)
{
    if (!inTime)
        return;
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid)
        return;
    emit signalPlaybackByTime(grid->Index(), std::make_shared<CJXTime>(TimeOfDayFromSeconds(m_day, seconds)));
}

// The typed time is turned into a second of m_day and then takes the same signal as a click on the
// time bar. For example, 14:30:05 gives 14 * 3600 + 30 * 60 + 5 = 52205. An invalid QTime is
// ignored.
void PagePlayback::OnSeekTimeButton_clicked(QTime time)
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid || !time.isValid())
        return;
    emit signalPlaybackByTime(grid->Index(),
                              std::make_shared<CJXTime>(TimeOfDayFromSeconds(
                                  m_day, time.hour() * 3600 + time.minute() * 60 + time.second())));
}

// Callback form of the same request: the page comes in as an opaque pointer, which must have been
// made from a PagePlayback pointer for the cast back to hold. The axis time carries its own date,
// so m_day plays no part here, unlike with the time bar.
void PagePlayback::EmitTimeShaftTime(int32_t wnd, const AxisTime* time, void* page)
{
    auto* self = static_cast<PagePlayback*>(page);
    if (!self || !time)
        return;
    emit self->signalPlaybackByTime(wnd, std::make_shared<CJXTime>(time->year, time->month, time->day,
                                                                   time->hour, time->minute, time->second));
}

// Starts the group where the bar's cursor stands on m_day. The result is the engine's;
// on_m_btnSync_clicked takes anything but 0 as a failure.
int PagePlayback::StartSyncAtTimeBar()
{
    const CJXTime at = TimeOfDayFromSeconds(m_day, m_timeBar->GetCurTime());
    return m_displayManager->SyncPlay(&at, true);
}

// Acts only once the window's load timeout has run out. The spinner is taken off if it still
// shows, and the timeout becomes 4294967295, the largest uint32_t, in place of the kLoadTimeoutMs
// that PlayWindow set.
void PagePlayback::ClearWindowLoading(int wnd)
{
    if (!m_displayManager->IsLoadTimedOut(wnd))
        return;
    if (m_videoPanel->IsLoading(wnd))
        SetLoading(wnd, false);
    m_displayManager->SetLoadTimeout(wnd, static_cast<uint32_t>(-1));
}

// Polls the engine in one of two ways. With the device source each active window updates its own
// row of the time bar. With other sources only the current window drives the progress slider and
// the time label, while background windows are polled just to notice their end.
void PagePlayback::OnTimer()
{
    const int n = m_maxWndNum;
    if (m_panelSource == kDeviceSource) {
        for (int i = 0; i < n; ++i) {
            const int state = m_displayManager->GetPlayState(i);
            if (state == VMSDataPBGrid::kIdle || state == 3)
                continue;
            if (state == VMSDataPBGrid::kPaused || state == VMSDataPBGrid::kStepping)
                m_displayManager->Refresh(i);
            ClearWindowLoading(i);
            uint32_t flags = 0;
            // A window whose player gives no state is left out of this tick and asked again at the
            // next one.
            if (m_displayManager->GetPlayerState(i, &flags) != 0)
                continue;
            CJXTime time;
            // An empty time counts as unread even if the call succeeded; otherwise it would be
            // turned into a nonsense offset from m_day.
            const bool read = m_displayManager->GetPlaybackTime(i, time) == 0 && !time.IsEmpty();
            // The player's end flags are enough by themselves, so a window that gives no time any
            // more is still closed. The smart check needs a time and is made only when one was
            // read.
            if ((flags & kEndOfFileFlags) != 0 || (read && IsPastLastSmartPeriod(&time))) {
                close(i, true);
                continue;
            }
            if (!read)
                continue;
            // The span is in milliseconds and the bar counts seconds from m_day: 3725400 ms gives
            // 3725, with the fraction dropped.
            const int offset = static_cast<int>(CJXTime::GetTimeSpan(time, m_day) / 1000);
            // The bar is left alone while a seek is pending, so that the position from before the
            // seek does not pull the cursor back.
            if (!m_displayManager->IsSeekPending(time, m_displayManager->GetDirection(i)))
                m_timeBar->SetTime(i, offset);
            ApplySmartPlaybackSpeed(&time);
            m_displayManager->CheckPosition(i, offset);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int state = m_displayManager->GetPlayState(i);
        // Playing windows and those with a state value of kStepping or above are polled; the other
        // lower values are skipped.
        if (state != VMSDataPBGrid::kPlaying && state < VMSDataPBGrid::kStepping)
            continue;
        uint32_t flags = 0;
        if (m_displayManager->GetPlayerState(i, &flags) != 0)
            continue;
        // Checked before the current-window test below, so a background window that ends is closed
        // too. One window is closed per tick; the ones after it wait for the next tick.
        if ((flags & kEndOfFileFlags) != 0) {
            close(i, true);
            return;
        }
        // There is one slider and one time label, and they belong to the current window.
        if (i != m_displayManager->GetCurrentWindow())
            continue;
        CJXTime time;
        if (m_displayManager->ReadPlaybackTime(i, time) != 0)
            return;
        CJXFileDesc file;
        if (m_displayManager->GetCurrentFile(i, file) != 0)
            return;
        const qint64 total = CJXTime::GetTimeSpan(file.GetTimeE(), file.GetTimeS());
        // The position is capped at the file's length, so a player that reports slightly past the
        // end still shows the end: 601000 ms in a file of 600000 ms becomes 600000.
        const qint64 pos = std::min<qint64>(CJXTime::GetTimeSpan(time, file.GetTimeS()), total);
        m_ui->m_sliderDlg->setValue(ClassicPageRules::SliderValue(pos, total));
        ShowPlayTime(ClassicPageRules::PlayTimeMs(pos), ClassicPageRules::PlayTimeMs(total));
    }
}

// Moves the current local file to a share of its length. Half of kSliderScale in a file of 600000
// ms seeks 300000 ms past its start. The far end of the slider stops playback instead, and -1
// comes back when there is no current file or it has no length.
int PagePlayback::SeekLocalFile(int permille)
{
    const double part = permille / static_cast<double>(ClassicPageRules::kSliderScale);
    // The cast drops the fraction, so positions from 0 up to just below the full scale give 0 and
    // go on to the seek; the full scale gives exactly 1.
    if (static_cast<int>(part) == 1)
        return StopLocalPlayback();
    const int wnd = m_displayManager->GetCurrentWindow();
    CJXFileDesc file;
    if (m_displayManager->GetCurrentFile(wnd, file) != 0)
        return -1;
    const qint64 total = CJXTime::GetTimeSpan(file.GetTimeE(), file.GetTimeS());
    if (total <= 0)
        return -1; // nothing to seek in an empty file
    CJXTime at = file.GetTimeS();
    at.AddMS(static_cast<qint64>(total * part));
    const int result = m_displayManager->SeekPlayerTime(wnd, &at);
    // The label is set at once from the requested time, without waiting for the next tick to read
    // the player.
    ShowPlayTime(ClassicPageRules::PlayTimeMs(CJXTime::GetTimeSpan(at, file.GetTimeS())),
                 ClassicPageRules::PlayTimeMs(total));
    return result;
}

CJXTime PagePlayback::TimeOfDayFromSeconds(const CJXTime& day, int seconds)
{
    return ClassicPageRules::TimeOfDay(day, seconds);
}

// Begins with a default-built time, which is what the caller gets back if the rule writes no
// start.
CJXTime PagePlayback::StartTimeInFiles(const CJXFileDescList* files, const CJXTime* time)
{
    CJXTime start;
    PlayerEngineRules::StartTimeInFiles(files, time, start);
    return start;
}

// Goes through the button, so what listens to its toggled signal runs as after a user's change. Qt
// sends no clicked signal for this.
void PagePlayback::Toggle24Hours()
{
    m_ui->button24H->toggle();
}

void PagePlayback::SetTimePollWindow(int wnd)
{
    m_displayManager->SetPollWindow(wnd);
}

void PagePlayback::SetDisplayScaleAll(bool scaled)
{
    for (int wnd = 0; wnd < m_maxWndNum; ++wnd)
        m_displayManager->SetDisplayScale(wnd, scaled ? kScaledDisplay : kPlainDisplay, 0);
}

// Uses the stop button's own handler, so stopping from the slider and from the button stay the
// same. The result is 0 in every case.
int PagePlayback::StopLocalPlayback()
{
    on_m_btnStop_clicked();
    return 0;
}

// ---- Control bar ---------------------------------------------------------------------------------------

void PagePlayback::SetCtrlEnabled(int kind, bool enable)
{
    // Only kind 0 is handled; a call with another kind changes nothing.
    if (kind != 0)
        return;
    for (QAbstractButton* button :
         {m_ui->m_btnBackPlay,   m_ui->m_btnBackPause, m_ui->m_btnPlay,     m_ui->m_btnPlay1,
          m_ui->m_btnPause,      m_ui->m_btnPause1,    m_ui->m_btnStop,     m_ui->m_btnStop1,
          m_ui->m_btnBackward30, m_ui->m_btnForward30, m_ui->m_btnSlower,   m_ui->m_btnSlower1,
          m_ui->m_btnFast,       m_ui->m_btnFast1,     m_ui->m_btnRecord_2, m_ui->m_btnCapture,
          m_ui->m_btnFront,      m_ui->m_btnVoice,     m_ui->m_btnVoice1,   m_ui->m_btnLock})
        button->setEnabled(enable);
    // The record button is checked and unchecked along with the rest. When enabling,
    // UpdateControlStates later calls UpdateRecordButton, which puts the real clip state back; a
    // caller without that step would leave it checked.
    m_ui->m_btnRecord->setChecked(enable);
    m_ui->m_btnRecord->setEnabled(enable);
    for (QAbstractButton* button : {m_ui->m_btnNext, m_ui->m_btnNext1, m_ui->m_btnZoom})
        button->setEnabled(enable);
}

// Stepping forward works on a single window, so it is refused in sync mode. It is also refused
// while the direction is backward, and in states other than playing, paused and stepping.
void PagePlayback::UpdateFrameStepButtons()
{
    const int wnd = m_displayManager->GetCurrentWindow();
    const int state = m_displayManager->GetPlayState(wnd);
    const bool enable = !IsSyncMode() && m_displayManager->GetDirection(wnd) != -1 &&
                        (state == VMSDataPBGrid::kPlaying || state == VMSDataPBGrid::kPaused ||
                         state == VMSDataPBGrid::kStepping);
    m_ui->m_btnNext->setEnabled(enable);
    m_ui->m_btnNext1->setEnabled(enable);
}

// Brings the control bar in line with one window. The order matters: SetCtrlEnabled first switches
// everything on, then the lines below take back what this window, tab or source does not allow.
// Without a player and without a running group, the bar is disabled and its progress set to zero.
void PagePlayback::UpdateControlStates(int wnd)
{
    JXPLAYER player = m_displayManager->GetWindowPlayer(wnd);
    // A window without its own player keeps its controls while the synchronous group plays,
    // because the buttons then act on the whole group.
    if (player || (m_displayManager->IsSyncPlay() && m_displayManager->IsAnyPlaying())) {
        SetCtrlEnabled(0, true);
        if (m_videoPanel->IsFisheyeDewarpOpen(-1))
            m_ui->m_btnZoom->setEnabled(false);
        // Reached only through the running group: the window itself has no picture to capture or
        // zoom.
        if (!player) {
            m_ui->m_btnCapture->setEnabled(false);
            m_ui->m_btnZoom->setEnabled(false);
        }
        // Reverse play is not offered on the smart tab, whatever the device can do.
        m_ui->m_btnBackPlay->setEnabled(CanBackPlay() && m_tab != kSmartTab);
        // In synchronous play the state asked for is the group's (-1), not that of the single
        // window.
        const int state = m_displayManager->GetPlayState(m_displayManager->IsSyncPlay() ? -1 : wnd);
        // While paused or stepping both play buttons show, so playback can be resumed in either
        // direction.
        if (state == VMSDataPBGrid::kPaused || state == VMSDataPBGrid::kStepping) {
            ShowPlayButton(true);
            ShowBackPlayButton(true);
        } else {
            ShowDirectionButtons(wnd);
        }
        UpdateFrameStepButtons();
        UpdateRecordButton();
        ShowSpeed(m_displayManager->GetSpeedLevel(m_curWnd));
        const bool listening = m_displayManager->IsListening(wnd);
        m_ui->m_btnVoice->setChecked(listening);
        m_ui->m_btnVoice1->setChecked(listening);
        m_ui->m_sliderVoice->setEnabled(listening);
        m_ui->m_sliderVoice1->setEnabled(listening);
        // The device source has no stepping back; the progress slider serves the other sources, as
        // the device source has the time bar.
        if (m_panelSource == kDeviceSource)
            m_ui->m_btnFront->setEnabled(false);
        else
            m_ui->m_sliderDlg->setEnabled(true);
        return;
    }
    SetCtrlEnabled(0, false);
    m_ui->m_sliderDlg->setValue(0);
    ShowPlayTime(0, 0);
    m_ui->m_sliderDlg->setEnabled(false);
}

// Level 0 is normal speed and leaves both speed buttons unchecked; the sign of any other level
// picks which one is checked. Both sets of controls are kept the same.
void PagePlayback::ShowSpeed(int level)
{
    const QString label = ClassicPageRules::SpeedLabel(level);
    m_ui->m_playSpeed->setText(label);
    m_ui->m_playSpeed1->setText(label);
    m_ui->m_btnFast->setChecked(level > 0);
    m_ui->m_btnFast1->setChecked(level > 0);
    m_ui->m_btnSlower->setChecked(level < 0);
    m_ui->m_btnSlower1->setChecked(level < 0);
}

// Resets the display alone; the engine's speed is not touched here.
void PagePlayback::ResetSpeed()
{
    ShowSpeed(0);
}

// The tooltips show the sliders' own values, while the engine gets the level passed in, which for
// value changes is not the same number. Without a current window the tooltips are still updated
// and 0 comes back.
int PagePlayback::SetVolume(int level)
{
    m_ui->m_sliderVoice->setToolTip(QString::number(m_ui->m_sliderVoice->value()));
    m_ui->m_sliderVoice1->setToolTip(QString::number(m_ui->m_sliderVoice1->value()));
    const int wnd = m_displayManager->GetCurrentWindow();
    if (wnd < 0)
        return 0;
    return m_displayManager->SetVolume(wnd, ClassicPageRules::EngineVolume(level));
}

// The sliders are enabled or disabled only after the engine has accepted the change. A missing
// window or a refused call leaves them as they were.
int PagePlayback::SetWindowSound(bool on, int volume)
{
    const int wnd = m_displayManager->GetCurrentWindow();
    if (wnd < 0)
        return 1;
    if (on) {
        if (m_displayManager->StartListen(wnd, volume, true) != 0)
            return 1;
    } else if (m_displayManager->StopListen(wnd, true) != 0) {
        return -1;
    }
    m_ui->m_sliderVoice->setEnabled(on);
    m_ui->m_sliderVoice1->setEnabled(on);
    return 1;
}

// Reverse play depends on the device behind m_curWnd. The record tab with search location 0 rules
// it out before any device is asked, and a window without a record or a failed device lookup also
// gives false.
bool PagePlayback::CanBackPlay() const
{
    if (m_tab == kRecordTab && JXCConfiguration::GetJXCConfig()->GetPlaybackOption().searchLocation == 0)
        return false;
    VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
    if (!record)
        return false;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), record->GetDevID(), device.get()) != 0)
        return false;
    return device->IsSupport(kBackPlayAbility);
}

// Reaching the maximum is enough: with a maximum of 4, three playing windows give false and four
// give true. Outside sync mode there is no limit here.
bool PagePlayback::IsSyncLimitReached() const
{
    return IsSyncMode() && m_displayManager->CountPlaying() >= m_maxSyncNum;
}

// Play and pause share one place, so exactly one of them is meant to show. True shows play,
// meaning that forward playback is not running.
void PagePlayback::ShowPlayButton(bool on)
{
    m_ui->m_btnPlay->setVisible(on);
    m_ui->m_btnPlay1->setVisible(on);
    m_ui->m_btnPause->setVisible(!on);
    m_ui->m_btnPause1->setVisible(!on);
}

// The reverse counterpart of ShowPlayButton. The smart tab has no reverse play, so its buttons are
// left untouched there.
void PagePlayback::ShowBackPlayButton(bool on)
{
    if (m_tab == kSmartTab)
        return;
    m_ui->m_btnBackPlay->setVisible(on);
    m_ui->m_btnBackPause->setVisible(!on);
}

// For a running window: the active direction shows its pause button and the other one its play
// button. Direction -1 is backward, anything else counts as forward.
void PagePlayback::ShowDirectionButtons(int wnd)
{
    if (m_displayManager->GetDirection(wnd) == -1) {
        ShowPlayButton(true);
        ShowBackPlayButton(false);
    } else {
        ShowPlayButton(false);
        ShowBackPlayButton(true);
    }
}

// The check mark tells whether a clip start is set in the engine, so it survives a change of
// window. A window without a player can neither record nor show a mark.
void PagePlayback::UpdateRecordButton()
{
    const int wnd = m_displayManager->GetCurrentWindow();
    if (m_displayManager->GetWindowPlayer(wnd)) {
        m_ui->m_btnRecord->setEnabled(true);
        m_ui->m_btnRecord->setChecked(m_displayManager->IsClipStartSet());
    } else {
        m_ui->m_btnRecord->setChecked(false);
        m_ui->m_btnRecord->setEnabled(false);
    }
}

// Called after a change of window, state or direction to make everything around the current window
// agree: controls, sound, polling, time bar, file list and zoom.
void PagePlayback::RefreshWindowControls()
{
    // The calls below use m_curWnd as a window index, and -1 would mean the whole group to some of
    // them.
    if (m_curWnd < 0)
        m_curWnd = 0;
    UpdateControlStates(m_curWnd);
    // sound follows the current window: it listens when it was listening, the others stop
    const int listening = m_displayManager->GetListenWindow();
    if (m_displayManager->IsListening(m_curWnd)) {
        // A window that already has the sound is left alone, so a mere refresh does not restart
        // it.
        if (listening != m_curWnd)
            m_displayManager->StartListen(
                m_curWnd, ClassicPageRules::EngineVolume(m_ui->m_sliderVoice->value()), false);
    } else if (listening >= 0) {
        m_displayManager->StopListen(listening, false);
    }
    if (m_panelSource == kDeviceSource) {
        m_displayManager->SetPollWindow(m_curWnd);
        if (m_timeBar->CurrentIndex() != m_curWnd)
            m_timeBar->SetCurrentIndex(m_curWnd, 0);
    }
    Panel()->OnChangeFile(m_curWnd);
    // Must follow UpdateControlStates, which may have disabled the zoom button; a disabled button
    // keeps its mark.
    if (VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
        record && m_ui->m_btnZoom->isEnabled())
        m_ui->m_btnZoom->setChecked(record->IsZoomed());
    // Has the last word on the play buttons. Unlike UpdateControlStates it asks the sync button's
    // mode rather than the engine's, so the group's state counts as soon as sync is chosen.
    const int state = m_displayManager->GetPlayState(IsSyncMode() ? -1 : m_curWnd);
    if (state == VMSDataPBGrid::kPaused || state == VMSDataPBGrid::kStepping) {
        ShowPlayButton(true);
        ShowBackPlayButton(true);
    } else {
        ShowDirectionButtons(m_curWnd);
    }
}

// ---- Play controls -------------------------------------------------------------------------------------

void PagePlayback::on_m_btnPlay_clicked()
{
    // The direction is turned before the pause is lifted, so a window paused in reverse does not
    // run on backward first. The closing refresh then shows the state the engine really reached.
    ShowPlayButton(false);
    const int wnd = IsSyncMode() ? -1 : m_curWnd;
    if (m_displayManager->GetDirection(m_curWnd) == -1)
        m_displayManager->PlayForward(wnd);
    m_displayManager->SetPause(wnd, false);
    RefreshWindowControls();
}

void PagePlayback::on_m_btnPlay1_clicked()
{
    on_m_btnPlay_clicked();
}

void PagePlayback::on_m_btnPause_clicked()
{
    ShowPlayButton(true);
    m_displayManager->SetPause(IsSyncMode() ? -1 : m_curWnd, true);
}

void PagePlayback::on_m_btnPause1_clicked()
{
    on_m_btnPause_clicked();
}

void PagePlayback::on_m_btnBackPlay_clicked()
{
    // Mirrors on_m_btnPlay_clicked: turn the direction if it is not backward yet, then lift the
    // pause, then refresh.
    ShowPlayButton(true);
    ShowBackPlayButton(false);
    const int wnd = IsSyncMode() ? -1 : m_curWnd;
    if (m_displayManager->GetDirection(m_curWnd) != -1)
        m_displayManager->PlayBackward(wnd);
    m_displayManager->SetPause(wnd, false);
    RefreshWindowControls();
}

void PagePlayback::on_m_btnBackPause_clicked()
{
    ShowBackPlayButton(true);
    m_displayManager->SetPause(IsSyncMode() ? -1 : m_curWnd, true);
}

// In sync mode the group ends as a whole, since all windows share one clock of play; otherwise
// only the current window closes.
void PagePlayback::on_m_btnStop_clicked()
{
    if (IsSyncMode())
        OnCloseAll();
    else
        close(m_curWnd, true);
}

void PagePlayback::on_m_btnStop1_clicked()
{
    on_m_btnStop_clicked();
}

void PagePlayback::on_m_btnNext_clicked()
{
    // A step leaves the picture standing, so the play button is shown for going on.
    ShowPlayButton(true);
    m_displayManager->StepFrame(m_curWnd, false);
}

void PagePlayback::on_m_btnNext1_clicked()
{
    on_m_btnNext_clicked();
}

void PagePlayback::on_m_btnFront_clicked()
{
    ResetSpeed();
    ShowPlayButton(true);
    m_displayManager->StepFrameBack(m_curWnd);
}

void PagePlayback::on_m_btnFast_clicked()
{
    // The group's speed changes together in sync mode. The label is read back from the engine
    // afterwards instead of being counted here, so it shows the level really in force.
    m_displayManager->Faster(IsSyncMode() ? -1 : m_curWnd);
    ShowSpeed(m_displayManager->GetSpeedLevel(m_curWnd));
}

void PagePlayback::on_m_btnFast1_clicked()
{
    on_m_btnFast_clicked();
}

void PagePlayback::on_m_btnSlower_clicked()
{
    m_displayManager->Slower(IsSyncMode() ? -1 : m_curWnd);
    ShowSpeed(m_displayManager->GetSpeedLevel(m_curWnd));
}

void PagePlayback::on_m_btnSlower1_clicked()
{
    on_m_btnSlower_clicked();
}

// Skips from the time bar's cursor, not from the player's clock, and sends the new second through
// the same signal as a click on the bar. SkipSecond works out the target; false means backward.
void PagePlayback::on_m_btnBackward30_clicked()
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid)
        return;
    const int second = ClassicPageRules::SkipSecond(m_timeBar->GetCurTime(), false);
    emit signalPlaybackByTime(grid->Index(), std::make_shared<CJXTime>(TimeOfDayFromSeconds(m_day, second)));
}

void PagePlayback::on_m_btnForward30_clicked()
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid)
        return;
    const int second = ClassicPageRules::SkipSecond(m_timeBar->GetCurTime(), true);
    emit signalPlaybackByTime(grid->Index(), std::make_shared<CJXTime>(TimeOfDayFromSeconds(m_day, second)));
}

void PagePlayback::on_m_btnCloseAll_clicked()
{
    OnCloseAll();
}

void PagePlayback::on_m_btnCloseAll1_clicked()
{
    OnCloseAll();
}

// Qt has already switched the button when clicked arrives, so isChecked() is the state the user
// wants, not the old one.
void PagePlayback::on_m_btnVoice_clicked()
{
    SetWindowSound(m_ui->m_btnVoice->isChecked(),
                   ClassicPageRules::EngineVolume(m_ui->m_sliderVoice->value()));
}

void PagePlayback::on_m_btnVoice1_clicked()
{
    SetWindowSound(m_ui->m_btnVoice1->isChecked(),
                   ClassicPageRules::EngineVolume(m_ui->m_sliderVoice1->value()));
}

void PagePlayback::on_m_sliderVoice_sliderMoved(int position)
{
    SetVolume(position);
}

void PagePlayback::on_m_sliderVoice1_sliderMoved(int position)
{
    SetVolume(position);
}

// Also reached by changes that are no drag, such as keys, the wheel or setValue, for which Qt
// sends no sliderMoved.
void PagePlayback::on_m_sliderVoice_valueChanged(int value)
{
    SetVolume(value + ClassicPageRules::kValueChangeVolumeStep);
}

void PagePlayback::on_m_sliderVoice1_valueChanged(int value)
{
    SetVolume(value + ClassicPageRules::kValueChangeVolumeStep);
}

void PagePlayback::on_m_btnLock_clicked()
{
    Panel()->LockRecordFile(Panel()->CurrentRow(), true);
}

// Turns synchronous play on. The click has already changed the buttons, so each way out that does
// not start the group puts them back to match the engine.
void PagePlayback::on_m_btnSync_clicked()
{
    // A click on the active button may have unchecked it; the engine still plays in sync, so the
    // mark is restored.
    if (m_displayManager->IsSyncPlay()) {
        m_ui->m_btnSync->setChecked(true);
        return;
    }
    if (!ClassicPageRules::SyncAllowed(m_displayManager->CountPlaying(), m_maxSyncNum)) {
        ZODUD::NotifierManager::instance().notify(
            Tr("K4711_Fail"), Tr("K8611_SyncSupportMax").arg(m_maxSyncNum), 1, QStringLiteral("#"));
        m_ui->m_btnAsyn->setChecked(true);
        m_ui->m_btnSync->setChecked(false);
        return;
    }
    if (StartSyncAtTimeBar() != 0) {
        m_ui->m_btnSync->setChecked(false);
        m_ui->m_btnAsyn->setChecked(true);
        return;
    }
    // The new group takes the direction of the current window, so that switching to sync does not
    // turn reverse play forward.
    if (m_displayManager->GetDirection(m_curWnd) == -1)
        m_displayManager->PlayBackward(m_curWnd);
    else
        m_displayManager->PlayForward(m_curWnd);
    RefreshWindowControls();
}

// Does nothing when the engine is not in sync. If the engine refuses to leave it, the buttons go
// back to sync.
void PagePlayback::on_m_btnAsyn_clicked()
{
    if (!m_displayManager->IsSyncPlay())
        return;
    if (m_displayManager->SyncPlay(nullptr, false) == 0) {
        RefreshWindowControls();
    } else {
        m_ui->m_btnSync->setChecked(true);
        m_ui->m_btnAsyn->setChecked(false);
    }
}

// Plays a file from the end where playback enters it: a recording from 10:00 to 10:30 starts at
// 10:00 forward but at 10:30 backward. The window is not reselected, since it is the current one
// already.
int PagePlayback::playbackStart(const JXFILEAVINFO& fileinfo)
{
    const bool backward = m_displayManager->GetDirection(m_curWnd) == -1;
    const CJXTime start(backward ? fileinfo.end : fileinfo.begin);
    PlayWindow(m_curWnd, &start, false);
    m_displayManager->SetPollWindow(m_curWnd);
    return 0;
}

// Status 0 refreshes the controls for the given window, 1 clears its mark; other values are
// ignored.
void PagePlayback::stdDoStatus(int what, long wnd)
{
    if (what == 0)
        UpdateControlStates(static_cast<int>(wnd));
    else if (what == 1)
        ClearWindowMark(static_cast<int>(wnd));
}

// The range check guards the table alone; the controls are refreshed for the current window even
// when the index is out of range.
void PagePlayback::ClearWindowMark(int wnd)
{
    if (wnd >= 0 && wnd < ClassicPageRules::kMaxWindows)
        m_windowTables[1][wnd] = 0;
    RefreshWindowControls();
}

void PagePlayback::SwitchSync(bool sync)
{
    if (sync)
        on_m_btnSync_clicked();
    else
        on_m_btnAsyn_clicked();
}

// setChecked sends no clicked signal, so the switch is made by hand. Unchecking async means sync,
// hence the negation. Without the button nothing is switched at all.
void PagePlayback::SetAsyncChecked(bool on)
{
    if (!m_asyncButton)
        return;
    m_asyncButton->setChecked(on);
    SwitchSync(!on);
}

void PagePlayback::SetSyncChecked(bool on)
{
    if (!m_syncButton)
        return;
    m_syncButton->setChecked(on);
    SwitchSync(on);
}

void PagePlayback::EnableAsyncButton(bool enable)
{
    m_ui->m_btnAsyn->setEnabled(enable);
}

void PagePlayback::EnableSyncButton(bool enable)
{
    m_ui->m_btnSync->setEnabled(enable);
}

// Skips the label's first character and reads the rest as a whole number: "x4" gives 4, while a
// label such as "x1/2" does not parse and gives 0.
int PagePlayback::SpeedLabelValue() const
{
    bool ok = false;
    const int value = m_ui->m_playSpeed->text().mid(1).toInt(&ok);
    return ok ? value : 0;
}

// The signal's flag is ignored: the record's own zoom state is flipped, and the grid and the
// button follow it. Without a grid or a record the button is unchecked again, as there is nothing
// to zoom.
void PagePlayback::OnZoom(bool)
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    VMSDataPBGrid* record = grid ? m_displayManager->GetWindowData(grid->Index()) : nullptr;
    if (!grid || !record) {
        m_ui->m_btnZoom->setChecked(false);
        return;
    }
    record->SetZoomed(!record->IsZoomed());
    grid->SetZoomState(record->IsZoomed());
    grid->SetZoomPlayer(record->GetPlayer());
    m_ui->m_btnZoom->setChecked(record->IsZoomed());
}
