/*
 * Extends the video panel with free split layouts, loading marks, and dragging. The event filter
 * follows a left drag from one window to another and has ExchangeWindows swap them, along with
 * their grid records and loading state. Drags that carry the JXCDragDropMessage format are
 * accepted over a window, and their text goes to OnDropGridData. m_loadingWindows holds window
 * indexes, so it has to be corrected whenever windows change places or their number shrinks.
 */
#include "Plimsa/VideoDisplayPanel2.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCDragDropMessage.h"
#include "Plimsa/RenderView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>

namespace ZODUD {
namespace {
const char kLoadingMarkName[] = "loading_mark";
} // namespace

VideoDisplayPanel2::VideoDisplayPanel2(QWidget* parent) : VideoDisplayPanel(parent)
{
    setAcceptDrops(true);
}

VideoDisplayPanel2::~VideoDisplayPanel2() = default;

void VideoDisplayPanel2::SetSplitLayout(const SplitLayout& layout)
{
    QVector<QRect> cells;
    for (const CellRect& rect : layout.GetCellRects())
        cells.append(QRect(rect.x, rect.y, rect.width, rect.height));
    SetGridCells(layout.GetColumns(), layout.GetRows(), cells);
    for (auto it = m_loadingWindows.begin(); it != m_loadingWindows.end();) {
        // Indexes past the new window count would otherwise mark a window that a later, larger
        // layout creates. erase returns the next entry, so the iterator must not be advanced as
        // well.
        if (*it >= GridCount())
            it = m_loadingWindows.erase(it);
        else
            ++it;
    }
}

void VideoDisplayPanel2::SetGridLayout(const SplitLayout& layout, int /*page*/, int /*selected*/)
{
    SetSplitLayout(layout);
}

void VideoDisplayPanel2::SetLoading(int index, bool loading)
{
    VideoGrid* grid = GetIndexGrid(index);
    if (!grid)
        return;
    if (loading)
        m_loadingWindows.insert(index);
    else
        m_loadingWindows.remove(index);
    QLabel* mark = LoadingMark(index);
    // The label is created the first time a window waits and afterwards just hidden and shown;
    // LoadingMark finds it again by its object name.
    if (!mark && loading) {
        mark = new QLabel(grid);
        mark->setObjectName(QLatin1String(kLoadingMarkName));
        mark->setPixmap(m_animationPix);
        // Clicks pass through the mark to the view beneath it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setAttribute(Qt::WA_TranslucentBackground);
        mark->resize(m_animationPix.size());
    }
    if (mark) {
        // Centred again at each change, and raised when shown so that the view does not cover it.
        PlaceLoadingMark(grid);
        mark->setVisible(loading);
        if (loading)
            mark->raise();
    }
    grid->update();
}

QLabel* VideoDisplayPanel2::LoadingMark(int index) const
{
    VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->findChild<QLabel*>(QLatin1String(kLoadingMarkName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void VideoDisplayPanel2::PlaceLoadingMark(VideoGrid* grid)
{
    if (QLabel* mark = LoadingMark(grid->Index()))
        mark->move((grid->width() - mark->width()) / 2, (grid->height() - mark->height()) / 2);
}

bool VideoDisplayPanel2::eventFilter(QObject* watched, QEvent* event)
{
    // Events come from a window itself or from its view; for a view, the parent is the window.
    auto* grid = qobject_cast<VideoGrid*>(watched);
    if (!grid && watched->parent())
        grid = qobject_cast<VideoGrid*>(watched->parent());
    switch (event->type()) {
    case QEvent::Resize:
        if (grid && grid == watched)
            PlaceLoadingMark(grid);
        break;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        RenderView* view = grid ? grid->GetRenderView() : nullptr;
        // a view that draws or zooms takes its drags itself
        m_pressedWindow =
            press->button() == Qt::LeftButton && view && !view->IsDrawingGraph() && !view->GetZoom()
                ? grid->Index()
                : -1;
        // Global positions are kept because press and release are compared independently of the
        // widget that reports them.
        m_pressedAt = press->globalPos();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        const int from = m_pressedWindow;
        // Any release ends the drag, even one that is too short or of another button, so an old
        // start cannot be matched with a later release.
        m_pressedWindow = -1;
        if (from < 0 || release->button() != Qt::LeftButton ||
            (release->globalPos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        // Qt sends the release to the widget that was pressed, so the target has to be found by
        // position, not from watched.
        const int to = WindowAt(mapFromGlobal(release->globalPos()));
        if (to >= 0 && to != from) {
            ExchangeWindows(from, to);
            emit SignalGridExchanged(from, to);
        }
        break;
    }
    default:
        break;
    }
    return VideoDisplayPanel::eventFilter(watched, event);
}

void VideoDisplayPanel2::ExchangeWindows(int from, int to)
{
    ExchangeGrids(from, to);
    // each window took its grid record along: the record says its new place
    for (int index : {from, to}) {
        // The record is handed out as const, so a copy is given the new index and stored in its
        // place.
        if (const IVMSDataPanelGrid* kept = GetGridData(index)) {
            RefPtr<IVMSDataPanelGrid> moved(static_cast<IVMSDataPanelGrid*>(kept->Clone()));
            moved->SetIndex(index);
            SetGridData(index, moved.get());
        }
    }
    // Both answers are needed before the set changes. If window 0 waits and window 3 does not, the
    // set holds 3 afterwards; if both wait, both stay in it.
    const bool fromLoading = m_loadingWindows.contains(from);
    const bool toLoading = m_loadingWindows.contains(to);
    // the marks are children of their windows: they moved along; only the set of waiting windows follows
    m_loadingWindows.remove(from);
    m_loadingWindows.remove(to);
    if (fromLoading)
        m_loadingWindows.insert(to);
    if (toLoading)
        m_loadingWindows.insert(from);
}

void VideoDisplayPanel2::SetGridData(int index, const IVMSDataPanelGrid* record)
{
    if (VideoGrid* grid = GetIndexGrid(index))
        grid->SetGridData(record);
}

const IVMSDataPanelGrid* VideoDisplayPanel2::GetGridData(int index) const
{
    VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->GetGridData() : nullptr;
}

// Takes a point in panel coordinates and returns the index of the visible window there, or -1
// between windows and outside them.
int VideoDisplayPanel2::WindowAt(const QPoint& point) const
{
    for (VideoGrid* grid : GetAllViews()) {
        if (grid->isVisible() && grid->geometry().contains(point))
            return grid->Index();
    }
    return -1;
}

void VideoDisplayPanel2::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is decided by the format alone; dragMoveEvent then checks for a window under the
    // pointer as the drag goes on.
    if (event->mimeData()->hasFormat(QLatin1String(JXCDragDropMessage::kMimeType)))
        event->acceptProposedAction();
}

void VideoDisplayPanel2::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(JXCDragDropMessage::kMimeType)) &&
        WindowAt(event->pos()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void VideoDisplayPanel2::dropEvent(QDropEvent* event)
{
    const int index = WindowAt(event->pos());
    // Dropped beside the windows, the event is not accepted and nothing is passed on.
    if (index < 0)
        return;
    event->acceptProposedAction();
    // the drag carries its message as plain text as well
    OnDropGridData(index, event->mimeData()->text());
}

void VideoDisplayPanel2::resizeEvent(QResizeEvent* event)
{
    VideoDisplayPanel::resizeEvent(event);
    // The index -1 stands for no single window: the size sent is that of the panel.
    emit SignalGridSizeChanged(-1, size());
}
} // namespace ZODUD
