#pragma once

#include "Plimsa/VMSDataModel.h"

#include <functional>

// Maps listed by their binders: the map's name and its group's name, read through the given lookups.
class EMapDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    using NameOf = std::function<QString(uint32_t)>;

    EMapDataModel(IVMSList* rows, QObject* parent, NameOf mapName, NameOf groupName);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;

private:
    NameOf m_mapName;
    NameOf m_groupName;
};
