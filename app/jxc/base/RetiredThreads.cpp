/*
 * Keeps threads handed over by their owners and deletes each once IsRunning says that it has
 * ended. Add passes them to a single Reaper, a child of the application object, whose timer scans
 * the list every 200 ms and stops when the list is empty. Threads still listed when the
 * application object goes are deleted by the Reaper's destructor.
 */
#include "base/RetiredThreads.h"

#include "JXBase/CJXThread.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kReapMs = 200;

class Reaper : public QObject
{
public:
    static Reaper* Instance()
    {
        // The QPointer turns null when the application deletes the Reaper, so a later call gets no
        // dangling pointer.
        static QPointer<Reaper> instance;
        if (!instance && QCoreApplication::instance())
            instance = new Reaper(QCoreApplication::instance());
        return instance;
    }
    void Add(CJXThread* thread)
    {
        m_threads.append(thread);
        if (!m_timer.isActive())
            m_timer.start();
    }
    ~Reaper() override { qDeleteAll(m_threads); }

private:
    explicit Reaper(QObject* parent) : QObject(parent)
    {
        m_timer.setInterval(kReapMs);
        connect(&m_timer, &QTimer::timeout, this, &Reaper::Reap);
    }
    void Reap()
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if ((*it)->IsRunning()) {
                ++it;
                continue;
            }
            delete *it;
            it = m_threads.erase(it);
        }
        if (m_threads.isEmpty())
            m_timer.stop();
    }

    QList<CJXThread*> m_threads;
    QTimer m_timer;
};
} // namespace

namespace RetiredThreads {
void Add(CJXThread* thread)
{
    if (!thread)
        return;
    if (Reaper* reaper = Reaper::Instance())
        reaper->Add(thread);
    else
        delete thread;
}
} // namespace RetiredThreads
