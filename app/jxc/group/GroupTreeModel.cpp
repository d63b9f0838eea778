/*
 * Adapts the general tree model to group trees by overriding its text, icon and font answers. Each
 * override handles the record types or states it knows; text and font otherwise fall back to the
 * base class, while an unknown type simply gets no icon.
 */
#include "group/GroupTreeModel.h"

#include "group/GroupRules.h"

#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/VMSObjectType.h"

#include <QCoreApplication>
#include <QFont>
#include <QIcon>

QString GroupTreeModel::RecordText(const IVMSData* record) const
{
    if (record && (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM ||
                   record->GetObjectID() == VMS_OBJ_GRP_ALARMIN_ITEM ||
                   record->GetObjectID() == VMS_OBJ_GRP_NETALARM_ITEM)) {
        // The three type tests above are what permit the static cast.
        const auto* item = static_cast<const IVMSDataGRPItem*>(record);
        return GroupRules::ItemDisplayName(item->GetName(), item->GetChnIndex(),
                                           QCoreApplication::translate("QObject", "K6060_ChannelZero"));
    }
    return VMSTreeModel::RecordText(record);
}

QVariant GroupTreeModel::NodeIcon(const IVMSDataHIR* node) const
{
    const IVMSData* record = node ? node->GetData() : nullptr;
    if (!record)
        return QVariant();
    switch (record->GetObjectID()) {
    case VMS_OBJ_GRP:
        return QIcon(QStringLiteral(":res/default/image/group/group.png"));
    case VMS_OBJ_GRP_VIDEO_ITEM:
        // Any status but 1 shows the offline picture; JXCGroupTreeView sets the status to the
        // item's state minus one, so state 2 is online.
        return QIcon(node->GetChnStatus() == kStatusOnline
                         ? QStringLiteral(":res/default/image/common/chn_video_online.png")
                         : QStringLiteral(":res/default/image/common/chn_video_offline.png"));
    case VMS_OBJ_GRP_ALARMIN_ITEM:
    case VMS_OBJ_GRP_NETALARM_ITEM:
        return QIcon(QStringLiteral(":res/default/image/common/chn_alarm_in.png"));
    case VMS_OBJ_EMAP_BINDER:
        return QIcon(QStringLiteral(":res/default/image/group/map.png"));
    default:
        return QVariant();
    }
}

QVariant GroupTreeModel::data(const QModelIndex& index, int role) const
{
    // Nodes that are not marked as shown fall through, so the base class decides their font.
    if (role == Qt::FontRole) {
        const IVMSDataHIR* node = NodeByIndex(index);
        if (node && node->GetPlayStatus() == kPlayShown) {
            QFont font;
            font.setBold(true);
            return font;
        }
    }
    return VMSTreeModel::data(index, role);
}
