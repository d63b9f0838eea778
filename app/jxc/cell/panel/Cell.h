#pragma once

#include "cell/layout/SplitLayout.h"
#include "cell/panel/CellRequest.h"
#include "cell/panel/CellState.h"

#include "Plimsa/VideoGrid.h"

#include <QColor>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPainter;

// Base of every cell a cell panel shows. Knows nothing of media: it holds its place in the panel (index
// and grid rectangle), its state flags and theme colours, paints its frame, starts the drag that exchanges
// two cells, and offers the maximise and full-screen helpers the panel drives. The kinds draw the content.
// It is a QWidget through the user-interface library's window type (ZODUD::VideoGrid), whose operations
// the kinds answer, so that the live view's and the cell framework's names for a window share one logic;
// it draws itself and so carries no render view of that type.
class Cell : public ZODUD::VideoGrid
{
    Q_OBJECT
    Q_PROPERTY(QColor PanelBackground READ GetPanelBackground WRITE SetPanelBackground)
    Q_PROPERTY(QColor SplitterColor READ GetSplitterColor WRITE SetSplitterColor)
    Q_PROPERTY(QColor FocusColor READ GetFocusColor WRITE SetFocusColor)

public:
    explicit Cell(QWidget* parent = nullptr);
    ~Cell() override;

    // The index is the window's (ZODUD::VideoPanelGrid::Index and SetIndex).
    int GetIndex() const { return Index(); }
    const CellRect& GetCellRect() const { return m_cellRect; }
    void SetCellRect(const CellRect& rect) { m_cellRect = rect; }

    // Sets or clears every given bit, then OnStateChanged (also when nothing changed).
    void SetState(uint32_t flags, bool on);
    // True when any of the given bits is set.
    bool TestState(uint32_t flags) const { return (m_state & flags) != 0; }
    bool IsEnlarged() const override { return TestState(CELL_STATE_MAXIMIZED); }
    uint32_t GetState() const { return m_state; }

    // Over the whole panel: (2, 2, width - 4, height - 4), raised, flag 0x2.
    void ShowMaximized(const QSize& panel);
    // Out of the panel as a full-screen window; the panel moves it to its screen and takes it back.
    void ShowFullScreen();
    // Exchanges grid rectangle and index with the other cell.
    void SwapPlaces(Cell* other);
    void ClearDragPending() { m_dragPending = false; }
    bool IsDragPending() const { return m_dragPending; }
    // The largest rectangle of the ratio (width / height) centred in the cell, less one pixel each side.
    QRect GetAspectRect(float ratio) const { return AspectRect(size(), ratio); }
    static QRect AspectRect(const QSize& cell, float ratio);
    // Leaves the parent and deletes itself from the event loop.
    void DeleteLater();

    // Installed by the panel; the kinds send their requests through it.
    void SetRequestCallback(CellRequestCallback callback) { m_request = std::move(callback); }
    bool HasRequestCallback() const { return static_cast<bool>(m_request); }
    // The panel's answer; an invalid value while no callback is set.
    QVariant SendRequest(unsigned code, const QVariant& argument = QVariant()) const;

    // A blocking operation of this cell on the task runner under "<name>#<index>"; the result comes back
    // on the GUI thread while the cell lives. False when the key's task has not ended yet.
    bool SubmitTask(const QString& name, std::function<QVariant()> task,
                    std::function<void(QVariant)> onResult = {});
    QString TaskKey(const QString& name) const;
    // Cancels this cell's tasks that have not started, drops their results and waits for those running,
    // whatever their keys. Kinds call it first in their destructors (their tasks use their members); the
    // base calls it again.
    void WithdrawTasks();
    // The same without the wait: a close on the GUI thread must not wait for a device that does not answer.
    // A task still running then finishes unseen, so the kinds make their opens check that they are still
    // wanted.
    void CancelTasks();

    QColor GetPanelBackground() const { return m_panelBackground; }
    void SetPanelBackground(const QColor& colour) { m_panelBackground = colour; }
    QColor GetSplitterColor() const { return m_splitterColor; }
    void SetSplitterColor(const QColor& colour) { m_splitterColor = colour; }
    QColor GetFocusColor() const { return m_focusColor; }
    void SetFocusColor(const QColor& colour) { m_focusColor = colour; }

    // Closes whatever the cell shows; the panel calls it on close-all, on its destruction and on request.
    virtual void CloseCell();
    // True for the cells of the current page after a layout, false for the others; the kinds start or
    // stop their content.
    virtual void ShowCell(bool show);
    // Draws the content inside the frame.
    virtual void DrawCell(QPainter& painter, const QRect& rect);
    // After every change of the flags: hidden cells are hidden.
    virtual void OnStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // While a paint event draws the cell: the part repainted (what lies outside it need not be drawn);
    // empty otherwise.
    const QRegion& PaintRegion() const { return m_paintRegion; }
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    // Runs the drag of this cell (blocks until the drop).
    virtual void StartCellDrag();

private:
    uint32_t m_state = 0;
    bool m_dragPending = false;
    QPoint m_dragStart;
    QColor m_panelBackground;
    QColor m_splitterColor;
    QColor m_focusColor;
    CellRect m_cellRect;
    CellRequestCallback m_request;
    QRegion m_paintRegion;
};
