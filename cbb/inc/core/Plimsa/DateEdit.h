#pragma once

#include <QDateEdit>

#include <cstdint>
#include <functional>

namespace ZODUD {
// A date edit whose calendar marks the days that hold something (recordings, pictures): whenever the
// calendar shows another month (or its owner asks again) the validator is asked for that month, and the
// answer it gives back through SetValidateMask marks those days bold.
class DateEdit : public QDateEdit
{
    Q_OBJECT

public:
    using Validator = std::function<void(int year, int month)>;
    // What a click in the calendar picks: one day (it becomes the edit's date), or nothing (the calendar
    // only shows the days that hold something).
    enum SelectionMode { kSelectDay = 0, kSelectNothing = 1 };

    explicit DateEdit(QWidget* parent = nullptr);

    void SetValidator(Validator validator) { m_validator = std::move(validator); }
    void EnableValidator(bool enable) { m_validating = enable; }
    void SetSelectionMode(int mode);
    int GetSelectionMode() const { return m_selectionMode; }
    // The days of the month last asked for that hold something: bit d-1 for day d; every other mark goes.
    void SetValidateMask(uint32_t mask);
    uint32_t ValidateMask() const { return m_mask; }
    // The month the validator was last asked for.
    int ValidatedYear() const { return m_year; }
    int ValidatedMonth() const { return m_month; }

public slots:
    // The calendar shows that month: the validator is asked for it.
    void OnCalendarPageChanged(int year, int month);

private:
    Validator m_validator;
    bool m_validating = false;
    int m_selectionMode = kSelectDay;
    uint32_t m_mask = 0;
    int m_year = 0;
    int m_month = 0;
};
} // namespace ZODUD
