// The store's part in channel groups and in the channels of logged-in devices.
#include "CLocalServer.h"

#include "StoreRules.h"
#include "event/EventRuleBook.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/VMSUrlText.h"

#include <algorithm>
#include <set>

namespace {
// Stored as a text key: every page shows it translated.
const QString kDefaultGroupName = QStringLiteral("K6927_DefaultGroup");

// a device reports at most 256 IP-speaker channels (the broadcast sets hold 256)
constexpr int kMaxIpsChannels = 256;

// Pads the number to two digits and never cuts it: "CH" with 7 gives "CH07", with 100 "CH100". The
// prefix must hold no "%1"-style marker, as the second arg() would fill that in too.
QString PlainName(const QString& prefix, int index)
{
    return QStringLiteral("%1%2").arg(prefix).arg(index, 2, 10, QLatin1Char('0'));
}
} // namespace

// Creates the default group under its fixed ID unless the store has it, so a repeated call changes
// nothing. The database comes first and the store in memory follows only after the commit; a
// failed write therefore leaves no group in memory that the database lacks.
int CLocalServer::EnsureDefaultGroup()
{
    if (m_store.Find(VMS_OBJ_GRP, IVMSDataGRP::kDefaultGroupId))
        return JXC_OK;
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(IVMSDataGRP::kDefaultGroupId);
    group->SetName(kDefaultGroupName);
    // Written before anyone listens: no notice goes out for it.
    if (!m_db.Begin())
        return JXC_ERR_STORE_WRITE;
    if (!m_db.PutRecord(VMS_OBJ_GRP, group->GetID(), VMS_CAT_GROUP, SealedBody(group.get())) ||
        !m_db.Commit()) {
        // The error text is read before the rollback, which could replace it with its own.
        qWarning("CLocalServer::EnsureDefaultGroup: %s", qPrintable(m_db.LastError()));
        m_db.Rollback();
        return JXC_ERR_STORE_WRITE;
    }
    m_store.Put(group);
    return JXC_OK;
}

// Puts channels and alarm inputs into a clone of the default group and writes the clone. Records
// of other types, such as IP-speaker channels, are passed over without an error, and so are those
// whose device is not in the store.
int CLocalServer::AddToDefaultGroup(const std::vector<CRecordStore::Ref>& records)
{
    const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_GRP, IVMSDataGRP::kDefaultGroupId);
    if (!stored)
        return JXC_ERR_NOT_FOUND;
    RefPtr<IVMSDataGRP> group(static_cast<IVMSDataGRP*>(stored->Clone()));
    bool added = false;
    for (const CRecordStore::Ref& record : records) {
        // A null entry is expected here: AddChannels passes on what Find() returns without
        // checking it.
        if (!record || (record->GetObjectID() != VMS_OBJ_CHN && record->GetObjectID() != VMS_OBJ_ALARMIN))
            continue;
        const CRecordStore::Ref device = m_store.Find(VMS_OBJ_DEV, record->GetRelateDataID(VMS_OBJ_DEV));
        if (device && group->InsertItem(static_cast<const IVMSDataDEV*>(device.get()), record.get()))
            added = true;
    }
    // If no item went in, the group is not written at all and the call still counts as a success.
    return added ? Write(VMS_CAT_GROUP, group.get(), false, Hashes()) : int(JXC_OK);
}

