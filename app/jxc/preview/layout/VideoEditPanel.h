#pragma once

#include "preview/layout/LayoutEditRules.h"

#include "Plimsa/VideoPanelLayout.h"

#include <QWidget>

#include <optional>

namespace ZODUD {

// The user-interface library's edit panel, kept beside the customised layout editor, its one user: the
// grid in which the operator shapes a customised layout. A press on a cell and a drag to another cell select
// the rectangle between them; merge makes the selected windows one, split undoes merged windows.
class VideoEditPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoEditPanel(QWidget* parent = nullptr);

    // A plain grid of columns x rows single windows (page and count are the video panels' and unused).
    void SetGridLayout(int columns, int rows, int page = -1, int count = -1);
    void SetGridLayout(int columns, int rows, const LayoutEditRules::Windows& windows);
    // A panel layout's grid and windows; the layout the panel shows now, with its windows.
    void SetGridLayout(const VideoPanelLayout& layout, int page = -1, int count = -1);
    VideoPanelLayout GetGridLayout() const;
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

} // namespace ZODUD
