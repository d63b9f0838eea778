#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QString>

#include <cstdint>

class IVMSData;
class IVMSDataGRP;
class IVMSList;
class IVMSDataGRPVideoItem;
class JXCGroupTreeView;
class LineEditIgnoreDrop;
class QAbstractItemView;
class QAction;
class QLineEdit;
class QMenu;
struct JXCServer;
class VMSDelegate;
class VMSTreeModel;

// The live view's group and channel tree: the groups with their video channels under a filter field. The
// operator opens a channel or a group into the host's windows (double-click, the row's open icon, a drag),
// switches streams, configures a channel's device, renames groups and channels and narrows the tree to
// online channels. The panel opens nothing itself: it reports each request by a signal for its host. It
// follows the server's group records by itself and shows the channels online as the device page does
// (from the server's status records).
class GroupChanWidget : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // Row icons: the menu of the row, and opening it.
    enum RowAction { kActionMenu = 0, kActionOpen = 1 };

    explicit GroupChanWidget(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~GroupChanWidget() override;

    // The data server the panel works on; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* Server() const;

    // Double-clicking a group opens it too.
    void SetMode(bool openGroups) { m_openGroups = openGroups; }
    // After a group change its channels take their states again.
    void SetOption(bool refresh) { m_refreshStates = refresh; }
    // false: the groups come as the live view reads them (JXCGetGroupList2).
    void SetGroupListSource(bool firstList) { m_firstList = firstList; }
    // SideTreeRules::DeviceFilter.
    void SetDeviceFilter(int filter) { m_deviceFilter = filter; }
    void SetFilter(int filter) { SetDeviceFilter(filter); }
    void SetActionButtonsVisible(bool visible);
    void SetRowActions(bool shown) { SetActionButtonsVisible(shown); }
    void SetShowActions(bool shown) { SetActionButtonsVisible(shown); }
    // The panel's dispatcher takes these categories in place of those given at construction.
    void SetCategories(const std::set<int>& categories) { Subscribe(this, categories); }
    void SetExpandsOnDoubleClick(bool expands);
    void SetStreamMenuEnabled(bool enabled) { m_streamSwitch = enabled; }
    bool IsOnlineOnly() const { return m_onlineOnly; }
    // A channel of that device is online now (as the device page reports it).
    bool IsChannelOnline(uint32_t deviceId) const;

    // Reads the groups into the (emptied) tree.
    void LoadTree();
    void LoadGroupList() { LoadTree(); }
    // The channel node of that group item takes the status (1 online).
    void SetChannelStatus(uint32_t groupId, int chnId, int status);
    // The item's node takes the channel's state as the device page knows it.
    void RefreshChannelState(const IVMSDataGRPVideoItem* item);
    // Every channel node takes its state again.
    void RefreshChannelStates();
    // Takes out of a group the items that a tree with this device filter does not list.
    static void RemoveUnsupportedItems(JXCServer* server, IVMSDataGRP* group, int filter);
    // A copy of the group without the items a tree with this device filter does not list (and, with
    // filterZero, without channel 0); null for what is not a group. The caller owns the copy.
    static IVMSDataGRP* SupportedCopy(IVMSData* group, bool filterZero, int filter);
    // Every stored group as SupportedCopy gives it, the default group under its shown name, for a page's
    // own check tree.
    static void ListSupportedGroups(IVMSList* listed, int filter);
    // Starts the rename editor on a row.
    void BeginRename(const QModelIndex& index);

    JXCGroupTreeView* GetTree() const { return m_treeViewGroup; }
    QLineEdit* GetFilterEdit() const;
    VMSDelegate* GetDelegate() const { return m_delegate; }
    QMenu* GetChannelMenu() const { return m_channelMenu; }
    QMenu* GetGroupMenu() const { return m_groupMenu; }
    QMenu* GetShowOnlineMenu() const { return m_onlineMenu; }
    QAction* GetRemoteConfigAction() const { return m_remoteConfig; }
    QAction* GetRenameChannelAction() const { return m_renameChannel; }
    QAction* GetRenameGroupAction() const { return m_renameGroup; }
    QMenu* GetChannelStreamMenu() const { return m_channelStreams; }
    QMenu* GetGroupStreamMenu() const { return m_groupStreams; }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;
    int OnAppEvent(VMSAppEvent* event) override;

signals:
    // Neither is sent by the panel (a host may relay them).
    void SigGroupTreeFlush();
    void on_treeViewGroup_pressed(IVMSData* data);
    void on_treeViewGroup_doubleClicked(IVMSData* data);
    // A channel or group to be opened: the JSON text of the tree's drag message.
    void OnAddChannel(const QString& info);
    // A stream code of the channel's or the group's menu (viewid -1: every window of the channel).
    void onSwitchChannelStream(int grpid, uint chnId, int ids = 1, int viewid = -1);
    void onSwitchGroupStream(int grpid, int ids = 1);
    void onStartSingleWindowCruise(int grpid, int gridindex);
    void onStartMultiWindowCruise(int grpid);
    void SignalMenuPopup();
    // The channel menu is about to be shown; the receiver may disable the third-stream entry.
    void PopupMenu(int devId, int chnIndex, QAction* action);
    void SignalGroupTreeInit();
    void SigDevChnSelected(int devId, int chnIndex, int chnId);

public slots:
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void onMenuTriggered(QAction* act);
    void onMenuTriggeredGroup(QAction* act);
    void OnCustomContextMenuRequested(const QPoint& pos);
    void OnShowOnlineActionTriger(bool checked);
    void OnUpdateGroupOrGroupItemName(const QString& text, const QModelIndex& index);
    void on_treeViewGroup_pressed(const QModelIndex& index);
    void on_treeViewGroup_doubleClicked(const QModelIndex& index);
    void on_edtSearch_textChanged(const QString& text);
    void onPlayStatusChanged(uint groupId, uint chnId, int status);
    void onSelectItem(uint groupId, uint chnId);

private:
    void InitUi();
    void InitMenus(QObject* owner);
    void OnSyncData(int operation, IVMSData* record, IVMSData* previous);
    // The group as the tree lists it: a copy without the items the device filter leaves out.
    IVMSData* ListedCopy(const IVMSData* group) const;
    // Loads the tree (LoadTree).
    void InitGroupList() { LoadTree(); }
    // The row's drag message for the host to open (a decoder's channel, or a group holding one, stays).
    void OnTreeDoubleClicked(const QModelIndex& index);
    void PopupItemMenu(const QModelIndex& index);
    // The filter text over the rows, then online-only.
    void FilterTree();
    void ApplyOnlineOnly();
    int RenameGroup(IVMSDataGRP* group, const QString& text);
    int RenameChannel(const QModelIndex& index, const QString& text);

    LineEditIgnoreDrop* m_edtSearch = nullptr;
    JXCGroupTreeView* m_treeViewGroup = nullptr;
    QMenu* m_channelMenu = nullptr;
    QMenu* m_groupMenu = nullptr;
    QAction* m_remoteConfig = nullptr;
    QAction* m_renameChannel = nullptr;
    QAction* m_renameGroup = nullptr;
    bool m_streamSwitch = false;
    QMenu* m_channelStreams = nullptr;
    QMenu* m_groupStreams = nullptr;
    bool m_openGroups = false;
    bool m_firstList = true;
    bool m_refreshStates = false;
    QMenu* m_onlineMenu = nullptr;
    QAction* m_onlineAction = nullptr;
    bool m_onlineOnly = false;
    bool m_actionsShown = true;
    int m_deviceFilter = 0;
    QObject* m_owner = nullptr;
    VMSTreeModel* m_model = nullptr;
    VMSDelegate* m_delegate = nullptr;
    // the server a test or a host works on, and a status refresh already queued
    JXCServer* m_server = nullptr;
    bool m_statePending = false;
    // the row a menu was opened on, held while the menu may act on it: a group change meanwhile drops the
    // tree's own reference
    RefPtr<IVMSData> m_menuRecord;
};
