#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QString>

#include <memory>

class AuthorityModel;
class IVMSArray;
class IVMSData;
class IVMSDataUSR;
class QListWidgetItem;
class VMSTableDelegate;
class VMSTreeView;
struct JXCServer;

namespace Ui {
class PageUserManage;
}
namespace ZODUD {
class TableHeaderView;
}

// User accounts and their rights: the accounts the logged-in user may manage in a list, the chosen one's
// name, type and rights in a form, adding, saving and deleting accounts, and the password dialog. A page of
// the settings container. The list follows the server's change notices, not the calls' results.
class PageUserManage : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit PageUserManage(QWidget* parent = nullptr);
    ~PageUserManage() override;

    // The server this page works on; the application's when none was set.
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;

    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    Ui::PageUserManage* GetForm() const { return m_ui.get(); }
    AuthorityModel* GetRightsModel() const { return m_rights; }
    IVMSDataUSR* GetEditRecord() const { return m_edit.get(); }
    // The record that resource edits go to: the pending one after a new account's type changed.
    IVMSDataUSR* WorkingRecord() const;
    bool IsNewAccountMode() const;

public slots:
    void on_m_btnAdd_clicked();
    void on_m_btnDelete_clicked();
    void on_toolButtonSearch_clicked();
    void on_comboBoxUserType_currentIndexChanged(int index);
    void on_btnModifyPassword_clicked();
    void on_listWidgetUser_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_btnSave_clicked();
    void on_btnCancel_clicked();
    void on_btnDefault_clicked();
    void on_lineEditUsername_textChanged(const QString& text);
    void on_lineEditUsername_textEdited(const QString& text);
    void on_lineEditPassword_textChanged(const QString& text);
    void on_tableWidgetFunction_itemPressed(const QModelIndex& index);
    void on_listWidgetUser_itemPressed(QListWidgetItem* item);
    void on_lineEditSearch_textChanged(const QString& text);
    void slotGroupTreeClicked(int type, uint groupId, uint chnId, int state);
    void slotDeviceTreeClicked(int type, uint devId, uint chnId, int state);
    void OnsigItemCheckStateChange(const QModelIndex& index);
    void AuthorityHeaderCheckChange(bool checkstate);

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The logged-in account's name, as the application or else the server's session tells it.
    QString SessionName() const;
    // Accounts (PageUserManage.cpp).
    void LoadAccounts();
    // Empties the list, releasing the records its items hold.
    void ClearList();
    void ShowAccount(bool newAccountMode);
    void SetNewAccountMode(bool on);
    bool DeleteAccount(bool discard, QListWidgetItem* item);
    void DropNewAccount(QListWidgetItem* item);
    void OnAccountDataChanged(int operation, IVMSData* record, IVMSData* previous);
    QListWidgetItem* AddListItem(IVMSDataUSR* account);
    QListWidgetItem* FindItem(const QString& name) const;
    IVMSDataUSR* ItemRecord(const QListWidgetItem* item) const;
    IVMSDataUSR* CurrentRecord() const;
    IVMSDataUSR* LoginAccount() const;
    void StoreRemove(const QString& name);
    void StoreReplace(IVMSData* previous, IVMSData* record);
    void NotifyFail(const QString& name, const char* what, int code) const;
    // Rights (PageUserManageRights.cpp).
    void SetupRightsTable();
    void FillRightRows(int type);
    void FillRights(IVMSDataUSR* account);
    void SetGrantable();
    void UpdateHeaderState();
    void WriteRightsTo(IVMSDataUSR* account) const;
    void ShowResourceTree(IVMSDataUSR* account);
    void CheckDeviceTree(IVMSDataUSR* account, int right);
    void CheckGroupTree(IVMSDataUSR* account, int right);
    void ShowNoData();
    // Shows only that tree, every item unchecked; false (the no-data panel shown) when it has no rows.
    bool ShowClearedTree(VMSTreeView* tree);
    void GrantAllResources(bool on);
    void GrantAllResourcesTo(IVMSDataUSR* account, bool on);
    void SetEditable(bool editable);
    // Resources refused to a click (the logged-in user does not hold them) are told once and the tree
    // shows the working record again.
    void TellRefused(int refused);
    void LoadDeviceTree();
    void LoadGroupTree();
    void OnTreeDataChanged(int operation, IVMSData* record, IVMSData* previous);
    int CurrentRight() const;

    std::unique_ptr<Ui::PageUserManage> m_ui;
    AuthorityModel* m_rights = nullptr;
    VMSTableDelegate* m_rightsDelegate = nullptr;
    ZODUD::TableHeaderView* m_rightsHeader = nullptr;
    RefPtr<IVMSArray> m_accounts;
    RefPtr<IVMSDataUSR> m_edit;
    RefPtr<IVMSDataUSR> m_pending;
    QString m_loginName;
    int m_loginType = 0;
    // Rows being filled or set together: their check notices are not the user's.
    bool m_filling = false;
    // A row's check goes to every tree item at once; their refusals are told together.
    bool m_settingAllResources = false;
    int m_refused = 0;
    JXCServer* m_server = nullptr;
};
