#pragma once

#include "cell/panel/Cell.h"
#include "cell/panel/CellPanel.h"

#include <QRect>

// A cell that records what the panel and Qt ask of it, and a panel that makes such cells.
class ProbeCell : public Cell
{
public:
    using Cell::Cell;

    void CloseCell() override { ++closed; }
    void ShowCell(bool show) override
    {
        shown = show;
        ++showCalls;
    }
    void DrawCell(QPainter& /*painter*/, const QRect& rect) override { drawnIn = rect; }
    void OnStateChanged() override
    {
        ++stateChanges;
        Cell::OnStateChanged();
    }

    int closed = 0;
    bool shown = false;
    int showCalls = 0;
    int stateChanges = 0;
    int drags = 0;
    QRect drawnIn;

protected:
    void StartCellDrag() override { ++drags; }
};

class ProbePanel : public CellPanel
{
public:
    using CellPanel::CellPanel;
    using CellPanel::OnCellEvent;
    using CellPanel::OnCellRequest;

    ProbeCell* Probe(int index) { return static_cast<ProbeCell*>(GetCellByIndex(index)); }

    // Drops in these tests are sent directly; a real drag would name its source.
    QObject* dropSource = nullptr;
    QPoint menuAt;
    bool menuWorking = false;
    int menus = 0;

protected:
    QObject* DropSource(const QDropEvent* /*drop*/) const override { return dropSource; }
    Cell* CreateCell() override { return new ProbeCell(this); }
    // as every kind: the cell's requests reach this panel
    void InitCell(Cell* cell, int index) override
    {
        BindRequests(cell);
        CellPanel::InitCell(cell, index);
    }
    void PopupCellMenu(const QPoint& globalPos, bool working) override
    {
        menuAt = globalPos;
        menuWorking = working;
        ++menus;
    }
};
