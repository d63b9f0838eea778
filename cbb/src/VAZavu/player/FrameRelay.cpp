/*
 * Carries pictures from a decoding thread to a window's thread. PostFrame stores the newest
 * picture and queues one Deliver, which runs on the window's thread, shows the picture to the draw
 * observers and emits it to the sink. The last picture taken stays in m_shown, so Repost can send
 * it along the same path when a window is shown or released from hold.
 */
#include "FrameRelay.h"

#include "StreamObservers.h"

#include "VAZavu/IVideoSink.h"

#include <QEvent>
#include <QMetaObject>
#include <QResizeEvent>
#include <QVariant>

FrameRelay::FrameRelay(QObject* window, std::shared_ptr<StreamObservers> draw)
    : m_window(window), m_draw(std::move(draw))
{
    if (!window)
        return;
    StoreSize(window->property("size").toSize());
    // The window is the context of each connection: nothing reaches it after it is gone.
    if (IVideoSink* sink = dynamic_cast<IVideoSink*>(window)) {
        connect(this, &FrameRelay::frameReady, window,
                [sink](const QImage& image) { sink->OnVideoFrame(image); });
        connect(this, &FrameRelay::statusChanged, window,
                [sink](int message, int value) { sink->OnVideoStatus(message, value); });
        connect(this, &FrameRelay::visibilityChanged, window,
                [sink](bool visible) { sink->OnVideoVisible(visible); });
    }
    moveToThread(window->thread());
    // Queued so that it runs on the window's thread, where an event filter on the window must
    // live.
    QMetaObject::invokeMethod(this, "Attach", Qt::QueuedConnection);
}

void FrameRelay::Attach()
{
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // Read again, since a resize before the filter was installed went unseen.
    StoreSize(m_window->property("size").toSize());
}

void FrameRelay::StoreSize(QSize size)
{
    m_width.store(size.isValid() ? size.width() : 0);
    m_height.store(size.isValid() ? size.height() : 0);
}

bool FrameRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        StoreSize(static_cast<QResizeEvent*>(event)->size());
    return QObject::eventFilter(watched, event);
}

void FrameRelay::PostFrame(const QImage& image)
{
    {
        QMutexLocker lock(&m_mutex);
        m_latest = image;
    }
    // Three posts before Deliver runs queue one call, which takes the third picture.
    if (!m_pending.exchange(true))
        QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void FrameRelay::Deliver()
{
    QImage image;
    {
        QMutexLocker lock(&m_mutex);
        image = m_latest;
        m_latest = QImage();
        m_shown = image;
    }
    m_pending.store(false);
    if (image.isNull() || !m_visible.load() || m_held.load())
        return;
    if (m_draw && !m_draw->Empty()) {
        // The pixels are shared with m_shown; detaching keeps what observers draw out of a later
        // Repost.
        image.detach();
        m_draw->Notify(JXPLAYER_MSG_DRAW, 0, nullptr, nullptr, reinterpret_cast<intptr_t>(&image));
    }
    emit frameReady(image);
}

void FrameRelay::Repost()
{
    QImage image;
    {
        QMutexLocker lock(&m_mutex);
        image = m_shown;
    }
    if (!image.isNull())
        PostFrame(image);
}

void FrameRelay::PostStatus(int message, int value)
{
    emit statusChanged(message, value);
}

void FrameRelay::SetVisible(bool visible)
{
    if (m_visible.exchange(visible) != visible)
        emit visibilityChanged(visible);
}

void FrameRelay::Hold(bool hold)
{
    // Only a change from held to free reposts.
    if (m_held.exchange(hold) && !hold)
        Repost();
}

void FrameRelay::Show(bool show)
{
    // Visibility comes first, as Deliver drops pictures for a hidden window.
    SetVisible(show);
    if (show)
        Repost();
}
