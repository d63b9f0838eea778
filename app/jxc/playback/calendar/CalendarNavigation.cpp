/*
 * Builds the month and year bar that sits above a calendar's day area and does the arithmetic for
 * turning its pages. Build creates the widgets and hands back plain pointers to them, which Qt's
 * parent chain owns, so they must not be used after the calendar is gone. ConnectSteps turns
 * button clicks into step pairs for a callback, and that callback can pass them to Step to get the
 * new year and month. Build has to run first, since the pointers are null until then.
 */
#include "playback/calendar/CalendarNavigation.h"

#include "Plimsa/IconHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBarHeight = 24;
constexpr int kBarSpacing = 2;
constexpr int kMonthsPerYear = 12;
constexpr int kGlyphPoints = 10;

QPushButton* MakeButton(QWidget* bar, const char* name, ushort glyph)
{
    auto* button = new QPushButton(bar);
    ZODUD::IconHelper::SetIcon(button, QChar(glyph), kGlyphPoints);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* MakeLabel(QWidget* bar, const char* name)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

CalendarNavigation CalendarNavigation::Build(QWidget* calendar, QWidget* monthArea)
{
    CalendarNavigation parts;
    auto* bar = new QWidget(calendar);
    bar->setObjectName(QStringLiteral("navigationBar"));
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(kBarSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    // the arrows alone, inside the bar's height (the page's buttons are filled and taller)
    bar->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0px; "
                                      "min-height: 0px; }"
                                      "QPushButton:hover { color: #1d6dc3; }"));
    const ushort back = ZODUD::IconHelper::kArrowLeft;
    const ushort forth = ZODUD::IconHelper::kArrowRight;
    parts.prevMonth = MakeButton(bar, "btnPrevMonth", back);
    parts.monthLabel = MakeLabel(bar, "labMonth");
    parts.nextMonth = MakeButton(bar, "btnNextMonth", forth);
    parts.prevYear = MakeButton(bar, "btnPrevYear", back);
    parts.yearLabel = MakeLabel(bar, "labYear");
    parts.nextYear = MakeButton(bar, "btnNextYear", forth);
    // The casts give the braced list a single element type, without which it would not compile for
    // buttons and labels together. The order here is the order on screen, left to right.
    for (QWidget* widget : {static_cast<QWidget*>(parts.prevMonth), static_cast<QWidget*>(parts.monthLabel),
                            static_cast<QWidget*>(parts.nextMonth), static_cast<QWidget*>(parts.prevYear),
                            static_cast<QWidget*>(parts.yearLabel), static_cast<QWidget*>(parts.nextYear)})
        row->addWidget(widget);

    auto* container = new QWidget(calendar);
    container->setObjectName(QStringLiteral("calendarWgt"));
    auto* area = new QHBoxLayout(container);
    area->setSpacing(0);
    area->setContentsMargins(1, 1, 1, 1);
    // Adding the month area to this layout makes the container its parent, so a caller may create
    // it without one and need not delete it.
    area->addWidget(monthArea);

    // This installs the calendar's own layout, so the calendar must not have one yet; Qt does not
    // replace an existing layout.
    auto* column = new QVBoxLayout(calendar);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(container, 1);
    return parts;
}

// Carries over one year's end at most, so a month step must be -1, 0 or 1. Month 1 of 2024 with
// step -1 gives 0, which becomes month 12 of 2023; month 12 with step 1 gives 13, which becomes
// month 1 of the next year.
void CalendarNavigation::Step(int* year, int* month, int monthStep, int yearStep)
{
    *year += yearStep;
    *month += monthStep;
    if (*month < 1) {
        *month = kMonthsPerYear;
        --*year;
    } else if (*month > kMonthsPerYear) {
        *month = 1;
        ++*year;
    }
}

// Each connection keeps its own copy of flip, so the caller may pass a temporary.
void CalendarNavigation::ConnectSteps(QObject* receiver, const std::function<void(int, int)>& flip) const
{
    QObject::connect(prevMonth, &QPushButton::clicked, receiver, [flip] { flip(-1, 0); });
    QObject::connect(nextMonth, &QPushButton::clicked, receiver, [flip] { flip(1, 0); });
    QObject::connect(prevYear, &QPushButton::clicked, receiver, [flip] { flip(0, -1); });
    QObject::connect(nextYear, &QPushButton::clicked, receiver, [flip] { flip(0, 1); });
}
