#pragma once

#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoPanelLayout.h"

#include <QList>
#include <QRect>
#include <QVector>

#include <optional>

class QGridLayout;
class QMenu;

namespace ZODUD {
class VideoPanelGrid;

// A panel of video windows on a layout, page by page: the calls by which a page lays it out, pages it,
// selects a window, takes it to full screen and closes its windows, and the reports the panel gives (its
// signals). This panel shows one page of windows in a grid layout of columns and rows, made when it first
// lays windows out; panels that place their windows themselves override the calls and make no layout.
// GUI thread only.
class VideoPanel : public VMSPermWidget
{
    Q_OBJECT

public:
    explicit VideoPanel(QWidget* parent = nullptr);
    // A panel whose windows are of the kind gridType names (0 video windows; a panel's own kinds above).
    VideoPanel(int gridType, QWidget* parent);
    ~VideoPanel() override;

    int GetGridType() const { return m_gridType; }

    // columns x rows windows; page <= 0 keeps the page shown and count is a window count that may add
    // pages (-1: none). One page here: both are unused.
    virtual void SetGridLayout(int columns, int rows, int page = -1, int count = -1);
    // A predefined or customised layout, with page and count as above.
    virtual void SetGridLayout(const VideoPanelLayout& layout, int page = -1, int count = -1);
    // One window per cell rectangle (in grid units: x, y, width and height in columns and rows) on a grid of
    // columns x rows; a window may span several grid units.
    void SetGridCells(int columns, int rows, const QVector<QRect>& cells);
    // The layout in force on the page shown now.
    virtual VideoPanelLayout GetGridPageLayout() const;
    // The panel's layout (one page here: the page's).
    VideoPanelLayout GetGridLayout() const { return GetGridPageLayout(); }
    virtual int GridCount() const;
    virtual VideoPanelGrid* GetIndexGrid(int index) const;
    // The selected window; null without one.
    virtual VideoPanelGrid* GetCurrentGrid() const;
    // Selects the window; the caller tells it by SignalGridSelected.
    virtual void SetCurrentGrid(int index);
    virtual int GetCurrentPage() const;
    virtual int GetPageCount() const;
    // Every window of the page shown paints again.
    virtual void RefreshPages();
    // The two windows change places (and indices): each keeps what it shows.
    virtual void ExchangeGrids(int first, int second);
    // The panel takes the whole screen (that rectangle's, or its own screen's), and gives it back.
    virtual void FullScreen(std::optional<QRect> screen = std::nullopt);
    virtual void ExitFullScreen();
    virtual bool IsFullScreen() const;
    // Closes what every window shows.
    virtual void ClosePanel();
    // Closes what one window shows (flag: it was the operator's choice). 0, or -1 without a window.
    virtual int CloseGrid(VideoPanelGrid* window, bool flag);
    // The window menu on a right press (the page fills it, GetMenu); on by default.
    void SetUsingMenu(bool on) { m_usingMenu = on; }
    bool IsUsingMenu() const { return m_usingMenu; }
    // The window menu a page fills for its windows: made on the first call.
    QMenu* GetMenu();
    // The windows show their pictures and nothing over them: no window menu, no window tool bar.
    virtual void SetHideAllThings(bool hide = true);
    bool IsHideAllThings() const { return m_hideAllThings; }

public slots:
    // A tree's drag message dropped on the window at index: tells SignalDataDroped; a panel that takes the
    // drop itself overrides it.
    virtual void OnDropGridData(int index, const QString& info);

signals:
    void SignalGridSelected(int index);
    // A drag message of a tree dropped on the window at index (its text, as the tree wrote it).
    void SignalDataDroped(int index, const QString& info);
    void SignalGridExchanged(int from, int to);
    void SignalGridSizeChanged(int index, const QSize& size);
    // The window menu is about to show for a window (the window).
    void SignalMenuPopup(void* grid);
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();
    // A window's stream came back after a loss; a window asks for the device's log-in again (the window).
    void SignalGridConnected(void* grid);
    void SignalGridReLogin(void* grid);
    void signalPlayStatusChanged(uint groupId, uint channelId, int status);
    void signalSelectView(uint groupId, uint channelId);
    // The panel changed a window's stream by itself (automatic stream).
    void SignalAutoStreamChanged(int index);
    // A window's own action pauses a running tour, and lets it go on.
    void SignalCruiseStop();
    void SignalCruiseResume();

protected:
    // The panel's windows: a new one, whose parent is the panel.
    virtual VideoPanelGrid* CreateGrid();
    // The window menu, when a page made it; null otherwise.
    QMenu* MadeMenu() const { return m_menu; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape on the panel standing on the whole screen brings it back.
    void keyPressEvent(QKeyEvent* event) override;
    void LeaveFullScreenLater();

private:
    QGridLayout* GridLayout();

    int m_gridType = 0;
    QGridLayout* m_layout = nullptr;
    QList<VideoPanelGrid*> m_grids;
    QVector<QRect> m_cells;
    int m_columns = 1;
    int m_rows = 1;
    int m_current = 0;
    bool m_fullScreen = false;
    bool m_usingMenu = true;
    bool m_hideAllThings = false;
    QMenu* m_menu = nullptr;
};
} // namespace ZODUD
