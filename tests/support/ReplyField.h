#pragma once

#include <QString>
#include <QStringList>

// The number after "name=" in a simulator control reply of space-separated fields; -1 when it is not there.
inline qint64 ReplyField(const QString& line, const QString& name)
{
    for (const QString& part : line.split(QLatin1Char(' '))) {
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1).toLongLong();
    }
    return -1;
}
