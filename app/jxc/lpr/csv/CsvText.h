#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated text as spreadsheets write and read it: cells in double quotes may hold commas, line
// ends and doubled quotes; lines end with CR LF, LF or CR; the text is UTF-8 with or without a byte-order
// mark (a UTF-16 mark is read too).
namespace CsvText {
// Every line of the text as its cells, in order; a text ending with a line end has no empty last line.
QList<QStringList> Parse(const QByteArray& bytes);
// A cell as written: quoted when it holds a comma, a quote, a line end or starts or ends with a blank.
QString Cell(const QString& text);
// One line: the cells joined by "," and ended by CR LF.
QByteArray Line(const QStringList& cells);
} // namespace CsvText
