/*
 * Keeps running workers by kind until a reap finds their thread ended and deletes them. When a set
 * is torn down, the workers still running move as one group, together with the reports object they
 * emit on, to a process-wide holder that polls them on a timer. That object is deleted after the
 * last worker of its group, so no emit can reach a freed object. No lock guards the sets or the
 * groups, so the calls belong on one thread.
 */
#include "cell/live/workers/DeviceWorkerSet.h"

#include "JXBase/CJXThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

namespace {
constexpr int kLeftReapMs = 2000;

// Workers whose set went while they waited on a device, and the reports objects they emit on. Lives until
// the process ends: a worker may still wait then, and nothing joins it.
class LeftWorkers
{
public:
    static LeftWorkers& Instance()
    {
        static auto* left = new LeftWorkers();
        return *left;
    }

    void Take(std::vector<CJXThread*> workers, QObject* reports)
    {
        // With no worker left to emit, reports can go at once; deleting null does nothing when
        // none was given.
        if (workers.empty()) {
            delete reports;
            return;
        }
        m_groups.push_back(Group{std::move(workers), reports});
        // Made once, on first need. Without an application object the group is still kept, and is
        // looked at only when Abandon calls Reap.
        if (!m_timer && QCoreApplication::instance()) {
            m_timer = new QTimer(QCoreApplication::instance());
            m_timer->setInterval(kLeftReapMs);
            QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { Reap(); });
        }
        if (m_timer && !m_timer->isActive())
            m_timer->start();
    }
    void Reap()
    {
        for (auto group = m_groups.begin(); group != m_groups.end();) {
            for (auto it = group->workers.begin(); it != group->workers.end();) {
                // Testing first keeps this loop on the GUI thread from stopping a worker in the
                // middle of its exchange.
                if ((*it)->IsRunning()) {
                    ++it;
                    continue;
                }
                (*it)->ThreadStop();
                delete *it;
                it = group->workers.erase(it);
            }
            if (!group->workers.empty()) {
                ++group;
                continue;
            }
            delete group->reports;
            group = m_groups.erase(group);
        }
        // An idle timer is stopped; the next Take with workers starts it again.
        if (m_groups.empty() && m_timer)
            m_timer->stop();
    }
    int Count() const
    {
        int count = 0;
        for (const Group& group : m_groups)
            count += static_cast<int>(group.workers.size());
        return count;
    }

private:
    struct Group
    {
        std::vector<CJXThread*> workers;
        QObject* reports = nullptr;
    };
    std::vector<Group> m_groups;
    QTimer* m_timer = nullptr;
};
} // namespace

DeviceWorkerSet::~DeviceWorkerSet()
{
    StopAll();
}

void DeviceWorkerSet::Add(Kind kind, CJXThread* worker)
{
    if (worker)
        m_sets[kind]->insert(worker);
}

int DeviceWorkerSet::Reap()
{
    int reaped = 0;
    for (QSet<CJXThread*>* set : m_sets) {
        for (auto it = set->begin(); it != set->end();) {
            CJXThread* worker = *it;
            if (worker->IsRunning()) {
                ++it;
                continue;
            }
            worker->ThreadStop();
            delete worker;
            it = set->erase(it);
            ++reaped;
        }
    }
    return reaped;
}

void DeviceWorkerSet::StopAll(QObject* reports)
{
    // Ended workers are deleted here, so only running ones are handed over. The sets are cleared
    // afterwards, which lets the destructor's own StopAll follow an explicit one without passing a
    // worker on twice.
    Reap();
    std::vector<CJXThread*> running;
    for (QSet<CJXThread*>* set : m_sets) {
        for (CJXThread* worker : *set)
            running.push_back(worker);
        set->clear();
    }
    Abandon(std::move(running), reports);
}

void DeviceWorkerSet::Abandon(std::vector<CJXThread*> workers, QObject* reports)
{
    LeftWorkers::Instance().Take(std::move(workers), reports);
    LeftWorkers::Instance().Reap();
}

int DeviceWorkerSet::LeftCount()
{
    return LeftWorkers::Instance().Count();
}

int DeviceWorkerSet::Count() const
{
    int count = 0;
    for (const QSet<CJXThread*>* set : m_sets)
        count += set->size();
    return count;
}
