/*
 * Manages the cells of a paged panel: it creates them on demand, places the current page, tracks
 * the selection and answers the cells' requests. A new layout sets the number of cells in use,
 * from which the page count follows; SetPage then plans the page, creates missing cells, places
 * them, tells all cells whether they are shown and selects one. The list of all cells grows and is
 * indexed from 0, while the page's cells are a part of it and pages count from 1. Cells off the
 * page are hidden but kept.
 */
#include "cell/panel/CellPanel.h"

#include "cell/panel/Cell.h"
#include "cell/panel/CellPaging.h"

#include "Dovrel/VMSDBG.h"

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;
} // namespace

CellPanel::CellPanel(QWidget* host) : ZODUD::VideoDisplayPanel(host), m_host(host)
{
    // the video panel's reports, for pages that take the panel as one
    connect(this, &CellPanel::sigCellSelected, this, &CellPanel::SignalGridSelected);
    connect(this, &CellPanel::sigDataDropped, this, &CellPanel::SignalDataDroped);
    connect(this, &CellPanel::sigCellExchanged, this, &CellPanel::SignalGridExchanged);
    BuildFlipControls();
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The panel watches its host's events too, when it has a host.
    if (m_host)
        m_host->installEventFilter(this);
}

CellPanel::~CellPanel()
{
    hide();
    // The lists and the selection are emptied before any cell closes, so that whatever a close
    // sets off finds no cells here; the copy keeps them reachable for the loop.
    const QList<Cell*> cells = m_cells;
    m_cells.clear();
    m_pageCells.clear();
    m_selected = nullptr;
    for (Cell* cell : cells) {
        cell->removeEventFilter(this);
        // Taken away before the close: a request sent while closing then gets an invalid value and
        // does not enter a panel in destruction.
        cell->SetRequestCallback(nullptr);
        cell->CloseCell();
        cell->DeleteLater();
    }
}

void CellPanel::SetSplitLayout(const SplitLayout& layout, int page, int count)
{
    if (layout.GetCellCount() == 0)
        return;
    // Starts again from the layout's own count, so a larger earlier number is not carried over. A
    // 4-cell layout with count 10 ends with 10 cells in use and 3 pages.
    m_cellsInUse = layout.GetCellCount();
    m_baseLayout = layout;
    UpdatePageInfo(count);
    // Forced, because the layout may differ while the page number stays the same. A kept page
    // beyond the new page count falls back to 1 in SetPage.
    SetPage(page <= 0 ? m_currentPage : page, true);
}

void CellPanel::SetSplitLayout(int columns, int rows, int page, int count)
{
    SplitLayout grid;
    grid.SetGrid(columns, rows, true);
    grid.SetId(columns * rows);
    SetSplitLayout(grid, page, count);
}

void CellPanel::UpdatePageInfo(int count)
{
    // The number only grows here, up to 128; a count of -1 leaves it as it is.
    m_cellsInUse = qMin(qMax(m_cellsInUse, count), kMaxCells);
    const int pages = CellPaging::PageCount(m_cellsInUse, m_baseLayout.GetCellCount());
    if (pages != m_pageCount) {
        m_pageCount = pages;
        // This may still carry the old page number; SetPage sends the signal again if the page
        // changes.
        emit sigPageInfoChanged(m_currentPage, m_pageCount);
    }
}

int CellPanel::SetPage(int page, bool force)
{
    if (page < 1 || page > m_pageCount)
        page = 1;
    const bool pageChanged = page != m_currentPage;
    if (pageChanged) {
        m_currentPage = page;
        emit sigPageInfoChanged(m_currentPage, m_pageCount);
    } else if (!force) {
        return m_currentPage;
    }

    // The plan may replace a short last page's layout by a smaller one, so the cell count is read
    // from the page layout and not from the base layout.
    const CellPaging::PagePlan plan = CellPaging::PlanPage(m_baseLayout, m_cellsInUse, m_currentPage);
    m_pageLayout = plan.layout;
    const int count = m_pageLayout.GetCellCount();
    EnsureCells(plan.first + count);

    QList<Cell*> pageCells;
    for (int i = 0; i < count && plan.first + i < m_cells.size(); ++i) {
        Cell* cell = m_cells[plan.first + i];
        // The grid rectangles must be set before LayoutCells, which turns them into pixels.
        cell->SetCellRect(*m_pageLayout.GetCellRect(i));
        pageCells.append(cell);
    }
    // Maximised and full-screen flags are dropped only when the page holds other cells. A forced
    // pass over the same cells places them again and leaves a maximised cell maximised.
    if (pageCells != m_pageCells) {
        m_pageCells = pageCells;
        for (Cell* cell : m_pageCells) {
            cell->SetState(CELL_STATE_MAXIMIZED | CELL_STATE_FULLSCREEN, false);
        }
        LeaveFlipMode();
        LayoutCells();
    } else if (force) {
        LayoutCells();
    }

    // Runs after the placing, so that cells starting their content already have their new size.
    // Cells off the page are told as well, so that they can stop theirs.
    for (Cell* cell : m_cells)
        cell->ShowCell(m_pageCells.contains(cell));

    // Staying on the page keeps the selection, and selecting it again brings its frame in line
    // with the new layout. A page change selects the page's first cell.
    if (!pageChanged && m_selected)
        SelectCell(m_selected->GetIndex());
    else
        SelectCell(plan.first);
    return m_currentPage;
}

