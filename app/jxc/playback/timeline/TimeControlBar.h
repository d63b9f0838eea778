#pragma once

#include "playback/timeline/TimeAxisMath.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QPushButton;
class TimeCtrlCursor;
class TimeCtrlInner;

// The zoomable 24-hour time line under the playback grid. It keeps one list of segments per window index
// and shows the selected window's, with a cursor and its label at the playing time. The operator zooms in
// six levels, pages through the day, reads the time under the mouse, and picks a time by clicking the axis
// or dragging the cursor (sigSelectTime). GUI thread.
class TimeControlBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 70;

    explicit TimeControlBar(QWidget* parent = nullptr);

    // Appends to the window's list and to the drawn set, whichever window is shown; no repaint.
    void AddSegments(int wnd, const TimeSegments& list);
    // Drops the window's segments of that colour and draws its others again; no repaint.
    void RemoveSegments(int wnd, const QColor& color);
    // Forgets the window's list (-1: every list) and clears the display when it was shown.
    void RemoveWnd(int wnd);
    // Shows the window's segments with the cursor at seconds; a window without a list leaves none shown.
    void SelectWnd(int wnd, int seconds);
    // The playing time of a window: the cursor follows it when the window is shown.
    void SetCurTime(int wnd, int seconds);
    void Refresh();
    void SetBarColor(const QColor& color);
    int GetCurWnd() const { return m_shownWnd; }
    // One segment into the window's list (not drawn); ignored when end < begin or outside the day.
    void AddSegment(int wnd, int begin, int end, const QColor& color);
    // Segments of the colour remain only where another record type covers the same time (wnd < 0: the
    // shown window). Nothing is redrawn.
    void ClipSegments(int wnd, const QColor& color);

    int GetTime() const { return m_time; }
    int GetPageOffset() const { return m_pageOffset; }
    TimeSegments Segments(int wnd) const { return m_segments.value(wnd); }
    TimeCtrlInner* Axis() const { return m_axis; }
    TimeCtrlCursor* Cursor() const { return m_cursor; }
    QLabel* TimeLabel() const { return m_label; }
    QString TipText() const { return m_tip; }
    // The point of the axis (in the bar) that shows the time on the shown page, null when not shown.
    QPoint PointOf(int seconds) const;

signals:
    void sigSelectTime(int seconds, bool inside);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTimeOffset(int x, int role);
    void OnTimeClear();
    void OnTimeTipShow(int x, const QString& tip);
    void OnZoom(int direction);
    void OnPrevInterval();
    void OnNextInterval();
    void LocateCursor(bool show);
    void EmitSelectTime();
    void ShowCursor(bool show);
    QPushButton* MakeButton(const char* name, const char* tip, const QString& glyph);

    int m_time = 0;
    int m_shownWnd = -1;
    int m_tipX = 0;
    int m_pageOffset = 0;
    QLabel* m_label;
    QPushButton* m_zoomIn;
    QPushButton* m_zoomOut;
    QPushButton* m_prev;
    QPushButton* m_next;
    TimeCtrlCursor* m_cursor;
    TimeCtrlInner* m_axis;
    QString m_tip;
    QMap<int, TimeSegments> m_segments;
};
