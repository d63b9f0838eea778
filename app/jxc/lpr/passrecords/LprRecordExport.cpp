/*
 * Writes the chosen rows into a new export folder as JPEG files, a CSV of details, or both.
 * Missing pictures are fetched first, into this call's own copy of the rows. A row without a
 * usable picture is listed in the result and does not fail the export, whereas a file that cannot
 * be written does, though the remaining files are still tried.
 */
#include "lpr/passrecords/LprRecordExport.h"

#include "base/CsvText.h"
#include "lpr/passrecords/LprRecordRules.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>

namespace {
constexpr char kExportTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// The pictures the rows lack, fetched in runs of records next to each other.
void FetchMissing(QList<LprExportRow>& rows, const LprPictureFetch& fetch)
{
    for (int at = 0; at < rows.size();) {
        // Rows that have a picture, or whose id is below 1 and so names no record to fetch, are
        // passed over.
        if (!rows[at].picture64.isEmpty() || rows[at].id < 1) {
            ++at;
            continue;
        }
        int end = at + 1;
        // A run ends at a gap in the ids, at a row that has its picture, or at kFetchRun rows.
        // Lacking rows 5, 6, 7 and 9 give, if the limit allows, the calls fetch(4, 3) and fetch(8,
        // 1), as ids count from 1 and fetch from 0.
        while (end < rows.size() && end - at < kFetchRun && rows[end].picture64.isEmpty() &&
               rows[end].id == rows[end - 1].id + 1)
            ++end;
        QList<QByteArray> pictures;
        if (fetch(rows[at].id - 1, end - at, &pictures)) {
            // The answer may be shorter than the run; the rows beyond it stay without a picture.
            for (int i = at; i < end && i - at < pictures.size(); ++i)
                rows[i].picture64 = pictures.at(i - at);
        }
        // The run is left behind even when its fetch failed, so each is tried once and the loop
        // ends.
        at = end;
    }
}

// The picture's bytes when they are a JPEG whose header reads; nothing is decoded.
QByteArray JpegBytes(const QByteArray& picture64)
{
    const QByteArray bytes = QByteArray::fromBase64(picture64);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // size() takes the dimensions from the header, so a text that is empty or no JPEG gives empty
    // bytes and the row counts as missing.
    return reader.canRead() && reader.size().isValid() ? bytes : QByteArray();
}
} // namespace

QString LprExportTime(const LprExportRow& row)
{
    // The full moment is preferred, since the shown text may lack the date.
    return row.moment.isValid() ? row.moment.toString(QLatin1String(kExportTimeFormat)) : row.shownTime;
}

LprExportResult WriteLprExport(const QString& chosenFolder, const QDateTime& moment, QList<LprExportRow> rows,
                               bool pictures, bool details, const QStringList& header,
                               const LprPictureFetch& fetch)
{
    LprExportResult result;
    const QString folder = QDir(chosenFolder).filePath(LprRecordRules::ExportFolderName(moment));
    if (!QDir().mkpath(folder))
        return result;
    result.folder = folder;
    // canonicalFilePath gives an empty string for a path that does not exist, so this has to
    // follow mkpath.
    const QString root = QFileInfo(folder).canonicalFilePath();
    bool ok = true;
    if (pictures) {
        // Without a fetch function, only pictures the rows already hold are written.
        if (fetch)
            FetchMissing(rows, fetch);
        QSet<QString> used;
        for (const LprExportRow& row : rows) {
            const QByteArray jpeg = JpegBytes(row.picture64);
            if (jpeg.isEmpty()) {
                result.missing.append(row.id);
                continue;
            }
            // For a repeated name the id goes in four characters before the end, ahead of an
            // extension such as .jpg: a.jpg of row 12 becomes a_12.jpg.
            QString name = LprRecordRules::PictureFileName(row.channel, row.moment, row.plate);
            // two passes of one plate in one second keep a picture each
            if (used.contains(name))
                name.insert(name.size() - 4, QStringLiteral("_%1").arg(row.id));
            used.insert(name);
            const QString path = QDir(folder).filePath(name);
            // the name's parts are made safe; the check keeps any other surprise inside the folder
            if (!QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath().startsWith(root)) {
                result.missing.append(row.id);
                continue;
            }
            // QSaveFile puts the file in place only at commit, so a failed write leaves no half
            // picture under the name.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit())
                ++result.pictures;
            else
                ok = false;
        }
    }
    if (details) {
        QSaveFile file(QDir(folder).filePath(LprRecordRules::DetailsFileName(moment)));
        if (file.open(QIODevice::WriteOnly)) {
            // These writes need no check of their own: QSaveFile remembers a write error and
            // commit then returns false.
            file.write(LprExportLine(header));
            for (const LprExportRow& row : rows)
                file.write(
                    LprExportLine({QString::number(row.id), row.plate, row.channel, LprExportTime(row)}));
            if (file.commit())
                result.detailsFile = file.fileName();
            else
                ok = false;
        } else {
            ok = false;
        }
    }
    result.ok = ok;
    return result;
}

QByteArray LprExportLine(const QStringList& fields)
{
    // The header and the rows both get one empty field at the end, so their columns stay in line.
    return CsvText::Line(QStringList(fields) << QString());
}
