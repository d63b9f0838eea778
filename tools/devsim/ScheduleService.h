#pragma once

#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QVector>

#include <functional>

class QUrlQuery;

// The weekly record schedules of a device's channels: answers the CGI's schedule commands and keeps each
// channel's schedule for tests to read back (control path "schedule").
class ScheduleService
{
public:
    // What the device keeps of a day; a longer day is refused.
    static constexpr int kMaxPeriodsPerDay = 8;

    explicit ScheduleService(int channels);

    static bool IsScheduleCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // Channel "idc" (from 1): one line per period "day begin end flags" (day 0 Sunday, flags 4 regular,
    // 1 motion, 2 alarm). With "refuse=1" the channel refuses later writes, "refuse=0" takes them again.
    QByteArray StateText(const QUrlQuery& query);

    const CJXAlarmScheduleCfg* Schedule(int channel) const; // channel from 1; null outside
    // Called with the channel (from 1) and its schedule after every accepted write.
    void SetOnChanged(std::function<void(int, const CJXAlarmScheduleCfg&)> onChanged)
    {
        m_onChanged = std::move(onChanged);
    }

private:
    CgiAnswer Get(const CgiNode& content) const;
    CgiAnswer Set(const CgiNode& content);

    QVector<CJXAlarmScheduleCfg> m_schedules;
    QVector<bool> m_refuse;
    std::function<void(int, const CJXAlarmScheduleCfg&)> m_onChanged;
};
