#pragma once

#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

// A drag with the left button as the window system delivers it: press, a first small move, a move past
// the drag distance, then moves over the target and the release. Events go to the top-level windows (as
// the platform hands them on), so the buttons held reach the widgets, and the widgets' own drag code runs:
// the source's QDrag::exec and the target's drag-enter and drop. On a platform with a drag loop (xcb)
// QDrag::exec blocks; the target moves and the release are then sent from inside that loop once the new
// drag exists. Offscreen has no drag loop that takes them.
namespace WindowDrag {
constexpr int kSettleMs = 50;

namespace Detail {
inline QPoint InWindow(QWidget* widget, const QPoint& at)
{
    QWindow* window = widget->window()->windowHandle();
    return window->mapFromGlobal(widget->mapToGlobal(at));
}

inline QList<QDrag*> Drags()
{
    QList<QDrag*> drags;
    for (QWidget* top : QApplication::topLevelWidgets())
        drags += top->findChildren<QDrag*>();
    return drags;
}
} // namespace Detail

namespace Detail {
// Presses at a point of source and moves past the drag distance (to away), as a hand does; once a new drag
// exists (within limitMs) inDrag runs inside its loop. False when none started: the button is then let go
// at away.
inline bool RunDrag(QWidget* source, const QPoint& from, const QPoint& away, int limitMs,
                    const std::function<void()>& inDrag)
{
    QWindow* sourceWindow = source->window()->windowHandle();
    const QList<QDrag*> before = Drags();
    bool started = false;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<QDrag*> now = Drags();
        if (!std::any_of(now.begin(), now.end(), [&before](QDrag* drag) { return !before.contains(drag); })) {
            if (clock.elapsed() > limitMs)
                poll.stop();
            return;
        }
        poll.stop();
        started = true;
        inDrag();
    });
    // the pointer itself rests on the start: the drag loop takes its first target from there; the
    // window system's own move (no button held) is taken in before the press
    QCursor::setPos(source->mapToGlobal(from));
    QTest::qWait(kSettleMs);
    QTest::mousePress(sourceWindow, Qt::LeftButton, Qt::NoModifier, InWindow(source, from));
    // item views arm their drag on the first move with the button down and start it on a later one
    QTest::mouseMove(sourceWindow, InWindow(source, from + QPoint(2, 0)));
    clock.start();
    poll.start();
    QTest::mouseMove(sourceWindow, InWindow(source, away));
    // no drag loop ran: wait the bound for one started later
    while (poll.isActive())
        QTest::qWait(20);
    if (!started)
        QTest::mouseRelease(sourceWindow, Qt::LeftButton, Qt::NoModifier, InWindow(source, away));
    return started;
}
} // namespace Detail

// Drags from a point of source to a point of target; true once the release was sent inside the drag
// loop, false when no drag started within limitMs (the button is then let go where it is).
inline bool DragTo(QWidget* source, const QPoint& from, QWidget* target, const QPoint& to, int limitMs = 5000)
{
    using Detail::InWindow;
    QWindow* targetWindow = target->window()->windowHandle();
    if (!source->window()->windowHandle() || !targetWindow)
        return false;
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 8, 0);
    return Detail::RunDrag(source, from, away, limitMs, [&] {
        // the drag loop looks for the window under each move; a last step inside the target settles it
        QTest::mouseMove(targetWindow, InWindow(target, to + QPoint(-6, -4)));
        QTest::mouseMove(targetWindow, InWindow(target, to));
        QTest::mouseRelease(targetWindow, Qt::LeftButton, Qt::NoModifier, InWindow(target, to));
    });
}

// A place the pointer goes to during a drag: a widget (looked up when the pointer gets there, so a widget
// shown by the drag itself can be one), a point of it (a null point: its centre), and how long the pointer
// rests there.
struct Stop
{
    std::function<QWidget*()> widget;
    QPoint at;
    int restMs = 0;
};

// Drags from a point of source over each stop in turn and lets go at the last; two moves at each stop
// (the first enters the widget under it, the second moves over it, as a hand does), then its rest, inside
// the drag loop. True once the release was sent there; false when no drag started within limitMs or a
// stop had no shown widget.
inline bool DragAlong(QWidget* source, const QPoint& from, const QList<Stop>& stops, int limitMs = 5000)
{
    using Detail::InWindow;
    if (!source->window()->windowHandle() || stops.isEmpty())
        return false;
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 8, 0);
    bool released = false;
    Detail::RunDrag(source, from, away, limitMs, [&] {
        QWidget* last = source;
        QPoint lastAt = away;
        for (const Stop& stop : stops) {
            QWidget* widget = stop.widget ? stop.widget() : nullptr;
            if (!widget || !widget->isVisible() || !widget->window()->windowHandle()) {
                // the button goes where the pointer is, which ends the drag loop
                QTest::mouseRelease(last->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                    InWindow(last, lastAt));
                return;
            }
            QWindow* window = widget->window()->windowHandle();
            const QPoint at = stop.at.isNull() ? widget->rect().center() : stop.at;
            QTest::mouseMove(window, InWindow(widget, at + QPoint(-6, -4)));
            QTest::mouseMove(window, InWindow(widget, at));
            if (stop.restMs > 0)
                QTest::qWait(stop.restMs);
            last = widget;
            lastAt = at;
        }
        QTest::mouseRelease(last->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            InWindow(last, lastAt));
        released = true;
    });
    return released;
}

// A drag inside one window as a hand makes it where the drag runs its own loop from the second move on:
// the press at from and two short moves; the rest of the gesture (ten steps to to, then the release) comes
// from inside that loop.
inline void DragInWindow(QWindow* window, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTimer::singleShot(100, [window, from, to] {
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(window, from + (to - from) * step / 10);
            QTest::qWait(10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    });
    QTest::mouseMove(window, from + QPoint(2, 2));
    QTest::mouseMove(window, from + QPoint(40, 30));
}
} // namespace WindowDrag
