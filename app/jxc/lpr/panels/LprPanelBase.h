#pragma once

#include "lpr/tile/ILprPanelMediator.h"
#include "smart/workers/ISmartPanelBase.h"

#include <QList>

#include <atomic>
#include <cstdint>

class LprDetailDialog;
class LprView;

// The live plate panels' common part: four tiles fed by the blending thread, newest in place 0, and the
// detail dialog they open and step through. ShowResult and OnResultAdded run on the blending thread and
// touch no widget; what the dialog must know goes to the GUI thread by a queued call.
class LprPanelBase : public ISmartPanelBase, public ILprPanelMediator
{
    Q_OBJECT
    Q_INTERFACES(ILprPanelMediator)
public:
    static constexpr int kPlaces = 4;

    explicit LprPanelBase(QWidget* parent = nullptr);
    ~LprPanelBase() override;

    void ClearResults() override;
    void OnResultAdded() override;
    int GetItemCount() override { return kPlaces; }
    void ShowResult(int index, ISmartInfo* record) override;
    virtual bool IsComparePanel() const { return false; }

    void ShowDetailAt(int index) override;
    void OpenDetail(LprView* view) override;
    bool IsRecordPanel() const override { return false; }

    int GetShownCount() const { return m_shown.load(); }
    // Results handed to the panel once each so far (any thread).
    qint64 GetTaken() const { return m_taken.load(); }
    LprDetailDialog* GetDetailDialog() const { return m_dialog; }
    const QList<LprView*>& GetTiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void AddTile(LprView* tile);

private:
    // GUI thread: the dialog learns that count new results arrived in front of the one it shows.
    void NoteArrivals(int count);

    LprDetailDialog* m_dialog = nullptr;
    std::atomic<int> m_shown{0};
    std::atomic<qint64> m_taken{0};
    QList<LprView*> m_tiles;
    // blending thread only: the newest result handed over so far, and the new ones of the current pass
    uint64_t m_lastSerial = 0;
    uint64_t m_passNewest = 0;
    int m_passNew = 0;
};
