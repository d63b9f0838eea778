#pragma once

#include "Dovrel/IVMSDataCloud.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QModelIndex>
#include <QPointer>

#include <memory>

class CloudDeviceDetails;
class QAbstractItemView;
class QStyleOptionViewItem;
class ShareRecordListModel;
class VMSCloudConfig;
class IVMSArray;
struct ActionInfo;
struct JXCServer;

namespace ZODUD {
class TableView;
}
namespace Ui {
class ShareRecordDlgClass;
}

// The shares the logged-in account gave to other accounts, fetched behind the busy cover; each row can be
// edited (in the share dialog) or stopped.
class ShareRecordDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit ShareRecordDlg(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~ShareRecordDlg() override;

    void SetAccount(IVMSDataCloud* account, CloudDeviceDetails* details);
    ShareRecordListModel* GetModel() const { return m_model; }
    ZODUD::TableView* GetTable() const;
    bool IsLoading() const { return m_loading; }

public slots:
    void OnLoadRecordReturn(int code);

private:
    void InitTable();
    void LoadRecords();
    // The fetch, on the busy runner's worker: the account's shares into the array; -1 without an account.
    static int OnLoadRecord(bool haveAccount, const QString& user, const QString& password,
                            VMSCloudConfig* config, IVMSArray* shares);
    const QList<ActionInfo>* GetRowActions(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const;
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnCellEntered(const QModelIndex& index);
    void EditShare(int row);
    void StopShare(int row);
    JXCServer* Server() const;

    std::unique_ptr<Ui::ShareRecordDlgClass> m_ui;
    RefPtr<IVMSDataCloud> m_account;
    ShareRecordListModel* m_model = nullptr;
    bool m_loading = false;
    JXCServer* m_server;
};
