#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>

// The share rule strings: powers ("1" preview, "2" remote configuration, "3" playback, "4" alarm), weekdays
// ("0" Monday .. "6" Sunday), periods ("hh:mm:ss-hh:mm:ss" items, at most three), each joined by ",".
namespace ShareRules {
constexpr int kPeriods = 3;
constexpr int kWeekdays = 7;
enum Power : int { kPowerPreview = 1, kPowerConfig = 2, kPowerPlayback = 3, kPowerAlarm = 4 };
enum ShareState : int { kWaiting = 0, kShared = 1, kIgnored = 2 };
const QString kTimeFormat = QStringLiteral("hh:mm:ss");

struct Rights
{
    bool config = false;
    bool playback = true;
    bool alarm = true;
};

struct Period
{
    bool checked = false;
    QTime start = QTime(0, 0, 0);
    QTime end = QTime(23, 59, 59);
};
using Periods = std::array<Period, kPeriods>;
using Weekdays = std::array<bool, kWeekdays>;

// Each code followed by ",", the last "," dropped (an empty list stays empty).
QString JoinCodes(const QList<int>& codes);
// "1" always, then 2, 3, 4 as granted.
QString PowersText(const Rights& rights);
QString WeekdaysText(const Weekdays& days);
// The checked periods (all of them with all = true) as "start-end" items.
QString PeriodsText(const Periods& periods, bool all = false);

// A code is in a list when the list contains its digit (the lists never hold two-digit numbers).
bool HasCode(const QString& list, int code);
Rights ReadRights(const QString& powers);
Weekdays ReadWeekdays(const QString& weekdays);
// Item k that splits at "-" into at least two parts sets the times of period k + 1; other periods keep
// theirs. With setChecks, period k + 1 is checked exactly when the list has more than k items.
Periods ReadPeriods(const QString& periods, Periods into, bool setChecks);
int PeriodItemCount(const QString& periods);

// The rights as names, in the order preview, remote configuration, playback, alarm, joined by ",": the keys
// "K136_Preview", "K304_config", "K137_Playback", "K138_Alarm".
QStringList RightsKeys(const QString& powers);
// The weekday names in the order Sunday, Monday .. Saturday, joined by "," (not translated).
QString WeekdayNames(const QString& weekdays);
// "<periods>(<weekday names>)".
QString ValidityText(const QString& periods, const QString& weekdays);
// The share state's key: 0 "K196_Stay", 1 "K181_Share", 2 "K191_Ignore", others empty.
QString ShareStateKey(int state);
// "%1: CAM %2".
QString ChannelCaption(const QString& name, int number);
// The sub-device code of the channel item at a display position (from 0): "ch1", ...
QString SubCodeAt(int position);
// A share mode as read: lower-cased and trimmed.
QString NormalMode(const QString& mode);
} // namespace ShareRules
