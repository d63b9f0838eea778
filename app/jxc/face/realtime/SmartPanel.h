#pragma once

#include "face/realtime/FacePanelRules.h"
#include "face/realtime/SmartView.h"

#include "smart/workers/ISmartPanelBase.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"

#include <QVector>

#include <utility>
#include <vector>

class ISmartInfo;
class SmartView;

// The real-time face page's result panel: equal result tiles, one row (mode 1, under the video) or two
// columns (mode 0, in the result column), as many as the desktop takes, of which those that fit the panel
// are shown. The blending thread hands it its kept results; the panel shows them newest first, the newest in
// tile 0 (top left, or leftmost), ordered by the serial the blending thread gave each result, so the
// order the thread passes them in does not matter.
class SmartPanel : public ISmartPanelBase
{
    Q_OBJECT
public:
    explicit SmartPanel(QWidget* parent = nullptr);
    ~SmartPanel() override;

    void SetPanelMode(int mode, int size, int kind, double ratio) override;
    void Relayout() override;
    // Blending thread.
    int GetItemCount() override;
    void ShowResult(int index, ISmartInfo* record) override;
    void OnResultAdded() override;
    SmartPassWork TakePassWork() override;

    // Makes tiles up to the capacity for a desktop of this length (its height in mode 0, its width in
    // mode 1; 0: the desktop's own); answers the capacity.
    int EnsureViews(unsigned length = 0);

    int GetMode() const { return m_mode; }
    const FacePanelRules::TileGeometry& GetGeometry() const { return m_geometry; }
    SmartView* GetView(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_mode = FacePanelRules::kVerticalMode;
    double m_ratio = FacePanelRules::kPictureRatio;
    int m_kind = FacePanelRules::kFaceKind;
    unsigned m_panelSize = 0; // width in mode 0, height in mode 1
    FacePanelRules::TileGeometry m_geometry;
    CJXMutex m_lock; // the tile list: made on the GUI thread, read by the blending thread
    QVector<SmartView*> m_tiles;
    std::vector<RefPtr<ISmartInfo>> m_pass; // the blending thread's current pass
    // what the pass prepared for its tiles, their pictures still to decode
    std::vector<std::pair<SmartView*, SmartView::Pending>> m_prepared;
};
