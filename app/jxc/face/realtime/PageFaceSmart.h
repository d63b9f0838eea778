#pragma once

#include "smart/page/PageSmartBase.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

class FaceComparePanel;
class FaceSnapPanel;
class IFaceCompare;
class QToolButton;
class SmartPanel;

// The real-time tab of the face module: live video of the chosen channels with the faces the devices
// capture and, where a device matched a face against its face databases, the captured face beside the
// stored one with the similarity. Compare mode (the start): captures in a row under the video, comparisons
// in the right-hand column; snapshot mode: captures in two columns on the right, no comparisons.
class PageFaceSmart : public PageSmartBase
{
    Q_OBJECT
public:
    static constexpr int kCompareMode = 1;
    static constexpr int kSnapshotMode = 0;
    static constexpr int kColumnWidth = 250;
    static constexpr int kStripHeight = 180;

    PageFaceSmart(int pageId, QWidget* parent = nullptr);
    // The frames stop, the comparison thread lets its column go and ends before the panels go.
    ~PageFaceSmart() override;

    static QIcon TabIcon();

    void OnSmartFrame(IJXSmartFrame* frame, const QString& smartAddress) override;

    int GetMode() const { return m_mode; }
    bool IsCompareEnabled() const { return m_compareEnabled.load(); }
    SmartPanel* GetResultPanel() const { return m_panel; }
    FaceComparePanel* GetComparePanel() const { return m_comparePanel; }
    FaceSnapPanel* GetSnapPanel() const { return m_snapPanel; }
    IFaceCompare* GetFaceCompare() const { return m_compare.get(); }
    // Comparisons the page has handed to its comparison thread so far.
    qint64 Offered() const { return m_offered.load(); }

public slots:
    void ShowCompareMode();
    void ShowSnapshotMode();

private:
    void InitPage();
    void ResetPanels();
    void AttachPanels(SmartPanel* panel, FaceComparePanel* comparePanel);

    std::atomic<int> m_compareEnabled{0};
    std::atomic<qint64> m_offered{0};
    int m_mode = -1;
    // the comparison thread, made on the first switch to compare mode; the frame thread reads it
    std::unique_ptr<IFaceCompare> m_compare;
    std::mutex m_compareLock;
    SmartPanel* m_panel = nullptr;
    FaceComparePanel* m_comparePanel = nullptr;
    FaceSnapPanel* m_snapPanel = nullptr;
    QWidget* m_snapArea = nullptr; // the base's strip under the video that holds the snapshot panel
    QToolButton* m_snapshotButton = nullptr;
    QToolButton* m_compareButton = nullptr;
};
