#include "FrameRelay.h"

#include <QEvent>
#include <QMetaObject>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <vector>

// Hands over the pending pictures of every relay of one thread at once. Lives on that thread while it has
// relays.
class FrameGather : public QObject
{
public:
    // The gatherer of the calling thread (made on first use).
    static FrameGather* OfThisThread()
    {
        if (!t_gather)
            t_gather = new FrameGather;
        return t_gather;
    }
    void Add(FrameRelay* relay) { m_relays.push_back(relay); }
    void Remove(FrameRelay* relay)
    {
        m_relays.erase(std::remove(m_relays.begin(), m_relays.end(), relay), m_relays.end());
        if (m_relays.empty()) {
            t_gather = nullptr;
            delete this;
        }
    }
    // Any thread: a relay has a picture waiting.
    void Schedule()
    {
        if (!m_scheduled.exchange(true))
            QMetaObject::invokeMethod(this, [this] { m_timer.start(); }, Qt::QueuedConnection);
    }

private:
    FrameGather()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kGatherMs);
        connect(&m_timer, &QTimer::timeout, this, &FrameGather::DeliverAll);
    }
    void DeliverAll()
    {
        // pictures posted from now on need another round
        m_scheduled.store(false);
        std::vector<QPointer<FrameRelay>> relays(m_relays.begin(), m_relays.end());
        for (const QPointer<FrameRelay>& relay : relays) {
            if (relay && relay->m_pending.load())
                relay->Deliver();
        }
    }

    // About a tenth of a picture's time at 25 fps: the pictures of a large wall that come meanwhile go
    // together.
    static constexpr int kGatherMs = 4;
    static thread_local FrameGather* t_gather;
    std::vector<FrameRelay*> m_relays;
    std::atomic<bool> m_scheduled{false};
    QTimer m_timer;
};

thread_local FrameGather* FrameGather::t_gather = nullptr;

namespace {
const char kFrameSlot[] = "OnVideoFrame(QImage)";
const char kStatusSlot[] = "OnVideoStatus(int,int)";
const char kVisibleSlot[] = "OnVideoVisible(bool)";

void ConnectIfPresent(QObject* relay, const char* signal, QObject* window, const char* slot)
{
    const QByteArray normal = QMetaObject::normalizedSignature(slot);
    if (window->metaObject()->indexOfSlot(normal.constData()) < 0)
        return;
    // string connections: the media library does not know the widget classes
    QObject::connect(relay, signal, window, QByteArray("1" + normal).constData(), Qt::AutoConnection);
}
} // namespace

FrameRelay::FrameRelay(QObject* window) : m_window(window)
{
    if (!window)
        return;
    StoreSize(window->property("size").toSize());
    ConnectIfPresent(this, SIGNAL(frameReady(QImage)), window, kFrameSlot);
    ConnectIfPresent(this, SIGNAL(statusChanged(int, int)), window, kStatusSlot);
    ConnectIfPresent(this, SIGNAL(visibilityChanged(bool)), window, kVisibleSlot);
    moveToThread(window->thread());
    QMetaObject::invokeMethod(this, "Attach", Qt::QueuedConnection);
}

FrameRelay::~FrameRelay()
{
    if (FrameGather* gather = m_gather.load())
        gather->Remove(this);
}

void FrameRelay::Attach()
{
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    StoreSize(m_window->property("size").toSize());
    FrameGather* gather = FrameGather::OfThisThread();
    gather->Add(this);
    m_gather.store(gather);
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
    if (m_pending.exchange(true))
        return;
    if (FrameGather* gather = m_gather.load())
        gather->Schedule();
    else
        QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection); // not attached yet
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
    if (!image.isNull() && m_visible.load())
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

void FrameRelay::Show(bool show)
{
    SetVisible(show);
    if (show)
        Repost();
}
