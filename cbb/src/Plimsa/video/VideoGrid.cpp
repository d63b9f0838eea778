#include "Plimsa/VideoGrid.h"

#include "Plimsa/RenderView.h"

#include "Dovrel/IVMSDataPanelGrid.h"

#include <QRegularExpression>
#include <QResizeEvent>

namespace ZODUD {
namespace {
const QRegularExpression kStreamItem(QStringLiteral("[/&]ids=(\\d+)"));
}

VideoGrid::VideoGrid(int index, QWidget* parent)
    : QWidget(parent), m_index(index), m_view(new RenderView(this))
{
    // the view hands on every stream message, so the window keeps its error code
    connect(m_view, &RenderView::sigVideoStatus, this, &VideoGrid::OnPlayerStatus);
    connect(m_view, &RenderView::sigPictureSizeChanged, this, [this](const QSize& size) {
        if (size.isEmpty()) {
            m_fisheye = -1;
            return;
        }
        const int fisheye = size.width() == size.height() ? 1 : 0;
        if (fisheye != m_fisheye) {
            m_fisheye = fisheye;
            emit fisheyeChanged(fisheye == 1);
        }
    });
}

VideoGrid::~VideoGrid()
{
    StopPlay();
}

void VideoGrid::DelegatePainting(JXPLAYER player)
{
    m_delegated = player;
    m_view->SetStop(player == nullptr);
}

void VideoGrid::SetGridData(const IVMSDataPanelGrid* grid)
{
    m_grid = grid ? RefPtr<IVMSDataPanelGrid>(static_cast<IVMSDataPanelGrid*>(grid->Clone()))
                  : RefPtr<IVMSDataPanelGrid>();
}

void VideoGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

int VideoGrid::PlayLive(const QString& url, IJXCallback* observer, JXStreamFunc function, bool keepError)
{
    StopPlay(!keepError);
    if (url.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    int rc = JXPlayerCreate(&m_player, m_view, nullptr);
    if (rc != 0)
        return rc;
    if (observer && function) {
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
    m_view->SetStop(true);
    if (clearError) {
        m_error = 0;
        m_view->SetStatusText(QString());
    }
}

void VideoGrid::OnStopPlay(JXPLAYER player)
{
    if (player)
        JXPlayerStop(player);
    if (player == m_delegated)
        m_delegated = nullptr;
    m_stopped = true;
    m_view->SetStop(true);
}

int VideoGrid::GetStream() const
{
    const QRegularExpressionMatch match = kStreamItem.match(m_url);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int VideoGrid::SwitchStream(int stream)
{
    if (!m_player)
        return JXPLAYER_ERR_NOT_OPEN;
    const int current = GetStream();
    if (current == 0)
        return JXPLAYER_ERR_UNSUPPORTED;
    QString url = m_url;
    url.replace(QStringLiteral("&ids=%1").arg(current), QStringLiteral("&ids=%1").arg(stream));
    const int rc = JXPlayerSwitchStream(m_player, stream);
    if (rc == 0) {
        m_url = url;
        return 0;
    }
    return PlayLive(url, m_observer, m_function);
}

void VideoGrid::OnStreamInfo(int message, int value)
{
    m_view->OnVideoStatus(message, value);
}

void VideoGrid::OnPlayerStatus(int message, int value)
{
    if (message == int(JXPLAYER_MSG_CONNECTED))
        m_error = 0;
    else if (!RenderView::StatusTextFor(message, value).isEmpty())
        m_error = value;
}

void VideoGrid::SetZoomState(bool on)
{
    m_view->SetZoom(on);
}

bool VideoGrid::GetZoomState() const
{
    return m_view->GetZoom();
}

void VideoGrid::SetErrMsg(const QString& text)
{
    m_view->SetStatusText(text);
}
} // namespace ZODUD
