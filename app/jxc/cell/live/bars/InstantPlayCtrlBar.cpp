#include "cell/live/bars/InstantPlayCtrlBar.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/task/AsyncTaskManager.h"

#include "ui_InstantPlayCtrlBar.h"

#include <QTimerEvent>

namespace {
constexpr char kSeekTaskPrefix[] = "OnInstantSeek#";
constexpr int kPaused = 6;
constexpr int64_t kMsPerSecond = 1000;
} // namespace

InstantPlayCtrlBar::InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::InstantPlayCtrlBar>()), m_ctrl(ctrl)
{
    m_ui->setupUi(this);
    m_ui->m_btnPlay->setIcon(QIcon(QStringLiteral(":res/default/image/common/play.png")));
    m_ui->m_btnClose->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));
    connect(m_ui->m_progress, &InstantPlayBar::sigTimeSeeked, this, &InstantPlayCtrlBar::OnTimeSeeked);
    connect(m_ui->m_btnPlay, &QToolButton::clicked, this, &InstantPlayCtrlBar::OnPlayClicked);
    connect(m_ui->m_btnClose, &QToolButton::clicked, this, &InstantPlayCtrlBar::OnClose);
    setFixedHeight(kHeight);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QToolButton{background: transparent;}"));
}

InstantPlayCtrlBar::~InstantPlayCtrlBar() = default;

InstantPlayBar* InstantPlayCtrlBar::ProgressBar() const
{
    return m_ui->m_progress;
}

QToolButton* InstantPlayCtrlBar::PlayButton() const
{
    return m_ui->m_btnPlay;
}

QToolButton* InstantPlayCtrlBar::CloseButton() const
{
    return m_ui->m_btnClose;
}

void InstantPlayCtrlBar::SetRecords(const CJXTime& begin, const RecordTimePeriods& periods)
{
    m_ui->m_progress->ClearSegments();
    m_ui->m_progress->SetValue(0);
    m_begin = begin;
    for (const RecordTimePeriod& period : periods)
        m_ui->m_progress->AddSegment(period.begin, period.end, 0);
}

void InstantPlayCtrlBar::Start()
{
    m_ui->m_btnPlay->setChecked(true);
    if (m_timerId < 0)
        m_timerId = startTimer(kFollowMs);
}

void InstantPlayCtrlBar::StopPlayer()
{
    if (m_timerId >= 0) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void InstantPlayCtrlBar::OnClose()
{
    hide();
    StopPlayer();
    m_ctrl->InstantPlayback(0);
}

void InstantPlayCtrlBar::OnPlayClicked()
{
    m_ctrl->PauseResume(0);
}

void InstantPlayCtrlBar::OnTimeSeeked(int target)
{
    PreviewActionCtrl* ctrl = m_ctrl;
    CJXTime time = m_begin;
    time.AddMS(static_cast<int64_t>(target) * kMsPerSecond);
    // a key of its own per seek, so that seeks never drop each other; owned by the controller
    AsyncTaskManager::Instance()->AddUniqueTask(
        QString::fromLatin1(kSeekTaskPrefix), [ctrl, time] { return QVariant(ctrl->SeekTime(time)); }, {}, {},
        ctrl);
}

void InstantPlayCtrlBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    int state = 0;
    int64_t time = 0;
    if (m_ctrl->GetPlayerState(&state, &time) == 0 && time != 0) {
        const int elapsed = static_cast<int>((time - m_begin.GetTicks()) / kMsPerSecond);
        InstantPlayBar* bar = m_ui->m_progress;
        // the line follows playing and paused players alike; the end of the last stretch ends the replay
        if (elapsed >= 0 && elapsed < bar->GetEnd()) {
            bar->SetValue(elapsed);
        } else if (elapsed >= bar->GetEnd() && state != kPaused) {
            OnClose();
            return;
        }
    }
    update();
}
