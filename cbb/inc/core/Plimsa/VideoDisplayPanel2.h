#pragma once

#include "Plimsa/SplitLayout.h"
#include "Plimsa/VideoDisplayPanel.h"

#include <QPixmap>
#include <QPoint>
#include <QSet>

class IVMSDataPanelGrid;
class QLabel;

namespace ZODUD {
// A video panel that shows an animation picture over its windows while they wait (for a search, for their
// first picture); the panel's owner says which windows wait. Channels dragged from a group tree drop on a
// window (SignalDataDroped with the window and the drag's text); a window dragged with the left button onto
// another changes places with it (SignalGridExchanged), its grid record and waiting state going along, unless
// its view draws or zooms; a resize is told by SignalGridSizeChanged with index -1.
class VideoDisplayPanel2 : public VideoDisplayPanel
{
    Q_OBJECT

public:
    explicit VideoDisplayPanel2(QWidget* parent = nullptr);
    ~VideoDisplayPanel2() override;

    // The picture shown over a waiting window.
    void SetGridAnimationPix(const QPixmap& picture) { m_animationPix = picture; }
    const QPixmap& GridAnimationPix() const { return m_animationPix; }
    // A window waits, or no longer does: the animation picture shows over it, centred.
    void SetLoading(int index, bool loading);
    bool IsLoading(int index) const { return m_loadingWindows.contains(index); }
    // The animation picture over a window (null until the window first waited).
    QLabel* LoadingMark(int index) const;
    // One window per cell of the split layout; SetGridLayout is its other name (page and selection unused).
    void SetSplitLayout(const SplitLayout& layout);
    using VideoDisplayPanel::SetGridLayout;
    void SetGridLayout(const SplitLayout& layout, int page, int selected);
    // The window under a point of the panel; -1 for none.
    int WindowAt(const QPoint& point) const;
    // The grid record of a window (what it shows), kept by the window itself; null takes it away.
    void SetGridData(int index, const IVMSDataPanelGrid* record);
    const IVMSDataPanelGrid* GetGridData(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceLoadingMark(VideoGrid* grid);
    // The two windows' records and waiting states change places with them.
    void ExchangeWindows(int from, int to);

    QPixmap m_animationPix;
    QSet<int> m_loadingWindows;
    int m_pressedWindow = -1; // the window a left press began on, while it is held
    QPoint m_pressedAt;       // global
};
} // namespace ZODUD
