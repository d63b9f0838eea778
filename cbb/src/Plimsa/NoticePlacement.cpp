/*
 * Finds places on the screen for notices so that they cover little of the controls and of each
 * other. Candidates() lists grid places by distance from the bottom right corner, and Place()
 * takes for each notice the first one that covers nothing, or else the one with the smallest
 * covered area. The last size in the list is placed first and so has the first choice.
 */
#include "Plimsa/NoticePlacement.h"

#include <algorithm>
#include <limits>

namespace ZODUD {
namespace {
struct Candidate
{
    QPoint at;
    // Squared distance from the bottom right place; enough for sorting, with no root needed.
    qint64 distance;
};

// Places on a grid of kStep from the corner, nearest first.
QVector<Candidate> Candidates(const QRect& area, const QSize& size)
{
    const int left = area.left() + NoticePlacement::kMargin;
    const int top = area.top() + NoticePlacement::kMargin;
    // QRect::right() is one less than the edge, hence the + 1. A notice too wide for the area
    // stays at the left margin.
    const int right = qMax(left, area.right() + 1 - NoticePlacement::kMargin - size.width());
    const int bottom = qMax(top, area.bottom() + 1 - NoticePlacement::kMargin - size.height());
    QVector<Candidate> candidates;
    candidates.reserve(((right - left) / NoticePlacement::kStep + 2) *
                       ((bottom - top) / NoticePlacement::kStep + 2));
    auto addColumn = [&](int x) {
        for (int y = bottom;; y -= NoticePlacement::kStep) {
            // The last step is cut to land on the top: with a step of 10, a span of 25 gives 25,
            // 15, 5 and 0.
            y = qMax(y, top);
            const qint64 dx = right - x;
            const qint64 dy = bottom - y;
            candidates.append({QPoint(x, y), dx * dx + dy * dy});
            if (y == top)
                break;
        }
    };
    for (int x = right;; x -= NoticePlacement::kStep) {
        x = qMax(x, left);
        addColumn(x);
        if (x == left)
            break;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return candidates;
}
} // namespace

qint64 NoticePlacement::Covered(const QRect& notice, const QVector<QRect>& controls)
{
    qint64 covered = 0;
    for (const QRect& control : controls) {
        const QRect both = notice.intersected(control);
        if (!both.isEmpty())
            covered += qint64(both.width()) * both.height();
    }
    return covered;
}

QVector<QPoint> NoticePlacement::Place(const QRect& area, const QVector<QSize>& sizes,
                                       const QVector<QRect>& controls)
{
    QVector<QPoint> places(sizes.size());
    QVector<QRect> taken = controls;
    for (int i = sizes.size() - 1; i >= 0; --i) {
        const QSize size = sizes.at(i);
        QPoint best;
        qint64 bestCovered = std::numeric_limits<qint64>::max();
        for (const Candidate& candidate : Candidates(area, size)) {
            const qint64 covered = Covered(QRect(candidate.at, size), taken);
            // Strictly smaller, so among equal covers the place nearest to the corner stays.
            if (covered < bestCovered) {
                best = candidate.at;
                bestCovered = covered;
                if (covered == 0)
                    break;
            }
        }
        places[i] = best;
        // the next (older) notice keeps a gap from this one
        taken.append(QRect(best, size).adjusted(-kGap, -kGap, kGap, kGap));
    }
    return places;
}
} // namespace ZODUD
