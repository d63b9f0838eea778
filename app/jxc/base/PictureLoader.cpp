#include "base/PictureLoader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

struct PictureLoader::State
{
    QMutex lock;
    PictureLoader* owner = nullptr; // null once the loader went away
    quint64 latest = 0;
};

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
    quint64 ticket = 0;
    {
        QMutexLocker lock(&m_state->lock);
        ticket = ++m_state->latest;
    }
    m_loading = true;
    std::shared_ptr<State> state = m_state;
    Pool()->start([state, ticket, job = std::move(job), shown = std::move(shown)] {
        {
            // a request overtaken before it started is not decoded at all
            QMutexLocker lock(&state->lock);
            if (!state->owner || state->latest != ticket)
                return;
        }
        QImage picture;
        {
            // a decode running when its loader goes, or a later request comes, gives its decoder back
            const OutsidePicture::ScopedCancel cancel([&state, ticket] {
                QMutexLocker lock(&state->lock);
                return !state->owner || state->latest != ticket;
            });
            picture = job();
        }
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
    });
}

void PictureLoader::Cancel()
{
    QMutexLocker lock(&m_state->lock);
    ++m_state->latest;
    m_loading = false;
}