// Brings a device's event record up to its present channels and alarm inputs. The indexes are
// gathered from the store, so the channels must be stored before this runs. An unknown device, or
// one of type 50 and above, returns JXC_OK with nothing written.
int CLocalServer::EnsureEventRules(uint32_t deviceId)
{
    const CRecordStore::Ref device = m_store.Find(VMS_OBJ_DEV, deviceId);
    // Record and event servers raise no events of their own.
    if (!device || static_cast<const IVMSDataDEV*>(device.get())->GetType() >= 50)
        return JXC_OK;
    std::vector<int> video;
    for (const CRecordStore::Ref& channel : m_store.Related(VMS_OBJ_CHN, VMS_OBJ_DEV, deviceId))
        video.push_back(static_cast<const IVMSDataCHN*>(channel.get())->GetChnIndex());
    std::vector<int> inputs;
    for (const CRecordStore::Ref& port : m_store.Related(VMS_OBJ_ALARMIN, VMS_OBJ_DEV, deviceId))
        inputs.push_back(static_cast<const IVMSDataPORT*>(port.get())->GetPortIndex());
    const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_EVENT_DEV, deviceId);
    // An existing record is cloned, because the rules are added in place and the stored object
    // must stay as it is until Write has taken the change.
    RefPtr<IVMSEventDEV> record(stored ? static_cast<IVMSEventDEV*>(stored->Clone())
                                       : IVMSEventDEV::CreateObject());
    if (!record)
        return JXC_ERR_GENERIC;
    // The event record carries the device's own ID, which is why a lookup by device ID finds it
    // here and in SyncDeviceAbilities.
    record->SetID(deviceId);
    // When no rule was missing there is nothing to write, so calling this again for the same
    // channels costs no store change.
    if (!EventRuleBook::AddMissingRules(record.get(), video, inputs))
        return JXC_OK;
    // The third argument tells a new record from a changed one: it is true only when the store had
    // no event record for the device.
    return Write(VMS_CAT_EVENT, record.get(), !stored, Hashes());
}

// Stores the channels, then sees to the event rules of their devices, then to the default group if
// asked. Only the first step decides the result: once the channels are stored, a failure in the
// later steps is logged and the caller still gets JXC_OK.
int CLocalServer::AddChannels(IVMSList* channels, bool grouped)
{
    if (!channels)
        return JXC_ERR_INVALID_ARG;
    return RunOnServer([&] {
        const int created = Write(VMS_CAT_CHANNEL, channels, true, Hashes());
        if (created == JXC_OK) {
            // A set, so that each device is handled once: 16 channels of one device lead to a
            // single call of EnsureEventRules.
            std::set<uint32_t> devices;
            for (int i = 0; i < channels->GetCount(); ++i)
                devices.insert(channels->At(i)->GetRelateDataID(VMS_OBJ_DEV));
            for (uint32_t device : devices) {
                const int ruled = EnsureEventRules(device);
                if (ruled != JXC_OK)
                    qWarning("CLocalServer::AddChannels: no event rules for device %u (%d)", device, ruled);
            }
        }
        if (created != JXC_OK || !grouped)
            return created;
        // The grouping works on the stored records, looked up by type and ID. This needs the
        // objects in the caller's list to carry the IDs they were stored under once Write returns.
        std::vector<CRecordStore::Ref> stored;
        for (int i = 0; i < channels->GetCount(); ++i)
            stored.push_back(m_store.Find(channels->At(i)->GetObjectID(), channels->At(i)->GetID()));
        // The channels are stored whatever becomes of the grouping.
        const int result = AddToDefaultGroup(stored);
        if (result != JXC_OK)
            qWarning("CLocalServer::AddChannels: channels not put into the default group (%d)", result);
        return int(JXC_OK);
    });
}

// True only for a known device that is no event server and has no video channel, alarm input or
// IP-speaker channel. A single stored alarm input is enough for false, so SyncDeviceChannels fills
// an empty device and never merges into one that has some channels.
bool CLocalServer::NeedsChannels(uint32_t deviceId) const
{
    // An event server logs in like a device but its inputs are its devices'.
    const CRecordStore::Ref device = m_store.Find(VMS_OBJ_DEV, deviceId);
    return device && static_cast<const IVMSDataDEV*>(device.get())->GetType() != VMS_DEV_EVENT_SERVER &&
           m_store.Related(VMS_OBJ_CHN, VMS_OBJ_DEV, deviceId).empty() &&
           m_store.Related(VMS_OBJ_ALARMIN, VMS_OBJ_DEV, deviceId).empty() &&
           m_store.Related(VMS_OBJ_IPS_CHN, VMS_OBJ_DEV, deviceId).empty();
}

