/*
 * Plays one live stream in a window of a panel and keeps the state that goes with it, such as the
 * error code, the lock and the picture shape. PlayLive creates a player that draws into a
 * RenderView; StopPlay takes the player down but leaves the view for the next stream. The view is
 * made on first use, so code that must not create one tests m_view first. A player handed in from
 * outside is kept apart in m_delegated and is stopped through OnStopPlay, not StopPlay.
 */
#include "Plimsa/VideoGrid.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/TalkThread.h"

#include "Dovrel/IVMSDataPanelGrid.h"

#include <QRegularExpression>
#include <QResizeEvent>

namespace ZODUD {
namespace {
const QRegularExpression kStreamItem(QStringLiteral("[/&]ids=(\\d+)"));
}

VideoGrid::VideoGrid(int index, QWidget* parent) : VideoPanelGrid(index, parent) {}

VideoGrid::~VideoGrid()
{
    // The player was created with the view as its target, so it has to be deleted here, before the
    // base destructor deletes the view as a child widget.
    VideoGrid::StopPlay();
}

RenderView* VideoGrid::View() const
{
    if (!m_view) {
        auto* self = const_cast<VideoGrid*>(this);
        m_view = new RenderView(self);
        m_view->setGeometry(rect());
        m_view->show();
        // the view hands on every stream message, so the window keeps its error code
        connect(m_view, &RenderView::sigVideoStatus, self, &VideoGrid::OnPlayerStatus);
        connect(m_view, &RenderView::sigPictureSizeChanged, self, [self](const QSize& size) {
            if (size.isEmpty()) {
                self->m_fisheye = -1;
                return;
            }
            // A square picture counts as fisheye: 2048x2048 gives 1, 1920x1080 gives 0. m_fisheye
            // is -1 while the shape is unknown, so the first picture after an empty size is
            // signalled even if its shape is the old one; a repeat of the same shape is silent.
            const int fisheye = size.width() == size.height() ? 1 : 0;
            if (fisheye != self->m_fisheye) {
                self->m_fisheye = fisheye;
                emit self->fisheyeChanged(fisheye == 1);
            }
        });
    }
    return m_view;
}

RenderView* VideoGrid::GetRenderView(int index) const
{
    return index == 0 ? View() : nullptr;
}

void VideoGrid::DelegatePainting(JXPLAYER player)
{
    m_delegated = player;
    View()->SetStop(player == nullptr);
}

void VideoGrid::resizeEvent(QResizeEvent* event)
{
    VideoPanelGrid::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
}

int VideoGrid::PlayLive(const QString& url, IJXCallback* observer, JXStreamFunc function, bool keepError)
{
    StopPlay(!keepError);
    if (url.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    int rc = JXPlayerCreate(&m_player, View(), nullptr);
    if (rc != 0)
        return rc;
    if (observer && function) {
        // Attached before the open, so the observer is in place when the stream starts. The pair
        // is remembered only if attaching worked, because StopPlay detaches exactly what is stored
        // here.
        rc = JXPlayerAttachStream(m_player, observer, function);
        if (rc == 0) {
            m_observer = observer;
            m_function = function;
        }
    }
    const QByteArray address = url.toUtf8();
    if (rc == 0)
        rc = JXPlayerOpen(m_player, address.constData(), 0);
    if (rc == 0)
        rc = JXPlayerStart(m_player);
    if (rc != 0) {
        StopPlay(false);
        m_error = rc;
        m_view->SetStatusText(RenderView::StatusTextFor(JXPLAYER_MSG_STREAM_ERROR, rc));
        return rc;
    }
    m_url = url;
    m_view->SetStop(false);
    return 0;
}

// May be called twice or before the first play. Detaching needs the player handle, so it comes
// before the delete.
void VideoGrid::StopPlay(bool clearError)
{
    if (m_player) {
        JXPlayerStop(m_player);
        if (m_observer)
            JXPlayerDetachStream(m_player, m_observer, m_function);
        JXPlayerDelete(m_player);
    }
    m_player = nullptr;
    m_observer = nullptr;
    m_function = nullptr;
    m_url.clear();
    if (clearError)
        m_error = 0;
    // a window that never played has no view to clear
    if (!m_view)
        return;
    m_view->SetStop(true);
    if (clearError)
        m_view->SetStatusText(QString());
}

bool VideoGrid::IsPlaying() const
{
    return m_player != nullptr;
}

JXPLAYER VideoGrid::GetPlayer() const
{
    return m_player;
}

QString VideoGrid::GetUrl() const
{
    return m_url;
}

void VideoGrid::OnStopPlay(JXPLAYER player)
{
    if (player)
        JXPlayerStop(player);
    if (player == m_delegated)
        m_delegated = nullptr;
    m_stopped = true;
    if (m_view)
        m_view->SetStop(true);
}

// Zero asks for the stream named in the playing address: with &ids=2 in m_url, GetStream(0) gives
// 2 and GetStream(5) gives 5. An address that names none gives 0, which SwitchStream reports as
// unsupported.
int VideoGrid::GetStream(int stream) const
{
    if (stream != 0)
        return stream;
    const QRegularExpressionMatch match = kStreamItem.match(m_url);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int VideoGrid::GetRealUrl(const QString& url, QString* realUrl)
{
    if (!realUrl)
        return JXPLAYER_ERR_ARGUMENT;
    *realUrl = url;
    return 0;
}

int VideoGrid::SwitchStream(int stream)
{
    if (!m_player)
        return JXPLAYER_ERR_NOT_OPEN;
    const int current = GetStream(0);
    if (current == 0)
        return JXPLAYER_ERR_UNSUPPORTED;
    // A copy, because PlayLive clears m_url through StopPlay before it reads its argument.
    QString url = m_url;
    url.replace(QStringLiteral("&ids=%1").arg(current), QStringLiteral("&ids=%1").arg(stream));
    const int rc = JXPlayerSwitchStream(m_player, stream);
    // The running player has changed streams itself, so only the remembered address follows, for
    // example from &ids=1 to &ids=2. If it could not, the window reopens; the observer pair is
    // passed by value and so outlives the reset in StopPlay.
    if (rc == 0) {
        m_url = url;
        return 0;
    }
    return PlayLive(url, m_observer, m_function);
}

void VideoGrid::OnStreamInfo(int message, int value)
{
    View()->OnVideoStatus(message, value);
}

// Messages without a status text leave the code alone, so a plain notice does not hide an earlier
// failure.
void VideoGrid::OnPlayerStatus(int message, int value)
{
    if (message == int(JXPLAYER_MSG_CONNECTED))
        m_error = 0;
    else if (!RenderView::StatusTextFor(message, value).isEmpty())
        m_error = value;
}

void VideoGrid::SetZoomState(bool on)
{
    View()->SetZoom(on);
}

bool VideoGrid::GetZoomState() const
{
    return m_view && m_view->GetZoom();
}

void VideoGrid::SetZoomPlayer(JXPLAYER player)
{
    m_zoomPlayer = player;
}

void VideoGrid::SetErrMsg(const QString& text)
{
    View()->SetStatusText(text);
}

void VideoGrid::StopVideo()
{
    StopPlay(false);
}

void VideoGrid::SetErr(int error)
{
    m_error = error;
}

bool VideoGrid::IsPlayback() const
{
    return m_playback;
}

void VideoGrid::SetIsPlayback(bool playback)
{
    m_playback = playback;
}

void VideoGrid::SetStop(bool stopped)
{
    m_stopped = stopped;
}

bool VideoGrid::IsFisheye() const
{
    return m_fisheye > 0;
}

int VideoGrid::GetFisheyeDewarpMode() const
{
    return 0;
}

int VideoGrid::SetFisheyeDewarpMode(int /*mode*/, JXPLAYER /*player*/)
{
    return JXPLAYER_ERR_UNSUPPORTED;
}

int VideoGrid::SnapShotFisheyeView(const QString& /*path*/, bool /*bmp*/)
{
    return JXPLAYER_ERR_UNSUPPORTED;
}

void VideoGrid::ClearFisheyeView(bool /*keep*/, void* /*reserved*/) {}

int VideoGrid::StartTalk(const QString& url)
{
    if (url.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    const IVMSDataPanelGrid* grid = GridRecord();
    const QString key = grid ? grid->GetAccessKey() : QString();
    // One key serves as all three arguments and is empty when the window has no record. The 0
    // below means only that the request was made.
    GetTalkThread()->StartTalk(url, key, key, key);
    return 0;
}

int VideoGrid::StopTalk(const QString& url)
{
    if (url.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    GetTalkThread()->StopTalk(url);
    return 0;
}

int VideoGrid::StopTalkForce(const QString& url)
{
    return StopTalk(url);
}

QWidget* VideoGrid::CreatePlayerWnd()
{
    return View();
}

QWidget* VideoGrid::GetPlayerWnd() const
{
    return View();
}

void VideoGrid::SetInstantBar(QWidget* bar)
{
    m_instantBar = bar;
    if (bar && bar->parentWidget() != this)
        bar->setParent(this);
}

void VideoGrid::ShowInstantBar(bool show)
{
    if (m_instantBar)
        m_instantBar->setVisible(show);
}

void VideoGrid::UpdateGrid()
{
    update();
}

void VideoGrid::OnRefresh(bool start)
{
    const IVMSDataPanelGrid* grid = GridRecord();
    // Starts only an idle window whose record has an address; a running stream is left alone even
    // if the record now names another.
    if (start && !IsPlaying() && grid && !grid->StreamURL().isEmpty())
        PlayLive(grid->StreamURL());
    update();
}

void VideoGrid::Enlarge() {}

void VideoGrid::setSitichingWidget(QWidget* widget)
{
    m_stitching = widget;
}

void VideoGrid::SetCruiseRunning(bool running)
{
    m_cruiseRunning = running;
}

void VideoGrid::SetPwdChange(bool changed)
{
    SetLockState(changed && !IsPlaying());
}

void VideoGrid::SetLockState(bool locked)
{
    m_locked = locked;
    update();
}

void VideoGrid::ShowVideo(bool show)
{
    if (m_view)
        m_view->setVisible(show);
}

void VideoGrid::StartAlarm() {}
} // namespace ZODUD
