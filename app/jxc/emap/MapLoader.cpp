/*
 * Each request becomes a QtConcurrent run of the static Read, whose result returns through a
 * QFutureWatcher on the loader's thread. Every request takes a new ticket, and the finished
 * handler compares it with m_latest before the callback may hear of it.
 */
#include "emap/MapLoader.h"

#include "emap/MapPictureStore.h"

#include "DUVIdoror/DUVIdoror.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

MapLoader::MapLoader(std::function<void(const MapLoad&)> onLoaded, QObject* parent)
    : QObject(parent), m_onLoaded(std::move(onLoaded))
{
}

MapLoad MapLoader::Read(JXCServer* server, uint32_t binderId, const QString& folder)
{
    MapLoad load;
    load.binderId = binderId;
    load.binder.reset(IVMSDataEMAPBinder::CreateObject());
    load.map.reset(IVMSDataEMAP::CreateObject());
    // The chain stops at the first failure, with found still false. The record objects are
    // allocated even then, so test found, not the pointers.
    if (binderId == 0 || JXCGetEMapBinder(server, binderId, load.binder.get()) != 0 ||
        load.binder->GetMapId() <= 0 ||
        JXCGetEMap(server, static_cast<uint32_t>(load.binder->GetMapId()), load.map.get()) != 0)
        return load;
    load.found = true;
    if (!folder.isEmpty())
        load.picture = MapPictureStore(folder).Load(load.map->GetPicture());
    return load;
}

quint64 MapLoader::Request(JXCServer* server, uint32_t binderId, const QString& folder)
{
    const quint64 ticket = ++m_latest;
    m_waiting = true;
    auto* watcher = new QFutureWatcher<MapLoad>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket] {
        MapLoad load = watcher->result();
        watcher->deleteLater();
        load.ticket = ticket;
        // If requests 1 and 2 overlap, the end of 1 is dropped and m_waiting stays true for 2.
        if (ticket != m_latest)
            return;
        m_waiting = false;
        if (m_onLoaded)
            m_onLoaded(load);
    });
    // Set after the connection, so that even a run that ends at once is reported.
    watcher->setFuture(
        QtConcurrent::run([server, binderId, folder] { return Read(server, binderId, folder); }));
    return ticket;
}
