/*
 * Turns plate rows into CSV texts and a plate file back into rows. Both import functions feed
 * their lines to an ImportBuilder: the first line fixes the columns, later ones become rows with a
 * check code, 0 when the row can be sent, and Take hands over the result. A bad row stays in the
 * result with its code, while a bad header or file gives a code for the whole import. The export,
 * the template and the error report start with the same four columns the import expects.
 */
#include "lpr/csv/PlateCsv.h"

#include "base/CsvFile.h"
#include "base/CsvText.h"

#include "ZOZizIRI/JXCGIPlate.h"

#include <QCoreApplication>
#include <QDateTime>

namespace PlateCsv {
namespace {
// A name's place is its field number: Columns returns one column per field in this order, and
// AddLine reads number, owner, start and end from entries 0 to 3.
const char* const kFieldNames[kFieldCount] = {"Plate No", "Owner Name", "Start Time", "End Time"};
constexpr char kNoTimeShown[] = "--";
constexpr char kSampleNumber[] = "(example)AQ137XX";
constexpr char kSampleOwner[] = "Sam Example";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The column of each field: by the header's names when its first four cells all name one, else in order.
QVector<int> Columns(const QStringList& header)
{
    QVector<int> columns{0, 1, 2, 3};
    // The header Owner Name, Plate No, Start Time, End Time gives 1, 0, 2, 3, so the number is
    // read from column 1. AddLine has already refused headers under four cells, which keeps at()
    // in range.
    QVector<int> named(kFieldCount, -1);
    for (int cell = 0; cell < kFieldCount; ++cell) {
        const QString name = header.at(cell).trimmed();
        int field = -1;
        for (int i = 0; i < kFieldCount; ++i)
            if (name == QLatin1String(kFieldNames[i]))
                field = i;
        if (field < 0)
            return columns;
        named[field] = cell;
    }
    // a repeated name leaves a field without a column: keep the fixed order then
    return named.contains(-1) ? columns : named;
}

QString TimeCell(const QString& cell)
{
    // The quotes go before the trimming, so a tab inside them is removed as well.
    QString text = cell;
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text.trimmed();
}

int FilledCells(const QStringList& cells)
{
    // Only blanks at the end are cut: the cells x, empty, y, empty count as 3.
    int filled = cells.size();
    while (filled > 0 && cells.at(filled - 1).trimmed().isEmpty())
        --filled;
    return filled;
}
} // namespace

bool IsNoTime(const QString& text)
{
    return text.isEmpty() || text.startsWith(QLatin1Char('-'));
}

bool IsTime(const QString& text)
{
    // Checks the calendar as well as the layout: 2024-02-30 00:00:00 is no time.
    return QDateTime::fromString(text, QLatin1String(kTimeFormat)).isValid();
}

bool ImportBuilder::AddLine(const QStringList& cells)
{
    // The first line is always taken as the header and never becomes a row, even when it names no
    // known field.
    if (!m_started) {
        m_started = true;
        m_header = cells;
        if (FilledCells(cells) == 0) {
            m_read.code = kHeaderEmpty;
            return false;
        }
        if (cells.size() < kFieldCount) {
            m_read.code = kHeaderTooShort;
            return false;
        }
        m_columns = Columns(cells);
        return true;
    }
    const int filled = FilledCells(cells);
    // an empty line carries nothing
    if (filled == 0)
        return true;
    // Cells missing at the end of a short line read as empty, so a line with just a number and an
    // owner becomes a plate without a time limit.
    auto cellAt = [&cells](int column) { return column < cells.size() ? cells.at(column) : QString(); };
    RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
    row->SetPlateNumber(cellAt(m_columns[0]).trimmed());
    row->SetOwner(cellAt(m_columns[1]).trimmed());
    const QString start = TimeCell(cellAt(m_columns[2]));
    const QString end = TimeCell(cellAt(m_columns[3]));
    if (row->GetPlateNumber().isEmpty()) {
        row->SetStart(start);
        row->SetEnd(end);
        row->SetCheckCode(kPlateNoNumber);
    } else if (IsNoTime(start) || IsNoTime(end)) {
        // One missing time is enough to drop both: a valid start with the end "--" gives no time
        // limit.
        row->SetStart(QStringLiteral("-"));
        row->SetEnd(QStringLiteral("-"));
        row->SetTimeLimit(false);
    } else {
        row->SetStart(start);
        row->SetEnd(end);
        row->SetTimeLimit(true);
        if (!IsTime(start) || !IsTime(end))
            row->SetCheckCode(kPlateBadPeriod);
    }
    // a line longer than the header has lost its columns (a comma in a text not quoted): its cells are not
    // the plate's, so it is not sent, and it is reported with the failed rows rather than lost unseen
    if (filled > m_header.size())
        row->SetCheckCode(kPlateCellsOverHeader);
    // texts the device's fields cannot hold whole are not sent cut, nor control characters at all
    if (row->GetCheckCode() == 0 &&
        (row->GetPlateNumber().toUtf8().size() > kNumberBytes ||
         row->GetOwner().toUtf8().size() > kOwnerBytes || CsvText::HasControl(row->GetPlateNumber()) ||
         CsvText::HasControl(row->GetOwner())))
        row->SetCheckCode(kPlateSpecialCharacters);
    bool more = true;
    // Sendable and failed rows are counted apart, each against the capacity. With capacity 2, the
    // third sendable row gets kPlateLibraryFull, is still appended below and ends the reading,
    // however many of the two allowed failed rows came before it.
    if (row->GetCheckCode() == 0 ? ++m_sendable > m_capacity : ++m_failed > m_capacity) {
        // a file past what the library holds is read no further
        row->SetCheckCode(kPlateLibraryFull);
        m_read.overLimit = true;
        more = false;
    }
    row->SetResultCode(row->GetCheckCode());
    m_read.rows.append(row);
    return more;
}

ImportRead ImportBuilder::Take()
{
    if (!m_started)
        m_read.code = kHeaderEmpty;
    // Moves the rows out of the builder, so call it once, after the last line.
    return std::move(m_read);
}

ImportRead ReadImport(const QByteArray& bytes, int capacity)
{
    QString refusal;
    const QList<QStringList> lines = CsvText::Parse(bytes, &refusal);
    if (!refusal.isEmpty()) {
        ImportRead read;
        read.code = kFileNotUtf8;
        read.refusal = refusal;
        return read;
    }
    ImportBuilder builder(capacity);
    for (const QStringList& cells : lines)
        if (!builder.AddLine(cells))
            break;
    return builder.Take();
}

ImportRead ReadImportFile(const QString& path, int capacity, const std::function<void(int percent)>& progress,
                          const std::atomic<bool>* cancel)
{
    ImportBuilder builder(capacity);
    const CsvFile::Result result = CsvFile::Read(
        path, [&builder](const QStringList& cells) { return builder.AddLine(cells); }, progress, cancel);
    ImportRead read = builder.Take();
    switch (result.outcome) {
    case CsvFile::kRead:
    case CsvFile::kStopped:
        // For both outcomes the builder's own result stands, with its header code or overLimit.
        // The cases below drop the rows already read.
        return read;
    case CsvFile::kCancelled:
        return ImportRead{kFileCancelled, {}, {}, false};
    case CsvFile::kRefused:
        return ImportRead{kFileNotUtf8, result.refusal, {}, false};
    case CsvFile::kTooLarge:
        return ImportRead{kFileTooLarge, result.refusal, {}, false};
    case CsvFile::kUnreadable:
        break;
    }
    return ImportRead{kFileUnreadable, {}, {}, false};
}

QString StatusText(const QString& status)
{
    if (status == QLatin1String("active"))
        return Tr("K9602_ANPR_Active");
    if (status == QLatin1String("expired"))
        return Tr("K9603_ANPR_Expired");
    return Tr("K9601_ANPR_ToBeActivated");
}

QByteArray ExportText(const QVector<IVMSDataVLM*>& plates)
{
    // Keep this column order: a header name the import does not know makes Columns fall back to
    // number, owner, start, end. The fifth column, the status, is not read back.
    QByteArray text = CsvText::Line({Tr("K9235_ANPR_Plate"), Tr("K9600_ANPR_OwenerName"),
                                     Tr("K3703_StartTime"), Tr("K3704_EndTime"), Tr("K6208_Status")});
    auto shown = [](const QString& time) {
        return IsNoTime(time) ? QString::fromLatin1(kNoTimeShown) : time;
    };
    for (const IVMSDataVLM* plate : plates) {
        text += CsvText::Line({plate->GetPlateNumber(), plate->GetOwner(), shown(plate->GetStart()),
                               shown(plate->GetEnd()), StatusText(plate->GetStatus())});
    }
    return text;
}

QByteArray TemplateText(const QDate& today)
{
    const QDateTime start(today, QTime(0, 0));
    // addMonths stays within the month's length: from 2024-01-31 the end is 2024-04-30 00:00:00.
    const QDateTime end = start.addMonths(kTemplateMonths);
    QStringList header;
    // These names stay untranslated because Columns compares a header with this same list.
    for (const char* name : kFieldNames)
        header.append(QString::fromLatin1(name));
    // the tab keeps a spreadsheet from reading the time as a number; the import trims it
    return CsvText::Line(header) +
           CsvText::Line({QString::fromLatin1(kSampleNumber), QString::fromLatin1(kSampleOwner),
                          start.toString(QLatin1String(kTimeFormat)) + QLatin1Char('\t'),
                          end.toString(QLatin1String(kTimeFormat)) + QLatin1Char('\t')});
}

QByteArray ErrorText(const QVector<IVMSDataIMP*>& rows)
{
    QByteArray text = CsvText::Line({Tr("K9235_ANPR_Plate"), Tr("K9600_ANPR_OwenerName"),
                                     Tr("K3703_StartTime"), Tr("K3704_EndTime"), Tr("K9704_ANPR_ErrorInfo")});
    for (const IVMSDataIMP* row : rows) {
        // The row's error text serves as the translation key; translate() returns it unchanged
        // when it has no translation.
        text +=
            CsvText::Line({row->GetPlateNumber(), row->GetOwner(), row->GetStart() + QLatin1Char('\t'),
                           row->GetEnd() + QLatin1Char('\t'),
                           QCoreApplication::translate("QObject", row->GetErrorText().toUtf8().constData())});
    }
    return text;
}

} // namespace PlateCsv
