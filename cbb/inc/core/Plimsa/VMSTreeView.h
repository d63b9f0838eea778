#pragma once

#include "Plimsa/DragableTreeView.h"

#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class IVMSData;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

// Checkable tree of data-model records over a standard item model: top rows (groups or devices) with
// their child items. Items keep their record's address at role 256 and their kind at kKindRole; the view
// holds a reference to every record it shows until the model is cleared.
class VMSTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    // Kinds of rows, also the bits of the item-type mask.
    enum ItemKind {
        KindGroup = 1,
        KindDevice = 2,
        KindVideo = 4,
        KindAlarmIn = 8,
        KindIps = 16,
        KindAlarmItem = 32,
    };
    static constexpr int kKindRole = Qt::UserRole + 1;

    explicit VMSTreeView(QWidget* parent = nullptr);
    ~VMSTreeView() override;

    // Rebuilds the tree from the records of list.
    void create(IVMSList* list);
    void clearModel();
    QStandardItemModel* getModel() const { return m_model; }

    void setItemType(int mask) { m_itemMask = mask; }
    int itemTypeMask() const { return m_itemMask; }
    void hideRtsp(bool hide) { m_hideRtsp = hide; }
    void setCheckable(bool checkable);
    // Locked check boxes keep showing their states, set by code, but the operator cannot change them.
    void SetCheckLocked(bool locked);
    bool IsCheckLocked() const { return m_checkLocked; }
    void setDefaultCheckState(Qt::CheckState state) { m_defaultState = state; }
    // Shows or hides the check boxes; state is given to every item.
    void SetCheckVisible(bool visible, Qt::CheckState state = Qt::Unchecked);
    void SetCheckVisible(bool visible, bool checked)
    {
        SetCheckVisible(visible, checked ? Qt::Checked : Qt::Unchecked);
    }
    // The record (same kind and id) is left out of the tree; a group leaves out the channels (1281) and
    // alarm inputs (1282) it holds items of.
    void setExcludeItem(IVMSData* record);
    // At most count checked leaf items (0 = no limit); a check beyond it is undone and sigMaxChecked sent.
    void setMaxChecked(int count) { m_maxChecked = count; }

    // Checked records in tree order: leaf items (parents = false) or top rows (true); 0.
    int getCheckedItems(IVMSList* out, bool parents = false) const;
    int getCheckedChnItems(IVMSList* out) const { return getCheckedItems(out, false); }
    // First leaf record of the given object type, lent; null when none.
    IVMSData* getFirstItems(uint32_t objectType) const;
    QStandardItem* getItem(const IVMSData* record) const;
    QStandardItem* getItem(int row, int column) const;
    IVMSData* getItemData(const QModelIndex& index) const;
    IVMSData* getItemData(const QStandardItem* item) const;
    IVMSData* getCurrentItemData() const { return getItemData(currentIndex()); }
    QString getItemText(const QModelIndex& index) const;
    int getItemKind(const QModelIndex& index) const;

    // Adds a top row for record (with its children); answers the row or null when refused.
    virtual QStandardItem* addItem(IVMSData* record);
    bool deleteItem(const IVMSData* record);
    bool delItem(const IVMSData* record) { return deleteItem(record); }
    // Gives the item a new record (text and address); false when either is null.
    virtual bool setItemData(QStandardItem* item, IVMSData* record);
    bool updateChanItem(IVMSData* newRecord, const IVMSData* oldRecord);
    // Builds a top row's children again from its record, in its place; a child whose record (type and id)
    // was checked stays checked, and the row's own check follows its children. False for a child item.
    bool rebuildChildren(QStandardItem* row);
    // Shows the rows whose text, or one of whose children's text, contains text (case ignored).
    void filterItem(const QString& text);
    void SetAllItemCheckState(Qt::CheckState state);
    void setItemCheckState(QStandardItem* item, Qt::CheckState state);

signals:
    // type = item kind, id of the top row's record, id of the item's record, check state.
    void itemChecked(int type, uint itemId, uint channelId, int state);
    void itemClicked(int type, uint groupId, uint chnId, int state);
    void sigMaxChecked();

protected:
    // A new item showing record with kind; null for an excluded record.
    QStandardItem* createItem(IVMSData* record, int kind);
    // Adds the children of a new top row; the base adds none.
    virtual void addChildren(QStandardItem* row, IVMSData* record) {}
    // Kind of a top-level record.
    virtual int topKind() const = 0;
    bool IsExcluded(const IVMSData* record) const;
    bool IsRtspHidden() const { return m_hideRtsp; }

private:
    void OnItemChanged(QStandardItem* item);
    int CheckedLeafCount() const;
    // The item shows a check box (one the operator may change, or a locked one).
    bool HasCheck(const QStandardItem* item) const;
    // Visits every item of the model, top rows and their children, with the item-change handling off.
    void ForEachItem(const std::function<void(QStandardItem*)>& visit);

    QStandardItemModel* m_model;
    std::vector<RefPtr<IVMSData>> m_held;
    RefPtr<IVMSData> m_exclude;
    int m_itemMask = KindVideo;
    bool m_hideRtsp = false;
    bool m_checkable = false;
    bool m_checkLocked = false;
    Qt::CheckState m_defaultState = Qt::Unchecked;
    int m_maxChecked = 0;
    bool m_updating = false;
};
