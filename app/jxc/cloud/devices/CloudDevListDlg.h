#pragma once

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCloud.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/VMSDataModel.h"

#include <QWidget>

#include <memory>

struct JXCServer;

namespace Ui {
class cloudlist;
}

// The devices of one cloud account with check boxes and their added state in the client (added from this
// account, not added, or in the client from elsewhere).
class DeviceListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit DeviceListModel(QObject* parent = nullptr);
    void SetAccountId(uint32_t id) { m_accountId = id; }
    uint32_t GetAccountId() const { return m_accountId; }
    void SetServer(JXCServer* server) { m_server = server; }
    QVariant GetColumnData(IVMSData* record, int column) const override;

private:
    uint32_t m_accountId = 0;
    JXCServer* m_server = nullptr;
};

// The user name, the device count, a refresh button and the device table of one account.
class CloudDevListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CloudDevListWidget(QWidget* parent = nullptr);
    ~CloudDevListWidget() override;

    void SetData(IVMSDataCloud* account, IVMSArray* devices);
    IVMSDataCloud* GetAccount() const { return m_account.get(); }
    void GetCheckedDevices(IVMSArray* out) const;
    DeviceListModel* GetModel() const { return m_model; }
    void SetServer(JXCServer* server) { m_model->SetServer(server); }

signals:
    void SigRefresh();

private:
    std::unique_ptr<Ui::cloudlist> m_ui;
    DeviceListModel* m_model;
    RefPtr<IVMSDataCloud> m_account;
};

// A dialog around the list that adds the checked devices to the client on confirm. Nothing in the client
// opens it.
class CloudDevListDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CloudDevListDlg(QWidget* parent = nullptr, JXCServer* server = nullptr);

    void SetData(IVMSDataCloud* account, IVMSArray* devices);
    CloudDevListWidget* GetWidget() const { return m_widget; }
    int GetResult() const { return m_result; }

    void OnConfirm() override;

signals:
    void SigRefresh();

private:
    int AddCheckedToClient();
    JXCServer* Server() const;

    CloudDevListWidget* m_widget;
    int m_result = 0;
    JXCServer* m_server;
};
