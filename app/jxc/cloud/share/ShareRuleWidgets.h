#pragma once

#include "cloud/rules/ShareRules.h"

#include <array>

class QCheckBox;
class QPushButton;
class QTimeEdit;

// The rule part that the share dialog and each of its channel items show alike: the rights boxes, three
// daily periods and the weekday buttons. It holds the widgets of either form, which name them the same.
class ShareRuleWidgets
{
public:
    template <class Form> static ShareRuleWidgets Of(Form* form)
    {
        ShareRuleWidgets rule;
        rule.m_preview = form->previewChk;
        rule.m_config = form->remoteChk;
        rule.m_playback = form->playbackChk;
        rule.m_alarm = form->alarmChk;
        rule.m_periodBoxes = {form->periodChk1, form->periodChk2, form->periodChk3};
        rule.m_startEdits = {form->starttimeEdit1, form->starttimeEdit2, form->starttimeEdit3};
        rule.m_endEdits = {form->endtimeEdit1, form->endtimeEdit2, form->endtimeEdit3};
        rule.m_weekdayButtons = {form->monBtn, form->tueBtn, form->wedBtn, form->thuBtn,
                                 form->friBtn, form->satBtn, form->sunBtn};
        return rule;
    }

    QCheckBox* RightBox(int power) const;
    QCheckBox* PeriodBox(int period) const;
    QTimeEdit* StartEdit(int period) const;
    QTimeEdit* EndEdit(int period) const;
    QPushButton* WeekdayButton(int day) const;

    // Captions of the rights boxes, the periods and the weekdays.
    void Retranslate() const;
    // Weekday buttons show their whole caption beside the icon.
    void FitWeekdayCaptions() const;

    // The rights of the configuration, playback and alarm boxes as their powers text.
    QString PowersText() const;
    ShareRules::Weekdays ShownWeekdays() const;
    ShareRules::Periods ShownPeriods() const;
    void ShowRights(const ShareRules::Rights& rights) const;
    void ShowWeekdays(const ShareRules::Weekdays& days) const;
    // Period times, and with checks also whether each period is on.
    void ShowPeriods(const ShareRules::Periods& periods, bool checks) const;
    // A rule keeps one weekday at least: the clicked button stays checked when no other one is.
    void KeepOneWeekday(QPushButton* clicked) const;

private:
    QCheckBox* m_preview = nullptr;
    QCheckBox* m_config = nullptr;
    QCheckBox* m_playback = nullptr;
    QCheckBox* m_alarm = nullptr;
    std::array<QCheckBox*, ShareRules::kPeriods> m_periodBoxes{};
    std::array<QTimeEdit*, ShareRules::kPeriods> m_startEdits{};
    std::array<QTimeEdit*, ShareRules::kPeriods> m_endEdits{};
    std::array<QPushButton*, ShareRules::kWeekdays> m_weekdayButtons{};
};
