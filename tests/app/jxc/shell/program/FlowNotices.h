#pragma once

#include "Plimsa/NotifierManager.h"

#include <QObject>
#include <QString>

#include <functional>

// Logs every notice the client shows as "<prefix> notice [title] [text]": a refused step often says why only
// in a notice. Ends with context.
inline void LogFlowNotices(QObject* context, const QString& prefix, std::function<void(const QString&)> log)
{
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, context,
                     [prefix, log = std::move(log)](const QString& title, const QString& text, int) {
                         log(QStringLiteral("%1 notice [%2] [%3]").arg(prefix, title, text));
                     });
}
