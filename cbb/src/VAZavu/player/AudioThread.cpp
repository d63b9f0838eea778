/*
 * Creates one shared thread on the first request and ends it while the application object is
 * destroyed. Both functions reach the thread pointer under one mutex, so concurrent first callers
 * get the same thread.
 */
#include "AudioThread.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <utility>

namespace {
std::mutex g_audioThreadMutex;
QThread* g_audioThread = nullptr;

// Runs while the application object goes: the outputs' deferred deletions run on their thread as it ends.
void EndAudioThread()
{
    QThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_audioThreadMutex);
        // The pointer is taken under the lock, but the wait happens outside it, so code still
        // running on that thread can take the mutex without a deadlock.
        thread = std::exchange(g_audioThread, nullptr);
    }
    if (!thread)
        return;
    thread->quit();
    thread->wait();
    delete thread;
}
} // namespace

QThread* PlayerAudioThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_audioThreadMutex);
    if (!g_audioThread) {
        g_audioThread = new QThread();
        g_audioThread->setObjectName(QStringLiteral("player-audio"));
        // The first caller may be on another thread, so the QThread object is given to the
        // application's thread.
        g_audioThread->moveToThread(application->thread());
        g_audioThread->start();
        qAddPostRoutine(EndAudioThread);
    }
    return g_audioThread;
}
