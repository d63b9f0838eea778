/*
 * Resolves the windows of a saved view to the group items they show, looking up each window's
 * group on the data server and then its channel in that group.
 */
#include "preview/view/ViewWindowItem.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/VMSObjectType.h"

std::vector<RefPtr<IVMSDataGRPItem>> ViewWindowItems(JXCServer* server, const IVMSDataPanelVIEW* view)
{
    std::vector<RefPtr<IVMSDataGRPItem>> items;
    // The view is tested in the loop condition, so a null one gives an empty list.
    for (int i = 0; view && i < view->GetGridsCount(); ++i) {
        const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
        if (!grid)
            continue;
        RefPtr<IVMSData> stored(JXCGetVMSObject(DataServer(server), VMS_OBJ_GRP, grid->GetGroupID()));
        const auto* group = dynamic_cast<const IVMSDataGRP*>(stored.get());
        IVMSDataGRPItem* item = group ? group->GetItem(VMS_OBJ_GRP_VIDEO_ITEM, grid->GetChanID()) : nullptr;
        // The list takes its own share of the item, because the group reference held here ends
        // with each pass.
        if (item)
            items.push_back(RefPtr<IVMSDataGRPItem>::Share(item));
    }
    return items;
}
