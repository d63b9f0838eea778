#include "emap/EMapDataModel.h"

#include "Dovrel/IVMSDataEMAPBinder.h"

#include <QCoreApplication>

EMapDataModel::EMapDataModel(IVMSList* rows, QObject* parent, NameOf mapName, NameOf groupName)
    : VMSTableDataModel(rows, parent), m_mapName(std::move(mapName)), m_groupName(std::move(groupName))
{
    SetHeaders({{0, QString()},
                {1, QCoreApplication::translate("QObject", "K5208_MapName")},
                {2, QCoreApplication::translate("QObject", "K0453_DevGroup")}});
}

int EMapDataModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant EMapDataModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* binder = dynamic_cast<const IVMSDataEMAPBinder*>(record);
    if (!binder)
        return QVariant();
    switch (column) {
    case 1:
        return binder->GetMapId() < 1 ? QString() : m_mapName(static_cast<uint32_t>(binder->GetMapId()));
    case 2:
        return binder->GetGroupId() < 1 ? QString() : m_groupName(binder->GetGroupId());
    default:
        return QVariant();
    }
}
