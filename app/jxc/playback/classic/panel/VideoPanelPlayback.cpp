#include "playback/classic/panel/VideoPanelPlayback.h"

#include "Plimsa/JXCDragDropMessage.h"
#include "Plimsa/VideoGrid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>

VideoPanelPlayback::VideoPanelPlayback(QWidget* parent)
    : ZODUD::VideoDisplayPanel(parent), m_loading(QStringLiteral(":res/default/image/common/loading.png"))
{
    setAcceptDrops(true);
}

VideoPanelPlayback::~VideoPanelPlayback() = default;

void VideoPanelPlayback::SetSplitLayout(const SplitLayout& layout)
{
    QVector<QRect> cells;
    for (const CellRect& rect : layout.GetCellRects())
        cells.append(QRect(rect.x, rect.y, rect.width, rect.height));
    SetGridCells(layout.GetColumns(), layout.GetRows(), cells);
    for (auto it = m_loadingWindows.begin(); it != m_loadingWindows.end();) {
        if (*it >= GridCount())
            it = m_loadingWindows.erase(it);
        else
            ++it;
    }
}

void VideoPanelPlayback::SetLoading(int index, bool loading)
{
    ZODUD::VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    if (loading)
        m_loadingWindows.insert(index);
    else
        m_loadingWindows.remove(index);
    grid->update();
}

int VideoPanelPlayback::WindowAt(const QPoint& point) const
{
    for (ZODUD::VideoGrid* grid : GetAllViews()) {
        if (grid->isVisible() && grid->geometry().contains(point))
            return grid->Index();
    }
    return -1;
}

void VideoPanelPlayback::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(JXCDragDropMessage::kMimeType)))
        event->acceptProposedAction();
}

void VideoPanelPlayback::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(JXCDragDropMessage::kMimeType)) &&
        WindowAt(event->pos()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void VideoPanelPlayback::dropEvent(QDropEvent* event)
{
    const int index = WindowAt(event->pos());
    if (index < 0)
        return;
    event->acceptProposedAction();
    const QString info =
        QString::fromUtf8(event->mimeData()->data(QLatin1String(JXCDragDropMessage::kMimeType)));
    emit SignalDataDroped(index, info);
}

void VideoPanelPlayback::resizeEvent(QResizeEvent* event)
{
    ZODUD::VideoDisplayPanel::resizeEvent(event);
    emit SignalGridSizeChanged(-1, size());
}
