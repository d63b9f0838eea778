/*
 * Wraps a TimeControlBar and keeps beside it the current row and a map of each row's cursor
 * second. Segment calls go straight to the line, while cursor calls write both the map and the
 * line. Clicks on the line and on the seek button leave as this widget's own signals.
 */
#include "playback/classic/page/TimeBar2.h"

#include "playback/timeline/TimeControlBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kSwatchSize = 12;
}

TimeBar2::TimeBar2(QWidget* parent) : QWidget(parent), m_line(new TimeControlBar(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_line);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(4, 0, 4, 0);
    for (int i = 0; i < kLegendLabels; ++i) {
        m_swatch[i] = new QLabel(this);
        m_swatch[i]->setFixedSize(kSwatchSize, kSwatchSize);
        m_legend[i] = new QLabel(this);
        row->addWidget(m_swatch[i]);
        row->addWidget(m_legend[i]);
        row->addSpacing(8);
    }
    row->addStretch(1);
    m_seekTime = new QTimeEdit(this);
    m_seekTime->setObjectName(QStringLiteral("seekTimeEdit"));
    m_seekTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_seekButton = new QToolButton(this);
    m_seekButton->setObjectName(QStringLiteral("seekTimeButton"));
    m_seekButton->setText(QStringLiteral("Go"));
    row->addWidget(m_seekTime);
    row->addWidget(m_seekButton);
    column->addLayout(row);
    connect(m_line, &TimeControlBar::sigSelectTime, this, &TimeBar2::signalGetTime);
    connect(m_seekButton, &QToolButton::clicked, this,
            [this]() { emit signalSeekTimeBtnclicked(m_seekTime->time()); });
}

void TimeBar2::SetLabel(int index, const QString& text, const QColor& color)
{
    if (index < 0 || index >= kLegendLabels)
        return;
    m_legend[index]->setText(text);
    // An invalid colour clears the style, so the swatch does not keep its old one; pure red gives
    // "background-color: #ff0000;".
    m_swatch[index]->setStyleSheet(color.isValid() ? QStringLiteral("background-color: %1;").arg(color.name())
                                                   : QString());
}

void TimeBar2::SetEmptyColor(const QColor& color)
{
    if (color.isValid())
        m_line->SetBarColor(color);
}

void TimeBar2::ClearTime(int row, const QColor& color)
{
    // Clearing by colour keeps the row's stored cursor, since other segments may remain; clearing
    // a whole row drops it too, and a negative row drops them all.
    if (row < 0) {
        m_line->RemoveWnd(-1);
        m_times.clear();
    } else if (color.isValid()) {
        m_line->RemoveSegments(row, color);
    } else {
        m_line->RemoveWnd(row);
        m_times.remove(row);
    }
    m_line->Refresh();
}

void TimeBar2::AddTime(int row, int begin, int end, const QColor& color)
{
    m_line->AddSegment(row, begin, end, color);
}

void TimeBar2::SetTime(int row, int seconds)
{
    m_times[row] = seconds;
    m_line->SetCurTime(row, seconds);
}

int TimeBar2::GetCurTime() const
{
    // The line's own time counts only while it shows the current row; otherwise the stored second
    // is used, or 0 for a row that has none.
    if (m_line->GetCurWnd() == m_current)
        return m_line->GetTime();
    return m_times.value(m_current, 0);
}

void TimeBar2::SetCurrentIndex(int row, int seconds)
{
    m_current = row;
    m_times[row] = seconds;
    // drawn again: the row's segments may have changed
    m_line->SelectWnd(-1, 0);
    m_line->SelectWnd(row, seconds);
}

void TimeBar2::CropSmartPeroid(int row, const QColor& color)
{
    m_line->ClipSegments(row, color);
}

void TimeBar2::Update()
{
    const int row = m_current;
    // The second comes from the map, so the redraw puts the cursor where SetTime or
    // SetCurrentIndex last stored it.
    const int seconds = m_times.value(row, 0);
    m_line->SelectWnd(-1, 0);
    m_line->SelectWnd(row, seconds);
    m_line->Refresh();
}
