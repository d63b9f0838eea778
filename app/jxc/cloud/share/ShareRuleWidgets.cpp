/*
 * Carries a share rule between the value types of ShareRules and the widgets of a form. The Show
 * methods write a rule into the widgets, while the Shown methods and PowersText read it back. The
 * methods are const because they change the widgets and not the stored pointers, which must have
 * been filled by Of first.
 */
#include "cloud/share/ShareRuleWidgets.h"

#include "Plimsa/autoFitPushButton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimeEdit>

namespace {
// Monday comes first, in the same order as m_weekdayButtons; both are indexed by day.
const char* const kWeekdayCaptions[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Periods past the second all land on the third.
size_t PeriodSlot(int period)
{
    // A negative period goes to the last slot too: with three periods, -1 and 7 both give 2.
    return period == 0 || period == 1 ? size_t(period) : size_t(ShareRules::kPeriods - 1);
}
} // namespace

QCheckBox* ShareRuleWidgets::RightBox(int power) const
{
    switch (power) {
    case ShareRules::kPowerPreview:
        return m_preview;
    case ShareRules::kPowerConfig:
        return m_config;
    case ShareRules::kPowerPlayback:
        return m_playback;
    // Any other power falls to the alarm box, so callers get a box for every value.
    default:
        return m_alarm;
    }
}

QCheckBox* ShareRuleWidgets::PeriodBox(int period) const
{
    return m_periodBoxes[PeriodSlot(period)];
}

QTimeEdit* ShareRuleWidgets::StartEdit(int period) const
{
    return m_startEdits[PeriodSlot(period)];
}

QTimeEdit* ShareRuleWidgets::EndEdit(int period) const
{
    return m_endEdits[PeriodSlot(period)];
}

QPushButton* ShareRuleWidgets::WeekdayButton(int day) const
{
    // Out-of-range days are clamped: -1 gives Monday, 9 gives Sunday.
    return m_weekdayButtons[size_t(qBound(0, day, ShareRules::kWeekdays - 1))];
}

void ShareRuleWidgets::Retranslate() const
{
    m_preview->setText(Tr("K0437_Preview"));
    m_playback->setText(Tr("K0026_Playback"));
    m_alarm->setText(Tr("K0631_Alarm"));
    m_config->setText(Tr("K0033_RemoteConfig"));
    for (QCheckBox* box : m_periodBoxes)
        box->setText(Tr("K6444_Period"));
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        m_weekdayButtons[size_t(day)]->setText(Tr(kWeekdayCaptions[day]));
}

void ShareRuleWidgets::FitWeekdayCaptions() const
{
    // The unchecked cast needs both forms to use autoFitPushButton for all seven weekday buttons.
    for (QPushButton* button : m_weekdayButtons)
        static_cast<autoFitPushButton*>(button)->SetFulltextWithIcon(true);
}

QString ShareRuleWidgets::PowersText() const
{
    return ShareRules::PowersText({m_config->isChecked(), m_playback->isChecked(), m_alarm->isChecked()});
}

ShareRules::Weekdays ShareRuleWidgets::ShownWeekdays() const
{
    ShareRules::Weekdays days{};
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        days[size_t(day)] = m_weekdayButtons[size_t(day)]->isChecked();
    return days;
}

ShareRules::Periods ShareRuleWidgets::ShownPeriods() const
{
    ShareRules::Periods periods{};
    // Times are read even when the box is off, so a disabled period keeps its times.
    for (size_t period = 0; period < periods.size(); ++period)
        periods[period] = {m_periodBoxes[period]->isChecked(), m_startEdits[period]->time(),
                           m_endEdits[period]->time()};
    return periods;
}

void ShareRuleWidgets::ShowRights(const ShareRules::Rights& rights) const
{
    // The preview box is left alone, as PowersText does not read it either.
    m_config->setChecked(rights.config);
    m_playback->setChecked(rights.playback);
    m_alarm->setChecked(rights.alarm);
}

void ShareRuleWidgets::ShowWeekdays(const ShareRules::Weekdays& days) const
{
    for (int day = 0; day < ShareRules::kWeekdays; ++day)
        m_weekdayButtons[size_t(day)]->setChecked(days[size_t(day)]);
}

void ShareRuleWidgets::ShowPeriods(const ShareRules::Periods& periods, bool checks) const
{
    for (size_t period = 0; period < periods.size(); ++period) {
        if (checks)
            m_periodBoxes[period]->setChecked(periods[period].checked);
        m_startEdits[period]->setTime(periods[period].start);
        m_endEdits[period]->setTime(periods[period].end);
    }
}

void ShareRuleWidgets::KeepOneWeekday(QPushButton* clicked) const
{
    if (!clicked)
        return;
    for (QPushButton* button : m_weekdayButtons) {
        if (button->isChecked())
            return;
    }
    // Reached only when no day is left: clicking off Wednesday as the last checked day checks it
    // again.
    clicked->setChecked(true);
}
