#pragma once

#include "playback/timeline/TimeAxisMath.h"

#include <QColor>
#include <QWidget>

// The day axis of the time line: ticks with their labels for the shown page at the zoom level, the empty
// record bar and the drawn segments. A press reports its x, the mouse over it the time under it.
class TimeCtrlInner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 54;

    explicit TimeCtrlInner(QWidget* parent = nullptr);

    // Refuses a level outside the zoom table; the page stays.
    bool SetZoomLevel(int level);
    void SetPage(int page);
    void AddSegment(const TimeSegment& segment) { m_drawn << segment; }
    // reset: the axis also goes back to page 0 and sigTimeClear is sent.
    void ClearSegments(bool reset);
    void SetBarColor(const QColor& color) { m_barColor = color; }
    int SecondsToX(int seconds) const;
    int XToSeconds(int x) const;
    int AxisLength() const { return TimeAxis::GeometryOf(width()).length; }

    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    int GetMinutesPerPage() const { return m_minutesPerPage; }
    int GetZoomLevel() const { return m_zoom; }
    const QVector<QString>& Labels() const { return m_labels; }
    const TimeSegments& Drawn() const { return m_drawn; }
    QColor BarColor() const { return m_barColor; }

signals:
    void sigTimeOffset(int x, int role);
    void sigTimeClear();
    void sigTimeTipShow(int x, QString tip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_minutesPerTick = 120;
    int m_page = 0;
    int m_pageCount = 1;
    int m_minutesPerPage = 1440;
    int m_zoom = 0;
    QColor m_barColor = QColor(60, 60, 60, 255);
    QVector<QString> m_labels;
    TimeSegments m_drawn;
};
