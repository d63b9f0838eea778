/*
 * Turns a binder record into table cells by looking up the map and the group it refers to on the
 * data server. The binder holds just their ids; a missing id or a failed lookup leaves an empty
 * name, so the row still appears.
 */
#include "emap/EMapDataModel.h"

#include "base/DataServer.h"
#include "group/JXCGroupTreeView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>

EMapDataModel::EMapDataModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{0, QString()},
                {1, QCoreApplication::translate("QObject", "K5208_MapName")},
                {2, QCoreApplication::translate("QObject", "K0453_DevGroup")}});
}

int EMapDataModel::columnCount(const QModelIndex&) const
{
    // Must agree with the headers set in the constructor; column 0 has an empty title and gets no
    // data from GetColumnData.
    return 3;
}

QVariant EMapDataModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* binder = dynamic_cast<const IVMSDataEMAPBinder*>(record);
    // A record of another type, or a null one, fails the cast and yields an empty cell.
    if (!binder)
        return QVariant();
    JXCServer* server = DataServer(m_server);
    QString mapName;
    // Ids below 1 refer to no map, so the server is not asked.
    if (binder->GetMapId() >= 1) {
        RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
        if (JXCGetEMap(server, static_cast<uint32_t>(binder->GetMapId()), map.get()) == 0)
            mapName = map->GetName();
    }
    QString groupName;
    if (binder->GetGroupId() >= 1) {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(server, binder->GetGroupId(), group.get()) == 0) {
            // the default group is shown under its display name everywhere
            JXCGroupTreeView::ApplyDisplayName(group.get());
            groupName = group->GetName();
        }
    }
    switch (column) {
    case 1:
        return mapName;
    case 2:
        return groupName;
    default:
        return QVariant();
    }
}
