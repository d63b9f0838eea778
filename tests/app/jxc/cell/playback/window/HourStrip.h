#pragma once

#include "cell/video/RecordTimePeriod.h"

#include <QWidget>

// One hour of a played day as a strip, standing in for the playback page's time line: the recordings of
// the hour in blue, the play position as a line, and a click that asks to play from the second under the
// mouse.
class HourStrip : public QWidget
{
    Q_OBJECT

public:
    explicit HourStrip(QWidget* parent = nullptr);

    void SetHour(int hour);
    int Hour() const { return m_hour; }
    // Segments in seconds of the day.
    void SetSegments(const RecordTimePeriods& segments);
    // The play position in seconds of the day, -1 none.
    void SetPosition(int second);
    // Where the second of the day lies (within the strip's hour).
    QPoint PointOf(int second) const;
    int SecondAt(int x) const;

signals:
    void sigSeek(int second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect Track() const;

    int m_hour = 0;
    int m_position = -1;
    RecordTimePeriods m_segments;
};
