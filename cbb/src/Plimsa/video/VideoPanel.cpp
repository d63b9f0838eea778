/*
 * Arranges grid windows in a QGridLayout, keeps one of them selected and can take the whole panel
 * full screen. Both SetGridLayout forms turn their input into cell rectangles and end in
 * SetGridCells, which creates or deletes windows until there is one for each cell. m_grids,
 * m_cells and the index stored in each window go together by position, so code that moves a window
 * must keep them in step. Mouse events on the windows come in through eventFilter, which selects a
 * window or leaves full screen.
 */
#include "Plimsa/VideoPanel.h"

#include "Plimsa/VideoPanelGrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>

namespace ZODUD {
namespace {
constexpr int kMaxSide = 16;
constexpr int kSpacing = 1;
} // namespace

VideoPanel::VideoPanel(QWidget* parent) : VMSPermWidget(parent) {}

VideoPanel::VideoPanel(int gridType, QWidget* parent) : VMSPermWidget(parent), m_gridType(gridType) {}

VideoPanel::~VideoPanel() = default;

QGridLayout* VideoPanel::GridLayout()
{
    if (!m_layout) {
        m_layout = new QGridLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(kSpacing);
    }
    return m_layout;
}

void VideoPanel::SetGridLayout(int columns, int rows, int /*page*/, int /*count*/)
{
    columns = qBound(1, columns, kMaxSide);
    rows = qBound(1, rows, kMaxSide);
    QVector<QRect> cells;
    // Cells run row by row: with 3 columns, i = 4 gives column 1, row 1.
    for (int i = 0; i < columns * rows; ++i)
        cells.append(QRect(i % columns, i / columns, 1, 1));
    SetGridCells(columns, rows, cells);
}

void VideoPanel::SetGridLayout(const VideoPanelLayout& layout, int /*page*/, int /*count*/)
{
    if (!layout.IsValidLayout())
        return;
    QVector<QRect> cells;
    for (const CellRect& cell : layout.GetCellRects())
        cells.append(QRect(cell.x, cell.y, cell.width, cell.height));
    SetGridCells(layout.GetColumns(), layout.GetRows(), cells);
}

void VideoPanel::SetGridCells(int columns, int rows, const QVector<QRect>& cells)
{
    m_columns = qBound(1, columns, kMaxSide);
    m_rows = qBound(1, rows, kMaxSide);
    m_cells = cells;
    // One window stays even without cells; it then gets the cell at 0,0.
    const int count = qMax(1, cells.size());
    // Surplus windows go from the end, so the ones that stay keep their index and what they show.
    while (m_grids.size() > count)
        delete m_grids.takeLast();
    QGridLayout* layout = GridLayout();
    for (VideoPanelGrid* grid : qAsConst(m_grids))
        layout->removeWidget(grid);
    while (m_grids.size() < count) {
        VideoPanelGrid* grid = CreateGrid();
        grid->SetIndex(m_grids.size());
        grid->SetPanel(this);
        grid->installEventFilter(this);
        m_grids.append(grid);
    }
    for (int i = 0; i < count; ++i) {
        const QRect cell = i < cells.size() ? cells[i] : QRect(0, 0, 1, 1);
        layout->addWidget(m_grids[i], cell.y(), cell.x(), qMax(1, cell.height()), qMax(1, cell.width()));
    }
    // QGridLayout remembers the stretch of columns it no longer uses, so all 16 are set: going
    // from 4 columns to 2 puts columns 2 and 3 back to 0, and they take no space.
    for (int c = 0; c < kMaxSide; ++c)
        layout->setColumnStretch(c, c < m_columns ? 1 : 0);
    for (int r = 0; r < kMaxSide; ++r)
        layout->setRowStretch(r, r < m_rows ? 1 : 0);
    if (m_current >= count)
        m_current = 0;
}

VideoPanelLayout VideoPanel::GetGridPageLayout() const
{
    std::vector<CellRect> rects;
    for (int i = 0; i < m_grids.size(); ++i) {
        const QRect cell = i < m_cells.size() ? m_cells[i] : QRect(0, 0, 1, 1);
        rects.push_back(CellRect{cell.x(), cell.y(), cell.width(), cell.height()});
    }
    return VideoPanelLayout(SplitLayout(m_grids.size(), m_columns, m_rows, rects));
}

int VideoPanel::GridCount() const
{
    return m_grids.size();
}

VideoPanelGrid* VideoPanel::GetIndexGrid(int index) const
{
    return index >= 0 && index < m_grids.size() ? m_grids[index] : nullptr;
}

VideoPanelGrid* VideoPanel::GetCurrentGrid() const
{
    return GetIndexGrid(m_current);
}

// Unlike a mouse press, this emits no SignalGridSelected; an index without a window is ignored.
void VideoPanel::SetCurrentGrid(int index)
{
    if (GetIndexGrid(index))
        m_current = index;
}

int VideoPanel::GetCurrentPage() const
{
    return 1;
}

int VideoPanel::GetPageCount() const
{
    return 1;
}

void VideoPanel::RefreshPages()
{
    for (VideoPanelGrid* grid : qAsConst(m_grids))
        grid->update();
    update();
}

// The windows trade places but the cells do not: m_cells[i] describes position i, so
// GetGridPageLayout gives the same result afterwards.
void VideoPanel::ExchangeGrids(int first, int second)
{
    VideoPanelGrid* a = GetIndexGrid(first);
    VideoPanelGrid* b = GetIndexGrid(second);
    if (!a || !b || a == b || !m_layout)
        return;
    int rowA = 0, columnA = 0, rowsA = 1, columnsA = 1;
    int rowB = 0, columnB = 0, rowsB = 1, columnsB = 1;
    // Both positions must be read before either window leaves the layout, since indexOf no longer
    // finds a removed widget.
    m_layout->getItemPosition(m_layout->indexOf(a), &rowA, &columnA, &rowsA, &columnsA);
    m_layout->getItemPosition(m_layout->indexOf(b), &rowB, &columnB, &rowsB, &columnsB);
    m_layout->removeWidget(a);
    m_layout->removeWidget(b);
    m_layout->addWidget(b, rowA, columnA, rowsA, columnsA);
    m_layout->addWidget(a, rowB, columnB, rowsB, columnsB);
    m_grids.swapItemsAt(first, second);
    a->SetIndex(second);
    b->SetIndex(first);
}

void VideoPanel::FullScreen(std::optional<QRect> screen)
{
    if (m_fullScreen)
        return;
    // a window of its own over the screen; it goes back into its parent's layout, which kept its place
    setWindowFlags(Qt::Window);
    // Changing the window flags hides the widget, so it has to be shown again, here and in
    // ExitFullScreen.
    showFullScreen();
    if (screen)
        setGeometry(*screen);
    // its keys (Escape) reach it without a click first
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    m_fullScreen = true;
    emit SignalPanelFullScreen();
}

void VideoPanel::ExitFullScreen()
{
    if (!m_fullScreen)
        return;
    setWindowFlags(Qt::Widget);
    showNormal();
    show();
    m_fullScreen = false;
    emit SignalPanelExitFullScreen();
}

bool VideoPanel::IsFullScreen() const
{
    return m_fullScreen;
}

void VideoPanel::ClosePanel() {}

void VideoPanel::OnDropGridData(int index, const QString& info)
{
    emit SignalDataDroped(index, info);
}

int VideoPanel::CloseGrid(VideoPanelGrid* window, bool /*flag*/)
{
    if (!window)
        return -1;
    // The window stays in the layout with its index; only its record is dropped.
    window->SetGridData(nullptr);
    return 0;
}

void VideoPanel::SetHideAllThings(bool hide)
{
    m_hideAllThings = hide;
    SetUsingMenu(!hide);
}

QMenu* VideoPanel::GetMenu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("windowMenu"));
    }
    return m_menu;
}

