/*
 * Plays one address in one render view. Showing the cell or setting an address submits a start
 * task, whose result sets the working state; hiding, closing or a new address goes through Stop,
 * which withdraws the task before closing the player. The address survives hiding, so the cell can
 * start again, and is cleared on closing.
 */
#include "SampleLiveCell.h"

#include "SampleLiveCtrl.h"

#include "Plimsa/RenderView.h"

SampleLiveCell::SampleLiveCell(QWidget* parent)
    : VideoCell(parent), m_ctrl(new SampleLiveCtrl(&m_channel, this))
{
    BindActionCtrl(m_ctrl);
    CreateRenderViews(false);
    LayoutRenderViews();
}

SampleLiveCell::~SampleLiveCell()
{
    // the start task uses the controller and the channel: withdraw it before they go
    WithdrawTasks();
    m_ctrl->StopLive();
}

void SampleLiveCell::SetLiveUrl(const QString& url, int channelIndex)
{
    // Stops before the channel is changed, because the controller holds a pointer to it.
    Stop();
    m_url = url;
    m_channel.channelIndex = static_cast<uint32_t>(channelIndex);
    if (!TestState(CELL_STATE_HIDDEN))
        Start();
    update();
}

bool SampleLiveCell::IsPlaying() const
{
    return TestState(CELL_STATE_WORKING) && m_ctrl->HasPlayer();
}

VideoActionCtrl* SampleLiveCell::GetActionCtrl()
{
    return m_ctrl;
}

void SampleLiveCell::CloseCell()
{
    Stop();
    m_url.clear();
    SendRequest(CELL_REQ_CELL_CLOSED, GetIndex());
    update();
}

void SampleLiveCell::ShowCell(bool show)
{
    if (show)
        Start();
    else
        Stop();
}

void SampleLiveCell::Start()
{
    if (m_url.isEmpty() || TestState(CELL_STATE_WORKING | CELL_STATE_BUSY))
        return;
    SampleLiveCtrl* ctrl = m_ctrl;
    // The task gets its own copies of the pointers and the address, so it does not read the cell's
    // members.
    QWidget* view = GetRenderView(0);
    const QByteArray url = m_url.toUtf8();
    if (!SubmitTask(
            QStringLiteral("OnStartPreview"),
            [ctrl, view, url] { return QVariant(ctrl->StartLive(view, url, 2)); },
            [this](const QVariant& result) {
                SetState(CELL_STATE_WORKING, result.toInt() == 0);
                SetState(CELL_STATE_BUSY, false);
                update();
            }))
        return;
    // Busy is set after submission, so a refused task leaves the cell free to start again.
    SetState(CELL_STATE_BUSY, true);
}

void SampleLiveCell::Stop()
{
    // a start still queued is withdrawn; one running is waited for, then closed
    WithdrawTasks();
    m_ctrl->StopLive();
    SetState(CELL_STATE_WORKING | CELL_STATE_BUSY, false);
    if (auto* view = GetRenderView(0)) {
        // forget the last picture
        view->SetStop(true);
        view->SetStop(false);
    }
}

int SampleLiveCell::OnPlayerMessage(int /*param1*/, int messageId, const PlayerMessage& message)
{
    m_messages[messageId] += 1;
    m_lastStatus = message.value;
    return 0;
}