// Builds the channel records for what a device reported and stores them as one list through
// AddChannels. That method calls RunOnServer again from inside this call, so RunOnServer has to
// accept being nested.
int CLocalServer::SyncDeviceChannels(uint32_t deviceId, const DeviceChannels& reported)
{
    return RunOnServer([&] {
        // Checked again here: the device may have got its channels meanwhile.
        if (!NeedsChannels(deviceId))
            return int(JXC_OK);
        // NeedsChannels has just found this device, hence no null check. The reference must live
        // as long as the raw pointer below, which is still used in the last line of the block.
        const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_DEV, deviceId);
        const auto* device = static_cast<const IVMSDataDEV*>(stored.get());
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        // Bounded whatever the caller took from the device.
        const int videoCount = qBound(0, reported.videoCount, int(IVMSDataDEV::kMaxVideoChannels));
        const int alarmInCount = qBound(0, reported.alarmInCount, int(IVMSDataDEV::kMaxAlarmInputs));
        // Channel indexes count from 1 while the reported lists count from 0. value() gives an
        // empty default beyond a list's end, so lists shorter than the channel count do no harm:
        // with two names for three channels, the third becomes "CH03". A name of blanks is treated
        // the same way.
        for (int index = 1; index <= videoCount; ++index) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            channel->SetDeviceId(deviceId);
            channel->SetChnIndex(index);
            const QString name = reported.names.value(index - 1).trimmed();
            channel->SetChnName(name.isEmpty() ? PlainName(QStringLiteral("CH"), index) : name);
            channel->SetStatus(VMS_CHN_ONLINE);
            channel->SetOutputId(reported.outputIds.value(index - 1));
            // The record and the reported list count streams from 0, GetStreamURL from 1. For
            // channel 3 and its second stream the reported address is entry 1 of list 2; if that
            // is empty, GetStreamURL(3, 2, false) supplies it. Both kinds go through WithoutUser
            // before they are stored.
            for (int stream = 0; stream < 2; ++stream) {
                // an address the device gave for the stream, else the device's own form
                const QString given = reported.streamUrls.value(index - 1).value(stream);
                channel->SetStreamURL(
                    stream, VMSUrlText::WithoutUser(
                                given.isEmpty() ? device->GetStreamURL(index, stream + 1, false) : given));
            }
            list->Add(channel.get());
        }
        // Alarm inputs have no reported names, so they are numbered: the first is "AlarmIn01".
        for (int index = 1; index <= alarmInCount; ++index) {
            RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
            port->SetDeviceId(deviceId);
            port->SetPortIndex(index);
            port->SetPortName(PlainName(QStringLiteral("AlarmIn"), index));
            port->SetStatus(VMS_CHN_ONLINE);
            list->Add(port.get());
        }
        // Only the upper end needs a limit: 300 reported speakers give 256 records, and zero or a
        // negative count never enters the loop.
        for (int index = 1; index <= qMin(reported.ipsCount, kMaxIpsChannels); ++index) {
            RefPtr<IVMSDataIPSCHN> speaker(IVMSDataIPSCHN::CreateObject());
            speaker->SetDeviceId(deviceId);
            speaker->SetChnIndex(index);
            speaker->SetChnName(PlainName(QStringLiteral("IPS"), index));
            speaker->SetStatus(VMS_CHN_ONLINE);
            // an IP-speaker channel that a device reports takes talk and broadcast
            speaker->SetAbility(IVMSDataIPSCHN::kAbilityTalk | IVMSDataIPSCHN::kAbilityBroadcast);
            list->Add(speaker.get());
        }
        // With nothing reported no record is written, so NeedsChannels stays true and a later call
        // can still fill the device.
        if (list->GetCount() == 0)
            return int(JXC_OK);
        // The device's own grouped flag decides whether its channels also go into the default
        // group.
        return AddChannels(list.get(), device->IsGrouped());
    });
}

