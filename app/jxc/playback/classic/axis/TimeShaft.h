#pragma once

#include "playback/classic/axis/AxisTypes.h"

#include <QColor>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

// The one-day time axis of the classic playback page: the selected window's recordings as coloured bars,
// its smart ranges, a scale and the play cursor, zoomable to 24 hours, 2 hours, 1 hour and 30 minutes. A
// press, drag and release inside a recording bar, or a wheel step, picks a time; the release and each
// accepted wheel step report it through the seek callback.
class TimeShaft : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMargin = 10;
    static constexpr int kRowHeight = 21;
    static constexpr int kLabelHeight = 20;
    static constexpr int kLabelBoxWidth = 60;

    explicit TimeShaft(QWidget* parent = nullptr);
    ~TimeShaft() override;

    void SetSeekCallback(AxisSeekCallback callback, void* user);
    bool SetWindows(const QVector<AxisWindowEntry>& windows);
    void PageRows(int direction);
    bool SetDaySegments(const AxisTime& day, int blockCount, const AxisRecordBlock* blocks);
    bool ClearSegments();
    void SetSelectedWindow(int window) { m_selectedWindow = window; }
    void SetSmartRanges(const QVector<AxisTimeRange>& ranges);
    bool SetCursorTime(int window, const AxisTime* time);
    void GetCursorTime(int window, AxisTime& out) const;
    void ClearCursorTime(int window);
    void ClearAll();

    // What the owner and tests read back.
    int ZoomMode() const { return m_zoomMode; }
    int IntervalCount() const { return m_intervalCount; }
    AxisTime ViewStart() const { return m_viewStart; }
    AxisTime ViewEnd() const { return m_viewEnd; }
    QRect AxisRect() const { return m_axisRect; }
    int FirstRow() const { return m_firstRow; }
    int VisibleRows() const { return m_visibleRows; }
    int RowOfWindow(int window) const { return m_windowRow.value(window, 0); }
    QVector<AxisSegment> Segments(int window) const { return m_segments.value(window); }
    QStringList ScaleLabels() const { return m_scaleLabels; }
    QString CursorText(int window) const { return m_cursorText.value(window); }
    QRect CursorRect(int window) const { return m_cursorRect.value(window); }
    // The x of a time of day in the current view.
    int XOfTime(const AxisTime& time) const;

public slots:
    void timeBGClickEvent(int mode, bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadColors();
    void Reset();
    void LayoutAxisRect();
    void LayoutSegment(AxisSegment& segment) const;
    void Relayout();
    void UpdateViewRange();
    double TimeFraction(const AxisTime& time) const;
    bool HitTest(int x, int y, AxisTime& time, int& window) const;
    bool SnapToSegment(int window, int x, int y, AxisTime& time) const;
    bool Pick(int x, int y, AxisTime& time) const;
    void Report(const AxisTime& time);

    AxisSeekCallback m_seekCallback = nullptr;
    void* m_seekUser = nullptr;
    QMap<int, QString> m_cursorText;
    QMap<int, QRect> m_cursorRect;
    QMap<int, QRect> m_cursorLabelRect;
    QMap<int, AxisTime> m_cursorTime;
    AxisTime m_viewStart;
    AxisTime m_viewEnd;
    QPoint m_pressPos;
    QRect m_axisRect;
    int m_intervalCount = 24;
    int m_zoomMode = 0;
    int m_selectedWindow = -1;
    QStringList m_scaleLabels;
    QMap<int, QVector<AxisSegment>> m_segments;
    QVector<AxisTimeRange> m_smartRanges;
    QVector<int> m_windowOrder;
    QMap<int, int> m_windowRow;
    int m_visibleRows = 0;
    int m_firstRow = 0;
    int m_windowCount = 0;
    int m_lastRow = 0;
    QColor m_colorNormal;
    QColor m_colorAlarm;
    QColor m_colorMotion;
    QColor m_colorIntelligent;
    QColor m_colorTopNum;
    QColor m_colorTimeNum;
};
