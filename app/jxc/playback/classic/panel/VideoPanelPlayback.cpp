#include "playback/classic/panel/VideoPanelPlayback.h"

#include "playback/classic/panel/PlaybackFisheye.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/JXCDragDropMessage.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

VideoPanelPlayback::VideoPanelPlayback(QWidget* parent) : ZODUD::VideoDisplayPanel2(parent)
{
    SetGridAnimationPix(QPixmap(QStringLiteral(":res/default/image/common/loading.png")));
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

namespace {
const char kLoadingMarkName[] = "loading_mark";
} // namespace

void VideoPanelPlayback::SetGridLayout(const SplitLayout& layout, int /*page*/, int /*selected*/)
{
    SetSplitLayout(layout);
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
    QLabel* mark = LoadingMark(index);
    if (!mark && loading) {
        mark = new QLabel(grid);
        mark->setObjectName(QLatin1String(kLoadingMarkName));
        mark->setPixmap(GridAnimationPix());
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setAttribute(Qt::WA_TranslucentBackground);
        mark->resize(GridAnimationPix().size());
    }
    if (mark) {
        PlaceLoadingMark(grid);
        mark->setVisible(loading);
        if (loading)
            mark->raise();
    }
    grid->update();
}

PlaybackFisheye* VideoPanelPlayback::Fisheye(int index) const
{
    ZODUD::VideoGrid* grid = index < 0 ? GetCurrentVideoGrid() : GetIndexGrid(index);
    return grid ? grid->findChild<PlaybackFisheye*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

int VideoPanelPlayback::GetFisheyeDewarpMode(int index) const
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye ? fisheye->GetDewarpMode() : 0;
}

bool VideoPanelPlayback::IsFisheyeDewarpOpen(int index) const
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye && fisheye->IsDewarpOpen();
}

int VideoPanelPlayback::SetFisheyeDewarpMode(int index, int mode, JXPLAYER player)
{
    ZODUD::VideoGrid* grid = index < 0 ? GetCurrentVideoGrid() : GetIndexGrid(index);
    if (!grid)
        return -1;
    PlaybackFisheye* fisheye = Fisheye(grid->Index());
    if (!fisheye)
        fisheye = new PlaybackFisheye(grid);
    return fisheye->SetDewarpMode(mode, player);
}

void VideoPanelPlayback::ClearFisheyeView(int index)
{
    if (PlaybackFisheye* fisheye = Fisheye(index))
        fisheye->Clear();
}

int VideoPanelPlayback::SnapShotFisheyeView(int index, const QString& path, bool bmp)
{
    PlaybackFisheye* fisheye = Fisheye(index);
    return fisheye ? fisheye->Snapshot(path, bmp) : -1;
}

QLabel* VideoPanelPlayback::LoadingMark(int index) const
{
    ZODUD::VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->findChild<QLabel*>(QLatin1String(kLoadingMarkName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void VideoPanelPlayback::PlaceLoadingMark(ZODUD::VideoGrid* grid)
{
    if (QLabel* mark = LoadingMark(grid->Index()))
        mark->move((grid->width() - mark->width()) / 2, (grid->height() - mark->height()) / 2);
}

bool VideoPanelPlayback::eventFilter(QObject* watched, QEvent* event)
{
    auto* grid = qobject_cast<ZODUD::VideoGrid*>(watched);
    if (!grid)
        grid = qobject_cast<ZODUD::VideoGrid*>(watched->parent());
    switch (event->type()) {
    case QEvent::Resize:
        if (grid && grid == watched) {
            PlaceLoadingMark(grid);
            if (PlaybackFisheye* fisheye = Fisheye(grid->Index()))
                fisheye->Layout();
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        ZODUD::RenderView* view = grid ? grid->GetRenderView() : nullptr;
        // a view that draws or zooms takes its drags itself
        m_pressedWindow =
            press->button() == Qt::LeftButton && view && !view->IsDrawingGraph() && !view->GetZoom()
                ? grid->Index()
                : -1;
        m_pressedAt = press->globalPos();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        const int from = m_pressedWindow;
        m_pressedWindow = -1;
        if (from < 0 || release->button() != Qt::LeftButton ||
            (release->globalPos() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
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
    return ZODUD::VideoDisplayPanel::eventFilter(watched, event);
}

void VideoPanelPlayback::ExchangeWindows(int from, int to)
{
    ExchangeGrids(from, to);
    // each window took its grid record along: the record says its new place
    for (int index : {from, to}) {
        if (const IVMSDataPanelGrid* kept = GetGridData(index)) {
            RefPtr<IVMSDataPanelGrid> moved(static_cast<IVMSDataPanelGrid*>(kept->Clone()));
            moved->SetIndex(index);
            SetGridData(index, moved.get());
        }
    }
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

void VideoPanelPlayback::SetGridData(int index, const IVMSDataPanelGrid* record)
{
    if (ZODUD::VideoGrid* grid = GetIndexGrid(index))
        grid->SetGridData(record);
}

const IVMSDataPanelGrid* VideoPanelPlayback::GetGridData(int index) const
{
    ZODUD::VideoGrid* grid = GetIndexGrid(index);
    return grid ? grid->GetGridData() : nullptr;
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
