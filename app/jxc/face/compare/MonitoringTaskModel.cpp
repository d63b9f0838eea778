/*
 * Shows comparison tasks as table rows and lets the switch column be flipped in place. The model
 * reads a cell from the row's task record; the delegate draws the enabled cell as a switch and
 * turns a left release on it into setData on the model, then a signal, so a listener finds the new
 * value already in the row. The node creator at the end serves the device tree instead and drops
 * devices the user may not manage.
 */
#include "face/compare/MonitoringTaskModel.h"

#include "face/FaceRights.h"
#include "face/compare/FaceTaskRules.h"
#include "face/database/FaceText.h"

#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QMouseEvent>
#include <QPainter>

void IVMSDataMonitoringTask::SetFaceListNames(const QMap<int32_t, QString>& names)
{
    // The text is a snapshot of the mask at this moment, so SetTask has to come first, and a later
    // change of the mask needs another call.
    m_names = FaceTaskRules::LinkedNames(m_task.faceListMask, names);
}

MonitoringTaskModel::MonitoringTaskModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{kCheck, QString()},
                {kName, FaceTr("K9591_ANPR_TaskName")},
                {kThreshold, FaceTr("K9654_Face_AlarmThreshold")},
                {kFaceLists, FaceTr("K6842_FaceDatabase")},
                {kType, FaceTr("K10129_MonitoringType")},
                {kMemo, FaceTr("K6166_Memo")},
                {kEnabled, FaceTr("K10130_MonitoringStatus")},
                {kActions, FaceTr("K0474_Operation")}});
}

int MonitoringTaskModel::columnCount(const QModelIndex& parent) const
{
    // A flat table has no columns below a valid parent; at the root, kActions is 7, which makes 8
    // columns.
    return parent.isValid() ? 0 : kActions + 1;
}

bool MonitoringTaskModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The switch column takes a value under any role and changes only the row in memory; no device
    // is called here.
    if (index.column() == kEnabled) {
        if (auto* row = dynamic_cast<IVMSDataMonitoringTask*>(GetRowData(index.row()))) {
            row->SetEnabled(value.toBool());
            emit dataChanged(index, index);
        }
        return true;
    }
    VMSDataModel::setData(index, value, role);
    return true;
}

QVariant MonitoringTaskModel::GetColumnData(IVMSData* record, int column) const
{
    // The cast also fails for a null record, which then gives an empty cell.
    const auto* row = dynamic_cast<const IVMSDataMonitoringTask*>(record);
    if (!row)
        return QVariant();
    const FaceTaskInfo& task = row->GetTask();
    switch (column) {
    case kName:
        return QString::fromStdString(task.name);
    case kThreshold:
        return task.threshold;
    case kFaceLists:
        return row->GetFaceListText();
    case kType: {
        const QString key = FaceTaskRules::TypeKey(task.type);
        // A type outside the three known ones has no key, so its cell stays blank.
        return key.isEmpty() ? QVariant() : QVariant(FaceTr(key));
    }
    case kMemo:
        return QString::fromStdString(task.memo);
    case kEnabled:
        return task.enabled;
    default:
        return QVariant();
    }
}

MonitoringTaskDelegate::MonitoringTaskDelegate(QAbstractItemView* view) : VMSTableDelegate(view, view)
{
    SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        // The list is handed out by address and must outlive the call, hence static; its texts are
        // therefore translated once, at the first call.
        static const QList<ActionInfo> actions = {
            ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), FaceTr("K6936_Modify"), -1),
            ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), FaceTr("K0008_Delete"), -1)};
        return index.column() == MonitoringTaskModel::kActions ? &actions : nullptr;
    });
}

void MonitoringTaskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    if (index.column() != MonitoringTaskModel::kEnabled) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The cell is first painted without text and with an invalid index, so it gets its background
    // but not the word for the bool.
    QStyleOptionViewItem plain(option);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const bool on = index.data(Qt::DisplayRole).toBool();
    const QPixmap icon(QStringLiteral(":res/%1/image/common/%2")
                           .arg(QStringLiteral("default"), on ? QStringLiteral("switch_open_normal.png")
                                                              : QStringLiteral("switch_close_normal.png")));
    // The switch is 42 pixels wide at the left edge with 4 pixels free above and below: a 30 pixel
    // row gives it a height of 22.
    const QRect box(option.rect.left(), option.rect.top() + 4, 42, option.rect.height() - 8);
    // If the picture cannot be loaded, a green or grey box still shows the state.
    if (!icon.isNull())
        painter->drawPixmap(box, icon);
    else
        painter->fillRect(box, on ? QColor(0x2e, 0xa0, 0x43) : QColor(0x70, 0x70, 0x70));
}

bool MonitoringTaskDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != MonitoringTaskModel::kEnabled)
        return VMSTableDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The whole cell reacts to the click, not just the 42 pixels of the switch.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->pos())) {
            model->setData(index, !index.data(Qt::DisplayRole).toBool());
            emit SignalEnabledStatusChanged(index);
        }
    }
    return false;
}

IVMSDataDevNode* FaceTaskDevCreator::CreateNode(IVMSData* record)
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    // Rights are asked before the base class makes its own choice; a record that is not a device
    // gets no node either.
    if (!device || !FaceRights::MayManage(device->GetID()))
        return nullptr;
    return FaceSmartV2DevCreator::CreateNode(record);
}
