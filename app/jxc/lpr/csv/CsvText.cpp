/*
 * Reads CSV bytes into lines of cells and writes cells back as CSV text. Parse walks the decoded
 * text once with two flags: quoted, while inside a quoted cell, and lineOpen, once the current
 * line has begun. Line passes each cell through Cell, so a comma or line end inside a cell
 * survives a later Parse.
 */
#include "lpr/csv/CsvText.h"

#include <QTextCodec>

namespace CsvText {

QList<QStringList> Parse(const QByteArray& bytes)
{
    // a byte-order mark picks its encoding; without one the text is UTF-8
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"));
    const QString text = codec->toUnicode(bytes);
    // A mark left in the decoded text would become part of the first cell.
    int at = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    QList<QStringList> lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool lineOpen = false;
    const int size = text.size();
    while (at < size) {
        const QChar c = text.at(at);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row stand for one: "a""b" is read as a"b. A single quote mark
                // closes the cell.
                if (at + 1 < size && text.at(at + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            ++at;
            continue;
        }
        if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            // a quote opens a cell only at its start (blanks before it are a spreadsheet's padding)
            cell.clear();
            quoted = true;
            lineOpen = true;
        } else if (c == QLatin1Char(',')) {
            cells.append(cell);
            cell.clear();
            lineOpen = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end. An empty line still yields a line, holding one empty
            // cell.
            if (c == QLatin1Char('\r') && at + 1 < size && text.at(at + 1) == QLatin1Char('\n'))
                ++at;
            cells.append(cell);
            lines.append(cells);
            cells.clear();
            cell.clear();
            lineOpen = false;
        } else {
            cell += c;
            lineOpen = true;
        }
        ++at;
    }
    // Adds a last line that has no line end: "a," gives two cells, a and an empty one. A quote
    // never closed takes the rest of the text into its cell.
    if (lineOpen || quoted || !cell.isEmpty()) {
        cells.append(cell);
        lines.append(cells);
    }
    return lines;
}

QString Cell(const QString& text)
{
    // Only a space counts as a blank here, so a cell ending in a tab stays unquoted.
    const bool quote =
        text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        (!text.isEmpty() && (text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ')));
    if (!quote)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray Line(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& cell : cells)
        written.append(Cell(cell));
    return written.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

} // namespace CsvText
