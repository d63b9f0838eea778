// The operator's side of the cell panel: mouse, keys and drops on cells, maximise and flip, full screen,
// exchange by drag and the panel menu.
#include "cell/panel/CellPanel.h"

#include "cell/panel/Cell.h"
#include "cell/panel/CellPaging.h"
#include "cell/panel/CellPanelMenu.h"

#include "JXBase/JXClock.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kPageLabelHeight = 20;
constexpr int kFlipButtonSize = 60;
// The margin keeps both flip buttons this many pixels away from the panel's left and right edges.
constexpr int kFlipButtonMargin = 3;

// One press time for every panel of the process: a double-click counts only shortly after a press.
int64_t g_lastCellPressMs = 0;

// A point that lies on no screen falls back to the primary screen. Without any screen the result
// is a null rectangle, which the caller must test before using it as a geometry.
QRect ScreenGeometryAt(const QPoint& global)
{
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}
} // namespace

// Makes the label and both buttons as hidden children of the panel. It has to run before the first
// resize or show of the controls, because PlaceFlipControls and ShowFlipControls use the three
// pointers without a null test.
void CellPanel::BuildFlipControls()
{
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("m_lblPageInfo"));
    m_pageLabel->setFixedHeight(kPageLabelHeight);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pageLabel->hide();

    m_btnPrevCell = new QToolButton(this);
    m_btnPrevCell->setObjectName(QStringLiteral("m_btnPrevCell"));
    m_btnPrevCell->setFixedSize(kFlipButtonSize, kFlipButtonSize);
    m_btnPrevCell->setIcon(QIcon(QStringLiteral(":res/default/image/common/flip/prenormal.png")));
    m_btnPrevCell->setIconSize(QSize(kFlipButtonSize / 2, kFlipButtonSize / 2));
    m_btnPrevCell->hide();
    connect(m_btnPrevCell, &QAbstractButton::clicked, this, [this] { FlipCell(false); });

    m_btnNextCell = new QToolButton(this);
    m_btnNextCell->setObjectName(QStringLiteral("m_btnNextCell"));
    m_btnNextCell->setFixedSize(kFlipButtonSize, kFlipButtonSize);
    m_btnNextCell->setIcon(QIcon(QStringLiteral(":res/default/image/common/flip/nextnormal.png")));
    m_btnNextCell->setIconSize(QSize(kFlipButtonSize / 2, kFlipButtonSize / 2));
    m_btnNextCell->hide();
    connect(m_btnNextCell, &QAbstractButton::clicked, this, [this] { FlipCell(true); });
}

bool CellPanel::eventFilter(QObject* watched, QEvent* event)
{
    // This test is what makes the cast to Cell in OnCellEvent valid; objects that are not cells of
    // this panel take the default path.
    if (IsOwnCell(watched))
        return OnCellEvent(watched, event);
    return QObject::eventFilter(watched, event);
}

bool CellPanel::OnCellEvent(QObject* watched, QEvent* event)
{
    auto* cell = static_cast<Cell*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        g_lastCellPressMs = JXGetTickMS();
        // Selection comes before the menu, so that the working flag and the menu's actions refer
        // to the cell just pressed.
        SelectCell(cell->GetIndex());
        if (mouse->button() == Qt::RightButton)
            PopupCellMenu(mouse->globalPos(), m_selected && m_selected->TestState(CELL_STATE_WORKING));
        OnCellClicked(cell, mouse->pos());
        // The press is not consumed, so the cell still receives it after the panel has selected
        // it.
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        // Qt delivers a double-click in place of the second press, so the time runs from the first
        // one: 250 ms after it still counts, 300 ms does not.
        if (JXGetTickMS() - g_lastCellPressMs >= kDoubleClickAfterPressMs)
            return false;
        if (m_cells.size() == 1 && !cell->TestState(CELL_STATE_FULLSCREEN) && !m_panelFullScreen) {
            // The screen is looked up while the cell is still a child of the panel, since its
            // position can be mapped through the panel only then.
            const QRect screen = ScreenGeometryAt(mapToGlobal(cell->pos()));
            cell->ShowFullScreen();
            if (!screen.isNull())
                cell->setGeometry(screen);
            return true;
        }
        if (ExitCellFullScreen(cell))
            return true;
        // The flag decides the direction: a maximised cell goes back to its place and flipping
        // ends, any other cell grows to the panel's size and flipping becomes possible.
        if (cell->TestState(CELL_STATE_MAXIMIZED)) {
            RestoreMaximized(cell);
            LeaveFlipMode();
        } else {
            cell->ShowMaximized(size());
            EnterFlipMode();
        }
        cell->ShowCell(true);
        return true;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            ExitCellFullScreen(cell);
            return true;
        }
        return false;
    case QEvent::Close:
        // Ignoring the event and consuming it turns a close of the cell's window into leaving full
        // screen, so the cell object stays in the panel.
        event->ignore();
        ExitCellFullScreen(cell);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QObject* source = DropSource(drop);
        if (IsOwnCell(source)) {
            auto* dragged = static_cast<Cell*>(source);
            // A cell dropped on itself exchanges nothing, but its pending drag still has to be
            // cleared below.
            if (dragged != cell)
                ExchangeCells(dragged, cell);
            dragged->ClearDragPending();
            cell->ClearDragPending();
        } else if (source) {
            // a drag message of one of the program's trees; drags from other programs carry nothing here
            OnDropGridData(cell->GetIndex(), drop->mimeData()->text());
        }
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}

