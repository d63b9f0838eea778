#pragma once

#include <QColor>
#include <QMap>
#include <QTime>
#include <QWidget>

class QLabel;
class QTimeEdit;
class QToolButton;
class TimeControlBar;

// The record bar of the classic playback page: one row of recorded segments per window on a 24-hour
// line that shows the current row, its play cursor, a legend of the record colours and a time field with
// a seek button. A click on the line reports the second and whether it is recorded (signalGetTime).
class TimeBar2 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLegendLabels = 3;

    explicit TimeBar2(QWidget* parent = nullptr);

    void SetLabel(int index, const QString& text, const QColor& color);
    void SetEmptyColor(const QColor& color);
    // Clears a row (-1: every row); with a colour only that row's segments of the colour.
    void ClearTime(int row, const QColor& color = QColor());
    void AddTime(int row, int begin, int end, const QColor& color);
    // The play cursor of a row, in seconds of the day.
    void SetTime(int row, int seconds);
    // The current row's cursor, in seconds of the day.
    int GetCurTime() const;
    void SetCurrentIndex(int row, int seconds);
    int CurrentIndex() const { return m_current; }
    // Segments of the colour remain only where another kind of recording covers them.
    void CropSmartPeroid(int row, const QColor& color);
    void Update();

    TimeControlBar* Line() const { return m_line; }
    QTimeEdit* SeekTimeEdit() const { return m_seekTime; }
    QToolButton* SeekButton() const { return m_seekButton; }
    QLabel* LegendLabel(int index) const { return m_legend[index]; }

signals:
    void signalGetTime(int seconds, bool inTime);
    void signalSeekTimeBtnclicked(QTime time);

private:
    TimeControlBar* m_line;
    QTimeEdit* m_seekTime;
    QToolButton* m_seekButton;
    QLabel* m_swatch[kLegendLabels];
    QLabel* m_legend[kLegendLabels];
    QMap<int, int> m_times;
    int m_current = 0;
};
