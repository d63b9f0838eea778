/*
 * Computes integer rectangles for a cell's render views. ViewRects places the plain picture
 * itself, or fits the layout's aspect rectangle into the cell and lets FisheyeViewRects divide it.
 * The list's length comes from RenderViewCount, so the indices written here must stay below that
 * count. Divisions leave their rounding remainder to the last row or column, so the views cover
 * the rectangle without gaps.
 */
#include "cell/video/RenderViewLayout.h"

#include "cell/panel/Cell.h"
#include "cell/video/FisheyeMode.h"

namespace RenderViewLayout {

float LayoutRatio(int layoutType)
{
    switch (layoutType) {
    case 1:
    case 3:
    case 5:
    case 6:
        return 12.0f / 7.0f;
    case 2:
        return 16.0f / 9.0f;
    case 4:
        return 2.7777777f;
    default:
        return 0.0f;
    }
}

QVector<QRect> ViewRects(int layoutType, const QSize& cell)
{
    QVector<QRect> rects(FisheyeMode::RenderViewCount(layoutType));
    if (layoutType <= 0 || layoutType > 6) {
        // a one-pixel margin keeps the cell's frame (and its selection) visible around the video
        rects[0] = QRect(QPoint(0, 0), cell).adjusted(1, 1, -1, -1);
        return rects;
    }
    return FisheyeViewRects(layoutType, Cell::AspectRect(cell, LayoutRatio(layoutType)));
}

QVector<QRect> FisheyeViewRects(int layoutType, const QRect& r)
{
    QVector<QRect> rects(FisheyeMode::RenderViewCount(layoutType));
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    // Layouts 2 and 5 give five sevenths of the height to the upper part: h = 700 makes m = 500
    // and leaves a strip of 200.
    const int m = static_cast<int>(static_cast<float>(h) * 5.0f / 7.0f);
    switch (layoutType) {
    case 1:
        rects[1] = r;
        break;
    case 2:
        rects[1] = QRect(x, y + m, w, h - m);
        rects[2] = QRect(x, y, w, m);
        break;
    case 3: {
        const int o = w / 2;
        const int t = h / 2;
        rects[1] = QRect(x, y, o, t);
        rects[2] = QRect(x + o, y, w - o, t);
        rects[3] = QRect(x, y + t, o, h - t);
        rects[4] = QRect(x + o, y + t, w - o, h - t);
        break;
    }
    case 4: {
        // At w = 1000 and h = 360 the square takes 360 and the two columns 320 each; halves of 180
        // make the four small views 16:9.
        const int l = (w - h) / 2;
        const int rw = w - l - h;
        const int x2 = x + h;
        const int o = h / 2;
        rects[1] = QRect(x, y, h, h);
        rects[2] = QRect(x2, y, l, o);
        rects[3] = QRect(x2 + l, y, rw, o);
        rects[4] = QRect(x2, y + o, l, h - o);
        rects[5] = QRect(x2 + l, y + o, rw, h - o);
        break;
    }
    case 5: {
        // Adding 1 rounds the column width to the nearest pixel: w = 101 gives 34, 34 and 33.
        const int c = (w + 1) / 3;
        const int u = m / 2;
        rects[1] = QRect(x, y + m, w, h - m);
        const int columnX[] = {x, x + c, x + 2 * c};
        const int columnW[] = {c, c, w - 2 * c};
        for (int i = 0; i < 3; ++i) {
            rects[2 + i] = QRect(columnX[i], y, columnW[i], u);
            rects[5 + i] = QRect(columnX[i], y + u, columnW[i], m - u);
        }
        break;
    }
    case 6: {
        const int c = (w + 1) / 3;
        const int k = (h + 1) / 3;
        rects[1] = QRect(x + c, y + k, c, k);
        int view = 2;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // The centre is view 1 already, so the ring around it takes views 2 to 9 row by
                // row.
                if (row == 1 && column == 1)
                    continue;
                rects[view++] =
                    QRect(x + column * c, y + row * k, column == 2 ? w - 2 * c : c, row == 2 ? h - 2 * k : k);
            }
        }
        break;
    }
    }
    return rects;
}

} // namespace RenderViewLayout
