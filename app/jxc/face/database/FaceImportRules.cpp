/*
 * Turns CSV bytes or a CSV file into rows keyed by column number, maps a row to a picture record,
 * finds the picture's path and writes rows back as CSV. Both readers pass their cells through
 * ToRow, so trimming and the skipping of blank lines are the same for each. The functions share no
 * state: rows are read first, then handed on one at a time or, for the failure text, as a list.
 */
#include "face/database/FaceImportRules.h"

#include "face/database/FacePictureRules.h"

#include "base/CsvFile.h"
#include "base/CsvText.h"

#include <QDir>
#include <QFileInfo>

namespace FaceImportRules {
namespace {
// A line as a row: white space around the line is not part of its first or last field; a blank line is none.
bool ToRow(QStringList cells, Row* row)
{
    // front() and back() below need at least one cell.
    if (cells.isEmpty())
        return false;
    int first = 0;
    while (first < cells.front().size() && cells.front().at(first).isSpace())
        ++first;
    cells.front().remove(0, first);
    // With a single cell, front and back are the same string, so its length is taken only after
    // the leading trim: "  a " becomes "a " and then "a".
    int last = cells.back().size();
    while (last > 0 && cells.back().at(last - 1).isSpace())
        --last;
    cells.back().truncate(last);
    // Only a lone empty cell counts as blank; a line ",," still gives a row of three empty fields.
    if (cells.size() == 1 && cells.front().isEmpty())
        return false;
    for (int i = 0; i < cells.size(); ++i)
        row->insert(i, cells.at(i));
    return true;
}
} // namespace

QString Encoding(const QByteArray& bytes, int* skip)
{
    // An index past the end reads as 0, which matches no mark, so short input needs no length
    // check. The cast keeps a byte such as 0xEF from comparing as a negative char.
    const auto byte = [&bytes](int i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        *skip = 3;
        return QStringLiteral("UTF-8BOM");
    }
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        *skip = 2;
        return QStringLiteral("UTF-16LE");
    }
    if (byte(0) == 0xFE && byte(1) == 0xFF) {
        *skip = 2;
        return QStringLiteral("UTF-16BE");
    }
    *skip = 0;
    return QStringLiteral("UTF-8");
}

QList<Row> ReadRows(const QByteArray& bytes, QString* refusal)
{
    QList<Row> rows;
    for (const QStringList& cells : CsvText::Parse(bytes, refusal)) {
        Row row;
        if (ToRow(cells, &row))
            rows.append(row);
    }
    return rows;
}

QList<Row> ReadRowsFile(const QString& path, bool* opened, QString* refusal)
{
    QList<Row> rows;
    const CsvFile::Result result = CsvFile::Read(path, [&rows](const QStringList& cells) {
        Row row;
        if (ToRow(cells, &row))
            rows.append(row);
        return true;
    });
    *opened = result.outcome != CsvFile::kUnreadable;
    // Rows gathered before a failure are dropped, so a partly read file yields an empty list. The
    // refusal text is written only on this path.
    if (result.outcome != CsvFile::kRead) {
        if (refusal)
            *refusal = result.refusal;
        return {};
    }
    return rows;
}

QString GenderCode(const QString& text)
{
    if (text.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("U");
    if (text.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("M");
    if (text.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("F");
    return text;
}

QString IdTypeCode(const QString& text)
{
    if (text.compare(QLatin1String("ID Card"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IDENT");
    if (text.compare(QLatin1String("Passport"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PAST");
    if (text.compare(QLatin1String("Driver's License"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DRIVE");
    if (text.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("OTHER");
    return text;
}

FacePictureInfo RecordOf(const Row& row)
{
    using FacePictureRules::SetText;
    // value() gives an empty text for a missing column, so a short row needs no check here.
    FacePictureInfo info = FacePictureRules::EmptyRecord();
    SetText(info.name, row.value(0));
    SetText(info.gender, GenderCode(row.value(1)));
    SetText(info.birthday, row.value(2));
    SetText(info.nationality, row.value(3));
    SetText(info.province, row.value(4));
    SetText(info.city, row.value(5));
    SetText(info.idType, IdTypeCode(row.value(6)));
    SetText(info.idNumber, row.value(7));
    return info;
}

QString PictureName(const QString& column)
{
    // lastIndexOf gives -1 when a separator is absent, so with neither present mid(0) keeps the
    // whole text; "a\b/1.jpg" gives "1.jpg".
    const int slash = std::max(column.lastIndexOf(QLatin1Char('/')), column.lastIndexOf(QLatin1Char('\\')));
    const QString name = column.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString PicturePath(const QString& csvFolder, const QString& column)
{
    const QString name = PictureName(column);
    if (name.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(csvFolder + QStringLiteral("/Image"));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // The cleaned path is accepted only when its parent is the Image folder itself.
    return QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath() ? path : QString();
}

QString ErrorKey(int result)
{
    switch (result) {
    case -2:
    case -4:
    case -5:
    case -7:
    case -8:
        return QStringLiteral("K4757_OpenFileFailed");
    default:
        return QString();
    }
}

QByteArray FailureCsv(const QList<Row>& rows)
{
    // Starts below column 0, so when every row is empty no field is added and each row becomes a
    // bare line feed. Empty rows are passed over because lastKey() needs an entry.
    int widest = -1;
    for (const Row& row : rows) {
        if (!row.isEmpty())
            widest = std::max(widest, row.lastKey());
    }
    QByteArray csv;
    for (const Row& row : rows) {
        QStringList fields;
        // Goes by column number, so gaps are filled too: with a widest column of 3, a row holding
        // "a" and "b" in columns 0 and 1 becomes "a,b,,".
        for (int column = 0; column <= widest; ++column)
            fields.append(FacePictureRules::EscapeCsvField(row.value(column)));
        csv += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return csv;
}
} // namespace FaceImportRules
