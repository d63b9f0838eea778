#pragma once

#include "JXConfig/CJXConfigBase.h"

#include "JXBase/CJXTime.h"

#include <QList>
#include <QString>

// One recording an ONVIF recorder listed: its token and its earliest and latest moments as the recorder
// wrote them (ISO 8601, UTC).
struct CJXOnvifRecordResult
{
    QString token;
    QString start;
    QString end;
};

// A recording search on an ONVIF recorder (control JXDEV_IO_ONVIF_RECORD_SEARCH): the channel (its video
// source, from 1) and the period in UTC; the answer's recordings and the address under which each one
// plays ("tovi://host:port", to which the record path is added).
class CJXOnvifRecordSearch : public CJXConfigBase
{
public:
    static constexpr int kDefaultChannel = 1;

    void SetChannel(int channel) { m_channel = channel; }
    int GetChannel() const { return m_channel; }
    void SetTimeS(const CJXTime& utc) { m_begin = utc; }
    void SetTimeE(const CJXTime& utc) { m_end = utc; }
    const CJXTime& GetTimeS() const { return m_begin; }
    const CJXTime& GetTimeE() const { return m_end; }
    const QList<CJXOnvifRecordResult>& GetRecords() const { return m_records; }
    void SetRecords(const QList<CJXOnvifRecordResult>& records) { m_records = records; }
    const QString& GetUrl() const { return m_url; }
    void SetUrl(const QString& url) { m_url = url; }

private:
    int m_channel = kDefaultChannel;
    CJXTime m_begin;
    CJXTime m_end;
    QList<CJXOnvifRecordResult> m_records;
    QString m_url;
};
