#pragma once

#include <QCalendarWidget>

namespace ZODUD {
// A month calendar that marks the days of one month given as a bit mask (bit 0 day 1), for instance the
// days that have recordings. Marking can be switched off as a whole.
class CalendarCtrl : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit CalendarCtrl(QWidget* parent = nullptr);

    void EnableMask(bool on) { m_maskOn = on; }
    bool IsMaskEnabled() const { return m_maskOn; }
    void SetMask(uint mask) { m_mask = mask; }
    void SetMaskYear(int year) { m_maskYear = year; }
    void SetMaskMonth(int month) { m_maskMonth = month; }
    uint GetMask() const { return m_mask; }
    // Whether the day carries a mark (marking on, the mask's month, its bit set).
    bool IsMarked(const QDate& date) const;

protected:
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;

private:
    bool m_maskOn = false;
    uint m_mask = 0;
    int m_maskYear = -1;
    int m_maskMonth = -1;
};
} // namespace ZODUD
