#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <memory>

class StreamObservers;

// The player's agent on the window's thread: takes the newest picture from the decode thread and hands
// it to the window, follows the window's size, and carries status messages. Only the newest picture is
// kept, so a busy GUI drops frames instead of queueing them.
class FrameRelay : public QObject
{
    Q_OBJECT

public:
    // Call on any thread; the relay moves itself to the window's thread. The draw observers see each
    // picture before the window does.
    explicit FrameRelay(QObject* window, std::shared_ptr<StreamObservers> draw = nullptr);

    // Decode thread: true when the window still has the previous picture pending (skip this one).
    bool Busy() const { return m_pending.load(); }
    void PostFrame(const QImage& image);
    void PostStatus(int message, int value);
    QSize WindowSize() const { return QSize(m_width.load(), m_height.load()); }
    // Any thread: hand the last picture again.
    void Repost();
    // Any thread: the window stops (false) or resumes (true) drawing.
    void SetVisible(bool visible);
    // Any thread: SetVisible, and a window shown again gets the last picture at once.
    void Show(bool show);
    bool Visible() const { return m_visible.load(); }
    // Any thread: the window keeps its picture (true) or takes pictures again, the last one at once.
    void Hold(bool hold);

signals:
    void frameReady(const QImage& image);
    void statusChanged(int message, int value);
    void visibilityChanged(bool visible);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Deliver();
    void Attach();

private:
    void StoreSize(QSize size);

    QPointer<QObject> m_window;
    std::shared_ptr<StreamObservers> m_draw;
    std::atomic<bool> m_held{false};
    QMutex m_mutex;
    QImage m_latest;
    QImage m_shown;
    std::atomic<bool> m_pending{false};
    std::atomic<bool> m_visible{true};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
};
