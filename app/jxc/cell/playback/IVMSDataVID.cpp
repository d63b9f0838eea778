/*
 * Keeps a copy of one record file together with its channel name and source, and turns them into
 * the texts of a list row. SetFile has to come first; the getters only format what it stored.
 */
#include "cell/playback/IVMSDataVID.h"

#include "cell/playback/RecordSegments.h"

#include "Plimsa/VMSTranslator.h"

void IVMSDataVID::SetFile(const CJXFileDesc* file, const QString& channelName, int sourceFlags)
{
    if (!file)
        return;
    m_file = *file;
    m_sourceFlags = sourceFlags;
    m_channelName = channelName;
    // Decided once here, from the record type and the source together.
    m_event = RecordSegments::RecordKind(file->GetRecordType(), sourceFlags) == 1;
}

QString IVMSDataVID::GetStartText() const
{
    return m_file.GetTimeS().ToString(true);
}

QString IVMSDataVID::GetEndText() const
{
    return m_file.GetTimeE().ToString(true);
}

QString IVMSDataVID::GetLengthText() const
{
    // Divided by 1000 because LengthText takes seconds.
    return LengthText(CJXTime::GetTimeSpan(m_file.GetTimeE(), m_file.GetTimeS()) / 1000);
}

QString IVMSDataVID::GetTypeText() const
{
    return VMSTranslator::Text(m_event ? QStringLiteral("K3504_Event") : QStringLiteral("K3503_Normal"));
}

QString IVMSDataVID::GetSourceText() const
{
    // The device wins when both bits are set: flags 3 reads as device.
    if (m_sourceFlags & 1)
        return VMSTranslator::Text(QStringLiteral("K3510_Device"));
    if (m_sourceFlags & 2)
        return VMSTranslator::Text(QStringLiteral("K0506_DevTypeJXR"));
    return VMSTranslator::Text(QStringLiteral("K0508_DevTypeUNK"));
}

QString IVMSDataVID::LengthText(int64_t seconds)
{
    // Negative spans show as 00:00:00; 3725 gives 01:02:05, and hours run on past a day, 90000
    // giving 25:00:00.
    const int64_t whole = seconds < 0 ? 0 : seconds;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}
