#include "Plimsa/RenderView.h"

#include "Plimsa/RenderViewCtrl.h"

#include "VAZavu/JXPlayer.h"

#include <QPainter>

namespace ZODUD {
namespace {
const QColor kBackground(0x19, 0x1a, 0x1e);
const QColor kTextColour(0xc8, 0xc8, 0xc8);
const QColor kPositioningBox(0x2e, 0xcc, 0x71);
} // namespace

RenderView::RenderView(QWidget* parent) : QWidget(parent), m_viewCtrl(new RenderViewCtrl(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(16, 16);
}

RenderView::~RenderView() = default;

void RenderView::SetFEViewId(int id)
{
    m_viewCtrl->SetFEViewId(id);
}

void RenderView::SetFEDisplay(bool on)
{
    m_viewCtrl->SetFEDisplay(on);
}

void RenderView::SetStop(bool stop)
{
    m_stopped = stop;
    if (stop)
        m_picture = QImage();
    update();
}

void RenderView::SetGeometry(const QRect& rect)
{
    if (m_resizeEnabled)
        setGeometry(rect);
}

void RenderView::SetStatusText(const QString& text)
{
    m_status = text;
    update();
}

QRect RenderView::PictureRect(QSize picture, const QRect& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QPoint topLeft(area.x() + (area.width() - fitted.width()) / 2,
                         area.y() + (area.height() - fitted.height()) / 2);
    return QRect(topLeft, fitted);
}

QString RenderView::StatusTextFor(int message, int value)
{
    switch (message) {
    case JXPLAYER_MSG_STREAM_ERROR:
        return value == 0 ? tr("K1008_NoStream") : tr("K3564_Unknown");
    case JXPLAYER_MSG_LOGIN_FAILED:
        return value == 0 ? tr("K1008_NoStream") : tr("K0460_LoginFail");
    case JXPLAYER_MSG_OFFLINE:
        return value == 0 ? tr("K1008_NoStream") : tr("K1005_DevOffline");
    default:
        return QString();
    }
}

void RenderView::OnVideoFrame(const QImage& image)
{
    if (m_stopped)
        return;
    m_picture = image;
    m_status.clear();
    update();
}

void RenderView::OnVideoStatus(int message, int value)
{
    emit sigVideoStatus(message, value);
    if (message == int(JXPLAYER_MSG_CONNECTED)) {
        SetStatusText(QString());
        return;
    }
    const QString text = StatusTextFor(message, value);
    if (text.isEmpty())
        return;
    // the stream is away: say so instead of freezing on the last picture
    m_picture = QImage();
    SetStatusText(text);
}

void RenderView::OnVideoVisible(bool visible)
{
    m_visible = visible;
    update();
}

void RenderView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (!m_stopped && m_visible && !m_picture.isNull()) {
        const QRect target = PictureRect(m_picture.size(), rect());
        if (target.size() == m_picture.size()) {
            painter.drawImage(target.topLeft(), m_picture);
        } else {
            // between a resize and the next picture of the new size
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, m_picture);
        }
    }
    const QRect box = m_viewCtrl->PTZ3DBox();
    if (!box.isNull()) {
        painter.setPen(QPen(kPositioningBox, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (!m_status.isEmpty()) {
        painter.setPen(kTextColour);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_status);
    }
}
} // namespace ZODUD
