/*
 * Gives a panel's cells their common behaviour as widgets: flags, frame, drag start and background
 * tasks. Flag changes run through SetState into OnStateChanged, which sets the visibility, so the
 * hidden flag and not a direct show or hide has the last word. Painting draws the frame and hands
 * the inner rectangle to DrawCell. Tasks are filed under a name and index but belong to the cell
 * object, and they must be withdrawn before the members they use are destroyed.
 */
#include "cell/panel/Cell.h"

#include "cell/task/AsyncTaskManager.h"

#include "Plimsa/Customization.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kCellStartDragTimeMs = 50;
} // namespace

Cell::Cell(QWidget* parent) : ZODUD::VideoGrid(-1, parent)
{
    const ZODUD::Customization custom;
    m_panelBackground = custom.GetUxColor(QStringLiteral("UX_CanvasBackground"), Qt::black);
    m_splitterColor = custom.GetUxColor(QStringLiteral("UX_ContrastForeground"), Qt::black);
    m_focusColor = custom.GetUxColor(QStringLiteral("UX_VideoBorder"), Qt::black);
    setAcceptDrops(true);
    // Qt stops a move without buttons at the first widget without tracking; the panel, which shows the
    // flip buttons by the mouse's place, must get the moves over its cells and their video
    setMouseTracking(true);
}

Cell::~Cell()
{
    // The parts of a derived cell are already gone here, so this wait protects only tasks that use
    // base members.
    WithdrawTasks();
}

bool Cell::SubmitTask(const QString& name, std::function<QVariant()> task,
                      std::function<void(QVariant)> onResult)
{
    return AsyncTaskManager::Instance()->AddTask(TaskKey(name), std::move(task), std::move(onResult), {},
                                                 this);
}

QString Cell::TaskKey(const QString& name) const
{
    // The name "open" on cell 3 gives "open#3", so the same operation can run on several cells at
    // once. SwapPlaces changes the index and with it later keys, which is why tasks are cancelled
    // by owner and not by key.
    return QStringLiteral("%1#%2").arg(name).arg(Index());
}

void Cell::WithdrawTasks()
{
    // Cancelling comes first, so that the wait does not sit through tasks still in the queue.
    CancelTasks();
    AsyncTaskManager::Instance()->WaitForTasksOf(this);
}

void Cell::CancelTasks()
{
    AsyncTaskManager::Instance()->CancelTasksOf(this);
}

void Cell::SetState(uint32_t flags, bool on)
{
    // Several bits may be given at once; the other bits stay and OnStateChanged runs once for the
    // whole call.
    if (on)
        m_state |= flags;
    else
        m_state &= ~flags;
    OnStateChanged();
}

void Cell::ShowMaximized(const QSize& panel)
{
    show();
    raise();
    setGeometry(2, 2, panel.width() - 4, panel.height() - 4);
    SetState(CELL_STATE_MAXIMIZED, true);
}

void Cell::ShowFullScreen()
{
    // Qt hides a widget when its parent changes, so it has to be shown after this. The maximised
    // flag is cleared before the full-screen flag is set, so the two do not stand together.
    setParent(nullptr);
    showFullScreen();
    SetState(CELL_STATE_MAXIMIZED, false);
    SetState(CELL_STATE_FULLSCREEN, true);
}

void Cell::SwapPlaces(Cell* other)
{
    if (!other)
        return;
    // Only the records change hands; the widgets move once the panel places the cells by their
    // rectangles.
    std::swap(m_cellRect, other->m_cellRect);
    const int index = Index();
    SetIndex(other->Index());
    other->SetIndex(index);
}

QRect Cell::AspectRect(const QSize& cell, float ratio)
{
    const int w = cell.width();
    const int h = cell.height();
    const float a = static_cast<float>(w) / static_cast<float>(h);
    // The picture is at least as wide in shape as the cell: full width, bars above and below. A
    // 400 x 400 cell with ratio 2 gives height 200, top 100 and the rectangle (1, 101, 398, 198).
    if (ratio >= a) {
        const int hh = static_cast<int>(static_cast<float>(w) / ratio);
        const int top = (h - hh) / 2;
        return QRect(1, top + 1, w - 2, hh - 2);
    }
    if (ratio < a) {
        const int ww = static_cast<int>(static_cast<float>(h) * ratio);
        const int left = (w - ww) / 2;
        return QRect(left + 1, 1, ww - 2, h - 2);
    }
    // Reached only when both comparisons fail, that is with a NaN: a 0 x 0 cell divides zero by
    // zero.
    return QRect(1, 1, w - 2, h - 2);
}

void Cell::DeleteLater()
{
    // Once detached, the cell is no longer deleted with its parent, which leaves the event loop as
    // the one that deletes it.
    setParent(nullptr);
    deleteLater();
}

QVariant Cell::SendRequest(unsigned code, const QVariant& argument) const
{
    return m_request ? m_request(code, argument) : QVariant();
}

void Cell::CloseCell() {}

void Cell::ShowCell(bool /*show*/) {}

void Cell::DrawCell(QPainter& /*painter*/, const QRect& /*rect*/) {}

void Cell::OnStateChanged()
{
    setVisible(!TestState(CELL_STATE_HIDDEN));
}

void Cell::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, because Qt allows one
        // active painter on a widget at a time.
        QPainter painter(this);
        // One pixel less, since drawRect with a thin pen reaches one pixel beyond the size. A 100
        // x 80 cell has the frame (0, 0, 99, 79) and the content (1, 1, 96, 76).
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(TestState(CELL_STATE_SELECTED) ? m_focusColor : m_splitterColor));
        painter.setBrush(QBrush(m_panelBackground));
        painter.drawRect(frame);
        m_paintRegion = event->region();
        DrawCell(painter, frame.adjusted(1, 1, -2, -2));
        m_paintRegion = QRegion();
    }
    ZODUD::VideoGrid::paintEvent(event);
}

void Cell::mouseMoveEvent(QMouseEvent* event)
{
    ZODUD::VideoGrid::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || TestState(CELL_STATE_MAXIMIZED))
        return;
    if (!m_dragPending) {
        // the first move with the button down is the start point, not the press
        m_dragPending = true;
        m_dragStart = event->pos();
    }
    // cells drag after a short hold (a process-wide setting, made on every such move)
    QApplication::setStartDragTime(kCellStartDragTimeMs);
    if ((event->pos() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, which blocks until the drop, so that the next move with the button
    // down sets a new start point.
    m_dragPending = false;
    StartCellDrag();
}

void Cell::StartCellDrag()
{
    auto* mime = new QMimeData;
    // The payload is the same for all cells; which one is dragged shows in the drag's source, this
    // cell.
    mime->setData(QString::fromLatin1(kCellDragMimeType), QByteArray(kCellDragPayload));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void Cell::mouseReleaseEvent(QMouseEvent* event)
{
    ZODUD::VideoGrid::mouseReleaseEvent(event);
    m_dragPending = false;
}

void Cell::dragEnterEvent(QDragEnterEvent* event)
{
    // cells of this panel and the drag messages of the program's trees; drags from other programs are
    // not offered to the page
    if (event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}
