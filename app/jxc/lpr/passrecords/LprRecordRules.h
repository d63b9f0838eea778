#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The decisions of the pass and alarm record pages, kept apart from the widgets: the search request's
// texts, the rows a result page holds, the capture time as each page shows it, and the names of an export.
namespace LprRecordRules {

// Which of the two record pages: the alarm page chooses a list type, the pass page shows times of day.
enum class Kind { Alarm, Pass };

// The list type choices of the alarm page (combo box values).
enum ListType { kListAll = 0, kListAllow = 1, kListBlock = 2 };

// Quick ranges: today, the last three days, the last seven days.
enum QuickRange { kToday = 0, kLast3Days = 1, kLast7Days = 2 };

constexpr int kDefaultMaximum = 100;
constexpr int kMaximumLow = 1;
constexpr int kMaximumHigh = 500;
constexpr int kExportGap = 10; // pixels between the cancel button and the export pop-up

// "All", "Allowlist" or "Blocklist" for a combo value; the pass page always asks for "All".
QString ListTypeText(Kind kind, int value);
// A moment in the device's form "yyyyMMddThhmmssZ" (local time, literal T and Z).
QString DeviceTime(const QDateTime& moment);
QDateTime ReadDeviceTime(const QString& text);
// The capture time as the page shows it: the whole moment on the alarm page, the time of day on the pass
// page; empty when the device's text does not read.
QString ShownCaptureTime(Kind kind, const QDateTime& moment);
// The start and end of a quick range ending today.
void RangeOf(int range, const QDate& today, QDateTime* start, QDateTime* end);

// The rows of the current page of a paged result: the first row (from 0) and how many.
struct PageRows
{
    int first = 0;
    int count = 0;
};
PageRows RowsOfPage(int items, int pages, int current, int size);

// One component of an export file name: separators, control and reserved characters become "_"; "." and
// ".." and empty texts become "_" too, so the name stays inside the chosen folder.
QString SafeNamePart(const QString& text);
// "<channel>_<yyyy_MM_dd_hh_mm_ss>_<plate>.jpg", each part made safe.
QString PictureFileName(const QString& channel, const QDateTime& moment, const QString& plate);
// The folder of an export: "yyyy-MM-dd-hhmmss" of its moment.
QString ExportFolderName(const QDateTime& moment);
// The details file: "VehicleInfo<yyyy_MM_dd_hh_mm_ss>.csv".
QString DetailsFileName(const QDateTime& moment);
// The popup's place: right of the cancel button, level with its top.
int ExportPopupX(int cancelX, int cancelWidth);
// The export's word on the records whose picture it could not write: how many, and their numbers (the
// first kMissingListed of them).
constexpr int kMissingListed = 20;
QString MissingPicturesText(const QList<int>& missing);

} // namespace LprRecordRules