void CellPanel::EnsureCells(int count)
{
    // not capped: the last page of a large layout fills all its positions (128 cells on layout 36 give
    // page 4 cells 108 to 143), although GetCellByIndex hands out none above 127
    while (m_cells.size() < count) {
        Cell* cell = CreateCell();
        // Read before the append, so that the index equals the cell's place in the list, on which
        // the lookups by index rely.
        const int index = m_cells.size();
        m_cells.append(cell);
        InitCell(cell, index);
    }
}

Cell* CellPanel::CreateCell()
{
    return new Cell(this);
}

void CellPanel::BindRequests(Cell* cell)
{
    // The callback holds a bare pointer to the panel, so it must not outlive it; the destructor
    // removes it.
    cell->SetRequestCallback(
        [this](unsigned code, const QVariant& argument) { return OnCellRequest(code, argument); });
}

void CellPanel::InitCell(Cell* cell, int index)
{
    cell->installEventFilter(this);
    cell->SetIndex(index);
    cell->SetPanel(this);
    cell->OnStateChanged();
}

void CellPanel::LayoutCells()
{
    // Holds back repainting until all cells are placed, so the steps between do not show.
    setUpdatesEnabled(false);
    for (Cell* cell : m_cells) {
        if (!m_pageCells.contains(cell)) {
            cell->SetState(CELL_STATE_HIDDEN, true);
            continue;
        }
        cell->setGeometry(m_pageLayout.GetPixelRect(size(), cell->GetCellRect()));
        cell->SetState(CELL_STATE_HIDDEN, false);
    }
    // A second pass, because a maximised cell must be raised above its neighbours and must replace
    // the grid geometry it was just given.
    for (Cell* cell : m_pageCells) {
        if (cell->TestState(CELL_STATE_MAXIMIZED))
            cell->ShowMaximized(size());
    }
    setUpdatesEnabled(true);
    update();
}

void CellPanel::PlaceCell(Cell* cell)
{
    // Returns one cell to its grid place from the stored rectangle; its flags stay as they are.
    if (cell)
        cell->setGeometry(m_pageLayout.GetPixelRect(size(), cell->GetCellRect()));
}

Cell* CellPanel::GetCellByIndex(int index, bool create)
{
    if (index < 0 || index >= kMaxCells) {
        VMSDBG_Printf_f(kLogMask, kLogLevel, "CellPanel::GetCellByIndex", "~g~bad grid index -%d", index);
        return nullptr;
    }
    if (index >= m_cells.size()) {
        if (!create)
            return nullptr;
        // Creates the gap as well: with 4 cells, asking for index 6 makes cells 4, 5 and 6.
        // Without create, a cell not made yet is a quiet null, with no log line.
        EnsureCells(index + 1);
    }
    Cell* cell = index < m_cells.size() ? m_cells[index] : nullptr;
    if (!cell)
        VMSDBG_Printf_f(kLogMask, kLogLevel, "CellPanel::GetCellByIndex", "~g~bad grid index[2] -%d", index);
    return cell;
}

void CellPanel::SelectCell(int index)
{
    if (m_cells.isEmpty())
        return;
    // An index out of range selects the first cell.
    if (index < 0 || index >= m_cells.size())
        index = 0;
    Cell* cell = m_cells[index];
    if (cell != m_selected) {
        if (m_selected) {
            m_selected->SetState(CELL_STATE_SELECTED, false);
            m_selected->update();
        }
        m_selected = cell;
    }
    // the focus frame only tells cells apart: a one-cell layout shows none (also after a larger one)
    const bool framed = m_baseLayout.GetCellCount() > 1;
    if (framed != m_selected->TestState(CELL_STATE_SELECTED)) {
        m_selected->SetState(CELL_STATE_SELECTED, framed);
        m_selected->update();
    }
    // Sent also when the selection did not change, so receivers must cope with repeats.
    emit sigCellSelected(index);
    update();
}

