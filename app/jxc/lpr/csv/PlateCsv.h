#pragma once

#include "lpr/records/PlateRecords.h"

#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

// The plate library's files: the export of plates ("VehicleInfo.csv"), the import template ("Template.csv"),
// the import of a plate file and the report of the rows that failed ("ErrorInfo.csv"). Plain text in, plain
// text out: the callers read and write the files.
namespace PlateCsv {
constexpr char kExportName[] = "VehicleInfo.csv";
constexpr char kTemplateName[] = "Template.csv";
constexpr char kErrorName[] = "ErrorInfo.csv";
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Refusals of a whole import file.
enum FileCode { kFileOk = 0, kHeaderTooShort = 253, kHeaderEmpty = 254, kFileUnreadable = 255 };
constexpr int kFieldCount = 4;
constexpr int kNumberBytes = 24; // what the device's record holds
constexpr int kOwnerBytes = 36;
constexpr int kTemplateMonths = 3;

struct ImportRead
{
    int code = kFileOk;
    // One row per data line, in file order; each row's check code says whether it can be sent.
    QVector<RefPtr<IVMSDataIMP>> rows;
};

// Reads an import file. The header names the columns ("Plate No", "Owner Name", "Start Time", "End Time",
// in any order); any other header takes them in that order. Lines with more filled cells than the header
// and empty lines are skipped; rows past capacity sendable rows fail with the device's "exceeds limit".
ImportRead ReadImport(const QByteArray& bytes, int capacity);
// "-", empty or "--": no time limit.
bool IsNoTime(const QString& text);
bool IsTime(const QString& text);

// The plates as exported: the translated header, then number, owner, start, end ("--" for none), status.
QByteArray ExportText(const QVector<IVMSDataVLM*>& plates);
// The header and one example row valid from today for three months.
QByteArray TemplateText(const QDate& today);
// The failed rows with their error texts.
QByteArray ErrorText(const QVector<IVMSDataIMP*>& rows);
// The translated status text of a device status ("active", "expired", else to be activated).
QString StatusText(const QString& status);
} // namespace PlateCsv
