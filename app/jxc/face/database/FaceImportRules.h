#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reading the face import's CSV files: their encoding, their rows, the picture a row names and the record
// it becomes; and writing the failure records back in the same layout.
namespace FaceImportRules {
// A picture of this size or more is refused (result kTooLarge).
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
enum RowResult {
    kOpenFailed = -2,     // the picture file cannot be read
    kRefusedPicture = -5, // not a ".jpg" file, 4 MiB or more, or a name that leaves the "Image" folder
};

using Row = QMap<int, QString>;

// "UTF-8BOM", "UTF-16LE", "UTF-16BE" or "UTF-8"; skip receives the byte-order mark's length.
QString Encoding(const QByteArray& bytes, int* skip);
// Non-empty lines (white space trimmed at both ends, any line end) as CsvText reads them: fields split at
// the commas with empty ones kept; a field that begins with a double quote is read as the export writes it
// (doubled quotes, commas and line ends inside), elsewhere a quote is a character. Text that is not UTF-8
// gives no rows and refusal names its encoding.
QList<Row> ReadRows(const QByteArray& bytes, QString* refusal = nullptr);
// The same from a file read in pieces (blocking disk work); opened is false when it is no regular file
// that can be read.
QList<Row> ReadRowsFile(const QString& path, bool* opened, QString* refusal);
// "Unknown" -> "U" and so on, case-insensitively; other texts as written.
QString GenderCode(const QString& text);
QString IdTypeCode(const QString& text);
// Person fields of a data row (columns 0-7) into a zeroed record.
FacePictureInfo RecordOf(const Row& row);
// The picture a row names: the text of column 8 after its last "/" or "\"; empty for an empty name, "."
// or "..".
QString PictureName(const QString& column);
// The picture's path in "<folder>/Image", or empty when the name would leave that folder.
QString PicturePath(const QString& csvFolder, const QString& column);
// The error text key of a failed row's result.
QString ErrorKey(int result);
// The failure records as CSV text (LF line ends; the caller's file adds the platform's): every row padded to
// the widest row, fields quoted when they hold a comma, a quote or a line feed.
QByteArray FailureCsv(const QList<Row>& rows);
} // namespace FaceImportRules
