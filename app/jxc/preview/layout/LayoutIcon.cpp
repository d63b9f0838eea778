/*
 * Scales a layout's cells to a square pixmap and returns it as an icon; an invalid layout gives a
 * fully transparent one.
 */
#include "preview/layout/LayoutIcon.h"

#include "cell/layout/SplitLayout.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kMargin = 2;
const QColor kCellFill(70, 110, 160);
const QColor kCellLine(230, 230, 230);
} // namespace

QIcon LayoutIcon(const SplitLayout& layout, int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    if (!layout.IsValid())
        return QIcon(picture);
    QPainter painter(&picture);
    // At size 20 the margins leave 16 pixels, so three columns are about 5.33 pixels wide each.
    // Fractions are kept, so rounding errors do not add up across the cells.
    const double unitX = (size - 2.0 * kMargin) / layout.GetColumns();
    const double unitY = (size - 2.0 * kMargin) / layout.GetRows();
    painter.setPen(QPen(kCellLine, 1));
    painter.setBrush(kCellFill);
    for (const CellRect& cell : layout.GetCellRects()) {
        const QRectF rect(kMargin + cell.x * unitX, kMargin + cell.y * unitY, cell.width * unitX,
                          cell.height * unitY);
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return QIcon(picture);
}