// Fills in a device's abilities and analog channel count where the record still has 0. A stored
// count of 4 stays 4 even if the device reports 8, and a reported 0 is ignored. The event rules
// are caught up first and their result is not used, so a failure there does not hold up the rest.
int CLocalServer::SyncDeviceAbilities(uint32_t deviceId, uint64_t abilities, int analogChannels)
{
    return RunOnServer([&] {
        // A device whose channels came before its rules gets them at its next log-in.
        if (!m_store.Related(VMS_OBJ_CHN, VMS_OBJ_DEV, deviceId).empty() &&
            !m_store.Find(VMS_OBJ_EVENT_DEV, deviceId))
            EnsureEventRules(deviceId);
        const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_DEV, deviceId);
        // Casting a null pointer gives null, so the test below also covers a device that has left
        // the store.
        const auto* device = static_cast<const IVMSDataDEV*>(stored.get());
        if (!device)
            return int(JXC_OK);
        // what its adder stored stays as it is
        const bool takeAbilities = device->GetAblity() == 0 && abilities != 0;
        const bool takeAnalog = device->GetAnalogChanNumber() == 0 && analogChannels > 0;
        // Most log-ins of a known device should end here, without a write: as soon as both values
        // are stored, neither is taken again.
        if (!takeAbilities && !takeAnalog)
            return int(JXC_OK);
        // Changes go into a clone, as the stored record is const and may be held by others; Write
        // puts the clone in its place.
        RefPtr<IVMSDataDEV> changed(static_cast<IVMSDataDEV*>(device->Clone()));
        if (takeAbilities)
            changed->SetAblity(abilities);
        if (takeAnalog)
            changed->SetAnalogChanNumber(analogChannels);
        return Write(VMS_CAT_DEVICE, changed.get(), false, Hashes());
    });
}

// Merges the reported light and whistle flags into the device's channel list, matched by channel
// index. Channels missing from the report keep their flags, and the device is written once at the
// end, and only if at least one flag differs.
int CLocalServer::SyncDeviceChannelLights(uint32_t deviceId, const QList<ChannelLights>& lights)
{
    return RunOnServer([&] {
        const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_DEV, deviceId);
        const auto* device = static_cast<const IVMSDataDEV*>(stored.get());
        if (!device)
            return int(JXC_OK);
        // each reported channel's flags; what else the record keeps of a channel stays
        std::vector<IVMSDataDEV::ChannelInfo> channels = device->GetChannelInfo();
        bool changed = false;
        for (const ChannelLights& reported : lights) {
            auto it = std::find_if(channels.begin(), channels.end(), [&](const IVMSDataDEV::ChannelInfo& info) {
                return info.index == reported.index;
            });
            // A channel the record does not know gets an entry only if one of its flags is set.
            // With both off the record would gain nothing but an empty entry and a needless write.
            if (it == channels.end()) {
                if (!reported.warningLight && !reported.whistle)
                    continue;
                IVMSDataDEV::ChannelInfo info;
                info.index = reported.index;
                // Growing the vector can move its elements and invalidate the old iterator, so the
                // one returned by insert() is used from here on.
                it = channels.insert(channels.end(), info);
            }
            if (it->warningLight == reported.warningLight && it->whistle == reported.whistle)
                continue;
            it->warningLight = reported.warningLight;
            it->whistle = reported.whistle;
            changed = true;
        }
        if (!changed)
            return int(JXC_OK);
        RefPtr<IVMSDataDEV> updated(static_cast<IVMSDataDEV*>(device->Clone()));
        updated->SetChannelInfo(channels);
        return Write(VMS_CAT_DEVICE, updated.get(), false, Hashes());
    });
}

// Takes over what a device says of itself under two rules. Model and MAC only fill an empty field,
// while the version follows the device: a stored "1.0" becomes "1.1" when that is reported. An
// empty value never overwrites anything.
int CLocalServer::SyncDeviceIdentity(uint32_t deviceId, const QString& model, const QString& mac,
                                     const QString& version)
{
    return RunOnServer([&] {
        const CRecordStore::Ref stored = m_store.Find(VMS_OBJ_DEV, deviceId);
        const auto* device = static_cast<const IVMSDataDEV*>(stored.get());
        if (!device)
            return int(JXC_OK);
        // what its adder stored stays as it is
        const bool takeModel = device->GetModel().isEmpty() && !model.isEmpty();
        const bool takeMac = device->GetMAC().isEmpty() && !mac.isEmpty();
        // the firmware is the device's own: what it runs now is what the record shows
        const bool takeVersion = !version.isEmpty() && device->GetNewVersion() != version;
        if (!takeModel && !takeMac && !takeVersion)
            return int(JXC_OK);
        RefPtr<IVMSDataDEV> changed(static_cast<IVMSDataDEV*>(device->Clone()));
        if (takeModel)
            changed->SetModel(model);
        if (takeMac)
            changed->SetMAC(mac);
        if (takeVersion)
            changed->SetNewVersion(version);
        return Write(VMS_CAT_DEVICE, changed.get(), false, Hashes());
    });
}

