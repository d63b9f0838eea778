#pragma once

#include "Plimsa/VMSTreeView.h"

#include <functional>

class IVMSDataGRPItem;

// Tree of channel groups with their video items (mask 16) and alarm-input items (mask 32), or with two
// category rows (mask 4 video channels, 8 alarm inputs) that carry the group itself. Drags carry a
// PreviewDragDropMSg: a whole group, or one video or alarm-input item with its group.
class GroupTreeView : public VMSTreeView
{
    Q_OBJECT
public:
    static constexpr int kShowVideoNode = 4;
    static constexpr int kShowAlarmNode = 8;
    static constexpr int kShowVideo = 16;
    static constexpr int kShowAlarm = 32;

    explicit GroupTreeView(QWidget* parent = nullptr);

    // Item mask (16, 32, 48): later rows are made of those kinds only, and rows already made of another
    // kind hide. 0 and 1 keep their widget meaning (hide / show).
    void setVisible(int mask);
    void setVisible(bool visible) override { VMSTreeView::setVisible(visible); }
    // 1 group, 4 video item or video category row, 8 alarm-input item or alarm category row.
    int getItemType(const QModelIndex& index) const { return getItemKind(index); }
    IVMSData* GetItemBindingData(const QStandardItem* item) const { return getItemData(item); }
    QStandardItem* getItemByObjId(uint32_t groupId, uint32_t itemId, uint32_t objectType) const;
    void setItemCheckState(uint32_t groupId, uint32_t itemId, Qt::CheckState state);
    using VMSTreeView::setItemCheckState;
    // Play status of a video item, kept at kPlayRole for delegates.
    void setItemPlayStatus(uint32_t groupId, uint32_t itemId, int status);
    void setRtspVisible(bool visible) { hideRtsp(!visible); }
    void setDragGroupEnabled(bool enabled) { m_dragGroups = enabled; }
    // Which items the tree shows (an operator's rights); every item when unset. Governs the rows built
    // from then on.
    using ItemFilter = std::function<bool(const IVMSDataGRPItem*)>;
    void SetItemFilter(ItemFilter filter) { m_itemFilter = std::move(filter); }
    // Fills the tree with the groups' items of the mask, each with an unchecked box, and shows the video
    // items; records under userRole, dragging as given.
    void CreateCheckedVideo(IVMSList* groups, int itemType, int userRole, bool drag);
    // A group added (operation 0: its shown copy becomes a collapsed row) or deleted (1) elsewhere; false
    // for any other operation, which the tree leaves to its owner.
    bool ApplyGroupAddOrDelete(int operation, const IVMSData* group, IVMSData* copy);

    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;

    static constexpr int kPlayRole = Qt::UserRole + 2;

protected:
    void addChildren(QStandardItem* row, IVMSData* record) override;
    int topKind() const override { return KindGroup; }

private:
    bool Shows(const IVMSDataGRPItem* item) const { return !m_itemFilter || m_itemFilter(item); }

    bool m_dragGroups = true;
    ItemFilter m_itemFilter;
};
