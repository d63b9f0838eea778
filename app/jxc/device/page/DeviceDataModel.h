#pragma once

#include "Plimsa/VMSDataModel.h"

struct JXCServer;

// Rows of the device table: the devices stored in the local server with their online state and
// upgrade progress.
class DeviceDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColCheck = 0,
        ColName = 1,
        ColAddressMode = 2,
        ColType = 3,
        ColModel = 4,
        ColAddress = 5,
        ColPort = 6,
        ColCloudId = 7,
        ColMac = 8,
        ColOnline = 9,
        ColOperation = 10,
        ColUpgrade = 11,
        ColSpare = 12,
        ColumnCount = 13,
    };

    explicit DeviceDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

    // The server the cloud-account tool tip looks accounts up in (the application's when not set).
    void SetServer(JXCServer* server) { m_server = server; }

private:
    JXCServer* ServerHandle() const;
    JXCServer* m_server = nullptr;
};
