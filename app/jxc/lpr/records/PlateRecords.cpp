#include "lpr/records/PlateRecords.h"

#include "lpr/detail/LprDetailRules.h"

QString IVMSDataIMP::GetErrorText() const
{
    // the file's own fault, found before any device saw the row
    if (m_resultCode == kPlateCellsOverHeader)
        return QStringLiteral("K9747_ANPR_CellsOverHeader");
    return LprDetailRules::RefusalText(m_resultCode);
}

void PlateEntryRecord::CopyEntry(const PlateEntryRecord& other)
{
    m_number = other.m_number;
    m_owner = other.m_owner;
    m_start = other.m_start;
    m_end = other.m_end;
}

bool IVMSDataIMP::Copy(const IVMSData* source, int /*mode*/)
{
    if (const auto* row = dynamic_cast<const IVMSDataIMP*>(source)) {
        CopyEntry(*row);
        m_resultCode = row->m_resultCode;
    }
    // the base copy always in operation mode 1, whatever mode the caller asked for
    return IVMSData::Copy(source, kBaseCopyMode);
}

IVMSDataPTR::~IVMSDataPTR()
{
    IVMSDataPTR::Clear();
}

void IVMSDataPTR::SetPictures(const QByteArray& first, const QByteArray& second, const QByteArray& third)
{
    m_pictures[0] = first;
    m_pictures[1] = second;
    m_pictures[2] = third;
    m_hasPictures = true;
}

QByteArray IVMSDataPTR::GetPicture(int index) const
{
    return index >= 0 && index < 3 ? m_pictures[index] : QByteArray();
}

void IVMSDataPTR::Clear()
{
    m_channel.clear();
    m_captureTime.clear();
    m_captureMoment = QDateTime();
    m_number.clear();
    m_further.clear();
    for (QByteArray& picture : m_pictures)
        picture.clear();
    m_hasPictures = false;
    IVMSData::Clear();
}

void IVMSDataMTK::SetLibraries(const QString& joined)
{
    // empty parts are names too: an empty text is one empty name
    m_libraries = joined.split(QLatin1Char(','));
}

bool IVMSDataMTK::ReadEnabled(const QString& text)
{
    const QString value = text.trimmed();
    return !value.isEmpty() && value != QLatin1String("0") &&
           value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}
