#pragma once

#include "Plimsa/VMSDataModel.h"

#include <QStringList>

#include <cstdint>

class IVMSDataCloudDev;
struct JXCServer;

// The two tables of the cloud device details: one cloud device (IVMSDataCloudDev) per row, a check box in
// column 0 and the row actions (drawn by the delegate) in the last column. The added state asks the
// client's device list (by cloud ID).
class CloudDeviceModelBase : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit CloudDeviceModelBase(QObject* parent = nullptr) : VMSTableDataModel(nullptr, parent) {}

    void SetAccountId(uint32_t id) { m_accountId = id; }
    uint32_t GetAccountId() const { return m_accountId; }
    void SetServer(JXCServer* server) { m_server = server; }
    IVMSDataCloudDev* Device(int row) const;

protected:
    QString AddedText(const IVMSDataCloudDev* device) const;
    static QString IdText(const IVMSDataCloudDev* device);
    static QString OnlineText(const IVMSDataCloudDev* device);
    // Check box, added state, name, type, ID and model: columns 0 to 5 of both tables.
    static QMap<int, QString> LeadingHeaders();
    // Name, type, ID and model (columns 2 to 5); an empty text for any other column.
    static QVariant LeadingCell(const IVMSDataCloudDev* device, int column);

    JXCServer* m_server = nullptr;
    uint32_t m_accountId = 0;
};

// The account's own devices: added state, name, type, ID (or domain), model, state, actions.
class CloudDeviceListModel : public CloudDeviceModelBase
{
    Q_OBJECT
public:
    enum Column : int { kColumnActions = 7 };
    explicit CloudDeviceListModel(QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

// Devices other accounts share with the account: as the own table, with the owner before the state.
class CloudDeviceShareListModel : public CloudDeviceModelBase
{
    Q_OBJECT
public:
    enum Column : int { kColumnActions = 8 };
    explicit CloudDeviceShareListModel(QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

// Device fields the text filters search, in their order.
QStringList OwnDeviceFields(const IVMSDataCloudDev* device);
QStringList SharedDeviceFields(const IVMSDataCloudDev* device);
// Whether one of those fields holds the trimmed text (case-sensitive; an empty text matches).
bool MatchCloudDevice(const IVMSDataCloudDev* device, const QString& text);
bool MatchSharedDevice(const IVMSDataCloudDev* device, const QString& text);
