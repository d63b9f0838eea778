#pragma once

#include "base/JXCDispatcher.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudChange.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/VMSCloudAccount.h"
#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>

class CloudAccoundModel;
class CloudDeviceDetails;
class LoginThread;
class QAbstractItemView;
class QTableView;
struct ActionInfo;
struct JXCServer;
class QStyleOptionViewItem;

namespace Ui {
class cldaccount;
}

// The client's cloud accounts (kind 3585, category 14): a button row (add, delete, register) over a table
// with each account's user name, enable switch, log-in state and row actions (its cloud devices, delete).
// As a dispatcher it works from start-up: when the accounts load it sets the cloud platforms up and logs
// the automatic ones in, one thread each. Adding and enabling verify the account by a log-in behind the
// busy cover; the devices of an account load the same way and show in the details dialog it owns.
class CloudAccountManager : public QWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    struct Switches
    {
        bool autoLogin = false;
        bool savePassword = false;
        int aws = 0;
        QString webAddress;
    };

    explicit CloudAccountManager(QWidget* parent = nullptr);
    CloudAccountManager(const Switches& switches, QWidget* parent);
    ~CloudAccountManager() override;

    // The data server; the application's unless one is set (tests).
    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* GetServer() const;

    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    CloudAccoundModel* GetModel() const { return m_model.get(); }
    QTableView* GetTable() const;
    CloudDeviceDetails* GetDetails() const { return m_details; }
    IVMSDataCloud* GetCurrentAccount() const { return m_current.get(); }
    int RunningLogins() const;
    const Switches& GetSwitches() const { return m_switches; }

signals:
    void SignalBizWorking(bool busy);
    void SignalEnable(bool enable);

public slots:
    void OnAddAccount();
    void OnDeleteAccount();
    void OnEnableAccount(int index);
    void OnGetAccountInfo(int index);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnVerifyCloudReturn2(int code);
    void OnLoadDeviceReturn(int code);
    void OnShowCloudDevice(int index);
    void OnShowCloudDevice();
    void OnDeleteCloudAccount(int index);
    void OnUpdateCloudPwd(int index);
    void OnLoginRet(int id, int ret, int type);
    void OnSelectAccount(QTableView* t, int rowcount);
    void OnCloudManagerBusy(bool busy);
    void OnSlotEnable(bool enable);
    void OnRegister();

private:
    // What a verification or device load on a worker produced, applied on the GUI thread.
    struct Job
    {
        RefPtr<IVMSDataCloud> account; // the worker's copy
        RefPtr<IVMSDataCloud> record;  // the row's record it was made from
        RefPtr<IVMSArray> devices;
        LoginOutcome outcome;
        int type = 0;
        // the verification reached its log-out: the manager's device array is emptied on the GUI thread
        bool devicesCleared = false;
    };

    void Build();
    const QList<ActionInfo>* GetAccountActions(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const;
    IVMSDataCloud* RowAccount(int row) const;
    void StartAutoLogin(IVMSList* accounts);
    void StartLoginThread(IVMSDataCloud* account);
    void OnAccountCreated(IVMSCloudChange* change);
    void StartVerification();
    void LoadCloudDevices(QWidget* cover);
    // The busy tasks, on the runner's worker, each on its job's copy of the account.
    static int OnVerifyCloud(Job* job, JXCServer* server, int aws);
    static int LoadCloudDevices(Job* job, JXCServer* server, int aws);
    IVMSCloudChange* FindCloudChange(uint32_t accountId) const;
    void ApplyCloudChange(IVMSCloudChange* change);
    void UpdateHeaderCheck();
    void AskDelete(const std::vector<uint32_t>& ids);
    void Repaint();

    std::unique_ptr<Ui::cldaccount> m_ui;
    std::unique_ptr<CloudAccoundModel> m_model;
    CloudDeviceDetails* m_details = nullptr;
    RefPtr<IVMSArray> m_devices;
    RefPtr<IVMSDataCloud> m_current;
    RefPtr<IVMSCloudChange> m_pending;
    std::shared_ptr<Job> m_verifyJob;
    std::shared_ptr<Job> m_loadJob;
    QList<LoginThread*> m_threads;
    mutable CJXMutex m_runningMutex;
    int m_running = 0;
    Switches m_switches;
    LoginOutcome m_outcome;
    JXCServer* m_server = nullptr;
};
