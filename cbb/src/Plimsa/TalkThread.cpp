#include "Plimsa/TalkThread.h"

#include "Plimsa/VideoGrid.h"

#include "VAZavu/JXTalk.h"

#include <QCoreApplication>
#include <QThread>

namespace ZODUD {

TalkThread* TalkThread::Instance()
{
    // Ends with the process; a talk still running then is stopped by the media library's own clean-up.
    static TalkThread* instance = new TalkThread();
    return instance;
}

TalkThread::TalkThread() : m_thread(std::make_unique<QThread>()), m_worker(new QObject())
{
    m_thread->setObjectName(QStringLiteral("talkthread"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

TalkThread::~TalkThread()
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void TalkThread::Queue(int state, std::function<std::function<void()>()> job)
{
    ++m_pending;
    m_state = state;
    const int generation = m_generation.load();
    QMetaObject::invokeMethod(
        m_worker,
        [this, state, job, generation] {
            m_state = state;
            const bool dropped = state == Opening && generation != m_generation.load();
            const std::function<void()> after = dropped ? std::function<void()>() : job();
            if (--m_pending == 0)
                m_state = Idle;
            // a failure is told once the worker is idle again, so that its handler may stop or retry
            if (after)
                after();
        },
        Qt::QueuedConnection);
}

void TalkThread::StartTalk(const QString& url, const QString& key1, const QString& key2, const QString& key3)
{
    Queue(Opening, [url, key1, key2, key3] {
        const QByteArray address = url.toUtf8();
        const QByteArray k1 = key1.toUtf8(), k2 = key2.toUtf8(), k3 = key3.toUtf8();
        const int result = JXTalkStart(address.constData(), k1.constData(), k2.constData(), k3.constData());
        std::function<void()> after;
        if (result != 0)
            after = [address, result] { JXTalkNotifyStartFailed(address.constData(), result); };
        return after;
    });
}

void TalkThread::Post(State state, std::function<void()> job)
{
    Queue(state, [job] {
        job();
        return std::function<void()>();
    });
}

void TalkThread::DropQueuedStarts()
{
    ++m_generation;
}

void TalkThread::StopTalk(const QString& url)
{
    Queue(Stopping, [url] {
        const QByteArray address = url.toUtf8();
        JXTalkStop(address.constData());
        return std::function<void()>();
    });
}

TalkThread* VideoGrid::GetTalkThread()
{
    return TalkThread::Instance();
}

VideoGrid::TalkState VideoGrid::GetTalkState()
{
    return static_cast<TalkState>(TalkThread::Instance()->GetState());
}

void VideoGrid::ReleaseTalkThread()
{
    TalkThread::Instance()->DropQueuedStarts();
}

} // namespace ZODUD
