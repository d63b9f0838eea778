/*
 * Holds one QObject without owning it; the answer turns null once that object is destroyed.
 */
#include "eventcenter/EventDownloadRelay.h"

#include <QObject>
#include <QPointer>

QObject* SetEventDownloadRelay(QObject* settings)
{
    static QPointer<QObject> relay;
    if (settings)
        relay = settings;
    return relay;
}
