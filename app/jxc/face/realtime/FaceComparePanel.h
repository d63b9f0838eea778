#pragma once

#include "smart/workers/IFaceCompare.h"

#include "JXBase/CJXMutex.h"

#include <QVector>
#include <QWidget>

class FaceCompareView;

// The column of face comparison tiles of the real-time face page: as many tiles as the desktop's height
// takes, of which those that fit the column are shown top down. The comparison thread gives the newest
// comparison to tile 0 (the top one).
class FaceComparePanel : public QWidget, public IFaceComparePanel
{
    Q_OBJECT
public:
    explicit FaceComparePanel(QWidget* parent = nullptr);

    int SetPanelWidth(int width);
    // Makes tiles up to the capacity for a desktop of this height (0: the desktop's own); answers it.
    int EnsureViews(unsigned desktopHeight = 0);
    void Relayout();
    // Comparison thread.
    int GetViewCount() override;
    IFaceCompareView* GetView(unsigned index) override;

    FaceCompareView* GetTile(int index) const;
    unsigned GetItemHeight() const { return m_itemHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<FaceCompareView*> m_tiles;
    unsigned m_panelWidth = 0;
    unsigned m_itemHeight = 1;
    CJXMutex m_lock; // the tile list: made on the GUI thread, read by the comparison thread
};
