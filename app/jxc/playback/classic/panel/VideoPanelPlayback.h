#pragma once

#include "cell/layout/SplitLayout.h"

#include "Plimsa/VideoDisplayPanel.h"

#include <QSet>

// The video grid of the classic playback page, with the page's loading picture. Channels dragged from a
// group tree drop on a window (SignalDataDroped with the window and the drag's text).
class VideoPanelPlayback : public ZODUD::VideoDisplayPanel
{
    Q_OBJECT

public:
    explicit VideoPanelPlayback(QWidget* parent = nullptr);
    ~VideoPanelPlayback() override;

    const QPixmap& LoadingPicture() const { return m_loading; }
    // One window per cell of the layout.
    void SetSplitLayout(const SplitLayout& layout);
    // A window waits for its search and first picture.
    void SetLoading(int index, bool loading);
    bool IsLoading(int index) const { return m_loadingWindows.contains(index); }
    // The window under a point of the panel; -1 for none.
    int WindowAt(const QPoint& point) const;

signals:
    void SignalDataDroped(int index, const QString& info);
    void SignalGridSizeChanged(int index, const QSize& size);
    void SignalGridExchanged(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_loading;
    QSet<int> m_loadingWindows;
};
