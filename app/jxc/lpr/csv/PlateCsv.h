#pragma once

#include "lpr/records/PlateRecords.h"

#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// The plate library's files: the export of plates ("VehicleInfo.csv"), the import template ("Template.csv"),
// the import of a plate file and the report of the rows that failed ("ErrorInfo.csv"). Plain text in, plain
// text out: the callers read and write the files.
namespace PlateCsv {
constexpr char kExportName[] = "VehicleInfo.csv";
constexpr char kTemplateName[] = "Template.csv";
constexpr char kErrorName[] = "ErrorInfo.csv";
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Refusals of a whole import file.
enum FileCode {
    kFileOk = 0,
    kFileTooLarge = 250, // longer than CsvFile reads; the refusal says so
    kFileCancelled = 251,
    kFileNotUtf8 = 252, // the refusal names the encoding it seems to be in
    kHeaderTooShort = 253,
    kHeaderEmpty = 254,
    kFileUnreadable = 255
};
constexpr int kFieldCount = 4;
constexpr int kNumberBytes = 24; // what the device's record holds
constexpr int kOwnerBytes = 36;
constexpr int kTemplateMonths = 3;

struct ImportRead
{
    int code = kFileOk;
    QString refusal; // with kFileNotUtf8 and kFileTooLarge
    // One row per data line, in file order; each row's check code says whether it can be sent.
    QVector<RefPtr<IVMSDataIMP>> rows;
    // Reading stopped at the first row past what the library holds; that row fails with "exceeds limit".
    bool overLimit = false;
};

// Makes the import rows line by line. The header names the columns ("Plate No", "Owner Name", "Start
// Time", "End Time", in any order); any other header takes them in that order. Empty lines are skipped; a
// line with more filled cells than the header fails with kPlateCellsOverHeader. Reading stops at the row
// past capacity sendable rows, or past capacity failed ones: that row fails with the device's "exceeds
// limit".
class ImportBuilder
{
public:
    explicit ImportBuilder(int capacity) : m_capacity(capacity) {}
    // False when no further line is wanted (the header was refused, or the limit was passed).
    bool AddLine(const QStringList& cells);
    // The rows; an empty text gives kHeaderEmpty.
    ImportRead Take();

private:
    ImportRead m_read;
    QStringList m_header;
    QVector<int> m_columns;
    bool m_started = false;
    int m_capacity;
    int m_sendable = 0;
    int m_failed = 0;
};

ImportRead ReadImport(const QByteArray& bytes, int capacity);
// The same from a file, read in pieces with progress (0-100) until cancel is set. Blocking disk work.
ImportRead ReadImportFile(const QString& path, int capacity,
                          const std::function<void(int percent)>& progress = {},
                          const std::atomic<bool>* cancel = nullptr);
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
