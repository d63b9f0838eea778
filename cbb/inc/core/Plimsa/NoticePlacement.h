#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace ZODUD {
// Where the notices go: as near the bottom-right corner of the screen as they can, the newest nearest, each
// covering none of the controls shown (the Save button a notice answers is often in that corner). When no
// free place is left, the one that covers the least.
class NoticePlacement
{
public:
    static constexpr int kMargin = 16;
    static constexpr int kGap = 8;
    static constexpr int kStep = 8;

    // Top-left corners for notices of the given sizes (oldest first, as returned) in area; controls are
    // screen rectangles.
    static QVector<QPoint> Place(const QRect& area, const QVector<QSize>& sizes,
                                 const QVector<QRect>& controls);

    // The area of covered controls, counted once per control.
    static qint64 Covered(const QRect& notice, const QVector<QRect>& controls);
};
} // namespace ZODUD
