#pragma once

#include <QCoreApplication>
#include <QString>

// Texts of the picture playback.
namespace PictureText {
inline QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
inline QString Tr(const QString& key)
{
    return Tr(key.toLatin1().constData());
}
} // namespace PictureText
