/*
 * Puts each pass of live results into the tiles and counts the new ones. ShowResult fills a tile
 * and notes newer serials, then OnResultAdded adds the pass to the totals and queues NoteArrivals
 * for the dialog. The dialog is made at the first OpenDetail and kept; until then arrivals change
 * only the counters.
 */
#include "lpr/panels/LprPanelBase.h"

#include "lpr/detail/LprDetailDialog.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "smart/records/ISmartInfo.h"

#include <QMetaObject>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
namespace {
constexpr int kLiveDirection = 0;
constexpr int kModalMode = 2;
} // namespace

LprPanelBase::LprPanelBase(QWidget* parent) : ISmartPanelBase(parent) {}

LprPanelBase::~LprPanelBase()
{
    delete m_dialog;
}

void LprPanelBase::AddTile(LprView* tile)
{
    tile->SetMediator(this);
    m_tiles.append(tile);
}

void LprPanelBase::ClearResults()
{
    for (LprView* tile : m_tiles)
        tile->Clear();
    m_shown = 0;
}

void LprPanelBase::ShowResult(int index, ISmartInfo* record)
{
    if (index < 0 || !record)
        return;
    // plates of one pass beyond the tiles arrived too: counted, though newer ones cover their places
    if (record->GetSerial() > m_lastSerial) {
        // m_lastSerial stays fixed until OnResultAdded, so the order within a pass does not
        // matter: after serial 10, a pass of 13, 12, 11 and 10 counts three.
        ++m_passNew;
        m_passNewest = std::max(m_passNewest, record->GetSerial());
    }
    if (index < m_tiles.size())
        m_tiles[index]->SetInfo(record);
}

void LprPanelBase::OnResultAdded()
{
    const int arrived = m_passNew;
    m_taken += arrived;
    m_lastSerial = std::max(m_lastSerial, m_passNewest);
    m_passNew = 0;
    int shown = m_shown.load();
    // ClearResults may zero m_shown meanwhile; a failed exchange reloads shown and the sum is made
    // again. With 3 shown and 2 arrived it becomes 4, the cap.
    while (shown < kPlaces && !m_shown.compare_exchange_weak(shown, std::min(kPlaces, shown + arrived)))
        ;
    if (arrived > 0)
        QMetaObject::invokeMethod(
            this, [this, arrived] { NoteArrivals(arrived); }, Qt::QueuedConnection);
}

void LprPanelBase::NoteArrivals(int count)
{
    if (!m_dialog)
        return;
    m_dialog->SetResultCount(m_shown.load());
    if (!m_dialog->isVisible())
        return;
    // One step per arrival, as each new result moves the shown one a place further back.
    for (int i = 0; i < count; ++i)
        m_dialog->UpdateNavigation(true);
}

void LprPanelBase::ShowDetailAt(int index)
{
    if (index < 0 || index >= GetItemCount() || index >= m_tiles.size() || !m_dialog)
        return;
    LprInfoSnapshot* copy = m_tiles[index]->GetSnapshotCopy();
    // The snapshot copy belongs to this method, which releases it once the dialog has been given
    // it.
    m_dialog->SetResult(copy, index);
    copy->Release();
}

void LprPanelBase::OpenDetail(LprView* view)
{
    const int position = m_tiles.indexOf(view);
    if (position < 0)
        return;
    if (!m_dialog) {
        m_dialog = new LprDetailDialog(kLiveDirection, GetItemCount(), this, nullptr);
        m_dialog->ShowListLabel(IsComparePanel());
    }
    m_dialog->SetResultCount(m_shown.load());
    m_dialog->SwitchTab(0);
    LprInfoSnapshot* copy = view->GetSnapshotCopy();
    m_dialog->SetResult(copy, position);
    m_dialog->exec(kModalMode);
    copy->Release();
}

void LprPanelBase::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
