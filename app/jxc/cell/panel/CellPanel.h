#pragma once

#include "cell/layout/SplitLayout.h"

#include "Plimsa/VideoDisplayPanel.h"

#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

class Cell;
class CellPanelMenu;
class QDropEvent;
class QLabel;
class QToolButton;

// The grid of cells on a split layout, page by page. It creates cells on demand through its factory
// (CreateCell, overridden by each kind of panel), lays out the current page, keeps one cell selected,
// pages, closes cells and answers the cells' requests. The operator's side (mouse, keys, drops, maximise
// and flip, full screen, exchange by drag) is in CellPanelInteraction.cpp. It is the permission widget
// through the user-interface library's video panel, whose calls (look-ups, layout, paging, full screen,
// closing) it answers with its cells, and whose reports it gives (SignalGridSelected, SignalDataDroped,
// SignalGridExchanged, SignalPanelFullScreen and SignalPanelExitFullScreen follow its own signals); the
// library's grid layout is never made here. GUI thread only.
class CellPanel : public ZODUD::VideoDisplayPanel
{
    Q_OBJECT

public:
    static constexpr int kMaxCells = 128;
    static constexpr int kPageLabelOffset = 26;
    static constexpr int kDoubleClickAfterPressMs = 300;

    explicit CellPanel(QWidget* host);
    ~CellPanel() override;

    // Applies a layout: page <= 0 keeps the current page; count is a window count that may raise the
    // cells in use (-1: none). A layout without cells is ignored.
    void SetSplitLayout(const SplitLayout& layout, int page = -1, int count = -1);
    // A plain grid of columns x rows, applied the same way.
    void SetSplitLayout(int columns, int rows, int page = -1, int count = -1);
    // The video panel's names of the two.
    void SetGridLayout(int columns, int rows, int page = -1, int count = -1) override
    {
        SetSplitLayout(columns, rows, page, count);
    }
    void SetGridLayout(const ZODUD::VideoPanelLayout& layout, int page = -1, int count = -1) override
    {
        SetSplitLayout(layout, page, count);
    }
    // Raises the cells in use to count (at most 128) and recomputes the page count.
    void UpdatePageInfo(int count);
    // Shows a page (out of range: page 1); with force, lays out again even when nothing changed.
    int SetPage(int page, bool force);
    int NextPage() { return SetPage(m_currentPage + 1, false); }
    int PrevPage() { return SetPage(m_currentPage - 1, false); }
    int PreviousPage() { return PrevPage(); }

    // The cell at index; with create, missing cells up to it are made. Null outside 0 ... 127.
    Cell* GetCellByIndex(int index, bool create = false);
    void SelectCell(int index);
    int GetSelectedIndex() const;
    Cell* GetSelectedCell() const { return m_selected; }
    void CloseAllCells();
    void CloseSelectedCell();

    int GetCurrentPage() const override { return m_currentPage; }
    int GetPageCount() const override { return m_pageCount; }
    // The layout in force on the current page.
    const SplitLayout& GetSplitLayout() const { return m_pageLayout; }
    const SplitLayout& GetCurrentLayout() const { return m_pageLayout; }
    // The layout the page chose.
    const SplitLayout& GetBaseLayout() const { return m_baseLayout; }
    int GetCellsInUse() const { return m_cellsInUse; }
    int GetCellCount() const { return m_cells.size(); }
    const QList<Cell*>& GetPageCells() const { return m_pageCells; }
    bool IsFullScreen() const override { return m_panelFullScreen; }
    void SetFullScreenFlag(bool fullScreen) { m_panelFullScreen = fullScreen; }
    bool IsFlipMode() const { return m_flipMode; }
    // -1: the selected cell. True when the cell exists and is working (0x10).
    bool IsCellWorking(int index) const;
    bool IsAnyCellWorking() const;
    bool IsOwnCell(const QObject* object) const;

