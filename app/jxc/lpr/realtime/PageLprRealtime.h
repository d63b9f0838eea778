#pragma once

#include "smart/page/PageSmartBase.h"

class LprComparePanel;
class LprSnapshotPanel;

// The real-time plates tab: the smart preview of the channels of plate-capable devices, a strip under the
// video with the four newest plates and a column with the four newest listed ones. The page base does the
// streams and threads; this tab sets it up for plates and supplies the panels.
class PageLprRealtime : public PageSmartBase
{
    Q_OBJECT
public:
    // The tree offers channels of devices that read plates (capability 17).
    static constexpr int kPlateDeviceFilter = 19;

    explicit PageLprRealtime(int pageId, QWidget* parent = nullptr);
    ~PageLprRealtime() override;

    LprSnapshotPanel* GetSnapshotPanel() const { return m_snapshot; }
    LprComparePanel* GetComparePanel() const { return m_compare; }

signals:
    void sigMoreClicked(int kind);

private:
    void InitPage();
    void CreatePanels();

    LprSnapshotPanel* m_snapshot = nullptr;
    LprComparePanel* m_compare = nullptr;
};
