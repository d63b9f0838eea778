#pragma once

#include "cell/live/bars/InstantTimeline.h"

#include <QWidget>

// The progress bar of instant playback: the recorded stretches of the replayed period and a position
// line. A press or release on a stretch seeks there; while the button is held the position follows the
// mouse and ignores the player.
class InstantPlaybackBar : public QWidget
{
    Q_OBJECT

public:
    explicit InstantPlaybackBar(QWidget* parent = nullptr);

    void AddSegment(int start, int end, int kind);
    void ClearSegments();
    // Ignored while the button is held.
    void SetValue(int seconds);
    int GetValue() const { return m_position; }
    int GetEnd() const { return m_timeline.End(); }
    int GetBegin() const { return m_timeline.Begin(); }
    bool IsPressed() const { return m_pressed; }
    const InstantTimeline& Timeline() const { return m_timeline; }

signals:
    void onseeked(int targetTime);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool MoveTo(int x);

    InstantTimeline m_timeline;
    int m_position = 0;
    bool m_pressed = false;
};
