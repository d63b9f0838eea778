#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;

namespace ZODUD
{
// A period picker: a day, a week, a month, a year, or a range of days (mode 4, two dates). Each date has
// a calendar pop-up. The chosen date snaps to the start of its period: the Monday of a week, the first of a
// month or a year. The text names the period: "2024-05-01", "2024-04-29~2024-05-05", "2024-05", "2024",
// "2024-05-01~2024-05-08".
class DateEdit2 : public QWidget
{
    Q_OBJECT
public:
    enum Mode { Day = 0, Week = 1, Month = 2, Year = 3, Range = 4 };

    explicit DateEdit2(QWidget* parent = nullptr);

    void SetEditMode(int mode);
    int GetEditMode() const { return m_mode; }
    // The start of the chosen period (the range's start in mode 4).
    QDate GetDate() const;
    // The range of an edit in mode 4 (other modes: the period's first and last day).
    static void GetDate(const DateEdit2* edit, QDate& start, QDate& end);
    void SetDate(const QDate& date);
    void SetRange(const QDate& start, const QDate& end);
    QString text() const;

    // The edits, for tests and for the operator's flows to find their calendars.
    QDateEdit* FirstEdit() const { return m_first; }
    QDateEdit* SecondEdit() const { return m_second; }

signals:
    void dateChanged();

private:
    void Snap();

    int m_mode = Day;
    QDateEdit* m_first;
    QLabel* m_tilde;
    QDateEdit* m_second;
    bool m_snapping = false;
};
} // namespace ZODUD
