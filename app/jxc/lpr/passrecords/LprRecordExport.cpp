#include "lpr/passrecords/LprRecordExport.h"

#include "base/CsvText.h"
#include "lpr/passrecords/LprRecordRules.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

LprExportResult WriteLprExport(const QString& chosenFolder, const QDateTime& moment,
                               const QList<LprExportRow>& rows, bool pictures, bool details,
                               const QStringList& header)
{
    LprExportResult result;
    const QString folder = QDir(chosenFolder).filePath(LprRecordRules::ExportFolderName(moment));
    if (!QDir().mkpath(folder))
        return result;
    result.folder = folder;
    const QString root = QFileInfo(folder).canonicalFilePath();
    bool ok = true;
    if (pictures) {
        for (const LprExportRow& row : rows) {
            QImage image;
            if (!image.loadFromData(QByteArray::fromBase64(row.picture64), "JPG"))
                continue;
            const QString path =
                QDir(folder).filePath(LprRecordRules::PictureFileName(row.channel, row.moment, row.plate));
            // the name's parts are made safe; the check keeps any other surprise inside the folder
            if (!QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath().startsWith(root))
                continue;
            if (image.save(path, "JPG"))
                ++result.pictures;
            else
                ok = false;
        }
    }
    if (details) {
        QSaveFile file(QDir(folder).filePath(LprRecordRules::DetailsFileName(moment)));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(LprExportLine(header));
            for (const LprExportRow& row : rows)
                file.write(LprExportLine({QString::number(row.id), row.plate, row.channel, row.shownTime}));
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
    return CsvText::Line(QStringList(fields) << QString());
}
