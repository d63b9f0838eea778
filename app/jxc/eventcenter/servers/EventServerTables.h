#pragma once

#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QRect>

struct JXCServer;
class QTableView;

// The event servers of the event server page: check box, name, address, port, online state, actions.
class EventServerModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColCheck, ColName, ColAddress, ColPort, ColOnline, ColOperation, ColumnCount };

    explicit EventServerModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return ColumnCount; }
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

// The devices with the event server each is assigned to.
class EventDeviceModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        ColCheck,
        ColServer,
        ColName,
        ColType,
        ColAddress,
        ColPort,
        ColDeviceId,
        ColOnline,
        ColOperation,
        ColEmpty,
        ColumnCount
    };

    explicit EventDeviceModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return ColumnCount; }
    QStringList headerLabels() const override { return QStringList(); }
    QVariant GetColumnData(IVMSData* record, int column) const override;

    // The name of the event server with that record id, or the translated "K5020_Unallocated".
    QString ServerName(uint32_t serverId) const;
    // The application's server unless another is given (tests).
    void SetServer(JXCServer* server) { m_server = server; }

private:
    JXCServer* m_server = nullptr;
};

// Where a row's online badge goes: 70 x 22 at the cell's left, centred in height.
QRect StatusCellRect(const QRect& cell);

class EventServerDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    EventServerDelegate(QTableView* table, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class EventDeviceDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    EventDeviceDelegate(QTableView* table, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The badge text of a device row: online, offline, or disconnected by hand.
    static QString StateText(int state, bool manualDisconnect);

private:
    QTableView* m_table;
};
