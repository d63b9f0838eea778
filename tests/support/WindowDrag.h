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

// Drags from a point of source to a point of target; true once the release was sent inside the drag
// loop, false when no drag started within limitMs (the button is then let go where it is).
inline bool DragTo(QWidget* source, const QPoint& from, QWidget* target, const QPoint& to, int limitMs = 5000)
{
    using Detail::InWindow;
    QWindow* sourceWindow = source->window()->windowHandle();
    QWindow* targetWindow = target->window()->windowHandle();
    if (!sourceWindow || !targetWindow)
        return false;
    const QList<QDrag*> before = Detail::Drags();
    bool released = false;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<QDrag*> now = Detail::Drags();
        const bool started =
            std::any_of(now.begin(), now.end(), [&before](QDrag* drag) { return !before.contains(drag); });
        if (!started) {
            if (clock.elapsed() > limitMs)
                poll.stop();
            return;
        }
        poll.stop();
        // the drag loop looks for the window under each move; a last step inside the target settles it
        QTest::mouseMove(targetWindow, InWindow(target, to + QPoint(-6, -4)));
        QTest::mouseMove(targetWindow, InWindow(target, to));
        QTest::mouseRelease(targetWindow, Qt::LeftButton, Qt::NoModifier, InWindow(target, to));
        released = true;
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
    const QPoint away = from + QPoint(QApplication::startDragDistance() + 8, 0);
    QTest::mouseMove(sourceWindow, InWindow(source, away));
    // no drag loop ran: wait the bound for one started later
    while (poll.isActive())
        QTest::qWait(20);
    if (!released)
        QTest::mouseRelease(sourceWindow, Qt::LeftButton, Qt::NoModifier, InWindow(source, away));
    return released;
}
} // namespace WindowDrag
