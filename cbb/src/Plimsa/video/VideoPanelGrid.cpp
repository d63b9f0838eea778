/*
 * Base window of a panel that holds its index, its panel and a counted reference to the data
 * record it shows.
 */
#include "Plimsa/VideoPanelGrid.h"

#include "Plimsa/VideoPanel.h"

#include "Dovrel/IVMSDataPanelGrid.h"

namespace ZODUD {

VideoPanelGrid::VideoPanelGrid(int index, QWidget* parent) : QWidget(parent), m_index(index) {}

VideoPanelGrid::~VideoPanelGrid() = default;

VideoPanel* VideoPanelGrid::GetPanel() const
{
    return m_panel;
}

void VideoPanelGrid::SetPanel(VideoPanel* panel)
{
    m_panel = panel;
}

void VideoPanelGrid::SetGridData(const IVMSDataPanelGrid* grid)
{
    // Stores a clone, so the window does not depend on the caller's record; KeepGridRecord shares
    // the given object instead.
    m_grid = grid ? RefPtr<IVMSDataPanelGrid>(static_cast<IVMSDataPanelGrid*>(grid->Clone()))
                  : RefPtr<IVMSDataPanelGrid>();
}

IVMSDataPanelGrid* VideoPanelGrid::GetGridData()
{
    return m_grid.get();
}

bool VideoPanelGrid::GetBinded() const
{
    return m_grid && m_grid->GetChanID() != 0;
}

void VideoPanelGrid::KeepGridRecord(RefPtr<IVMSDataPanelGrid> grid)
{
    m_grid = std::move(grid);
}
} // namespace ZODUD
