#pragma once

#include "preview/layout/LayoutEditRules.h"

#include <QWidget>

#include <optional>

// The grid in which the operator shapes a customised layout: a press on a cell and a drag to another cell
// select the rectangle between them; merge makes the selected windows one, split undoes merged windows.
class LayoutEditPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LayoutEditPanel(QWidget* parent = nullptr);

    // A plain grid of columns x rows single windows.
    void SetGridLayout(int columns, int rows);
    void SetGridLayout(int columns, int rows, const LayoutEditRules::Windows& windows);
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    const LayoutEditRules::Windows& GetWindows() const { return m_windows; }
    std::optional<PanelGridRect> GetSelection() const { return m_selection; }
    // Where a cell is painted, for the mouse.
    QRect CellRect(int x, int y) const;

public slots:
    void OnGridMerge();
    void OnCancelGridMerge();

signals:
    void SignalLayoutChanged();
    // The layout shown is to be saved (the editor saves it).
    void SignalSaveLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The cell under a point, clamped to the grid.
    QPoint CellAt(const QPoint& point) const;
    QRectF WindowRect(const PanelGridRect& window) const;

    int m_columns = 4;
    int m_rows = 4;
    LayoutEditRules::Windows m_windows;
    std::optional<PanelGridRect> m_selection;
    QPoint m_anchor;
    bool m_dragging = false;
};
