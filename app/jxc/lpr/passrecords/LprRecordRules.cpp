/*
 * Turns choices and raw values of the record pages into texts, ranges and names, without touching
 * a widget or keeping state between calls. Out-of-range input gets a harmless result instead of an
 * error: an unknown list value reads as "All", an invalid moment as an empty text, a page past the
 * end as zero rows.
 */
#include "lpr/passrecords/LprRecordRules.h"

#include <QCoreApplication>
#include <QStringList>

#include <QRegularExpression>

namespace LprRecordRules {

namespace {
constexpr char kDeviceTimeFormat[] = "yyyyMMdd'T'HHmmss'Z'";
// Today counts as one of the days, so going back 2 covers three days and going back 6 covers
// seven.
constexpr int kLast3Back = 2;
constexpr int kLast7Back = 6;
} // namespace

QString ListTypeText(Kind kind, int value)
{
    if (kind == Kind::Alarm && value == kListAllow)
        return QStringLiteral("Allowlist");
    if (kind == Kind::Alarm && value == kListBlock)
        return QStringLiteral("Blocklist");
    return QStringLiteral("All");
}

QString DeviceTime(const QDateTime& moment)
{
    return moment.toString(QLatin1String(kDeviceTimeFormat));
}

QDateTime ReadDeviceTime(const QString& text)
{
    return QDateTime::fromString(text, QLatin1String(kDeviceTimeFormat));
}

QString ShownCaptureTime(Kind kind, const QDateTime& moment)
{
    if (!moment.isValid())
        return QString();
    return moment.toString(kind == Kind::Pass ? QStringLiteral("HH:mm:ss")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// With today the 10th, kLast7Days runs from the 4th at 00:00:00 to the 10th at 23:59:59. A value
// that is none of the quick ranges leaves back at 0 and gives today alone.
void RangeOf(int range, const QDate& today, QDateTime* start, QDateTime* end)
{
    int back = 0;
    if (range == kLast3Days)
        back = kLast3Back;
    else if (range == kLast7Days)
        back = kLast7Back;
    *start = QDateTime(today.addDays(-back), QTime(0, 0, 0));
    *end = QDateTime(today, QTime(23, 59, 59));
}

// For 45 items in pages of 20, page 3 starts at row 40 and holds 5 rows; page 4 would start at 60
// and comes back empty.
PageRows RowsOfPage(int items, int pages, int current, int size)
{
    PageRows rows;
    if (items <= 0 || size <= 0 || current < 1)
        return rows;
    rows.first = (current - 1) * size;
    if (rows.first >= items)
        return PageRows();
    rows.count = current == pages ? items - rows.first : size;
    if (rows.count > items - rows.first)
        rows.count = items - rows.first;
    return rows;
}

QString SafeNamePart(const QString& text)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    QString safe = text;
    safe.replace(unsafe, QStringLiteral("_"));
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("_");
    return safe;
}

// The three-argument arg() fills all places in one pass, so a "%1" inside a channel or plate text
// is not replaced again.
QString PictureFileName(const QString& channel, const QDateTime& moment, const QString& plate)
{
    return QStringLiteral("%1_%2_%3.jpg")
        .arg(SafeNamePart(channel), SafeNamePart(moment.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss"))),
             SafeNamePart(plate));
}

QString ExportFolderName(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString DetailsFileName(const QDateTime& moment)
{
    return QStringLiteral("VehicleInfo%1.csv").arg(moment.toString(QStringLiteral("yyyy_MM_dd_HH_mm_ss")));
}

int ExportPopupX(int cancelX, int cancelWidth)
{
    return cancelX + cancelWidth + kExportGap;
}

// With 25 missing records the text gives the full count of 25, then 20 numbers and "...".
QString MissingPicturesText(const QList<int>& missing)
{
    QStringList numbers;
    for (int i = 0; i < missing.size() && i < kMissingListed; ++i)
        numbers.append(QString::number(missing.at(i)));
    if (missing.size() > kMissingListed)
        numbers.append(QStringLiteral("..."));
    return QCoreApplication::translate("QObject", "No picture for %n record(s): %1", nullptr, missing.size())
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace LprRecordRules
