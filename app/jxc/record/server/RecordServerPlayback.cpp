/*
 * Plays one record-server file in a fixed-size window and moves a slider along with it. A caller
 * gives the file with SetRecordFile and then calls StartPlay, which creates the player when
 * needed, opens the file and seeks to its start. A timer on the GUI thread polls the player for
 * the slider position. The end of the file is reported on the media library's thread and turned
 * into a signal, so that stopping and the slider reset happen on the GUI thread.
 */
#include "record/server/RecordServerPlayback.h"

#include "ui_RecordServerPlayback.h"

#include "base/StreamPlayer.h"
#include "record/server/rules/VMRTableRules.h"
#include "settings/config/SysConfigPage.h"

#include "JXBase/IJXCallback.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kVideoPage = 3;
// the player's paused states: the slider rests while they hold. Bit 0 (0x01) is not one of them: this
// player sets it while its decode thread runs, so resting on it would freeze the slider during play.
constexpr uint32_t kPausedStates = JXPLAYER_STATE_PAUSED | JXPLAYER_STATE_PAUSED_ALT;
} // namespace

RecordServerPlayback::RecordServerPlayback(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::RecordServerPlayback>())
{
    m_streamCallback.reset(IJXCallback::Create(this, &RecordServerPlayback::OnStreamEvent));
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    setFixedSize(1024, 600);
    m_panel = new ZODUD::VideoDisplayPanel(m_ui->m_widgetView);
    m_ui->m_widgetView->layout()->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);
    JXPlayerTaskCreate(&m_task, 1);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &RecordServerPlayback::OnTimer);
    // The default connection type matters: a signal sent from a thread other than the dialog's is
    // queued and OnStopPlay runs later on the GUI thread. A direct connection would touch the
    // slider from the media thread.
    connect(this, &RecordServerPlayback::OnEmitStopPlay, this, &RecordServerPlayback::OnStopPlay);
    // The timer runs before there is a player; OnTimer returns at once until StartPlay has made
    // one.
    m_timer->start(kTimerMs);
    m_settingsCallback.reset(IJXCallback::Create(this, &RecordServerPlayback::OnSettingsChanged));
    SysConfigPage::Attach(m_settingsCallback.get());
}

// The order counts. Both callbacks point to this dialog, so each is detached before it is
// released. The player goes before the task it was created with and before the panel that holds
// its window.
RecordServerPlayback::~RecordServerPlayback()
{
    SysConfigPage::Detach(m_settingsCallback.get());
    m_settingsCallback.reset();
    if (m_player) {
        // Detached before the stop, so that the player's events no longer reach a dialog that is
        // being destroyed.
        JXPlayerDetachStream(m_player, m_streamCallback.get(), &IJXCallback::OnSignal);
        JXPlayerStop(m_player);
        JXPlayerClose(m_player);
        JXPlayerDelete(m_player);
    }
    JXPlayerTaskDelete(m_task);
    delete m_panel;
    m_panel = nullptr;
    m_file.reset();
    delete m_timer;
    m_timer = nullptr;
    m_streamCallback.reset();
}

// The file is not checked here; StartPlay returns -1 when none is held.
int RecordServerPlayback::SetRecordFile(IJXRFileInfoAV* file)
{
    m_file = RefPtr<IJXRFileInfoAV>::Share(file);
    return 0;
}

// Returns -1 without a file or a player window, otherwise the first non-zero code of the player
// calls, and 0 when all succeed.
int RecordServerPlayback::StartPlay()
{
    if (!m_file)
        return -1;
    m_panel->CreatePlayerWnd(0);
    QObject* window = m_panel->GetPlayerWnd(0);
    if (!window)
        return -1;
    const int created = EnsureStreamPlayer(&m_player, window, m_task, m_streamCallback.get());
    if (created != 0)
        return created;
    CJXFileDescList files(1);
    auto* desc = new CJXFileDesc();
    desc->Setup(m_file->GetInfo());
    desc->SetUri(m_file->GetURI());
    desc->SetFileName(m_file->GetFileName());
    files.Add(desc);
    // The file's own start and end times are the scale that OnTimer measures the slider against.
    m_begin.clone(desc->GetTimeS());
    m_end.clone(desc->GetTimeE());
    const tag_JXFILEAVINFO& info = m_file->GetInfo();
    const QByteArray cuid(info.cuid, static_cast<int>(qstrnlen(info.cuid, sizeof(info.cuid))));
    // the text's trailing blank stays out of the key: keys are read trimmed
    SetTitle(QCoreApplication::translate("QObject", "K4781_CUID:") + QLatin1Char(' ') +
             QString::fromUtf8(cuid) + QCoreApplication::translate("QObject", "K4782_--->") +
             QCoreApplication::translate("QObject", "K3706_FileName") +
             QStringLiteral(" : %1").arg(VMRTableRules::PlaybackFileName(info.byte7, info.word4, info.word0,
                                                                         info.byte3, info.byte2)));
    // A failure from here on leaves m_player in place; the destructor stops, closes and deletes
    // it.
    int rc = JXPlayerOpenFile(m_player, &files);
    if (rc != 0)
        return rc;
    DAVIrovude::SetEnableHWDecoder(m_player);
    rc = JXPlayerStart(m_player);
    if (rc != 0)
        return rc;
    DAVIrovude::SetDisplayScale(m_player);
    return JXPlayerSeekTime(m_player, m_begin);
}

// The slider stays where it is when there is no player, the state can't be read, playback is
// paused or no playback time is known yet.
void RecordServerPlayback::OnTimer()
{
    uint32_t state = 0;
    if (!m_player || JXPlayerGetState(m_player, &state) != 0 || (state & kPausedStates))
        return;
    CJXTime now;
    if (JXPlayerGetPlaybackTime(m_player, &now) != 0 || now.IsEmpty())
        return;
    // Both values are tick differences from the file's start, so only their ratio counts: in a
    // file from 10:00:00 to 10:10:00, playback at 10:02:30 is a quarter of the length.
    const int64_t elapsed = now.GetTicks() - m_begin.GetTicks();
    const int64_t length = m_end.GetTicks() - m_begin.GetTicks();
    m_ui->m_player_slider->setValue(VMRTableRules::SliderPosition(elapsed, length));
}

// Stops and closes the player but doesn't delete it: m_player stays set, and the destructor still
// has to release it.
void RecordServerPlayback::OnStopPlay()
{
    if (!m_player)
        return;
    m_ui->m_player_slider->setValue(0);
    JXPlayerStop(m_player);
    JXPlayerClose(m_player);
}

long RecordServerPlayback::OnStreamEvent(uint32_t code, intptr_t, IJXRef*, IJXRef*)
{
    // called by the media library's thread, only by this dialog's own player: the queued stop alone reaches
    // the widgets
    if (code == JXPLAYER_MSG_END)
        emit OnEmitStopPlay();
    return 0;
}

// Applies the display scale again to the running player when the video page reports a change.
// Without a player nothing is needed, since StartPlay sets the scale itself.
long RecordServerPlayback::OnSettingsChanged(uint32_t code, intptr_t, IJXRef*, IJXRef*)
{
    if (code == kVideoPage && m_player)
        DAVIrovude::SetDisplayScale(m_player);
    return 0;
}
