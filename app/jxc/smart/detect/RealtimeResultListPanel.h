#pragma once

#include "smart/records/ISmartInfo.h"
#include "smart/workers/ISmartPanelBase.h"

#include "JXBase/RefPtr.h"

#include <QImage>
#include <QList>
#include <QMetaType>

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

class RealtimeResult;
class RealtimeResultDetails;
namespace Ui {
class RealtimeResultListPanelClass;
}

// A result handed to the GUI thread: the panel's own copy (a clone, released when the hand-over is
// dropped) and its scene picture, already scaled on the blending thread.
struct RealtimeResultCopy
{
    RefPtr<ISmartInfo> record;
    QImage thumbnail;
    quint64 clears = 0; // the list's clears when the result took its place: a later clear drops it
};
Q_DECLARE_METATYPE(RealtimeResultCopy)

// The detection list of the AI-detection page: 20 places written round-robin (the 21st result goes to
// place 0 again), one tile per place. The blending thread offers its kept results on every pass; the panel
// takes each result once, in the order made, and copies it to the GUI thread.
class RealtimeResultListPanel : public ISmartPanelBase
{
    Q_OBJECT
public:
    static constexpr int kPlaces = 20;
    static constexpr int kTileWidth = 240;
    static constexpr int kTileHeight = 200;

    explicit RealtimeResultListPanel(QWidget* parent = nullptr);
    ~RealtimeResultListPanel() override;

    // Blending thread: notes a result not taken before; the pass's end takes them in the order made.
    void ShowResult(int index, ISmartInfo* record) override;
    // Blending thread: the results noted in this pass, oldest first, into the next places.
    void OnResultAdded() override;
    // Blending thread: their scene pictures decoded with no lock held, then handed to the GUI thread.
    SmartPassWork TakePassWork() override;
    // GUI thread: no tiles, no results, the next result takes place 0.
    void ClearResults() override;
    // The places (20): the blending thread keeps as many results.
    int GetItemCount() override;
    // Keeps the kind; the list's tiles and places stay as they are.
    void SetPanelMode(int mode, int size, int kind, double ratio) override;
    int GetPanelKind() const { return m_kind; }
    // GUI thread: the tiles made so far.
    int TileCount() const { return m_tiles.size(); }

    // GUI thread: the result shown at a place, null when there is none.
    ISmartInfo* ResultAt(int place) const;
    RealtimeResult* TileAt(int place) const;
    RealtimeResultDetails* GetDetails() const { return m_details; }
    // Results handed to the GUI thread so far (for checks of order and completeness).
    qint64 Taken() const;

public slots:
    void OnUpdateIdx(int place, const RealtimeResultCopy& copy);
    void OnShowDetails(int place);

signals:
    void signalUpdateIdx(int place, const RealtimeResultCopy& copy);
    // A result reached its tile (GUI thread).
    void sigResultShown(int place, ISmartInfo* record);

private:
    Ui::RealtimeResultListPanelClass* m_ui;
    mutable std::mutex m_mutex;
    int m_place = -1;
    uint64_t m_lastSerial = 0;
    std::vector<RefPtr<ISmartInfo>> m_pending;
    // the places this pass gave, for its work
    std::vector<std::pair<int, RealtimeResultCopy>> m_placed;
    quint64 m_clears = 0;
    int m_kind = 0;
    qint64 m_taken = 0;
    QList<RefPtr<ISmartInfo>> m_results;
    QList<RealtimeResult*> m_tiles;
    RealtimeResultDetails* m_details;
};
