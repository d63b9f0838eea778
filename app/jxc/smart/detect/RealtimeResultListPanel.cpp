/*
 * Collects detection results on one thread and shows them as a ring of tiles on the GUI thread.
 * ShowResult notes new records, OnResultAdded sorts and clones them into places, TakePassWork
 * wraps the placed copies in work that decodes thumbnails and then emits a signal, and OnUpdateIdx
 * puts each copy on its tile. The mutex guards the pending and placed lists and their counters
 * between these steps.
 */
#include "smart/detect/RealtimeResultListPanel.h"

#include "smart/detect/RealtimeResult.h"
#include "smart/detect/RealtimeResultDetails.h"
#include "smart/records/ISmartInfo.h"
#include "smart/records/SmartResultAccess.h"
#include "ui_RealtimeResultListPanel.h"

#include <QListWidgetItem>

#include <algorithm>
#include <memory>

namespace {
constexpr int kDetailsWidth = 800;
constexpr int kDetailsHeight = 450;
} // namespace

RealtimeResultListPanel::RealtimeResultListPanel(QWidget* parent)
    : ISmartPanelBase(parent), m_ui(new Ui::RealtimeResultListPanelClass)
{
    // The signal carries this type across threads, and a queued connection can only store argument
    // types that are registered.
    qRegisterMetaType<RealtimeResultCopy>("RealtimeResultCopy");
    m_ui->setupUi(this);
    m_details = new RealtimeResultDetails(this);
    connect(m_details, &RealtimeResultDetails::signalShowDetails, this,
            &RealtimeResultListPanel::OnShowDetails);
    connect(this, &RealtimeResultListPanel::signalUpdateIdx, this, &RealtimeResultListPanel::OnUpdateIdx);
}

RealtimeResultListPanel::~RealtimeResultListPanel()
{
    // Clearing walks the list widget, so it has to run before the form is deleted.
    ClearResults();
    delete m_ui;
}

void RealtimeResultListPanel::ShowResult(int, ISmartInfo* record)
{
    if (!record)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // every pass offers the whole buffer again, newest first: a result is taken once
    if (record->GetSerial() != 0 && record->GetSerial() <= m_lastSerial)
        return;
    // The serial limit is left alone here: with 9, 8, 7 offered newest first, raising it to 9 at
    // once would reject 8 and 7.
    m_pending.push_back(RefPtr<ISmartInfo>::Share(record));
}

void RealtimeResultListPanel::OnResultAdded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const RefPtr<ISmartInfo>& a, const RefPtr<ISmartInfo>& b) {
                         return a->GetSerial() < b->GetSerial();
                     });
    for (const RefPtr<ISmartInfo>& record : m_pending) {
        m_lastSerial = std::max(m_lastSerial, record->GetSerial());
        // The unsigned sum turns the starting -1 into 0, and place 19 gives 20 % 20 = 0, which
        // begins the next round.
        m_place = static_cast<int>((static_cast<unsigned>(m_place) + 1u) % kPlaces);
        ++m_taken;
        RealtimeResultCopy copy;
        copy.record.reset(record->Clone());
        if (!copy.record)
            continue;
        copy.clears = m_clears;
        m_placed.emplace_back(m_place, std::move(copy));
    }
    m_pending.clear();
}

SmartPassWork RealtimeResultListPanel::TakePassWork()
{
    // Both steps of the work share this vector, so it lives until the last of them is dropped, and
    // later passes fill m_placed without touching it.
    auto placed = std::make_shared<std::vector<std::pair<int, RealtimeResultCopy>>>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        placed->swap(m_placed);
    }
    if (placed->empty())
        return {};
    SmartPassWork work;
    // decoded off the GUI thread, which only shows it, and outside the list's lock, which it takes to clear
    work.prepare = [placed] {
        for (auto& item : *placed)
            item.second.thumbnail = SmartResultAccess::Thumbnail(
                SmartResultAccess::ScenePicture(item.second.record.get()),
                QSize(RealtimeResult::kPictureWidth, RealtimeResult::kPictureHeight));
    };
    // The mutex must not be held while emitting: OnUpdateIdx locks it too, and it is not
    // recursive, so a direct call would deadlock.
    work.hand = [this, placed] {
        for (const auto& item : *placed)
            emit signalUpdateIdx(item.first, item.second);
    };
    return work;
}

int RealtimeResultListPanel::GetItemCount()
{
    // the places, not the tiles made so far: a buffer sized by the tiles would drop the results of a
    // burst before the first tiles exist
    return kPlaces;
}

void RealtimeResultListPanel::SetPanelMode(int, int, int kind, double)
{
    m_kind = kind;
}

qint64 RealtimeResultListPanel::Taken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken;
}

void RealtimeResultListPanel::OnUpdateIdx(int place, const RealtimeResultCopy& copy)
{
    {
        // taken before the list was last cleared
        std::lock_guard<std::mutex> lock(m_mutex);
        // A hand-over still queued during a clear carries the older count: stamped 3, it is
        // dropped once the list is at 4. Otherwise it would come back into the emptied list under
        // a place from the old round.
        if (copy.clears != m_clears)
            return;
    }
    if (place < 0 || !copy.record)
        return;
    if (place >= m_results.size())
        m_results.append(copy.record);
    else
        m_results[place] = copy.record;
    if (place >= m_tiles.size()) {
        auto* tile = new RealtimeResult(this);
        connect(tile, &RealtimeResult::signalShowDetails, this, &RealtimeResultListPanel::OnShowDetails);
        auto* item = new QListWidgetItem(m_ui->listWidget);
        item->setSizeHint(QSize(kTileWidth, kTileHeight));
        m_ui->listWidget->setItemWidget(item, tile);
        m_tiles.append(tile);
    }
    if (place < m_results.size() && place < m_tiles.size()) {
        m_tiles[place]->SetResult(place, m_results[place].get(), copy.thumbnail);
        emit sigResultShown(place, m_results[place].get());
    }
}

void RealtimeResultListPanel::ClearResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int place = m_tiles.size() - 1; place >= 0; --place) {
        if (QListWidgetItem* item = m_ui->listWidget->item(place))
            m_ui->listWidget->removeItemWidget(item);
    }
    m_tiles.clear();
    m_results.clear();
    m_ui->listWidget->clear();
    // m_lastSerial is kept, so results already taken do not return when the buffer is offered
    // again.
    m_place = -1;
    m_placed.clear();
    ++m_clears;
}

ISmartInfo* RealtimeResultListPanel::ResultAt(int place) const
{
    return place >= 0 && place < m_results.size() ? m_results[place].get() : nullptr;
}

RealtimeResult* RealtimeResultListPanel::TileAt(int place) const
{
    return place >= 0 && place < m_tiles.size() ? m_tiles[place] : nullptr;
}

void RealtimeResultListPanel::OnShowDetails(int place)
{
    if (place < 0 || place >= m_results.size())
        return;
    // the previous and next buttons come here while the dialog runs: it just shows the other result
    m_details->resize(kDetailsWidth, kDetailsHeight);
    m_details->SetResult(place, m_results[place].get());
    // exec runs a nested event loop, so a second call from inside it would stack another loop on
    // the same dialog.
    if (!m_details->IsRunning() && !m_details->isVisible())
        m_details->exec(ZODUD::ShowModalApp);
}
