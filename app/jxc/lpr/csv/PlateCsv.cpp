#include "lpr/csv/PlateCsv.h"

#include "lpr/csv/CsvText.h"

#include "ZOZizIRI/JXCGIPlate.h"

#include <QCoreApplication>
#include <QDateTime>

namespace PlateCsv {
namespace {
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
    QString text = cell;
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text.trimmed();
}

int FilledCells(const QStringList& cells)
{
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
    return QDateTime::fromString(text, QLatin1String(kTimeFormat)).isValid();
}

ImportRead ReadImport(const QByteArray& bytes, int capacity)
{
    ImportRead read;
    const QList<QStringList> lines = CsvText::Parse(bytes);
    if (lines.isEmpty() || FilledCells(lines.first()) == 0) {
        read.code = kHeaderEmpty;
        return read;
    }
    const QStringList& header = lines.first();
    if (header.size() < kFieldCount) {
        read.code = kHeaderTooShort;
        return read;
    }
    const QVector<int> columns = Columns(header);
    int sendable = 0;
    for (int line = 1; line < lines.size(); ++line) {
        const QStringList& cells = lines.at(line);
        const int filled = FilledCells(cells);
        // an empty line carries nothing; a line longer than the header has lost its columns
        if (filled == 0 || filled > header.size())
            continue;
        auto cellAt = [&cells](int column) { return column < cells.size() ? cells.at(column) : QString(); };
        RefPtr<IVMSDataIMP> row(new IVMSDataIMP());
        row->SetPlateNumber(cellAt(columns[0]).trimmed());
        row->SetOwner(cellAt(columns[1]).trimmed());
        const QString start = TimeCell(cellAt(columns[2]));
        const QString end = TimeCell(cellAt(columns[3]));
        if (row->GetPlateNumber().isEmpty()) {
            row->SetStart(start);
            row->SetEnd(end);
            row->SetCheckCode(kPlateNoNumber);
        } else if (IsNoTime(start) || IsNoTime(end)) {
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
        // texts the device's fields cannot hold whole are not sent cut
        if (row->GetCheckCode() == 0 && (row->GetPlateNumber().toUtf8().size() > kNumberBytes ||
                                         row->GetOwner().toUtf8().size() > kOwnerBytes))
            row->SetCheckCode(kPlateSpecialCharacters);
        if (row->GetCheckCode() == 0 && ++sendable > capacity)
            row->SetCheckCode(kPlateLibraryFull);
        row->SetResultCode(row->GetCheckCode());
        read.rows.append(row);
    }
    return read;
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
    const QDateTime end = start.addMonths(kTemplateMonths);
    QStringList header;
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
        text +=
            CsvText::Line({row->GetPlateNumber(), row->GetOwner(), row->GetStart() + QLatin1Char('\t'),
                           row->GetEnd() + QLatin1Char('\t'),
                           QCoreApplication::translate("QObject", row->GetErrorText().toUtf8().constData())});
    }
    return text;
}

} // namespace PlateCsv