void CellPanel::OnDropGridData(int index, const QString& text)
{
    emit sigDataDropped(index, text);
}

QObject* CellPanel::DropSource(const QDropEvent* drop) const
{
    return drop->source();
}

// Puts the cell back in its layout place, below its siblings. Flip mode is left alone on purpose
// of use: FlipCell goes on flipping afterwards, while the callers that end it call LeaveFlipMode
// themselves.
void CellPanel::RestoreMaximized(Cell* cell)
{
    PlaceCell(cell);
    cell->lower();
    cell->SetState(CELL_STATE_MAXIMIZED, false);
}

void CellPanel::LeaveFlipMode()
{
    m_flipMode = false;
    ShowFlipControls(false);
}

// The result speaks of the cell only: true when it was full screen and has been put back. In a
// panel with a single cell the panel's own full screen is left as well, whatever the result.
bool CellPanel::ExitCellFullScreen(Cell* cell)
{
    if (m_cells.size() == 1)
        ExitPanelFullScreen();
    if (!cell || !cell->TestState(CELL_STATE_FULLSCREEN))
        return false;
    // Taking the cell back as a child hides it in Qt, so showNormal must follow before it is
    // placed.
    cell->setParent(this);
    cell->showNormal();
    PlaceCell(cell);
    cell->SetState(CELL_STATE_FULLSCREEN, false);
    return true;
}

void CellPanel::ExchangeCells(Cell* dragged, Cell* target)
{
    if (!dragged || !target || dragged == target)
        return;
    // Both indexes are read before the swap, because the signal at the end reports where the cells
    // were.
    const int fromIdx = dragged->GetIndex();
    const int toIdx = target->GetIndex();
    dragged->SwapPlaces(target);
    // The swap changes the indexes the cells report, so the list is sorted again to keep it in
    // index order.
    std::stable_sort(m_cells.begin(), m_cells.end(),
                     [](const Cell* a, const Cell* b) { return a->GetIndex() < b->GetIndex(); });
    PlaceCell(dragged);
    PlaceCell(target);
    dragged->OnStateChanged();
    target->OnStateChanged();
    update();
    emit sigCellExchanged(fromIdx, toIdx);
}

void CellPanel::ToggleMaximizeSelected()
{
    if (!m_selected)
        return;
    if (m_selected->TestState(CELL_STATE_MAXIMIZED)) {
        RestoreMaximized(m_selected);
        LeaveFlipMode();
        return;
    }
    m_selected->ShowMaximized(size());
    EnterFlipMode();
}

std::pair<int, int> CellPanel::GetPageInfo() const
{
    return CellPaging::FlipPosition(m_selected ? m_selected->GetIndex() : -1, m_currentPage, m_pageCount,
                                    m_baseLayout.GetCellCount(), m_pageLayout.GetCellCount());
}

// Showing computes the position text anew each time, so calling it again while the controls are
// visible refreshes the label.
void CellPanel::ShowFlipControls(bool show)
{
    QWidget* controls[] = {m_pageLabel, m_btnPrevCell, m_btnNextCell};
    if (show) {
        const auto info = GetPageInfo();
        m_pageLabel->setText(QStringLiteral("%1/%2").arg(info.first).arg(info.second));
        // The label takes its new width before the controls are placed, since its centring depends
        // on that width.
        m_pageLabel->adjustSize();
        PlaceFlipControls();
        for (QWidget* control : controls) {
            control->show();
            // The controls are siblings of the cells, so without raising them a maximised cell
            // would cover them.
            control->raise();
        }
    } else {
        for (QWidget* control : controls) {
            control->lower();
            control->hide();
        }
    }
    update();
}

