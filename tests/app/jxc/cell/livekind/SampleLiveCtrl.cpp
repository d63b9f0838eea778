/*
 * Opens and closes a single player, with the inherited mutex guarding the player and its address.
 * Starting, stopping and switching may come from different threads, so each takes the lock for its
 * whole run.
 */
#include "SampleLiveCtrl.h"

#include "cell/media/PlayerWrappers.h"
#include "cell/video/CellResult.h"

SampleLiveCtrl::SampleLiveCtrl(ChannelRef* channel, QObject* parent) : VideoActionCtrl(channel, parent) {}

SampleLiveCtrl::~SampleLiveCtrl()
{
    StopLive();
}

int SampleLiveCtrl::StartLive(QWidget* window, const QByteArray& url, int stream)
{
    CJXGuard guard(m_mutex);
    // A second start returns success and keeps the current address; call StopLive first to change
    // it.
    if (m_player)
        return CELL_OK;
    LivePlayRequest request;
    request.url = url;
    request.observer = m_playerObserver;
    request.observerFunction = m_playerObserver ? &IJXCallback::OnSignal : nullptr;
    const int rc = StartLivePlayer(&m_player, window, request);
    // Window, address and stream are recorded after success, so a failed start leaves them
    // unchanged.
    if (rc == 0) {
        SetWindow(window);
        m_url = url;
        m_state.streamType = stream;
    }
    return rc;
}

int SampleLiveCtrl::StopLive()
{
    CJXGuard guard(m_mutex);
    m_url.clear();
    return ClosePlayer();
}

int SampleLiveCtrl::Close()
{
    // StopLive has released the mutex by the time the signal is emitted.
    StopLive();
    emit sigCloseWnd();
    return CELL_OK;
}

int SampleLiveCtrl::SwitchStream(int stream)
{
    CJXGuard guard(m_mutex);
    if (!m_player)
        return CELL_ERR_NO_PLAYER;
    const int rc = PlayerSwitchStream(m_player, stream);
    if (rc == 0)
        m_state.streamType = stream;
    return rc;
}

QByteArray SampleLiveCtrl::Url() const
{
    CJXGuard guard(const_cast<CJXMutex&>(m_mutex));
    return m_url;
}