// Prepares the group changes that go with the removal of devices, channels or alarm inputs. It
// writes nothing itself: each group that loses items gets one Modify change, so removing a device
// that has four channels in each of two groups appends two changes.
void CLocalServer::ReleaseGroupItems(const std::vector<CRecordStore::TypeId>& removed,
                                     std::vector<Change>& changes) const
{
    // The IDs are kept apart by type because a number identifies a record only together with its
    // type: channel 5 and alarm input 5 are different things.
    std::set<uint32_t> devices;
    std::set<uint32_t> channels;
    std::set<uint32_t> alarms;
    for (const CRecordStore::TypeId& target : removed) {
        if (target.first == VMS_OBJ_DEV)
            devices.insert(target.second);
        else if (target.first == VMS_OBJ_CHN)
            channels.insert(target.second);
        else if (target.first == VMS_OBJ_ALARMIN)
            alarms.insert(target.second);
    }
    if (devices.empty() && channels.empty() && alarms.empty())
        return;
    for (const CRecordStore::Ref& stored : m_store.All(VMS_OBJ_GRP)) {
        const auto* group = static_cast<const IVMSDataGRP*>(stored.get());
        // Items are noted first and deleted afterwards from the copy. Deleting during the loop
        // would shift the indexes it runs on, and the stored group may not be altered.
        std::vector<std::pair<uint32_t, uint32_t>> gone;
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            const IVMSDataGRPItem* item = group->GetVideoItemByIndex(i);
            // An item goes with its device even if the caller listed only the device and not its
            // channels.
            if (devices.count(item->GetDevId()) || channels.count(item->GetID()))
                gone.emplace_back(item->GetObjectID(), item->GetID());
        }
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
            const IVMSDataGRPItem* item = group->GetAlarmInItemByIndex(i);
            // The type is tested along with the ID, as this list can hold items of another type
            // under the same number. Those go only when their device does.
            const bool port = item->GetObjectID() == VMS_OBJ_GRP_ALARMIN_ITEM && alarms.count(item->GetID());
            if (devices.count(item->GetDevId()) || port)
                gone.emplace_back(item->GetObjectID(), item->GetID());
        }
        if (gone.empty())
            continue;
        RefPtr<IVMSDataGRP> copy(static_cast<IVMSDataGRP*>(group->Clone()));
        for (const auto& item : gone)
            copy->DeleteItem(item.first, item.second);
        Change change;
        change.op = Op::Modify;
        change.record = copy;
        // The stored group is passed along as the state before the change, while record and body
        // both come from the copy.
        change.previous = stored;
        change.body = SealedBody(copy.get());
        changes.push_back(std::move(change));
    }
}

// Appends a binder for each map that the batch adds. The map must already have its ID, since the
// binder stores it by value. On an error the binders prepared so far remain in both vectors, so
// the batch must not be committed.
int CLocalServer::AddMapBinders(std::vector<Change>& changes, std::map<QString, uint32_t>& batchKeys,
                                std::vector<RefPtr<IVMSData>>* binders)
{
    // The count is fixed before the loop because the loop itself appends to the vector; the new
    // binders are not visited.
    const size_t count = changes.size();
    for (size_t i = 0; i < count; ++i) {
        if (changes[i].op != Op::Add || changes[i].record->GetObjectID() != VMS_OBJ_EMAP)
            continue;
        const auto* map = static_cast<const IVMSDataEMAP*>(changes[i].record.get());
        RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
        binder->SetMapId(static_cast<int32_t>(map->GetID()));
        // A binder names one group: the first of the map's list, so {4, 9} gives 4, and 0 stands
        // for a map without groups.
        binder->SetGroupId(map->GetGrpids().empty() ? 0 : map->GetGrpids().front());
        Change change;
        const int prepared = PrepareCreate(VMS_CAT_EMAP, binder.get(), Hashes(), batchKeys, &change);
        if (prepared != JXC_OK)
            return prepared;
        binders->push_back(binder);
        changes.push_back(std::move(change));
    }
    return JXC_OK;
}
