#include "device/tools/DeviceTreeModel.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataIPSCHN.h"

#include <QIcon>

namespace {
constexpr int kCloudAddressMode = 5;
constexpr int kStatusOffline = 1;
constexpr int kStatusOnline = 2;

QString IconPath(const IVMSDataDevNode* node)
{
    const IVMSData* record = node->GetData();
    if (!record)
        return QString();
    switch (record->GetObjectID()) {
    case VMS_OBJ_DEV: {
        auto* device = dynamic_cast<const IVMSDataDEV*>(record);
        return device && device->GetAddressMode() == kCloudAddressMode
                   ? QStringLiteral(":res/default/image/common/device_cloud.png")
                   : QStringLiteral(":res/default/image/common/device.png");
    }
    case VMS_OBJ_CHN:
        if (node->GetStatus() == kStatusOffline)
            return QStringLiteral(":res/default/image/common/chn_video_offline.png");
        if (node->GetStatus() == kStatusOnline)
            return QStringLiteral(":res/default/image/common/chn_video_online.png");
        return QStringLiteral(":res/default/image/common/chn_video.png");
    case VMS_OBJ_ALARMIN:
        return QStringLiteral(":res/default/image/common/chn_alarm_in.png");
    case VMS_OBJ_IPS_CHN:
        if (node->GetStatus() == kStatusOffline)
            return QStringLiteral(":res/default/image/common/chn_ips_offline.png");
        if (node->GetStatus() == kStatusOnline)
            return QStringLiteral(":res/default/image/common/chn_ips_online.png");
        return QStringLiteral(":res/default/image/common/chn_ips.png");
    default:
        return QString();
    }
}

bool SameRecord(const IVMSData* a, const IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}
} // namespace

IVMSDataDevNode* IndexToDevNode(const QModelIndex& index)
{
    return index.isValid() ? static_cast<IVMSDataDevNode*>(index.internalPointer()) : nullptr;
}

DeviceTreeModel::DeviceTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

DeviceTreeModel::~DeviceTreeModel() = default;

IVMSDataDevNode* DeviceTreeModel::NodeOf(const QModelIndex& parent) const
{
    return parent.isValid() ? IndexToDevNode(parent) : m_root.get();
}

QModelIndex DeviceTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || !m_root)
        return QModelIndex();
    IVMSDataDevNode* node = NodeOf(parent);
    IVMSDataDevNode* child = node ? node->GetChild(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex DeviceTreeModel::parent(const QModelIndex& index) const
{
    if (!m_root || m_root->ChildCount() == 0 || !index.isValid())
        return QModelIndex();
    IVMSDataDevNode* node = IndexToDevNode(index);
    IVMSDataDevNode* parentNode = node ? node->GetParent() : nullptr;
    if (!parentNode || parentNode == m_root.get())
        return QModelIndex();
    return createIndex(qMax(0, parentNode->RowInParent()), 0, parentNode);
}

int DeviceTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    IVMSDataDevNode* node = NodeOf(parent);
    return node ? node->ChildCount() : 0;
}

int DeviceTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DeviceTreeModel::data(const QModelIndex& index, int role) const
{
    IVMSDataDevNode* node = IndexToDevNode(index);
    if (!node || !m_root)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->GetName();
    case Qt::DecorationRole: {
        const QString path = IconPath(node);
        return path.isEmpty() ? QVariant() : QVariant(QIcon(path));
    }
    case kRecordRole:
        return QVariant::fromValue<qlonglong>(qlonglong(reinterpret_cast<quintptr>(node->GetData())));
    default:
        return QVariant();
    }
}

Qt::ItemFlags DeviceTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled;
}

QModelIndex DeviceTreeModel::SetRootNode(IVMSDataDevNode* node)
{
    beginResetModel();
    m_root = RefPtr<IVMSDataDevNode>::Share(node);
    endResetModel();
    return QModelIndex();
}

QModelIndex DeviceTreeModel::InsertAt(const QModelIndex& parent, IVMSDataDevNode* node, bool sorted)
{
    IVMSDataDevNode* parentNode = NodeOf(parent);
    if (!node || !parentNode)
        return QModelIndex();
    const int row = sorted ? parentNode->InsertPosition(node) : parentNode->ChildCount();
    beginInsertRows(parent, row, row);
    parentNode->InsertChild(row, node);
    endInsertRows();
    return createIndex(row, 0, node);
}

QModelIndex DeviceTreeModel::AppendNode(const QModelIndex& parent, IVMSDataDevNode* node)
{
    return InsertAt(parent, node, false);
}

QModelIndex DeviceTreeModel::InsertNodeSorted(const QModelIndex& parent, IVMSDataDevNode* node)
{
    return InsertAt(parent, node, true);
}

bool DeviceTreeModel::RemoveNode(const QModelIndex& index)
{
    if (!index.isValid()) {
        if (!m_root || m_root->ChildCount() == 0)
            return false;
        beginRemoveRows(QModelIndex(), 0, m_root->ChildCount() - 1);
        m_root->Clear();
        endRemoveRows();
        return true;
    }
    IVMSDataDevNode* node = IndexToDevNode(index);
    IVMSDataDevNode* parentNode = node ? node->GetParent() : nullptr;
    if (!parentNode || index.row() >= parentNode->ChildCount())
        return false;
    // The node stays alive until it has left the view.
    RefPtr<IVMSDataDevNode> keep = RefPtr<IVMSDataDevNode>::Share(node);
    beginRemoveRows(index.parent(), index.row(), index.row());
    parentNode->RemoveChild(node);
    endRemoveRows();
    return true;
}

bool DeviceTreeModel::RemoveRecord(const IVMSData* record, const QModelIndex& parent)
{
    const QModelIndex found = FindIndex(record, parent);
    return found.isValid() && RemoveNode(found);
}

void DeviceTreeModel::ReplaceNodeData(const QModelIndex& index, IVMSData* record)
{
    IVMSDataDevNode* node = IndexToDevNode(index);
    if (!node)
        return;
    node->SetData(record);
    emit dataChanged(index, index, {});
}

IVMSDataDevNode* DeviceTreeModel::FindDeviceNode(uint32_t deviceId) const
{
    if (!m_root)
        return nullptr;
    for (int i = 0; i < m_root->ChildCount(); ++i) {
        IVMSDataDevNode* node = m_root->GetChild(i);
        if (node->GetDeviceID() == deviceId)
            return node;
    }
    return nullptr;
}

QModelIndex DeviceTreeModel::FindDeviceIndex(uint32_t deviceId) const
{
    if (!m_root)
        return QModelIndex();
    for (int row = 0; row < m_root->ChildCount(); ++row) {
        IVMSDataDevNode* node = m_root->GetChild(row);
        if (node->GetData() && node->GetData()->GetID() == deviceId)
            return createIndex(row, 0, node);
    }
    return QModelIndex();
}

QModelIndex DeviceTreeModel::FindIndex(const IVMSData* record, const QModelIndex& parent) const
{
    IVMSDataDevNode* start = NodeOf(parent);
    if (!record || !start)
        return QModelIndex();
    for (int row = 0; row < start->ChildCount(); ++row) {
        IVMSDataDevNode* child = start->GetChild(row);
        if (!child->GetData())
            continue;
        if (SameRecord(child->GetData(), record))
            return createIndex(row, 0, child);
        // One level further down only.
        for (int sub = 0; sub < child->ChildCount(); ++sub) {
            IVMSDataDevNode* grandChild = child->GetChild(sub);
            if (SameRecord(grandChild->GetData(), record))
                return createIndex(sub, 0, grandChild);
        }
    }
    return QModelIndex();
}
