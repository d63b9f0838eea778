/*
 * Encodes text fields as CSV bytes, quoting just those that would otherwise break the line apart.
 */
#include "lpr/passrecords/LprCsvWriter.h"

namespace LprCsvWriter {

QByteArray Field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    // Doubling comes before the enclosing quotes, which must stay single: a"b becomes "a""b".
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

QByteArray LineWithTrailingComma(const QStringList& fields)
{
    QByteArray line;
    for (const QString& field : fields)
        line += Field(field) + ',';
    return line + "\r\n";
}

} // namespace LprCsvWriter
