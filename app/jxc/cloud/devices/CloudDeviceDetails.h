#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCloud.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QModelIndex>

#include <memory>
#include <vector>

class CloudDeviceListModel;
class CloudDeviceModelBase;
class CloudDeviceShareListModel;
class IVMSDataCloudDev;
class IVMSDataDEV;
class QAbstractItemView;
class QStyleOptionViewItem;
struct ActionInfo;
struct JXCServer;

namespace ZODUD {
class TableView;
}
namespace Ui {
class CloudDeviceDetailsClass;
}

// The devices of one logged-in cloud account: its own and those other accounts share with it, each table
// with a status and a text filter. From here devices go into the client's device list, are added to or
// renamed in the account, unbound or left, shared (one or several) and their shares listed; offered shares
// are accepted or refused. Whatever changes the account's devices asks the manager to load them again
// (SigRefresh).
class CloudDeviceDetails : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudDeviceDetails(QWidget* parent = nullptr);
    ~CloudDeviceDetails() override;

    // The data server; the application's unless one is set (tests).
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;
    // Shows the devices of the account (own and shared); a null account does nothing.
    void SetCloudData(IVMSData* account, IVMSArray* devices);
    bool IsDeviceOnline(const QString& cloudId) const;
    IVMSDataCloud* GetAccount() const { return m_account.get(); }
    ZODUD::TableView* OwnTable() const;
    ZODUD::TableView* SharedTable() const;
    CloudDeviceListModel* OwnModel() const { return m_ownModel; }
    CloudDeviceShareListModel* SharedModel() const { return m_sharedModel; }

signals:
    void SigRefresh();

public slots:
    void OnAddManager();
    void OnAddDevice();
    void OnDelDevice();
    void OnShareTo();
    void OnShareRecord();
    void OnRefresh();
    void OnAddManager2();
    void OnCancelShare();
    void OnDrawer(bool checked);
    void OnDeviceStatusIndexChanged(int index);
    void OnDeviceFilter(const QString& text);
    void OnSharedStatusIndexChanged(int index);
    void OnSharedFilter(const QString& text);
    void OnCloudDevActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnShareDevActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnCloudDevItemCheckStateChange(const QModelIndex& index);
    void OnShareDevItemCheckStateChange(const QModelIndex& index);

private:
    void Build();
    void SetupTable(ZODUD::TableView* table, CloudDeviceModelBase* model);
    const QList<ActionInfo>* GetRowActions(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const;
    bool IsChosen(ZODUD::TableView* table, CloudDeviceModelBase* model, int row) const;
    std::vector<RefPtr<IVMSDataCloudDev>> Chosen(ZODUD::TableView* table, CloudDeviceModelBase* model) const;
    void ApplyStatusFilter(ZODUD::TableView* table, CloudDeviceModelBase* model, int index,
                           const QString& text, bool shared);
    void ApplyTextFilter(ZODUD::TableView* table, CloudDeviceModelBase* model, int index, const QString& text,
                         bool shared);
    void UpdateButtons();
    void AddSelectedToClient(ZODUD::TableView* table, CloudDeviceModelBase* model);
    RefPtr<IVMSDataDEV> RequestRecord(const IVMSDataCloudDev* device) const;
    // Unbinds (own) or leaves (shared) the devices after the question; removes their client devices.
    void RemoveFromAccount(const std::vector<RefPtr<IVMSDataCloudDev>>& devices, bool leave);
    void RemoveClientDevices(const std::vector<RefPtr<IVMSDataCloudDev>>& devices);
    void DeleteCloudDevice(CloudDeviceModelBase* model, int row);
    void ShareCloudDevice(IVMSDataCloudDev* device);
    void EditCloudDevice(CloudDeviceModelBase* model, int row);
    void AuditShare(IVMSDataCloudDev* device, int accept);
    bool Confirm(const char* textKey, const QString& argument = QString());

    std::unique_ptr<Ui::CloudDeviceDetailsClass> m_ui;
    RefPtr<IVMSDataCloud> m_account;
    CloudDeviceListModel* m_ownModel = nullptr;
    CloudDeviceShareListModel* m_sharedModel = nullptr;
    JXCServer* m_server = nullptr;
};
