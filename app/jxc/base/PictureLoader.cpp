#include "base/PictureLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <deque>

struct PictureLoader::State
{
    QMutex lock;
    PictureLoader* owner = nullptr; // null once the loader went away
    quint64 latest = 0;
};

// One request: the work and where its picture goes.
struct PictureLoader::Request
{
    std::shared_ptr<State> state;
    quint64 ticket = 0;
    Job job;
    Shown shown;

    // Its place went away or asked for another picture.
    bool Stale() const
    {
        QMutexLocker lock(&state->lock);
        return !state->owner || state->latest != ticket;
    }
};

namespace {
// The slow lane: decodes that ran past kSlowMs, and those that wait for a place in it.
struct SlowLane
{
    QMutex lock;
    int running = 0;
    std::deque<std::shared_ptr<PictureLoader::Request>> waiting;
};

SlowLane& Slow()
{
    static SlowLane* const lane = new SlowLane;
    return *lane;
}

std::atomic<int> g_slowMs{PictureLoader::kSlowMs};
} // namespace

void PictureLoader::SetSlowMs(int ms)
{
    g_slowMs = ms;
}

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

PictureLoader::~PictureLoader()
{
    QMutexLocker lock(&m_state->lock);
    m_state->owner = nullptr;
}

QThreadPool* PictureLoader::Pool()
{
    // the application's child: decodes that still run end before the application goes
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(kDecoders);
        return made;
    }();
    return pool;
}

void PictureLoader::Load(const QByteArray& bytes, const QSize& box, Qt::AspectRatioMode mode, Shown shown,
                         const OutsidePicture::Limits& limits)
{
    Run([bytes, box, mode, limits] { return OutsidePicture::Decode(bytes, box, mode, nullptr, limits); },
        std::move(shown));
}

void PictureLoader::Run(Job job, Shown shown)
{
    auto request = std::make_shared<Request>();
    {
        QMutexLocker lock(&m_state->lock);
        request->ticket = ++m_state->latest;
    }
    m_loading = true;
    request->state = m_state;
    request->job = std::move(job);
    request->shown = std::move(shown);
    Pool()->start([request] { Execute(request, false); });
}

void PictureLoader::Execute(const std::shared_ptr<Request>& request, bool inSlowLane)
{
    // a request overtaken before it started is not decoded at all
    if (request->Stale())
        return;
    bool slow = inSlowLane;
    bool yielded = false;
    QImage picture;
    {
        QElapsedTimer clock;
        clock.start();
        // Asked at every read of the picture's bytes. A decode running when its loader goes, or a later
        // request comes, gives its decoder back. One that runs long (a picture made to hold a decoder within
        // every limit) steps aside into the slow lane, so that the pictures behind it go on being decoded;
        // with the slow lane full it gives its decoder back and waits for a place there.
        const OutsidePicture::ScopedCancel cancel([&] {
            if (yielded || request->Stale())
                return true;
            if (slow || clock.elapsed() < g_slowMs.load())
                return false;
            QMutexLocker lock(&Slow().lock);
            if (Slow().running >= kSlowDecoders) {
                yielded = true;
                return true;
            }
            ++Slow().running;
            slow = true;
            // the pool may start one more decoder while this one runs on
            Pool()->releaseThread();
            return false;
        });
        picture = request->job();
    }
    if (yielded) {
        QMutexLocker lock(&Slow().lock);
        if (Slow().running >= kSlowDecoders) {
            Slow().waiting.push_back(request);
            return;
        }
        // the slow lane emptied meanwhile: it runs there at once
        ++Slow().running;
        lock.unlock();
        Pool()->releaseThread();
        Execute(request, true);
        ServeSlowLane();
        return;
    }
    Deliver(request, picture);
    if (slow && !inSlowLane)
        ServeSlowLane();
}

void PictureLoader::ServeSlowLane()
{
    // this thread holds a place in the slow lane: it decodes what waits there, then leaves
    for (;;) {
        std::shared_ptr<Request> next;
        {
            QMutexLocker lock(&Slow().lock);
            if (Slow().waiting.empty()) {
                --Slow().running;
                break;
            }
            next = Slow().waiting.front();
            Slow().waiting.pop_front();
        }
        Execute(next, true);
    }
    Pool()->reserveThread();
}

void PictureLoader::Deliver(const std::shared_ptr<Request>& request, const QImage& picture)
{
    const std::shared_ptr<State> state = request->state;
    const quint64 ticket = request->ticket;
    const Shown shown = request->shown;
    QMutexLocker lock(&state->lock);
    if (!state->owner)
        return;
    // posted while the owner lives: Qt drops it if the owner goes away before it is delivered
    QMetaObject::invokeMethod(
        state->owner,
        [state, ticket, picture, shown] {
            PictureLoader* owner = nullptr;
            {
                QMutexLocker lock(&state->lock);
                if (state->latest != ticket)
                    return;
                owner = state->owner;
            }
            if (!owner)
                return;
            owner->m_loading = false;
            // what is shown may take the loader's owner away with it
            const QPointer<PictureLoader> alive(owner);
            if (shown)
                shown(picture);
            if (alive)
                emit alive->loaded();
        },
        Qt::QueuedConnection);
}

void PictureLoader::Cancel()
{
    QMutexLocker lock(&m_state->lock);
    ++m_state->latest;
    m_loading = false;
}
