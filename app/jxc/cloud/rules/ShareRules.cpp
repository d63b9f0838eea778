/*
 * Converts a share rule between its typed form (Rights, Weekdays, Periods) and the comma-separated
 * strings in which it is stored and sent. The writing functions build on JoinCodes or the same
 * trailing-comma scheme, and the reading ones test for codes through HasCode or split at the
 * separators. Both directions must agree on digits, separators and time format, or a rule that is
 * written will not read back the same. The last functions produce display texts and keys from
 * these strings. No state is kept between calls.
 */
#include "cloud/rules/ShareRules.h"

namespace ShareRules {
QString JoinCodes(const QList<int>& codes)
{
    QString text;
    for (const int code : codes)
        text += QString::number(code) + QLatin1Char(',');
    // Each entry brought its own comma, so the last one goes: codes 1 and 3 build "1,3," and end
    // as "1,3".
    if (text.size() > 1)
        text.chop(1);
    return text;
}

// The preview code is in the list from the start because Rights has no flag for it; with the
// default rights the result is "1,3,4".
QString PowersText(const Rights& rights)
{
    QList<int> codes = {kPowerPreview};
    if (rights.config)
        codes.append(kPowerConfig);
    if (rights.playback)
        codes.append(kPowerPlayback);
    if (rights.alarm)
        codes.append(kPowerAlarm);
    return JoinCodes(codes);
}

QString WeekdaysText(const Weekdays& days)
{
    QList<int> codes;
    for (int day = 0; day < kWeekdays; ++day) {
        if (days[size_t(day)])
            codes.append(day);
    }
    return JoinCodes(codes);
}

// An unchecked period leaves no gap or marker, so its position is lost. With only the second
// period checked the text has one item, which ReadPeriods puts into the first.
QString PeriodsText(const Periods& periods, bool all)
{
    QString text;
    for (const Period& period : periods) {
        if (all || period.checked)
            text += QStringLiteral("%1-%2,").arg(period.start.toString(kTimeFormat),
                                                 period.end.toString(kTimeFormat));
    }
    if (text.size() > 1)
        text.chop(1);
    return text;
}

// This is a plain substring test, valid because powers are 1 to 4 and weekdays 0 to 6. A code 12
// in the list would also answer for 1 and 2.
bool HasCode(const QString& list, int code)
{
    return list.contains(QString::number(code));
}

Rights ReadRights(const QString& powers)
{
    Rights rights;
    rights.config = HasCode(powers, kPowerConfig);
    rights.playback = HasCode(powers, kPowerPlayback);
    rights.alarm = HasCode(powers, kPowerAlarm);
    return rights;
}

Weekdays ReadWeekdays(const QString& weekdays)
{
    Weekdays days{};
    for (int day = 0; day < kWeekdays; ++day)
        days[size_t(day)] = HasCode(weekdays, day);
    return days;
}

int PeriodItemCount(const QString& periods)
{
    // Splitting an empty string yields one empty item, so without this test an empty rule would
    // count as one period.
    return periods.isEmpty() ? 0 : periods.split(QLatin1Char(',')).size();
}

// Works on a copy of the caller's periods, which supplies the times for items that are absent or
// cannot be split. Items past the third are ignored.
Periods ReadPeriods(const QString& periods, Periods into, bool setChecks)
{
    const QStringList items = periods.isEmpty() ? QStringList() : periods.split(QLatin1Char(','));
    for (int k = 0; k < kPeriods; ++k) {
        if (k < items.size()) {
            const QStringList bounds = items.at(k).split(QLatin1Char('-'));
            if (bounds.size() >= 2) {
                into[size_t(k)].start = QTime::fromString(bounds.at(0), kTimeFormat);
                into[size_t(k)].end = QTime::fromString(bounds.at(1), kTimeFormat);
            }
        }
        // Two items with setChecks leave the periods checked, checked, unchecked; the third keeps
        // its times, so they are still there if it is checked later.
        if (setChecks)
            into[size_t(k)].checked = items.size() > k;
    }
    return into;
}

QStringList RightsKeys(const QString& powers)
{
    QStringList keys;
    if (HasCode(powers, kPowerPreview))
        keys.append(QStringLiteral("K136_Preview"));
    if (HasCode(powers, kPowerConfig))
        keys.append(QStringLiteral("K304_config"));
    if (HasCode(powers, kPowerPlayback))
        keys.append(QStringLiteral("K137_Playback"));
    if (HasCode(powers, kPowerAlarm))
        keys.append(QStringLiteral("K138_Alarm"));
    return keys;
}

QString WeekdayNames(const QString& weekdays)
{
    // The number is the code in the rule string and the row order is the display order, so Sunday
    // comes first although its code is 6. "0,6" gives "Sunday,Monday".
    static const std::array<std::pair<int, const char*>, kWeekdays> order = {{{6, "Sunday"},
                                                                              {0, "Monday"},
                                                                              {1, "Tuesday"},
                                                                              {2, "Wednesday"},
                                                                              {3, "Thursday"},
                                                                              {4, "Friday"},
                                                                              {5, "Saturday"}}};
    QString text;
    for (const auto& day : order) {
        if (HasCode(weekdays, day.first))
            text += QLatin1String(day.second) + QLatin1Char(',');
    }
    if (text.size() > 1)
        text.chop(1);
    return text;
}

QString ValidityText(const QString& periods, const QString& weekdays)
{
    // Both values go in through one arg call, so a percent sign in the periods cannot be taken for
    // a placeholder.
    return QStringLiteral("%1(%2)").arg(periods, WeekdayNames(weekdays));
}

QString ShareStateKey(int state)
{
    switch (state) {
    case kWaiting:
        return QStringLiteral("K196_Stay");
    case kShared:
        return QStringLiteral("K181_Share");
    case kIgnored:
        return QStringLiteral("K191_Ignore");
    default:
        return QString();
    }
}

QString ChannelCaption(const QString& name, int number)
{
    return QStringLiteral("%1: CAM %2").arg(name).arg(number);
}

QString SubCodeAt(int position)
{
    return QStringLiteral("ch%1").arg(position + 1);
}

QString NormalMode(const QString& mode)
{
    return mode.toLower().trimmed();
}
} // namespace ShareRules
