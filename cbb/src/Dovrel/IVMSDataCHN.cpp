/*
 * Holds a channel record whose stream addresses sit in a fixed array of kStreamCount slots, while
 * JSON carries them as a list. Exchange converts between the two, and the accessors ignore or
 * answer empty for a stream outside the array.
 */
#include "Dovrel/IVMSDataCHN.h"

#include "Dovrel/VMSJsonIO.h"

QString IVMSDataCHN::GetStreamURL(int stream) const
{
    if (stream < 0 || stream >= kStreamCount)
        return QString();
    return m_data.streamUrl[stream];
}

void IVMSDataCHN::SetStreamURL(int stream, const QString& url)
{
    if (stream >= 0 && stream < kStreamCount)
        m_data.streamUrl[stream] = url;
}

bool IVMSDataCHN::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    QStringList urls;
    for (const QString& url : m_data.streamUrl)
        urls.append(url);
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("version"), m_data.version)
        .Field(QStringLiteral("dev_id"), m_data.deviceId)
        .Field(QStringLiteral("chn_index"), m_data.chnIndex)
        .Field(QStringLiteral("status"), m_data.status)
        .Field(QStringLiteral("chn_name"), m_name)
        .Field(QStringLiteral("urls"), urls)
        .Field(QStringLiteral("ability"), m_ability)
        .Field(QStringLiteral("output_id"), m_outputId);
    if (!save && io.Ok()) {
        if (urls.size() > kStreamCount)
            return false;
        // value(i) gives an empty string past the end, so a shorter list blanks the remaining
        // slots instead of leaving old addresses there. A longer list was refused above.
        for (int i = 0; i < kStreamCount; ++i)
            m_data.streamUrl[i] = urls.value(i);
    }
    return io.Ok();
}