int CellPanel::GetSelectedIndex() const
{
    return m_selected ? m_selected->GetIndex() : -1;
}

void CellPanel::CloseAllCells()
{
    // The qualified name runs this class's version even where a derived panel has its own.
    CellPanel::ClosePanel();
    // the cells in use drop to the layout's count, so the page goes back to 1 of 1
    SetSplitLayout(m_baseLayout, -1, -1);
    SelectCell(0);
    emit sigCellCloseAll();
}

void CellPanel::ClosePanel()
{
    // Goes over a copy, so a close that changes the list does not disturb the loop.
    for (Cell* cell : QList<Cell*>(m_cells))
        cell->CloseCell();
}

int CellPanel::CloseGrid(ZODUD::VideoPanelGrid* window, bool /*flag*/)
{
    // A null window or one that is not a Cell gives -1.
    auto* cell = qobject_cast<Cell*>(window);
    if (!cell)
        return -1;
    cell->CloseCell();
    return 0;
}

ZODUD::VideoGrid* CellPanel::GetIndexGrid(int index) const
{
    // Looks up without creating or logging, unlike AllocIndexVideoGrid, which makes the missing
    // cells.
    return index >= 0 && index < m_cells.size() ? m_cells[index] : nullptr;
}

ZODUD::VideoGrid* CellPanel::AllocIndexVideoGrid(int index)
{
    return GetCellByIndex(index, true);
}

ZODUD::VideoGrid* CellPanel::GetCurrentVideoGrid() const
{
    return m_selected;
}

QList<ZODUD::VideoGrid*> CellPanel::GetAllViews() const
{
    QList<ZODUD::VideoGrid*> windows;
    for (Cell* cell : m_cells)
        windows.append(cell);
    return windows;
}

QList<ZODUD::VideoGrid*> CellPanel::GetCurrentView() const
{
    QList<ZODUD::VideoGrid*> windows;
    for (Cell* cell : m_pageCells)
        windows.append(cell);
    return windows;
}

ZODUD::VideoPanelLayout CellPanel::GetGridPageLayout() const
{
    return ZODUD::VideoPanelLayout(m_pageLayout);
}

void CellPanel::RefreshPages()
{
    for (Cell* cell : m_pageCells)
        cell->update();
    update();
}

void CellPanel::ExchangeGrids(int first, int second)
{
    ExchangeCells(GetCellByIndex(first), GetCellByIndex(second));
}

void CellPanel::CloseSelectedCell()
{
    if (m_selected)
        m_selected->CloseCell();
}

bool CellPanel::IsCellWorking(int index) const
{
    // A negative index means the selected cell; with none selected the answer is false.
    const Cell* cell = index < 0 ? m_selected : (index < m_cells.size() ? m_cells[index] : nullptr);
    return cell && cell->TestState(CELL_STATE_WORKING);
}

bool CellPanel::IsAnyCellWorking() const
{
    for (const Cell* cell : m_cells)
        if (cell->TestState(CELL_STATE_WORKING))
            return true;
    return false;
}

bool CellPanel::IsOwnCell(const QObject* object) const
{
    // Compares addresses only and does not touch the object.
    for (const Cell* cell : m_cells)
        if (cell == object)
            return true;
    return false;
}

QVariant CellPanel::OnCellRequest(unsigned code, const QVariant& argument)
{
    switch (code) {
    case CELL_REQ_IS_MAXIMIZED: {
        const int index = argument.toInt();
        const Cell* cell = index < 0 ? m_selected : (index < m_cells.size() ? m_cells[index] : nullptr);
        return QVariant(cell != nullptr && cell->TestState(CELL_STATE_MAXIMIZED));
    }
    case CELL_REQ_IS_PANEL_FULLSCREEN:
        return QVariant(m_panelFullScreen);
    case CELL_REQ_CELL_CLOSED:
        // Only the selected cell's closing is passed on; for other cells the answer is the same 0
        // without a signal.
        if (m_selected && m_selected->GetIndex() == argument.toInt())
            emit sigSelCellClosed(argument.toInt());
        return QVariant(0);
    default:
        // An invalid value tells the cell that its code is not handled here.
        return QVariant();
    }
}

// Menu, click and double click do nothing in this class.
void CellPanel::PopupCellMenu(const QPoint& /*globalPos*/, bool /*working*/) {}

void CellPanel::OnCellClicked(Cell* /*cell*/, const QPoint& /*pos*/) {}

void CellPanel::OnCellDoubleClicked(Cell* /*cell*/) {}
