#pragma once

#include "base/DeviceOnlineSet.h"
#include "base/JXCDispatcher.h"

#include "Dovrel/IVMSArray.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class AlarmInItemEdit;
class GroupDataModel;
class GroupTreeView;
class IVMSData;
class IVMSDataGRP;
class IVMSDataGRPItem;
class QAbstractItemView;
class QAction;
class QMenu;
class QStandardItem;
class VMSPagedFilterModel;
class VMSTableDelegate;
class VideoItemEdit;
struct JXCServer;

namespace Ui {
class PageGroupManager;
}
namespace ZODUD {
class TableHeaderView;
}

// Group management: the operator's channel groups in a tree (each group with a video channel node and an
// alarm input node), the items of the chosen node in a table with their actions, the import page that
// adds channels and alarm inputs of the devices, groups made from devices and item names read from the
// devices. A page of the settings container. Groups change only by modified copies sent to the server;
// the tree and table follow the server's change notices.
class PageGroupManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit PageGroupManager(QWidget* parent = nullptr);
    ~PageGroupManager() override;

    // The page's own virtual operation, after the bases' ones: it does nothing, and nothing calls it.
    virtual void OnPageHook() {}

    // The server this page works on; the application's when none was set.
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;

    // Status records (2009) keep the devices' online state the item actions check.
    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    GroupTreeView* GetGroupTree() const;
    GroupDataModel* GetItemModel() const { return m_itemModel; }
    VMSPagedFilterModel* GetItemProxy() const { return m_filterModel; }
    IVMSArray* GetGroupList() const { return m_groups.get(); }
    QString GetPendingRename() const { return m_pendingRename; }
    VideoItemEdit* GetVideoItemEdit() const { return m_videoEditor; }
    AlarmInItemEdit* GetAlarmInEdit() const { return m_alarmEditor; }
    QMenu* GetGroupMenu() const { return m_groupMenu; }
    QMenu* GetNamesMenu() const { return m_namesMenu; }
    QMenu* GetAvailableMenu() const { return m_availableMenu; }
    // Kind of a node of the group tree (GroupRules::NodeKind).
    int NodeKind(const QModelIndex& index) const;
    // The group a node belongs to (lent), or null.
    IVMSDataGRP* NodeGroup(const QModelIndex& index) const;
    QString TotalText() const;
    bool IsDeviceOnline(uint32_t deviceId) const;

signals:
    void SignalGroupChanged(int groupid);

public slots:
    void onGroupMenuTriggered(QAction* action);
    void OnAvailableMenuTriggered(QAction* action);
    void on_btnAddGroup_clicked();
    void on_btnDeleteGroup_clicked();
    void on_btnCreateGroupByDev_clicked();
    void on_btnImportGroup_clicked();
    void on_btnRefresh_clicked();
    void on_btnCollapse_clicked(bool checked);
    void on_treeViewGroup_pressed(const QModelIndex& index);
    void on_treeViewGroup_entered(const QModelIndex& index);
    void on_treeViewGroup_activated(const QModelIndex& index);
    void on_lineEditSearchAvailable_textChanged(const QString& text);
    void on_treeViewGroup_customContextMenuRequested(const QPoint& pos);
    void OntreeAvailableCustomContextMenuRequested(const QPoint& pos);
    void on_btnImport_clicked();
    void on_btnCloseImport_clicked();
    void on_btnEncodeChn_clicked();
    void on_btnAlarmIn_clicked();
    void on_btnImportSelect_clicked();
    void on_btnDeleteItem_clicked();
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action);
    void GroupHeaderCheckChange(bool checkstate);
    void OnsigItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnGroupFiltering(const QString& text);
    void on_lineEditSearchGroup_textChanged(const QString& text);
    void RefreshChannelNames(int type, bool all);
    // Answer of the channel-name task, on the GUI thread.
    void RefreshChannelNamesTaskReturn(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetupForm();
    void BuildMenus();
    void LoadGroups();
    void ShowNode(const QModelIndex& index);
    void PrepareImportPage(const QModelIndex& index);
    void UpdateTotal();
    QStandardItem* GroupRow(uint32_t groupId) const;
    void ReplaceGroupRecord(IVMSData* oldRecord, IVMSData* newRecord);
    void ListRemove(uint32_t groupId);
    void ListReplace(IVMSData* record);
    // Groups (PageGroupManagerGroups.cpp).
    void AddGroup();
    void StartRename(const QModelIndex& index);
    bool CommitRename();
    int RenameGroup(const QString& name);
    void DeleteGroup();
    void DeleteAllGroups();
    // Items (PageGroupManagerItems.cpp).
    void PreviewItem(IVMSDataGRPItem* item);
    void EditItem(IVMSDataGRPItem* item);
    void ConfigureItemDevice(IVMSDataGRPItem* item);
    void OpenImportPage();
    void ShowChildNode(int child);
    void NotifyFail(const char* titleKey, const QString& text) const;
    IVMSDataGRPItem* RowItem(const QModelIndex& proxyIndex) const;

    RefPtr<IVMSArray> m_groups;
    QMenu* m_groupMenu = nullptr;
    QMenu* m_namesMenu = nullptr;
    QMenu* m_availableMenu = nullptr;
    QString m_pendingRename;
    std::unique_ptr<Ui::PageGroupManager> m_ui;
    GroupDataModel* m_itemModel = nullptr;
    VMSTableDelegate* m_itemDelegate = nullptr;
    ZODUD::TableHeaderView* m_itemHeader = nullptr;
    VMSPagedFilterModel* m_filterModel = nullptr;
    VideoItemEdit* m_videoEditor = nullptr;
    AlarmInItemEdit* m_alarmEditor = nullptr;
    JXCServer* m_server = nullptr;
    // The group copy a channel-name run works on (off the GUI thread until it answers).
    RefPtr<IVMSDataGRP> m_refreshCopy;
    bool m_committing = false;
    bool m_editorOpen = false;
    // The name editor just closed on an empty name and put the old one back (until the event loop turns).
    bool m_emptyNameCommitted = false;
    DeviceOnlineSet m_online;
};
