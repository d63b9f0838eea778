#include "Plimsa/VideoDisplayPanel.h"

#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace ZODUD {
namespace {
constexpr int kMaxSide = 16;
constexpr int kSpacing = 1;
} // namespace

VideoDisplayPanel::VideoDisplayPanel(QWidget* parent) : VMSPermWidget(parent), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
}

VideoDisplayPanel::~VideoDisplayPanel() = default;

void VideoDisplayPanel::FullScreen(int index, QScreen* screen)
{
    VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    grid->setWindowFlags(Qt::Window);
    if (screen)
        grid->setGeometry(screen->geometry());
    grid->showFullScreen();
    // its keys (Escape) reach it without a click first
    grid->activateWindow();
    emit SignalPanelFullScreen();
}

void VideoDisplayPanel::ExitFullScreen(int index)
{
    VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    grid->setWindowFlags(Qt::Widget);
    grid->showNormal();
    grid->show();
    emit SignalPanelExitFullScreen();
}

bool VideoDisplayPanel::IsFullScreen() const
{
    return std::any_of(m_grids.cbegin(), m_grids.cend(),
                       [](const VideoGrid* grid) { return grid->isWindow(); });
}

QWidget* VideoDisplayPanel::CreatePlayerWnd(int index)
{
    VideoGrid* grid = AllocIndexVideoGrid(index);
    return grid ? grid->GetRenderView() : nullptr;
}

QWidget* VideoDisplayPanel::GetPlayerWnd(int index) const
{
    const VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->GetRenderView() : nullptr;
}

void VideoDisplayPanel::SetGridLayout(int columns, int rows, int /*page*/, int /*selected*/)
{
    columns = qBound(1, columns, kMaxSide);
    rows = qBound(1, rows, kMaxSide);
    QVector<QRect> cells;
    for (int i = 0; i < columns * rows; ++i)
        cells.append(QRect(i % columns, i / columns, 1, 1));
    SetGridCells(columns, rows, cells);
}

void VideoDisplayPanel::SetGridCells(int columns, int rows, const QVector<QRect>& cells)
{
    m_columns = qBound(1, columns, kMaxSide);
    m_rows = qBound(1, rows, kMaxSide);
    const int count = qMax(1, cells.size());
    while (m_grids.size() > count) {
        VideoGrid* grid = m_grids.takeLast();
        grid->StopPlay();
        delete grid;
    }
    for (VideoGrid* grid : qAsConst(m_grids))
        m_layout->removeWidget(grid);
    while (m_grids.size() < count) {
        auto* grid = new VideoGrid(m_grids.size(), this);
        grid->installEventFilter(this);
        grid->GetRenderView()->installEventFilter(this); // clicks land on the view
        m_grids.append(grid);
    }
    for (int i = 0; i < count; ++i) {
        const QRect cell = i < cells.size() ? cells[i] : QRect(0, 0, 1, 1);
        m_layout->addWidget(m_grids[i], cell.y(), cell.x(), qMax(1, cell.height()), qMax(1, cell.width()));
    }
    for (int c = 0; c < kMaxSide; ++c)
        m_layout->setColumnStretch(c, c < m_columns ? 1 : 0);
    for (int r = 0; r < kMaxSide; ++r)
        m_layout->setRowStretch(r, r < m_rows ? 1 : 0);
    if (m_current >= count)
        m_current = 0;
}

VideoGrid* VideoDisplayPanel::GetIndexGrid(int index) const
{
    return index >= 0 && index < m_grids.size() ? m_grids[index] : nullptr;
}

VideoGrid* VideoDisplayPanel::AllocIndexVideoGrid(int index)
{
    if (index < 0 || index >= kMaxSide * kMaxSide)
        return nullptr;
    if (index >= m_grids.size()) {
        // grow to the smallest square layout holding the window
        int side = 1;
        while (side * side <= index)
            ++side;
        SetGridLayout(side, side);
    }
    return GetIndexGrid(index);
}

void VideoDisplayPanel::SetCurrentGrid(int index)
{
    if (GetIndexGrid(index))
        m_current = index;
}

void VideoDisplayPanel::ExchangeGrids(int first, int second)
{
    VideoGrid* a = GetIndexGrid(first);
    VideoGrid* b = GetIndexGrid(second);
    if (!a || !b || a == b)
        return;
    int rowA = 0, columnA = 0, rowsA = 1, columnsA = 1;
    int rowB = 0, columnB = 0, rowsB = 1, columnsB = 1;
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

void VideoDisplayPanel::ClosePanel()
{
    for (VideoGrid* grid : qAsConst(m_grids))
        grid->StopPlay();
}

bool VideoDisplayPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool leaveKey =
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (leaveKey || event->type() == QEvent::MouseButtonDblClick) {
        auto* grid = qobject_cast<VideoGrid*>(watched);
        if (!grid)
            grid = qobject_cast<VideoGrid*>(watched->parent());
        if (grid && grid->isWindow() && m_grids.contains(grid)) {
            // after the event: going back into the panel ends the native window that is delivering it
            QMetaObject::invokeMethod(
                this,
                [this, window = QPointer<VideoGrid>(grid)] {
                    if (window && window->isWindow())
                        ExitFullScreen(m_grids.indexOf(window));
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* grid = qobject_cast<VideoGrid*>(watched);
        if (!grid)
            grid = qobject_cast<VideoGrid*>(watched->parent());
        const int index = m_grids.indexOf(grid);
        if (index >= 0 && index != m_current) {
            m_current = index;
            emit SignalGridSelected(index);
        }
    }
    return VMSPermWidget::eventFilter(watched, event);
}
} // namespace ZODUD
