#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One record to export, copied from the page's result on the GUI thread.
struct LprExportRow
{
    int id = 0;
    QString plate;
    QString channel;
    QString shownTime;    // the capture time as the page shows it
    QDateTime moment;     // the whole capture moment, for the picture's name
    QByteArray picture64; // the first picture, the device's Base64 text of a JPEG
};

struct LprExportResult
{
    QString folder;      // the export's own folder, empty when it could not be made
    QString detailsFile; // empty when details were not asked for or could not be written
    int pictures = 0;    // picture files written
    bool ok = false;     // everything asked for was written (pictures that do not decode aside)
};

// Writes an export into a new folder under the chosen one: the first picture of each row as a JPEG, and
// the details as a CSV file (header, then one line per row). Disk work: runs off the GUI thread.
LprExportResult WriteLprExport(const QString& chosenFolder, const QDateTime& moment,
                               const QList<LprExportRow>& rows, bool pictures, bool details,
                               const QStringList& header);

// One line of the details file as a spreadsheet reads it: each field followed by a comma (the export's own
// layout), then CR LF.
QByteArray LprExportLine(const QStringList& fields);
