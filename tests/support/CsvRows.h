#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The rows of a CSV file as Python's csv reader reads them, each with its fields joined by '|' (the file is
// read by a real reader, not by the code under test); false when the reader does not finish.
inline bool ReadCsvRows(const QString& path, QStringList& rows)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\nfor row in csv.reader(open(sys.argv[1], newline='', "
                                 "encoding='utf-8')): print('|'.join(row))"),
                  path});
    if (!python.waitForFinished(20000))
        return false;
    rows = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return true;
}
