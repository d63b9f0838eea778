#pragma once

#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "JXBase/RefPtr.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

struct JXCServer;

// What a worker read for a map: the binder, its map record and the decoded picture.
struct MapLoad
{
    quint64 ticket = 0;
    uint32_t binderId = 0;
    // The records were found (the picture may still be missing).
    bool found = false;
    RefPtr<IVMSDataEMAPBinder> binder;
    RefPtr<IVMSDataEMAP> map;
    QImage picture;
};

// Reads a map's records and decodes its picture on a worker, so that a large plan never holds the page;
// the answer comes on the loader's thread. Only the latest request is answered: a newer one, or Cancel,
// makes earlier answers go unheard. The worker touches nothing of the loader's.
class MapLoader : public QObject
{
    Q_OBJECT
public:
    explicit MapLoader(std::function<void(const MapLoad&)> onLoaded, QObject* parent = nullptr);

    quint64 Request(JXCServer* server, uint32_t binderId, const QString& folder);
    void Cancel()
    {
        ++m_latest;
        m_waiting = false;
    }
    // The latest request is on its way.
    bool IsLoading() const { return m_waiting; }

    // What the worker does (any thread); the picture is decoded from the maps folder when one is given.
    static MapLoad Read(JXCServer* server, uint32_t binderId, const QString& folder);

private:
    std::function<void(const MapLoad&)> m_onLoaded;
    quint64 m_latest = 0;
    bool m_waiting = false;
};
