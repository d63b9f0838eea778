#pragma once

#include "Plimsa/DragableTreeView.h"

#include <cstdint>

class IVMSData;
class IVMSDataHIR;
class IVMSList;
class PreviewDragDropMSg;
class VMSTreeModel;

// The draggable tree of channel groups that live view, the e-map and the video wall show: one top-level
// node per group, under it the group's video items and then its alarm-input items, in the group's order.
// A drag (and the owner's double-click, through GenerateDragMessage) yields a PreviewDragDropMSg.
//
// The tree fetches nothing: its owner gives it the groups once (InitData) and then every change it hears
// of from its data-change hook for category 3: AddGroup for an added group, RemoveGroup for a deleted one,
// UpdateGroup (held record, new record, true) for a modified one. The records handed in are kept (one
// reference each) and shown as they are; the owner gives the default group its display name before
// InitData (ApplyDisplayName), AddGroup and UpdateGroup do it themselves.
class JXCGroupTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    // Item mask bits: which members a group node shows.
    static constexpr int kMaskVideo = 1;
    static constexpr int kMaskAlarmIn = 2;
    // Group order of the customisation: 1 by name ascending, 2 descending, other values as given.
    static constexpr int kOrderAscending = 1;
    static constexpr int kOrderDescending = 2;
    static constexpr int kMaxWidth = 270;

    explicit JXCGroupTreeView(QWidget* parent = nullptr);
    ~JXCGroupTreeView() override;

    // The drag message of a node (one reference, the caller releases it), or null for no node.
    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
    // The drag message of a tree row's record: a group (source type 0, the group's id), a video item (1,
    // its group and its id) or a saved view (5, its id); any other record gives a message naming nothing.
    static PreviewDragDropMSg* MessageFor(const IVMSData* record);
    // Fills the empty tree from a list of groups (769), in list order, then sorts as the order says.
    virtual int InitData(IVMSList* groups);
    // The node of one group with its members (one reference for the caller), or null.
    virtual IVMSDataHIR* CreateGroupNode(IVMSData* group);
    // 0, or -1 when a record is null.
    virtual int UpdateGroup(IVMSData* oldGroup, IVMSData* group, bool flag);
    // 0, or -1 when the group is null.
    virtual int RemoveGroup(IVMSData* group);
    // 0, or -1 when the group is null, already shown or yields no node.
    virtual int AddGroup(IVMSData* group);
    // Object type of the node's record: 769 group, 770 video item, 771 alarm-input item, 3074 map
    // binding; 0 for none.
    virtual uint32_t GetItemType(const QModelIndex& index) const;
    // Commits and closes a rename editor open in the tree.
    void CloseItemEditor();

    // Bits kMaskVideo and kMaskAlarmIn; governs the nodes built from then on (3 at construction).
    void SetItemMask(int mask) { m_itemMask = mask; }
    // Members are shown only where the logged-in user holds this right (live view: the preview right);
    // kNoItemRight shows every member. Governs the nodes built from then on.
    static constexpr int kNoItemRight = -1;
    void SetItemRight(int right) { m_itemRight = right; }
    int GetItemRight() const { return m_itemRight; }
    int GetItemMask() const { return m_itemMask; }
    int GetGroupOrder() const { return m_groupOrder; }
    // A group node holding a record of the same id and object type.
    bool ContainsGroup(IVMSData* group) const;
    // The node operations under the names the video wall page calls them by.
    int AddGroupNode(IVMSData* group) { return AddGroup(group); }
    int RemoveGroupNode(IVMSData* group) { return RemoveGroup(group); }
    int ReplaceGroupNode(IVMSData* oldGroup, IVMSData* group, int flag)
    {
        return UpdateGroup(oldGroup, group, flag != 0);
    }
    bool HasGroup(IVMSData* group) const { return ContainsGroup(group); }
    // Orders the group nodes by name (UTF-8 bytes): 0 ascending, 1 descending.
    void SortGroups(int descending);
    // Hands the editor's text to the model and closes it.
    void CommitAndCloseEditor(QWidget* editor);

    VMSTreeModel* GetModel() const { return m_model; }
    // The record of a node (lent), or null.
    IVMSData* GetRecord(const QModelIndex& index) const;
    // Index of the group node, or of an item node under its group; invalid when not shown.
    QModelIndex IndexOfGroup(uint32_t groupId) const;
    QModelIndex IndexOfItem(uint32_t groupId, uint32_t objectType, uint32_t itemId) const;

    // The default group's display name, and a group record given it when it is the default group.
    static QString DefaultGroupName();
    static void ApplyDisplayName(IVMSData* group);

protected:
    // The record a row holds; null for no row (logged), without a model or for a row without one.
    const IVMSData* RecordAt(const QModelIndex& index) const;
    // Appends the members a node shows (video items with their channel status, then alarm inputs).
    void AppendItems(IVMSDataHIR* node, IVMSData* group, bool video, bool alarmIns) const;
    void SortIfOrdered();

private:
    VMSTreeModel* m_model;
    int m_itemRight = kNoItemRight;
    int m_itemMask = kMaskVideo | kMaskAlarmIn;
    int m_groupOrder = 0;
};
