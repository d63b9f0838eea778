/*
 * Answers the store's questions about single records from their kind, ID and fields, without
 * holding any state. A record to be written passes through PrepareForStore, and UniqueKeysOf
 * yields the keys to compare with those of other records. Most functions switch on the object ID
 * and cast statically to the matching class, so that ID must tell the true type.
 */
#include "StoreRules.h"

#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSDataAuthority.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString JsonName(const IVMSData* record)
{
    // Reads the name through the record's JSON form, so the kinds handled this way need no class
    // of their own here. A missing or non-text name comes back empty.
    return QJsonDocument::fromJson(record->ToJsonString()).object().value(QStringLiteral("name")).toString();
}
} // namespace

namespace StoreRules {
bool IsStoredKind(uint32_t objectType)
{
    // These kinds are refused by name first, as the category range below could otherwise let some
    // of them in.
    switch (objectType) {
    case VMS_OBJ_DEV_STATUS:
    case VMS_OBJ_DEV_SEARCH:
    case VMS_OBJ_DEV_ONLINE_USER:
    case VMS_OBJ_DEV_RECORD_STATUS:
    case VMS_OBJ_USR_RIGHT:
    case VMS_OBJ_LOG_CMD:
    case VMS_OBJ_EVENT:
    case VMS_OBJ_EVENT_NOTE:
    case VMS_OBJ_EVENT_NOTE2:
    case VMS_OBJ_EVENT_QUERY:
    case VMS_OBJ_CLOUD_SHARE_DEVICE:
    case VMS_OBJ_LIST:
    case VMS_OBJ_ARRAY:
        return false;
    default:
        break;
    }
    // Program-defined client kinds use 0 and -1; categories of the server are 1 to 14.
    const uint32_t category = VMSCategoryOf(objectType);
    return objectType != 0 && objectType != 0xFFFFFFFFU && category >= VMS_CAT_DEVICE &&
           category <= VMS_CAT_CLOUD;
}

const std::vector<uint32_t>& LoadedCategories()
{
    // Built once on the first call; the returned reference stays valid until the program ends.
    static const std::vector<uint32_t> categories{
        VMS_CAT_DEVICE, VMS_CAT_USER,  VMS_CAT_GROUP, VMS_CAT_LOG,    VMS_CAT_CHANNEL, VMS_CAT_RECORD,
        VMS_CAT_VIEW,   VMS_CAT_EVENT, VMS_CAT_EMAP,  VMS_CAT_CRUISE, VMS_CAT_CLOUD};
    return categories;
}

std::vector<UniqueKey> UniqueKeysOf(const IVMSData* record)
{
    std::vector<UniqueKey> keys;
    switch (record->GetObjectID()) {
    case VMS_OBJ_DEV: {
        const auto* device = static_cast<const IVMSDataDEV*>(record);
        // Empty fields yield no key, otherwise two devices without a GUID would count as
        // duplicates of each other.
        if (!device->GetGUID().isEmpty())
            keys.push_back({QStringLiteral("guid:") + device->GetGUID(), JXC_ERR_DEV_EXIST});
        if (!device->GetName().isEmpty())
            keys.push_back({QStringLiteral("name:") + device->GetName(), JXC_ERR_DEV_NAME_EXIST});
        // Cloud devices all sit on the local tunnel address; they are told apart by their cloud ID.
        if (!device->GetCloudID().isEmpty())
            keys.push_back({QStringLiteral("cloud:") + device->GetCloudID(), JXC_ERR_DEV_CLOUD_EXIST});
        else if (!device->GetAddress().isEmpty()) {
            // One arg() call: an address may hold "%1" or "%2" itself (IPv6 zone "fe80::1%2").
            const QString port = QString::number(device->GetIPPort());
            // The port is part of the key, so two devices may share an address as long as their
            // ports differ.
            keys.push_back(
                {QStringLiteral("addr:%1:%2").arg(device->GetAddress(), port), JXC_ERR_DEV_IP_EXIST});
        }
        break;
    }
    case VMS_OBJ_USR: {
        const auto* user = static_cast<const IVMSDataUSR*>(record);
        // Added without a test for an empty name, unlike the other kinds: two users with empty
        // names share the key "name:".
        keys.push_back({QStringLiteral("name:") + user->GetName(), JXC_ERR_NAME_EXISTS});
        break;
    }
    case VMS_OBJ_EMAP:
    case VMS_OBJ_CRUISE_TASK:
    case VMS_OBJ_CRUISE_SCHEDULE: {
        const QString name = JsonName(record);
        if (!name.isEmpty())
            keys.push_back({QStringLiteral("name:") + name, JXC_ERR_NAME_EXISTS});
        break;
    }
    default:
        break;
    }
    return keys;
}

bool MatchesSelfRelation(const IVMSData* record, uint32_t value)
{
    if (record->GetObjectID() == VMS_OBJ_DEV)
        return static_cast<const IVMSDataDEV*>(record)->GetType() == value;
    return false;
}

bool IsUndeletable(uint32_t objectType, uint32_t id)
{
    return objectType == VMS_OBJ_GRP && id == IVMSDataGRP::kDefaultGroupId;
}

bool AdvancesSequence(uint32_t objectType, uint32_t id)
{
    return !IsUndeletable(objectType, id);
}

void PrepareForStore(IVMSData* record, const IVMSData* previous)
{
    // A null record and kinds other than groups pass through unchanged.
    if (!record || record->GetObjectID() != VMS_OBJ_GRP)
        return;
    auto* group = static_cast<IVMSDataGRP*>(record);
    // The group's id must be assigned before this call, because the loops below copy it into the
    // video and alarm items.
    group->ClearChangeItems();
    // Items sent with a new group do not know its id yet.
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        group->GetVideoItemByIndex(i)->SetGroupId(group->GetID());
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
        group->GetAlarmInItemByIndex(i)->SetGroupId(group->GetID());
    // Whatever name was sent for the default group is overwritten with the stored one. The cast
    // requires previous to be a group as well; on create it is null and the sent name stays.
    if (previous && IsUndeletable(VMS_OBJ_GRP, group->GetID()))
        group->SetName(static_cast<const IVMSDataGRP*>(previous)->GetName());
}
} // namespace StoreRules
