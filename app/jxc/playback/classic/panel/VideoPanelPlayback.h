#pragma once

#include "cell/layout/SplitLayout.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/VideoDisplayPanel2.h"

#include "VAZavu/JXPlayer.h"

#include <QLabel>
#include <QSet>

class PlaybackFisheye;

// The video grid of the classic playback page, with the page's loading picture over the windows that wait.
// Channels dragged from a group tree drop on a window (SignalDataDroped with the window and the drag's text);
// a window dragged with the left button onto another changes places with it (ExchangeGrids, then
// SignalGridExchanged), what the panel keeps of each going along. The signals are the video panel's.
class VideoPanelPlayback : public ZODUD::VideoDisplayPanel2
{
    Q_OBJECT

public:
    explicit VideoPanelPlayback(QWidget* parent = nullptr);
    ~VideoPanelPlayback() override;

    const QPixmap& LoadingPicture() const { return GridAnimationPix(); }
    // One window per cell of the layout; SetGridLayout is its other name (page and selection unused).
    void SetSplitLayout(const SplitLayout& layout);
    using ZODUD::VideoDisplayPanel::SetGridLayout;
    void SetGridLayout(const SplitLayout& layout, int page, int selected);
    // A window waits for its search and first picture: the loading picture shows over it.
    void SetLoading(int index, bool loading);
    bool IsLoading(int index) const { return m_loadingWindows.contains(index); }
    // The loading picture over a window (null until the window first waited).
    QLabel* LoadingMark(int index) const;
    // The window under a point of the panel; -1 for none.
    int WindowAt(const QPoint& point) const;
    // Fisheye views of a window (index -1: the current one): its dewarp mode (0 the plain picture), whether
    // dewarped views show, a mode set on the window's player, the plain picture again, and the dewarped
    // views saved as one picture.
    int GetFisheyeDewarpMode(int index) const;
    bool IsFisheyeDewarpOpen(int index) const;
    int SetFisheyeDewarpMode(int index, int mode, JXPLAYER player);
    void ClearFisheyeView(int index);
    int SnapShotFisheyeView(int index, const QString& path, bool bmp);
    PlaybackFisheye* Fisheye(int index) const;
    // The grid record of a window (what it shows: group, channel, device and, for one channel, its stream
    // data), kept by the window itself (VideoGrid::SetGridData); null takes it away.
    void SetGridData(int index, const IVMSDataPanelGrid* record);
    const IVMSDataPanelGrid* GetGridData(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The mark centred over its window.
    void PlaceLoadingMark(ZODUD::VideoGrid* grid);

    // The two windows' marks and records change places with them.
    void ExchangeWindows(int from, int to);

    QSet<int> m_loadingWindows;
    int m_pressedWindow = -1; // the window a left press began on, while it is held
    QPoint m_pressedAt;       // global
};
