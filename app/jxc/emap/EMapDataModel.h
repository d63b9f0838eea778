#pragma once

#include "Plimsa/VMSDataModel.h"

struct JXCServer;

// Maps listed by their binders: the map's name and its group's name, read from the data server on each
// call.
class EMapDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    EMapDataModel(IVMSList* rows, QObject* parent);

    // The server the names are read from; the application's when none was set.
    void SetServer(JXCServer* server) { m_server = server; }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;

private:
    JXCServer* m_server = nullptr;
};
