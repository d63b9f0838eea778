#include "cloud/CloudTask.h"

#include "Plimsa/BusyLoading.h"

#include <QTimer>
#include <QWidget>

namespace CloudTask {
bool Run(QWidget* cover, std::function<int()> work, std::function<void(int)> done)
{
    if (!cover || !work)
        return false;
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(cover, nullptr, std::move(work), nullptr);
    if (!busy)
        return false;
    // The runner is a child of the cover: the answer is dropped with it. It is handed on once the runner
    // has taken its cover away, so that done may start the next task.
    QObject::connect(busy, &ZODUD::BusyLoading::returned, cover, [cover, done](int result) {
        if (done)
            QTimer::singleShot(0, cover, [done, result] { done(result); });
    });
    return true;
}
} // namespace CloudTask
