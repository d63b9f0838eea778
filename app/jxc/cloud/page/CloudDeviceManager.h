#pragma once

#include "base/JXCDispatcher.h"
#include "base/VMSTableDevDelegate.h"

#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSPermWidget.h"

#include <functional>
#include <memory>

class CloudAccountDialog;
class IVMSDataDEV;
class VMSPagedFilterModel;
struct JXCServer;

namespace ZODUD {
class TableHeaderView;
}
namespace Ui {
class CloudDeviceManagerClass;
}

// The client's cloud devices (device records linked to a cloud account, log-in type other than 4) in 9
// columns: name, type, model, ID, account, owner, state (painted), actions.
class CloudDeviceDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column : int { kColumnState = 7, kColumnActions = 8, kColumnCount = 9 };

    explicit CloudDeviceDataModel(QObject* parent = nullptr);
    void SetServer(JXCServer* server) { m_server = server; }
    QVariant GetColumnData(IVMSData* record, int column) const override;

private:
    QString AccountUser(uint32_t id) const;
    JXCServer* m_server = nullptr;
};

// The device table's delegate: the online-state column as a picture with its text, the row actions.
class CloudDevTableDelegate : public VMSTableDevDelegate
{
    Q_OBJECT
public:
    CloudDevTableDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    // Where the state picture goes: the cell's width, 22 high, centred vertically.
    static QRect GetStatusRect(const QRect& cell);
};

// A page of the client's cloud devices with add, delete, refresh, the cloud account dialog, manual
// disconnect and reconnect, a status and a text filter and per-row preview, configuration, web page,
// details and delete. Nothing in the client opens it.
class CloudDeviceManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // manualDisconnect: -1 as the customisation says (GetUseManaulDisc), 0 off, 1 on.
    explicit CloudDeviceManager(QWidget* parent = nullptr, JXCServer* server = nullptr,
                                int manualDisconnect = -1);
    ~CloudDeviceManager() override;

    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    CloudDeviceDataModel* GetModel() const { return m_model; }
    VMSPagedFilterModel* GetFilterModel() const { return m_filter; }
    QTableView* GetTable() const;
    QString CountText() const;

public slots:
    void OnAddDev();
    void OnDelete();
    void OnRefresh();
    void OnCloudAccount();
    void UpdateFilterCount();
    void OnStatusIndexChanged(int index);
    void OnDevFilter(const QString& text);
    void OnDeviceReconnect();
    void OnDeviceDisconnect();
    void OnCheckStausChange(bool checked);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnDataDevChanged(int operation, IVMSData* record, IVMSData* previous);

private:
    JXCServer* Server() const;
    void LoadDevices();
    IVMSDataDEV* RowDevice(int modelRow) const;
    bool IsViewRowHidden(int modelRow) const;
    void UpdateChecks();
    void ShowErrorCode(uint32_t code);
    bool CanRunAction(int modelRow, int action);
    // The change notices of one cloud client device.
    void OnDeviceAdded(IVMSDataDEV* device);
    void OnDeviceRemoved(IVMSDataDEV* device);
    void OnDeviceModified(IVMSData* previous, IVMSDataDEV* device);
    // The row actions, once the right was checked.
    void PreviewDevice(IVMSDataDEV* device);
    void ConfigureDevice(IVMSDataDEV* device);
    void OpenWebPage(IVMSDataDEV* device);
    void ShowDeviceDetail(IVMSDataDEV* device);
    void DeleteDevice(IVMSDataDEV* device);
    void SetManualDisconnect(bool disconnect);

    std::unique_ptr<Ui::CloudDeviceManagerClass> m_ui;
    CloudAccountDialog* m_accounts = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    CloudDeviceDataModel* m_model = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    CloudDevTableDelegate* m_delegate = nullptr;
    JXCServer* m_server;
    bool m_manualDisconnect;
};
