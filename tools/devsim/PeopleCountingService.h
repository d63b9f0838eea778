#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QDate>
#include <QVector>

class QUrlQuery;

// People-flow counting of a device's channels (devsim --people-counting): how many people entered and left
// each hour, the same numbers every time for the same channel and hour, summed into the buckets of a day,
// week, month, year or range of days.
class PeopleCountingService
{
public:
    static constexpr int kMaxBuckets = 32;

    struct Count
    {
        int entered = 0;
        int exited = 0;
    };

    PeopleCountingService(int channels, bool enabled);

    static bool IsPeopleCountingCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request) const;
    // "people?idc=C&date=yyyy-MM-dd": the channel's 24 hours of that day, "entered,exited" each, separated by
    // blanks; 400 for a channel the device lacks or a bad date.
    QByteArray Control(const QUrlQuery& query, int* status) const;

    // The counts of one hour (0-23) of a day.
    static Count Hour(int channel, const QDate& day, int hour);
    static Count Day(int channel, const QDate& day);
    // The buckets of a report: type "day", "week", "month", "year" or "custom" (from start to date); empty
    // for an unknown type, an invalid date or a range that ends before it starts.
    static QVector<Count> Buckets(int channel, const QString& type, const QDate& date, const QDate& start);

private:
    int m_channels;
    bool m_enabled;
};
