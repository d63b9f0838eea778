/*
 * Runs a blocking task on a pool thread and brings its result back through a future watcher, whose
 * finished signal stops the spinner and calls answer. An atomic count, raised by the caller and
 * lowered on the pool thread, feeds Running.
 */
#include "face/FaceBusy.h"

#include "Plimsa/BusyLoading.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <atomic>

namespace {
std::atomic<int> g_running{0};
}

namespace FaceBusy {
void Run(QWidget* cover, QObject* context, std::function<int()> task, std::function<void(int)> answer)
{
    QPointer<ZODUD::BusyLoading> spinner = cover ? ZODUD::BusyLoading::animate(cover) : nullptr;
    auto* watcher = new QFutureWatcher<int>(context);
    QObject::connect(watcher, &QFutureWatcher<int>::finished, watcher, [watcher, spinner, answer] {
        if (spinner)
            spinner->Stop();
        const int result = watcher->result();
        watcher->deleteLater();
        if (answer)
            answer(result);
    });
    // Raised before the task is queued, so the decrement cannot come first.
    ++g_running;
    watcher->setFuture(QtConcurrent::run([task] {
        const int result = task ? task() : -1;
        --g_running;
        return result;
    }));
}

int Running()
{
    return g_running.load();
}
} // namespace FaceBusy
