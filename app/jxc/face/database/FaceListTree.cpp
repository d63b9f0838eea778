/*
 * A tree of devices and their face databases whose check boxes follow each other in both
 * directions. AddDevice builds a branch with the ids stored under kIdRole, and GetCheckedFaceLists
 * reads the ticks back as ids. Each change of an item comes through itemChanged to onItemChanged,
 * which passes a device's tick down or recounts the device from its databases.
 */
#include "face/database/FaceListTree.h"

#include "face/compare/FaceTaskRules.h"

#include "Plimsa/DAVIrovude.h"

#include <QHeaderView>

FaceListTree::FaceListTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, &FaceListTree::onItemChanged);
}

// The item is filled before it joins the tree, so none of these settings raise itemChanged. A null
// parent makes it a top-level item.
QTreeWidgetItem* FaceListTree::AddItem(const QString& text, QTreeWidgetItem* parent, const QIcon& icon,
                                       bool checkable)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setIcon(0, icon);
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void FaceListTree::AddDevice(const QString& name, uint32_t deviceId, const QMap<int32_t, QString>& lists)
{
    QTreeWidgetItem* device =
        AddItem(name, nullptr, DAVIrovude::getCommonIcon(QStringLiteral("device")), true);
    // This does raise itemChanged, but the device has neither a parent nor children yet, so
    // onItemChanged does nothing.
    device->setData(0, kIdRole, static_cast<int>(deviceId));
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        QTreeWidgetItem* list = AddItem(it.value(), device, QIcon(), true);
        list->setData(0, kIdRole, it.key());
    }
}

void FaceListTree::AddDevice(const QString& name, uint32_t deviceId, const std::vector<FaceListInfo>& lists)
{
    QTreeWidgetItem* device =
        AddItem(name, nullptr, DAVIrovude::getCommonIcon(QStringLiteral("device")), true);
    device->setData(0, kIdRole, static_cast<int>(deviceId));
    for (const FaceListInfo& info : lists) {
        QTreeWidgetItem* list = AddItem(QString::fromStdString(info.name), device, QIcon(), true);
        list->setData(0, kIdRole, info.id);
    }
}

// Fills the map from scratch. With three devices, of which only device 5 is partly ticked with
// databases 4 and 7, it gives {5: {4, 7}} and answers 3.
int FaceListTree::GetCheckedFaceLists(std::map<uint32_t, std::vector<uint32_t>>& checked) const
{
    checked.clear();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* device = topLevelItem(i);
        if (device->checkState(0) == Qt::Unchecked)
            continue;
        // Creates the device's entry even if no ticked database follows, as with a ticked device
        // that has none.
        std::vector<uint32_t>& lists = checked[device->data(0, kIdRole).toUInt()];
        for (int j = 0; j < device->childCount(); ++j) {
            if (device->child(j)->checkState(0) == Qt::Checked)
                lists.push_back(device->child(j)->data(0, kIdRole).toUInt());
        }
    }
    return topLevelItemCount();
}

// Hides what does not match, ignoring case; an empty text shows everything. A matching database
// keeps its device visible, but a matching device does not bring back databases that fail the
// filter. Ticks are left alone, so hidden databases still count as ticked.
void FaceListTree::FilterItems(const QString& text)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* device = topLevelItem(i);
        const bool deviceMatches = text.isEmpty() || device->text(0).contains(text, Qt::CaseInsensitive);
        bool anyChild = false;
        for (int j = 0; j < device->childCount(); ++j) {
            QTreeWidgetItem* list = device->child(j);
            const bool matches = text.isEmpty() || list->text(0).contains(text, Qt::CaseInsensitive);
            list->setHidden(!matches);
            anyChild = anyChild || matches;
        }
        device->setHidden(!deviceMatches && !anyChild);
    }
}

// A partly ticked device stops here, as that state comes from the recount and must not be forced
// on its databases. Ticking a device with three databases passes through it: the first child makes
// the device partly ticked, the third makes it ticked again, and by then the children agree and
// nothing more changes.
void FaceListTree::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    const Qt::CheckState state = item->checkState(column);
    if (item->childCount() == 0) {
        if (item->parent())
            UpdateParentCheckState(item->parent(), column);
    } else if (state != Qt::PartiallyChecked) {
        SetChildrenCheckState(item, state, column);
    }
}

void FaceListTree::UpdateParentCheckState(QTreeWidgetItem* parent, int column)
{
    int ticked = 0;
    for (int i = 0; i < parent->childCount(); ++i)
        ticked += parent->child(i)->checkState(column) == Qt::Checked ? 1 : 0;
    const auto state = static_cast<Qt::CheckState>(FaceTaskRules::ParentState(ticked, parent->childCount()));
    // Writes only a changed state, so the chain of signals ends once parent and children agree.
    if (parent->checkState(column) != state)
        parent->setCheckState(column, state);
}

void FaceListTree::SetChildrenCheckState(QTreeWidgetItem* parent, Qt::CheckState state, int column)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->checkState(column) != state)
            parent->child(i)->setCheckState(column, state);
    }
}