VideoPanelGrid* VideoPanel::CreateGrid()
{
    return new VideoPanelGrid(m_grids.size(), this);
}

// Two requests may be queued before the first one runs; the second then finds m_fullScreen false
// and ExitFullScreen returns. The panel is the context object of the call, so the call is dropped
// if the panel is deleted first.
void VideoPanel::LeaveFullScreenLater()
{
    // after the event: going back into the parent ends the native window that is delivering it
    QMetaObject::invokeMethod(
        this, [this] { ExitFullScreen(); }, Qt::QueuedConnection);
}

void VideoPanel::keyPressEvent(QKeyEvent* event)
{
    if (m_fullScreen && event->key() == Qt::Key_Escape) {
        LeaveFullScreenLater();
        return;
    }
    VMSPermWidget::keyPressEvent(event);
}

bool VideoPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (m_fullScreen && event->type() == QEvent::MouseButtonDblClick) {
        LeaveFullScreenLater();
        // Swallowed, so the window under the mouse does not act on the double click as well.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && !m_grids.isEmpty()) {
        // a press on a window or on what it shows (its render view) selects it
        auto* grid = qobject_cast<VideoPanelGrid*>(watched);
        if (!grid && watched->parent())
            grid = qobject_cast<VideoPanelGrid*>(watched->parent());
        // indexOf gives -1 for null or a window of another panel, so such a press selects nothing.
        // The press itself is not swallowed here.
        const int index = m_grids.indexOf(grid);
        if (index >= 0 && index != m_current) {
            m_current = index;
            emit SignalGridSelected(index);
        }
    }
    return VMSPermWidget::eventFilter(watched, event);
}
} // namespace ZODUD
