#pragma once

#include "Plimsa/VMSPermWidget.h"

#include <QList>
#include <QRect>
#include <QVector>

class QGridLayout;
class QScreen;
class QWidget;

namespace ZODUD {
class VideoGrid;

// A panel of playing windows laid out in columns and rows; each window scales its video to its tile with
// the aspect ratio kept.
class VideoDisplayPanel : public VMSPermWidget
{
    Q_OBJECT

public:
    explicit VideoDisplayPanel(QWidget* parent = nullptr);
    ~VideoDisplayPanel() override;

    // Lays out columns × rows windows (the last two arguments keep the page and selection: unused here).
    void SetGridLayout(int columns, int rows, int page = -1, int selected = -1);
    // Lays out one window per cell rectangle (in grid units: x, y, width and height in columns and rows)
    // on a grid of columns x rows; a window may span several grid units.
    void SetGridCells(int columns, int rows, const QVector<QRect>& cells);
    int GridCount() const { return m_grids.size(); }
    VideoGrid* GetIndexGrid(int index) const;
    VideoGrid* AllocIndexVideoGrid(int index);
    VideoGrid* GetCurrentVideoGrid() const { return GetIndexGrid(m_current); }
    // The window that draws the player of that index: made (with its place in the panel) when missing, or
    // only looked up; null for an index outside the panel.
    QWidget* CreatePlayerWnd(int index);
    QWidget* GetPlayerWnd(int index) const;
    void SetCurrentGrid(int index);
    // The two windows change places (and indices): each keeps its player and picture.
    void ExchangeGrids(int first, int second);
    QList<VideoGrid*> GetAllViews() const { return m_grids; }
    // The window of that index goes full screen (on screen; null: where the window system puts it) or back
    // into its tile; the panel tells with its signals. Escape or a double click on the full-screen window
    // brings it back.
    void FullScreen(int index, QScreen* screen = nullptr);
    void ExitFullScreen(int index);
    // Whether one of the panel's windows stands on the whole screen.
    bool IsFullScreen() const;
    // Stops every window.
    virtual void ClosePanel();
    void CloseAllPanel() { ClosePanel(); }

signals:
    void SignalGridSelected(int index);
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* m_layout;
    QList<VideoGrid*> m_grids;
    int m_columns = 1;
    int m_rows = 1;
    int m_current = 0;
};
} // namespace ZODUD
