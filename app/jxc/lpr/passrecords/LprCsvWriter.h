#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes CSV lines as a spreadsheet reads them: UTF-8 without a byte-order mark, CR LF line ends, and a
// field that holds a comma, a quote or a line break in quotes with its quotes doubled.
namespace LprCsvWriter {

QByteArray Field(const QString& text);
// The fields each followed by a comma (the record export's own layout), then CR LF.
QByteArray LineWithTrailingComma(const QStringList& fields);

} // namespace LprCsvWriter
