#pragma once

#include <QCoreApplication>
#include <QString>

// Translated text of a key, in the context the face pages use.
inline QString FaceTr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
inline QString FaceTr(const QString& key)
{
    return QCoreApplication::translate("QObject", key.toUtf8().constData());
}
