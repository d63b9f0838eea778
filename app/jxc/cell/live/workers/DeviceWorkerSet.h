#pragma once

#include <QSet>

#include <vector>

class CJXThread;
class QObject;

// The running device workers of a live page, one set per kind, and their reaper: a worker stays while its
// thread runs and is deleted by the first reap after its exchange ended. GUI thread only; the threads
// themselves never touch the sets. Nothing here waits for a device: workers still in their exchange when
// the set goes are left to a process-wide reaper that deletes each once it ended.
class DeviceWorkerSet
{
public:
    // In the order the reaper walks them.
    enum Kind { SmartLight = 0, WhiteLight, ImageStitching, AlarmOut, Listen, Ptz, KindCount };

    DeviceWorkerSet() = default;
    ~DeviceWorkerSet();
    DeviceWorkerSet(const DeviceWorkerSet&) = delete;
    DeviceWorkerSet& operator=(const DeviceWorkerSet&) = delete;

    // Takes the worker (already started).
    void Add(Kind kind, CJXThread* worker);
    // Deletes every worker whose thread has ended; the number deleted.
    int Reap();
    // Deletes the workers that ended and leaves the others to the process-wide reaper; reports (the object
    // the workers emit on, which should have no receivers left) is deleted after the last of them ended.
    void StopAll(QObject* reports = nullptr);
    // Hands threads still running (their reports detached) to the process-wide reaper, which deletes each
    // once it ended; reports, when given, goes after the last of them.
    static void Abandon(std::vector<CJXThread*> workers, QObject* reports = nullptr);
    // Workers left by sets that went, still waiting on their devices.
    static int LeftCount();
    int Count(Kind kind) const { return m_sets[kind]->size(); }
    int Count() const;

private:
    // One set per worker kind.
    QSet<CJXThread*> m_smartLightThreads;
    QSet<CJXThread*> m_whiteLightThreads;
    QSet<CJXThread*> m_imageStitchingThreads;
    QSet<CJXThread*> m_alarmOutThreads;
    QSet<CJXThread*> m_listenThreads;
    QSet<CJXThread*> m_ptzThreads;
    // The sets in the reaper's order (the Kind values).
    QSet<CJXThread*>* const m_sets[KindCount] = {&m_smartLightThreads,     &m_whiteLightThreads,
                                                 &m_imageStitchingThreads, &m_alarmOutThreads,
                                                 &m_listenThreads,         &m_ptzThreads};
};
