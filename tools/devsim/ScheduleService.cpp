/*
 * Answers the commands that read and write the weekly record schedules, and keeps one schedule and
 * one refuse flag per channel in two vectors that share the index channel minus one. HandleCgi
 * passes a request to Get or Set. Set reads the request into a local schedule, checks all of it,
 * and only then replaces the stored one and tells the change callback. StateText prints the same
 * stored schedules as text and can switch the flag that makes Set refuse a channel.
 */
#include "ScheduleService.h"

#include "CgiReplies.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiRecordCodec.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QUrlQuery>

namespace {
QString TimeText(const CJXTime& time)
{
    return QStringLiteral("%1:%2:%3")
        .arg(time.GetHour(), 2, 10, QLatin1Char('0'))
        .arg(time.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(time.GetSecond(), 2, 10, QLatin1Char('0'));
}

// Counts the period nodes as they were sent, readable or not, so that Set can tell whether the
// codec left some out.
int PeriodNodes(const CgiNode& content)
{
    int count = 0;
    for (const CgiNode* day : content.Children(QStringLiteral("day")))
        count += static_cast<int>(day->Children(QStringLiteral("period")).size());
    return count;
}
} // namespace

ScheduleService::ScheduleService(int channels) : m_schedules(channels), m_refuse(channels, false)
{
    // A new device records regularly around the clock.
    for (CJXAlarmScheduleCfg& schedule : m_schedules) {
        for (int day = 0; day < JX_WEEKDAY_COUNT; ++day)
            schedule.AddPeriod(
                day, CJXTimePeriod(JXTimeOfDay(0, 0, 0), JXTimeOfDay(23, 59, 59), JX_DEFENSE_COMMON));
    }
}

bool ScheduleService::IsScheduleCommand(const QString& command)
{
    return command == QLatin1String(kCgiRecordScheduleGet) || command == QLatin1String(kCgiRecordScheduleSet);
}

// Whatever is not the get command is handled as a set, so callers must check IsScheduleCommand
// first.
CgiAnswer ScheduleService::HandleCgi(const CgiRequest& request)
{
    return request.command == QLatin1String(kCgiRecordScheduleGet) ? Get(request.content)
                                                                   : Set(request.content);
}

// This is the range check for Get, Set and StateText: with 4 channels, channel 4 gives index 3,
// while 0 and 5 give null. A non-null result also means that m_refuse can be indexed.
const CJXAlarmScheduleCfg* ScheduleService::Schedule(int channel) const
{
    return channel >= 1 && channel <= m_schedules.size() ? &m_schedules[channel - 1] : nullptr;
}

CgiAnswer ScheduleService::Get(const CgiNode& content) const
{
    const int channel = static_cast<int>(content.Number(QStringLiteral("channel")));
    const CJXAlarmScheduleCfg* schedule = Schedule(channel);
    if (!schedule)
        return CgiRefused(QStringLiteral("no such channel"));
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    answer.content.Add(QStringLiteral("channel"), channel);
    CgiRecordCodec::Write(*schedule, answer.content);
    return answer;
}

CgiAnswer ScheduleService::Set(const CgiNode& content)
{
    const int channel = static_cast<int>(content.Number(QStringLiteral("channel")));
    if (!Schedule(channel))
        return CgiRefused(QStringLiteral("no such channel"));
    if (m_refuse[channel - 1])
        return CgiRefused(QStringLiteral("the channel's schedule is locked"));
    CJXAlarmScheduleCfg schedule;
    // Reading into a fresh schedule leaves the stored one untouched when a later check refuses the
    // write.
    CgiRecordCodec::Read(content, schedule);
    // If three period nodes arrive and the codec can read two, this sum is 2 against 3 and the
    // write is refused.
    int periods = 0;
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day)
        periods += schedule.GetPeriodCount(day);
    // The codec skips what it cannot read; the device refuses the whole write instead.
    if (periods != PeriodNodes(content))
        return CgiRefused(QStringLiteral("a period is not a time of day"));
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        if (schedule.GetPeriodCount(day) > kMaxPeriodsPerDay)
            return CgiRefused(QStringLiteral("too many periods in a day"));
        for (int i = 0; i < schedule.GetPeriodCount(day); ++i) {
            const CJXTimePeriod* period = schedule.GetPeriod(day, i);
            // Equal begin and end times pass; only a begin after the end is refused.
            if (period->GetBeginTime().GetTicks() > period->GetEndtime().GetTicks())
                return CgiRefused(QStringLiteral("a period ends before it begins"));
        }
    }
    m_schedules[channel - 1] = schedule;
    // The new schedule is already stored here, so a callback that asks Schedule() sees it too.
    if (m_onChanged)
        m_onChanged(channel, schedule);
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

QByteArray ScheduleService::StateText(const QUrlQuery& query)
{
    const int channel = query.queryItemValue(QStringLiteral("idc")).toInt();
    const CJXAlarmScheduleCfg* schedule = Schedule(channel);
    if (!schedule)
        return "no such channel";
    const QString refuse = query.queryItemValue(QStringLiteral("refuse"));
    // Without the parameter the flag stays as it is; a value other than "1" clears it.
    if (!refuse.isEmpty())
        m_refuse[channel - 1] = refuse == QLatin1String("1");
    QString text;
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        for (int i = 0; i < schedule->GetPeriodCount(day); ++i) {
            const CJXTimePeriod* period = schedule->GetPeriod(day, i);
            // A period on day 1 with flags 4 prints as "1 08:00:00 17:30:00 4".
            text += QStringLiteral("%1 %2 %3 %4\n")
                        .arg(day)
                        .arg(TimeText(period->GetBeginTime()), TimeText(period->GetEndtime()))
                        .arg(period->GetFlags());
        }
    }
    return text.toUtf8();
}
