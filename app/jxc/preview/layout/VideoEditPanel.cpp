/*
 * Holds the grid being edited as a size, a window list and an optional selected rectangle, and
 * draws it. The mouse only sets the selection; the merge and split slots then apply it through
 * LayoutEditRules and clear it once the windows change. CellAt and WindowRect share one geometry
 * of margin and cell size, so a press lands on the cell that is painted there.
 */
#include "preview/layout/VideoEditPanel.h"

#include "base/ProtocolTables.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMargin = 4;
const QColor kBackground(ThemeDarkColor);
const QColor kWindow(70, 70, 70);
const QColor kLine(ThemeLightColor);
const QColor kSelection(60, 140, 220, 120);
} // namespace

namespace ZODUD {

VideoEditPanel::VideoEditPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("layoutEditPanel"));
    setMinimumSize(240, 200);
    SetGridLayout(m_columns, m_rows, -1, -1);
}

// Clamps before building the cells, so that the window list matches the stored size; 0 x 12
// becomes one column of ten cells. The last two arguments are ignored.
void VideoEditPanel::SetGridLayout(int columns, int rows, int /*page*/, int /*count*/)
{
    columns = LayoutEditRules::ClampSize(columns);
    rows = LayoutEditRules::ClampSize(rows);
    SetGridLayout(columns, rows, LayoutEditRules::Units(columns, rows));
}

// The other overloads end here. The windows are taken as given, without a check against the grid.
// The selection is dropped because its cells referred to the previous grid.
void VideoEditPanel::SetGridLayout(int columns, int rows, const LayoutEditRules::Windows& windows)
{
    m_columns = LayoutEditRules::ClampSize(columns);
    m_rows = LayoutEditRules::ClampSize(rows);
    m_windows = windows;
    m_selection.reset();
    update();
    emit SignalLayoutChanged();
}

void VideoEditPanel::SetGridLayout(const VideoPanelLayout& layout, int /*page*/, int /*count*/)
{
    LayoutEditRules::Windows windows;
    windows.reserve(layout.GetCellRects().size());
    for (const ::CellRect& rect : layout.GetCellRects())
        windows.push_back({rect.x, rect.y, rect.width, rect.height});
    SetGridLayout(layout.GetColumns(), layout.GetRows(), windows);
}

// Packs the windows into a layout with id 0 that is marked as not built-in; the editor copies it
// into the record it saves.
VideoPanelLayout VideoEditPanel::GetGridLayout() const
{
    std::vector<::CellRect> rects;
    rects.reserve(m_windows.size());
    for (const PanelGridRect& window : m_windows)
        rects.push_back({window.x, window.y, window.width, window.height});
    VideoPanelLayout layout(SplitLayout(0, m_columns, m_rows, std::move(rects)));
    layout.SetSysLayout(false);
    return layout;
}

void VideoEditPanel::OnGridMerge()
{
    if (!m_selection)
        return;
    // A refused merge, for example a selection that cuts through a window, leaves windows and
    // selection as they are, so the operator can still see what was selected.
    if (const auto merged = LayoutEditRules::Merge(m_windows, *m_selection)) {
        m_windows = *merged;
        m_selection.reset();
        update();
        emit SignalLayoutChanged();
    }
}

void VideoEditPanel::OnCancelGridMerge()
{
    if (!m_selection)
        return;
    // Splitting has no refusal: the selection is cleared and the change signal sent even if no
    // merged window was touched.
    m_windows = LayoutEditRules::Split(m_windows, *m_selection);
    m_selection.reset();
    update();
    emit SignalLayoutChanged();
}

QRectF VideoEditPanel::WindowRect(const PanelGridRect& window) const
{
    const double unitX = (width() - 2.0 * kMargin) / m_columns;
    const double unitY = (height() - 2.0 * kMargin) / m_rows;
    return QRectF(kMargin + window.x * unitX, kMargin + window.y * unitY, window.width * unitX,
                  window.height * unitY);
}

QRect VideoEditPanel::CellRect(int x, int y) const
{
    return WindowRect({x, y, 1, 1}).toAlignedRect();
}

// With a width of 408 and four columns a cell is 100 pixels wide: x = 250 gives (250 - 4) / 100 =
// 2.46, so column 2. A drag beyond the right edge stays in column 3, one beyond the left edge in
// column 0.
QPoint VideoEditPanel::CellAt(const QPoint& point) const
{
    const double unitX = (width() - 2.0 * kMargin) / m_columns;
    const double unitY = (height() - 2.0 * kMargin) / m_rows;
    const int x = static_cast<int>((point.x() - kMargin) / unitX);
    const int y = static_cast<int>((point.y() - kMargin) / unitY);
    return QPoint(qBound(0, x, m_columns - 1), qBound(0, y, m_rows - 1));
}

void VideoEditPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(QPen(kLine, 1));
    painter.setBrush(kWindow);
    // The number drawn in a window is its place in the list plus one, so it can change after a
    // merge or a split.
    for (size_t i = 0; i < m_windows.size(); ++i) {
        const QRectF area = WindowRect(m_windows[i]).adjusted(1, 1, -1, -1);
        painter.drawRect(area);
        painter.drawText(area, Qt::AlignCenter, QString::number(i + 1));
    }
    // Painted last and half transparent, so the windows and numbers under the selection stay
    // visible.
    if (m_selection) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSelection);
        painter.drawRect(WindowRect(*m_selection));
    }
}

void VideoEditPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_anchor = CellAt(event->pos());
    m_dragging = true;
    // A plain click already selects one cell: enough to split the merged window under it, too
    // little to merge.
    m_selection = LayoutEditRules::Span(m_anchor.x(), m_anchor.y(), m_anchor.x(), m_anchor.y());
    update();
}

void VideoEditPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint cell = CellAt(event->pos());
    m_selection = LayoutEditRules::Span(m_anchor.x(), m_anchor.y(), cell.x(), cell.y());
    update();
}

// Ends the drag but keeps the selection, which the merge and split buttons need afterwards.
// Releasing another button does not end it.
void VideoEditPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        const QPoint cell = CellAt(event->pos());
        m_selection = LayoutEditRules::Span(m_anchor.x(), m_anchor.y(), cell.x(), cell.y());
        m_dragging = false;
        update();
    }
}

} // namespace ZODUD