bool CellPanel::AreFlipControlsShown() const
{
    return m_pageLabel->isVisible();
}

// Moves the maximised view to the neighbouring cell. At the first or last position nothing
// happens: at 9 of 9 a forward step returns before the current cell is touched.
void CellPanel::FlipCell(bool forwards)
{
    if (!m_selected)
        return;
    const auto info = GetPageInfo();
    if (forwards ? info.first >= info.second : info.first <= 1)
        return;
    const int step = forwards ? 1 : -1;
    RestoreMaximized(m_selected);
    // Flipping does not create cells; a neighbour that was not made yet ends the step here.
    Cell* next = GetCellByIndex(m_selected->GetIndex() + step, false);
    if (!next)
        return;
    SelectCell(next->GetIndex());
    next->ShowMaximized(size());
    // Called after SelectCell, because the label's position is worked out from the selected cell.
    ShowFlipControls(true);
}

// Detaches the panel from its host and shows it as a window of its own. The primary screen's
// rectangle is the default; the caller's rectangle is applied after it and therefore wins.
void CellPanel::EnterPanelFullScreen(std::optional<QRect> screen)
{
    setWindowFlags(Qt::Window);
    hide();
    setParent(nullptr);
    // Qt applies a change of modality only to a hidden window, so this stands between hide and the
    // next show.
    setWindowModality(Qt::WindowModal);
    showFullScreen();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
    if (screen)
        setGeometry(*screen);
    LayoutCells();
    // The flag is set before the signal, so a slot that asks IsFullScreen gets true.
    m_panelFullScreen = true;
    // the video panel's reports of its own full screen, however it was asked for
    emit SignalPanelFullScreen();
}

void CellPanel::ExitPanelFullScreen()
{
    // This test lets Escape, a window close and ExitCellFullScreen call the method without
    // checking the state first.
    if (!m_panelFullScreen)
        return;
    hide();
    setParent(m_host);
    setWindowFlags(Qt::Widget);
    setWindowModality(Qt::NonModal);
    showNormal();
    lower();
    // Reparenting took the panel out of the host's layout and setting the parent again does not
    // put it back, so it is added here, at the layout's end.
    if (m_host && m_host->layout())
        m_host->layout()->addWidget(this);
    m_panelFullScreen = false;
    emit SignalPanelExitFullScreen();
}

void CellPanel::BindPanelMenu(CellPanelMenu* menu)
{
    if (!menu)
        return;
    // The stored function holds this panel, so the menu must not call it once the panel is gone;
    // the connections below end with either object by themselves.
    menu->SetRequestCallback(
        [this](unsigned code, const QVariant& argument) { return OnCellRequest(code, argument); });
    connect(menu, &CellPanelMenu::sigCloseAllWnd, this, &CellPanel::CloseAllCells);
    connect(menu, &CellPanelMenu::sigEnlargeWnd, this, &CellPanel::ToggleMaximizeSelected);
    connect(menu, &CellPanelMenu::sigFullScreen, this, &CellPanel::sigFullScreen);
}

void CellPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the panel's full screen; every key, arrows included, then goes on to the page
    if (event->key() == Qt::Key_Escape)
        ExitPanelFullScreen();
    QWidget::keyPressEvent(event);
}

void CellPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    ShowFlipControls(false);
}

void CellPanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_flipMode)
        return;
    // Evaluated on each move, so the same call hides the controls again once the mouse position no
    // longer asks for them.
    ShowFlipControls(CellPaging::FlipControlsWanted(event->pos().x(), width(), m_pageLayout.GetCellCount()));
}

void CellPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutCells();
    PlaceFlipControls();
}

// In a panel of 800 x 600 the buttons stand at y = 270, the left one at x = 3 and the right one at
// 800 - 60 - 3 = 737. With the default offset the label's top is at 574.
void CellPanel::PlaceFlipControls()
{
    const int w = width();
    const int h = height();
    const int y = (h - m_btnPrevCell->height()) / 2;
    m_btnPrevCell->move(kFlipButtonMargin, y);
    m_btnNextCell->move(w - m_btnNextCell->width() - kFlipButtonMargin, y);
    m_pageLabel->move((w - m_pageLabel->width()) / 2, h - GetPageLabelOffset());
}

void CellPanel::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass shows its style sheet background only when it draws this primitive
    // itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CellPanel::closeEvent(QCloseEvent* event)
{
    // The panel is not closed by its window's close button; in full screen the request returns it
    // to its host.
    event->ignore();
    if (m_panelFullScreen)
        ExitPanelFullScreen();
}

void CellPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}