    // --- interaction (CellPanelInteraction.cpp) ---
    void ToggleMaximizeSelected();
    void FlipCell(bool forwards);
    void ShowFlipControls(bool show);
    bool AreFlipControlsShown() const;
    // The selected cell's position on its page and the page's total, (1, 1) without selection.
    std::pair<int, int> GetPageInfo() const;
    void ExchangeCells(Cell* dragged, Cell* target);
    bool ExitCellFullScreen(Cell* cell);
    void EnterPanelFullScreen(std::optional<QRect> screen = std::nullopt);
    void ExitPanelFullScreen();
    void EnterFullScreen(std::optional<QRect> screen = std::nullopt) { EnterPanelFullScreen(screen); }
    void FullScreen(std::optional<QRect> screen = std::nullopt) override { EnterPanelFullScreen(screen); }
    void ExitFullScreen() override { ExitPanelFullScreen(); }
    void BindPanelMenu(CellPanelMenu* menu);
    // A tree's drag message dropped on the window at index: the cell panel tells sigDataDropped (and so,
    // once, SignalDataDroped); a panel that takes the drop itself overrides it.
    void OnDropGridData(int index, const QString& text) override;

    // --- the video panel's calls, answered with the cells ---
    int GridCount() const override { return GetCellCount(); }
    // The cell at index, or null (none is made).
    ZODUD::VideoGrid* GetIndexGrid(int index) const override;
    // The cell at index, made when the panel has none there yet (null outside 0 ... 127).
    ZODUD::VideoGrid* AllocIndexVideoGrid(int index) override;
    ZODUD::VideoGrid* GetCurrentVideoGrid() const override;
    void SetCurrentGrid(int index) override { SelectCell(index); }
    QList<ZODUD::VideoGrid*> GetAllViews() const override;
    // The cells of the page shown now.
    QList<ZODUD::VideoGrid*> GetCurrentView() const override;
    ZODUD::VideoPanelLayout GetGridPageLayout() const override;
    void RefreshPages() override;
    void ExchangeGrids(int first, int second) override;
    // Closes what every cell shows (CloseCell), leaving layout, pages and selection.
    void ClosePanel() override;
    int CloseGrid(ZODUD::VideoPanelGrid* window, bool flag) override;
    // Lays out every created cell: page cells at their rectangles, the others hidden.
    void LayoutCells();
    void PlaceCell(Cell* cell);

signals:
    void sigFullScreen();
    void sigPageInfoChanged(int pageIdx, int pageNum);
    void sigCellSelected(int index);
    void sigCellExchanged(int fromIdx, int toIdx);
    void sigSelCellClosed(int selIndex);
    void sigCellCloseAll();
    // A drag message of a tree dropped on the cell at index (its text, as the tree wrote it); the panel
    // tells it again as the video panel's SignalDataDroped.
    void sigDataDropped(int index, const QString& text);

protected:
    // The factory: a new cell whose parent is the panel. Kinds return their own cell class.
    virtual Cell* CreateCell();
    // Installs the filter and the index. Kinds bind the cell's requests (BindRequests) first, then call
    // the base.
    virtual void InitCell(Cell* cell, int index);
    // The cell's request callback answers through this panel's OnCellRequest.
    void BindRequests(Cell* cell);
    // Right press on a cell: the kind's context menu.
    virtual void PopupCellMenu(const QPoint& globalPos, bool working);
    virtual int GetPageLabelOffset() const { return kPageLabelOffset; }
    // The cell event handling of the operator's side; true when consumed.
    virtual bool OnCellEvent(QObject* watched, QEvent* event);
    virtual void OnCellClicked(Cell* cell, const QPoint& pos);
    virtual void OnCellDoubleClicked(Cell* cell);
    // Requests of the cells: 1001-1003 here; kinds answer their own codes and pass the rest on.
    virtual QVariant OnCellRequest(unsigned code, const QVariant& argument);
    // Where a drop comes from: the dragging widget of this program, null for other programs.
    virtual QObject* DropSource(const QDropEvent* drop) const;
    // The flag that the operator maximised a cell: while it is set the flip controls follow the mouse.
    void EnterFlipMode() { m_flipMode = true; }
    // Clears it and hides the flip controls.
    void LeaveFlipMode();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void EnsureCells(int count);
    void RestoreMaximized(Cell* cell);
    void PlaceFlipControls();
    void BuildFlipControls();

    QWidget* m_host;
    int m_cellsInUse = 0;
    int m_currentPage = 1;
    int m_pageCount = 1;
    bool m_panelFullScreen = false;
    bool m_flipMode = false;
    Cell* m_selected = nullptr;
    SplitLayout m_baseLayout;
    SplitLayout m_pageLayout;
    QList<Cell*> m_cells;
    QList<Cell*> m_pageCells;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_btnPrevCell = nullptr;
    QToolButton* m_btnNextCell = nullptr;
};
