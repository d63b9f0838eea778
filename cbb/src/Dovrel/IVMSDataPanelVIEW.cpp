/*
 * Keeps the windows of a panel view as reference-counted grids, together with the layout they are
 * shown in. A grid has two numbers: its position in m_grids and its own window index, and the
 * lookups differ in which one they use. AddGrid and RemoveGridByIndex work by window index, while
 * copying clones each grid so that two views do not share them. Exchange nests the grids as child
 * objects under one JSON array.
 */
#include "Dovrel/IVMSDataPanelVIEW.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

#include <algorithm>

// Looks up by place in the list, which shifts when an earlier grid is removed. The returned
// pointer is borrowed, as it is in the other lookups.
IVMSDataPanelGrid* IVMSDataPanelVIEW::GetGridByListIndex(int position) const
{
    if (position < 0 || position >= GetGridsCount())
        return nullptr;
    return m_grids[static_cast<size_t>(position)].get();
}

IVMSDataPanelGrid* IVMSDataPanelVIEW::GetGridByIndex(int windowIndex) const
{
    for (const auto& grid : m_grids) {
        if (grid->GetIndex() == windowIndex)
            return grid.get();
    }
    return nullptr;
}

std::vector<IVMSDataPanelGrid*> IVMSDataPanelVIEW::GetGridByGroup(uint32_t groupId) const
{
    std::vector<IVMSDataPanelGrid*> found;
    for (const auto& grid : m_grids) {
        if (grid->GetGroupID() == groupId)
            found.push_back(grid.get());
    }
    return found;
}

std::vector<IVMSDataPanelGrid*> IVMSDataPanelVIEW::GetGridByChannel(uint32_t groupId, uint32_t chanId) const
{
    std::vector<IVMSDataPanelGrid*> found;
    for (const auto& grid : m_grids) {
        if (grid->GetGroupID() == groupId && grid->GetChanID() == chanId)
            found.push_back(grid.get());
    }
    return found;
}

int IVMSDataPanelVIEW::MaxGridIndex() const
{
    // Minus one marks a view without grids, which also keeps the loop in EmptySlots from running.
    int max = -1;
    for (const auto& grid : m_grids)
        max = std::max(max, grid->GetIndex());
    return max;
}

// Reports the gaps below the highest window index in use. With windows 0, 2 and 3 the highest is 3
// and the set becomes {1}; slots after the last window are not reported.
void IVMSDataPanelVIEW::EmptySlots(std::set<int>& empty) const
{
    empty.clear();
    const int max = MaxGridIndex();
    for (int index = 0; index <= max; ++index) {
        if (!GetGridByIndex(index))
            empty.insert(index);
    }
}

bool IVMSDataPanelVIEW::AddGrid(IVMSDataPanelGrid* grid)
{
    if (!grid || grid->GetIndex() < 0)
        return false;
    // Share adds a reference for the view, so the caller keeps its own. It is taken before an old
    // grid is replaced, so adding a grid that is already in the list does not destroy it.
    RefPtr<IVMSDataPanelGrid> held = RefPtr<IVMSDataPanelGrid>::Share(grid);
    for (auto& existing : m_grids) {
        if (existing->GetIndex() == grid->GetIndex()) {
            existing = held;
            return true;
        }
    }
    m_grids.push_back(held);
    return true;
}

bool IVMSDataPanelVIEW::RemoveGridByIndex(int windowIndex)
{
    const auto it = std::find_if(m_grids.begin(), m_grids.end(),
                                 [windowIndex](const auto& grid) { return grid->GetIndex() == windowIndex; });
    if (it == m_grids.end())
        return false;
    m_grids.erase(it);
    return true;
}

int IVMSDataPanelVIEW::RemoveGridByChannel(uint32_t groupId, int chanIndex)
{
    const auto before = m_grids.size();
    // One channel can be open in several windows, so all matches go in one pass and the drop in
    // size is the number removed.
    m_grids.erase(std::remove_if(m_grids.begin(), m_grids.end(),
                                 [&](const auto& grid) {
                                     return grid->GetGroupID() == groupId &&
                                            grid->GetChanIndex() == chanIndex;
                                 }),
                  m_grids.end());
    return static_cast<int>(before - m_grids.size());
}

// The source must be non-null and not this object, because the grids are cleared first; Copy and
// IVMSDataPRE::CopyfromView both check for the same object before calling.
void IVMSDataPanelVIEW::TakeGridsAndLayout(const IVMSDataPanelVIEW* view)
{
    m_grids.clear();
    for (const auto& grid : view->m_grids)
        m_grids.emplace_back(static_cast<IVMSDataPanelGrid*>(grid->Clone()));
    m_layoutId = view->m_layoutId;
    m_userDefinedLayout = view->m_userDefinedLayout;
}

bool IVMSDataPanelVIEW::Copy(const IVMSData* source, int mode)
{
    if (source == this)
        return true;
    if (!IVMSData::Copy(source, mode))
        return false;
    // The cast is unchecked, so the source has to be a panel view by the time this line is
    // reached.
    TakeGridsAndLayout(static_cast<const IVMSDataPanelVIEW*>(source));
    return true;
}

void IVMSDataPanelVIEW::Clear()
{
    IVMSData::Clear();
    m_grids.clear();
}

bool IVMSDataPanelVIEW::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("usr_id"), m_usrId)
        .Field(QStringLiteral("layout_id"), m_layoutId)
        .Field(QStringLiteral("user_layout"), m_userDefinedLayout);
    const QString gridsKey = QStringLiteral("grids");
    if (save) {
        QJsonArray grids;
        for (const auto& grid : m_grids) {
            QJsonObject child;
            grid->Exchange(child, true);
            grids.append(child);
        }
        node.insert(gridsKey, grids);
        return io.Ok();
    }
    if (!io.Ok())
        return false;
    const QJsonValue raw = node.value(gridsKey);
    // A missing or null list counts as a view without grids. Any other type fails here, before the
    // present grids are dropped.
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    m_grids.clear();
    for (const QJsonValue& entry : raw.toArray()) {
        QJsonObject child = entry.toObject();
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        // A bad entry stops the load, and the grids read before it stay in the view.
        if (!entry.isObject() || !grid->Exchange(child, false))
            return false;
        m_grids.push_back(grid);
    }
    return true;
}
