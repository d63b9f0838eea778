#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One record to export, copied from the page's result on the GUI thread.
struct LprExportRow
{
    int id = 0; // the record's number, 1 for the search result's first
    QString plate;
    QString channel;
    QString shownTime;    // the capture time as the page shows it
    QDateTime moment;     // the whole capture moment, for the picture's name
    QByteArray picture64; // the first picture, the device's Base64 text of a JPEG; empty when not fetched
};

// Fetches the first picture of count records from the search result's index first (Base64 JPEG text,
// one per record in order, empty where the device has none); false when the device did not answer.
using LprPictureFetch = std::function<bool(int first, int count, QList<QByteArray>* pictures)>;

struct LprExportResult
{
    QString folder;      // the export's own folder, empty when it could not be made
    QString detailsFile; // empty when details were not asked for or could not be written
    int pictures = 0;    // picture files written
    QList<int> missing;  // the numbers of the records whose picture could not be had
    bool ok = false;     // everything asked for was written (missing pictures are listed, not failures)
};

// Writes an export into a new folder under the chosen one: the first picture of each row as a JPEG (the
// device's bytes as they are, when they are a JPEG; pictures not fetched yet are fetched first, in runs of
// kFetchRun records), and the details as a CSV file (header, then one line per row, the capture's date and
// time). Device and disk work: runs off the GUI thread.
constexpr int kFetchRun = 50;
LprExportResult WriteLprExport(const QString& chosenFolder, const QDateTime& moment, QList<LprExportRow> rows,
                               bool pictures, bool details, const QStringList& header,
                               const LprPictureFetch& fetch = LprPictureFetch());
// The capture time of the details file: date and time.
QString LprExportTime(const LprExportRow& row);

// One line of the details file as a spreadsheet reads it: each field followed by a comma (the export's own
// layout), then the platform's line end.
QByteArray LprExportLine(const QStringList& fields);
