#pragma once

#include "cell/live/bars/InstantTimeline.h"

#include <QColor>
#include <QVector>
#include <QWidget>

// The progress bar of a live cell's instant playback: the recorded stretches of the replayed period and a
// position line. A press or release on a stretch seeks there (sigTimeSeeked); while the button is held the
// position follows the mouse and ignores the player.
class InstantPlayBar : public QWidget
{
    Q_OBJECT

public:
    explicit InstantPlayBar(QWidget* parent = nullptr);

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
    void sigTimeSeeked(int targetTime);

protected:
    // A press only starts dragging (the release seeks alone).
    void SetSeekOnPress(bool seek) { m_seekOnPress = seek; }
    virtual QColor SegmentColour(int kind) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool MoveTo(int x);

    InstantTimeline m_timeline;
    int m_position = 0;
    bool m_pressed = false;
    bool m_seekOnPress = true;
};

// The same bar as the live page and the smart dialogs use it by itself as a seek bar: stretches in colours
// of their own, and a seek only where the operator lets the mouse go (onseeked).
class InstantPlaybackBar : public InstantPlayBar
{
    Q_OBJECT

public:
    explicit InstantPlaybackBar(QWidget* parent = nullptr);

    using InstantPlayBar::AddSegment;
    void AddSegment(int start, int end, const QColor& colour);
    void ClearSegments();
    // A live cell's own strip seeks at the press too.
    using InstantPlayBar::SetSeekOnPress;

signals:
    void onseeked(int curtime);

protected:
    QColor SegmentColour(int kind) const override;

private:
    // Stretches given a colour carry kind kColourKind + its index here.
    static constexpr int kColourKind = 1000;
    QVector<QColor> m_colours;
};
