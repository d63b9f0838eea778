#include "ptz/PtzController.h"

#include <QCoreApplication>
#include <QThread>

PtzController::PtzController(QObject* parent) : QObject(parent) {}

PtzController::~PtzController()
{
    for (const Channel& channel : m_channels) {
        // the worker goes when its thread ends, with the calls still queued for it
        channel.thread->quit();
        channel.thread->wait();
        delete channel.thread;
    }
}

QObject* PtzController::WorkerOf(uint32_t channelId)
{
    auto it = m_channels.find(channelId);
    if (it == m_channels.end()) {
        Channel channel;
        channel.thread = new QThread();
        channel.thread->setObjectName(QStringLiteral("ptz-%1").arg(channelId));
        channel.worker = new QObject();
        channel.worker->moveToThread(channel.thread);
        connect(channel.thread, &QThread::finished, channel.worker, &QObject::deleteLater);
        channel.thread->start();
        it = m_channels.insert(channelId, channel);
    }
    return it->worker;
}

void PtzController::Post(uint32_t channelId, int command, Call call, Answer answer)
{
    if (!call)
        return;
    ++m_pending[channelId];
    // the controller outlives every call (its destructor waits for the threads), and an answer posted to
    // it while it goes is dropped with it
    QMetaObject::invokeMethod(
        WorkerOf(channelId),
        [this, channelId, command, call, answer] {
            const int result = call();
            QMetaObject::invokeMethod(
                this,
                [this, channelId, command, answer, result] {
                    if (--m_pending[channelId] <= 0)
                        m_pending.remove(channelId);
                    if (answer)
                        answer(result);
                    emit finished(command, result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

int PtzController::Pending(uint32_t channelId) const
{
    return m_pending.value(channelId);
}

int PtzController::Pending() const
{
    int count = 0;
    for (int pending : m_pending)
        count += pending;
    return count;
}
