// The client library's calls: each finds the server of its handle and forwards.
#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCruise.h"
#include "DUVIdoror/JXCCloudApi.h"
#include "DUVIdoror/JXCEvent.h"
#include "DUVIdoror/JXCPasswordCheck.h"
#include "DUVIdoror/JXCViewStore.h"

#include "CLocalServer.h"
#include "JXCDataFolder.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudChange.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QDir>

#include <map>
#include <memory>
#include <mutex>

// Carries no data: its address is the key under which the registry holds the real server. The
// calls use a handle just as a map key, so an unknown or null one is refused without being read.
struct JXCServer
{
};

namespace {
using ServerPtr = std::shared_ptr<CLocalServer>;

// The mutex guards the two other fields. It is held for flag and map access, not while a server
// opens, closes or carries out a call, so one slow server does not hold up calls to another.
struct Registry
{
    std::mutex mutex;
    bool initialized = false;
    std::map<JXCHandle, ServerPtr> servers;
};

// Built on first use; C++ makes the initialisation of a local static thread-safe, so two first
// calls from different threads still share one registry.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The server stays alive for the call even when another thread deletes the handle meanwhile.
ServerPtr Find(JXCHandle handle)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.servers.find(handle);
    // The shared pointer is copied while the lock is held; that copy is what keeps the server
    // alive afterwards. A null result means the handle is not registered.
    return it == registry.servers.end() ? ServerPtr() : it->second;
}

// Runs call on the server of the handle and passes its result back unchanged. The registry lock is
// already released by then, so call may take long or use this API again. For an unknown handle
// call does not run and the result is JXC_ERR_INVALID_HANDLE.
template <class Call> int With(JXCHandle handle, Call call)
{
    const ServerPtr server = Find(handle);
    return server ? call(*server) : int(JXC_ERR_INVALID_HANDLE);
}

// Wraps the id in a one-element list, so single and batch deletes go through the same
// CLocalServer::Delete. The result may be a number of removed records or a negative code, as
// JXCDeleteData relies on.
int DeleteOne(JXCHandle handle, uint32_t table, uint32_t type, uint32_t id)
{
    return With(handle, [&](CLocalServer& s) { return s.Delete(table, type, {id}); });
}
} // namespace

// ---- Life -------------------------------------------------------------------------------------------

int JXCInitialize()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Calling this twice changes nothing more: servers already registered stay.
    registry.initialized = true;
    return JXC_OK;
}

// Clears the flag and takes out all servers in one locked step, so later lookups no longer find
// the old handles and JXCCreateServer is refused until JXCInitialize runs again. Closing follows
// outside the lock, as a call begun earlier may still hold its own pointer to a server.
int JXCInvalidate()
{
    std::map<JXCHandle, ServerPtr> servers;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        registry.initialized = false;
        servers.swap(registry.servers);
    }
    for (auto& item : servers) {
        item.second->Close();
        // Handles still registered are freed here, so a caller needs JXCDeleteServer just for a
        // server that it ends earlier.
        delete item.first;
    }
    return JXC_OK;
}

// Needs JXCInitialize first. The server is opened before it gets a handle, so a handle is given
// out only after Open returned JXC_OK. On failure *server stays null. A handle received here lives
// until JXCDeleteServer or JXCInvalidate.
int JXCCreateServer(JXCHandle* server, const QString& dataFolder)
{
    if (!server)
        return JXC_ERR_INVALID_ARG;
    *server = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (!registry.initialized)
            return JXC_ERR_NOT_INITIALIZED;
    }
    // An empty dataFolder selects the default folder. Other paths are normalised: "a//b/../c"
    // becomes "a/c".
    const QString folder = dataFolder.isEmpty() ? JXCDataFolder::Default() : QDir::cleanPath(dataFolder);
    auto local = std::make_shared<CLocalServer>(folder);
    // Runs without the registry lock, so calls on other handles go on meanwhile. If it fails, the
    // local shared pointer is the last owner here and its release ends the server object.
    const int opened = local->Open();
    if (opened != JXC_OK)
        return opened;
    auto* handle = new JXCServer();
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.servers.emplace(handle, std::move(local));
    *server = handle;
    return JXC_OK;
}

// Ends one server and frees its handle, which the caller must not use again.
int JXCDeleteServer(JXCHandle server)
{
    ServerPtr local;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto it = registry.servers.find(server);
        if (it == registry.servers.end())
            return JXC_ERR_INVALID_HANDLE;
        local = it->second;
        // Erasing under the lock settles which thread does the deletion: if two pass the same
        // handle at once, one takes the entry and the other gets JXC_ERR_INVALID_HANDLE, so the
        // handle is freed once.
        registry.servers.erase(it);
    }
    // Closed outside the lock. The object itself goes when the last call that still holds a shared
    // pointer to it has returned.
    local->Close();
    delete server;
    return JXC_OK;
}

int JXCAttachServer(JXCHandle server, IJXCallback* callback)
{
    return With(server, [&](CLocalServer& s) { return s.Attach(callback); });
}

int JXCDetachServer(JXCHandle server, IJXCallback* callback)
{
    return With(server, [&](CLocalServer& s) { return s.Detach(callback); });
}

int JXCSyncronizeData(JXCHandle server, int category, bool full)
{
    return With(server, [&](CLocalServer& s) { return s.Synchronize(category); });
}

QString JXCGetDataFolder(JXCHandle server)
{
    const ServerPtr local = Find(server);
    // There is no error code here: an unknown handle gives an empty string.
    return local ? local->DataFolder() : QString();
}

// ---- Accounts and log-in ------------------------------------------------------------------------------

int JXCGetUserCount(JXCHandle server)
{
    // An unknown handle gives JXC_ERR_INVALID_HANDLE in place of a count, so test the result
    // before using it as a number.
    return With(server, [&](CLocalServer& s) { return s.UserCount(); });
}

int JXCCreateAdministrator(JXCHandle server, const QString& name, const QString& password)
{
    return With(server, [&](CLocalServer& s) { return s.CreateAdministrator(name, password); });
}

int JXCUserLogin(JXCHandle server, const QString& name, const QString& password, IVMSData** user)
{
    return With(server, [&](CLocalServer& s) { return s.Login(name, password, user); });
}

int JXCVerifyPassword(JXCHandle server, const QString& name, const QString& password)
{
    return With(server, [&](CLocalServer& s) { return s.VerifyPassword(name, password); });
}

int JXCUserLogout(JXCHandle server, const QString& name, const QString& password)
{
    return With(server, [&](CLocalServer& s) { return s.Logout(name); });
}

int JXCModifyPassword(JXCHandle server, const QString& name, const QString& oldPassword,
                      const QString& newPassword)
{
    return With(server, [&](CLocalServer& s) { return s.ModifyPassword(name, oldPassword, newPassword); });
}

uint32_t JXCGetLoginUserID(JXCHandle server)
{
    const ServerPtr local = Find(server);
    // Ids are unsigned and leave no room for an error code, so an unknown handle gives 0.
    return local ? local->LoginUserId() : 0;
}

// Accounts take the same way as other records: VMS_CAT_USER names the table, and a delete adds the
// type VMS_OBJ_USR to the id.
int JXCAddUser(JXCHandle server, IVMSData* user)
{
    return JXCCreateData(server, VMS_CAT_USER, user);
}

int JXCModifyUser(JXCHandle server, IVMSData* user)
{
    return JXCUpdateData(server, VMS_CAT_USER, user);
}

int JXCDeleteUser(JXCHandle server, uint32_t userId)
{
    return DeleteOne(server, VMS_CAT_USER, VMS_OBJ_USR, userId);
}

int JXCGetUserList(JXCHandle server, IVMSList* list, int /*flag*/)
{
    // Callers pass 0 to load and 1 to count, and read the accounts of either: a given list is filled always.
    return With(server, [&](CLocalServer& s) { return s.All(VMS_OBJ_USR, list); });
}

// ---- Records by object type -----------------------------------------------------------------------------

int JXCGetVMSObject(JXCHandle server, uint32_t type, uint32_t id, IVMSData** record)
{
    return With(server, [&](CLocalServer& s) { return s.Get(type, id, record); });
}

// Shorter form for callers that need no reason for a failure: the code is dropped. The pointer
// starts as null, so an unknown handle gives null as well.
IVMSData* JXCGetVMSObject(JXCHandle server, uint32_t type, uint32_t id)
{
    IVMSData* record = nullptr;
    JXCGetVMSObject(server, type, id, &record);
    return record;
}

// The list calls of the later sections, such as JXCGetViewList and JXCGetEMapList, end here and
// share its refusal of a null list.
int JXCGetVMSObjectAll(JXCHandle server, uint32_t type, IVMSList* list)
{
    if (!list)
        return JXC_ERR_INVALID_ARG;
    return With(server, [&](CLocalServer& s) { return s.All(type, list); });
}

int JXCGetVMSObjectBatch(JXCHandle server, uint32_t type, const std::vector<uint32_t>& ids, IVMSList* list)
{
    return With(server, [&](CLocalServer& s) { return s.Batch(type, ids, list); });
}

// relatedType and relatedId name the record whose related records are wanted. The channel lists,
// for example, pass VMS_OBJ_DEV and a device id to get the records of that device.
int JXCQueryDataByObj(JXCHandle server, uint32_t type, IVMSList* list, uint32_t relatedType,
                      uint32_t relatedId, int flag)
{
    return With(server, [&](CLocalServer& s) { return s.Related(type, list, relatedType, relatedId); });
}

int JXCQueryDataByKey(JXCHandle server, uint32_t type, IVMSList* list, int keyKind, const QString& key,
                      int flag)
{
    return With(server, [&](CLocalServer& s) { return s.ByKey(type, list, keyKind, key); });
}

// ---- Changes ----------------------------------------------------------------------------------------

int JXCCreateData(JXCHandle server, uint32_t table, IVMSData* data)
{
    // The typed create calls further down end here and differ in the table they name. A list may
    // be passed as data too, as JXCAddGroupBatch does.
    return With(server, [&](CLocalServer& s) { return s.Create(table, data); });
}

// Counterpart of JXCCreateData for existing records, and likewise the end of the typed update
// calls. JXCBatchUpdateChn and JXCModifyGroupBatch pass a whole list as data.
int JXCUpdateData(JXCHandle server, uint32_t table, IVMSData* data)
{
    return With(server, [&](CLocalServer& s) { return s.Update(table, data); });
}

// Creates or updates, whichever fits, with the account id as the key: the caller need not know the
// record's own id. If a record with id 7 is held for account 42, a change for account 42 updates
// record 7; with no match a new record is created.
int JXCUpdateCloundAccont(JXCHandle server, IVMSData* change)
{
    auto* request = dynamic_cast<IVMSCloudChange*>(change);
    // dynamic_cast turns a null argument into null, so the first test covers that too and
    // GetObjectID is not reached. Account id 0 is refused because it could not serve as a key.
    if (!request || change->GetObjectID() != VMS_OBJ_CLOUD_CHANGE || request->GetAccountId() == 0)
        return JXC_ERR_INVALID_ARG;
    return With(server, [&](CLocalServer& s) {
        RefPtr<IVMSList> kept(IVMSList::CreateObject());
        s.All(VMS_OBJ_CLOUD_CHANGE, kept.get());
        // The id is set on a clone, so the caller's object keeps the id it came with. The RefPtr
        // releases the clone on both ways out.
        RefPtr<IVMSData> copy(request->Clone());
        // Starts as 0, the value that Create receives if the loop finds no record to update.
        copy->SetID(0);
        for (int i = 0; i < kept->GetCount(); ++i) {
            // The cast relies on the query above, which asks for this one object type.
            const auto* held = static_cast<const IVMSCloudChange*>(kept->At(i));
            if (held && held->GetAccountId() == request->GetAccountId()) {
                copy->SetID(held->GetID());
                return s.Update(VMS_CAT_CLOUD, copy.get());
            }
        }
        return s.Create(VMS_CAT_CLOUD, copy.get());
    });
}

// Takes one record or a list of records and tells them apart by object type. The result is the sum
// of what the single deletes return: three items that give 1 each make 3.
int JXCDeleteData(JXCHandle server, uint32_t table, IVMSData* data)
{
    if (!data)
        return JXC_ERR_INVALID_ARG;
    if (data->GetObjectID() != VMS_OBJ_LIST)
        return DeleteOne(server, table, data->GetObjectID(), data->GetID());
    auto* list = static_cast<IVMSList*>(data);
    // An empty list is no error, and the handle is not looked up for it.
    if (list->GetCount() == 0)
        return 0;
    // A list deletes records of one kind at a time; the kinds are taken in list order.
    int removed = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        // Each item is a delete call of its own, with its own type and id, so a list may mix types
        // within one table. The first negative result ends the loop and is returned in place of
        // the count; the items after it are not tried.
        const int result = DeleteOne(server, table, list->At(i)->GetObjectID(), list->At(i)->GetID());
        if (result < 0)
            return result;
        removed += result;
    }
    return removed;
}

int JXCDeleteDataByKey(JXCHandle server, uint32_t table, uint32_t type, uint32_t id)
{
    return DeleteOne(server, table, type, id);
}

// Hands over all ids in one Delete call, whereas JXCDeleteData with a list makes one call for each
// item. The ids must therefore share one type.
int JXCDeleteDataBatch(JXCHandle server, uint32_t table, uint32_t type, const std::vector<uint32_t>& ids)
{
    return With(server, [&](CLocalServer& s) { return s.Delete(table, type, ids); });
}

// ---- Devices ----------------------------------------------------------------------------------------

int JXCGetDev(JXCHandle server, uint32_t deviceId, IVMSData* device)
{
    // The caller supplies the object, and type and id select the record for it. JXCGetChn,
    // JXCGetGroup and JXCGetEMap work the same way, whereas JXCGetVMSObject hands back a pointer.
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_DEV, deviceId, device); });
}

int JXCBatchGetDev(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_DEV, list);
}

int JXCUpdateDev(JXCHandle server, IVMSData* device)
{
    return JXCUpdateData(server, VMS_CAT_DEVICE, device);
}

int JXCDeleteDev(JXCHandle server, uint32_t deviceId)
{
    return DeleteOne(server, VMS_CAT_DEVICE, VMS_OBJ_DEV, deviceId);
}

int JXCBatchDeleteDev(JXCHandle server, const std::vector<uint32_t>& deviceIds)
{
    return JXCDeleteDataBatch(server, VMS_CAT_DEVICE, VMS_OBJ_DEV, deviceIds);
}

int JXCQueryDeviceStatus(JXCHandle server, const std::vector<uint32_t>& deviceIds)
{
    return With(server, [&](CLocalServer& s) { return s.QueryDeviceStatus(deviceIds); });
}

int JXCReportDeviceStatus(JXCHandle server, IVMSData* status)
{
    return With(server, [&](CLocalServer& s) { return s.ReportDeviceStatus(status); });
}

// ---- Channels ---------------------------------------------------------------------------------------

int JXCGetVideoChnList(JXCHandle server, uint32_t deviceId, IVMSList* list)
{
    // This call and the two after it ask the same question about one device and differ just in the
    // type of record they want back.
    return JXCQueryDataByObj(server, VMS_OBJ_CHN, list, VMS_OBJ_DEV, deviceId, 0);
}

int JXCGetAlarmInList(JXCHandle server, uint32_t deviceId, IVMSList* list)
{
    return JXCQueryDataByObj(server, VMS_OBJ_ALARMIN, list, VMS_OBJ_DEV, deviceId, 0);
}

int JXCGetIpsChnList(JXCHandle server, uint32_t deviceId, IVMSList* list)
{
    return JXCQueryDataByObj(server, VMS_OBJ_IPS_CHN, list, VMS_OBJ_DEV, deviceId, 0);
}

int JXCGetChn(JXCHandle server, uint32_t channelId, IVMSData* channel)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_CHN, channelId, channel); });
}

// Ports are stored under the type VMS_OBJ_ALARMIN, the same one that JXCGetAlarmInList reads, so
// portId is the id of such a record.
int JXCGetPort(JXCHandle server, uint32_t portId, IVMSData* port)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_ALARMIN, portId, port); });
}

// channelIndex is compared with a channel's own GetChnIndex, not with its place in the list. For a
// device whose channels have the indexes 0, 2 and 3, asking for 2 gives the second item and asking
// for 1 gives JXC_ERR_NOT_FOUND. The first match wins, and *channel stays null if there is none.
int JXCQueryChanByIDX(JXCHandle server, uint32_t deviceId, int channelIndex, IVMSData** channel)
{
    if (!channel)
        return JXC_ERR_INVALID_ARG;
    *channel = nullptr;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    const int count = JXCGetVideoChnList(server, deviceId, list.get());
    // A negative value is an error code, for instance for an unknown handle, and goes to the
    // caller as it is. A device without channels passes this test and ends in JXC_ERR_NOT_FOUND.
    if (count < 0)
        return count;
    for (int i = 0; i < list->GetCount(); ++i) {
        // The cast holds because the list was queried for VMS_OBJ_CHN.
        auto* item = static_cast<IVMSDataCHN*>(list->At(i));
        if (item->GetChnIndex() == channelIndex) {
            *channel = list->GetDataByIndex(i);
            return JXC_OK;
        }
    }
    return JXC_ERR_NOT_FOUND;
}

// Folds each failure into JXC_ERR_ADD_CHN_FAILED, so callers cannot tell an unknown handle from a
// refused channel. Just the exact value JXC_OK counts as success; a positive result would be
// reported as a failure.
int JXCBatchAddChn(JXCHandle server, IVMSList* channels, bool grouped)
{
    const int result = With(server, [&](CLocalServer& s) { return s.AddChannels(channels, grouped); });
    return result == JXC_OK ? JXC_OK : JXC_ERR_ADD_CHN_FAILED;
}

// Reports failures in the same way as JXCBatchAddChn, with a code of its own.
int JXCBatchUpdateChn(JXCHandle server, IVMSList* channels)
{
    const int result = JXCUpdateData(server, VMS_CAT_CHANNEL, channels);
    return result == JXC_OK ? JXC_OK : JXC_ERR_MODIFY_CHN_FAILED;
}

int JXCDeleteChn(JXCHandle server, uint32_t channelId)
{
    return DeleteOne(server, VMS_CAT_CHANNEL, VMS_OBJ_CHN, channelId);
}

// ---- Views ------------------------------------------------------------------------------------------

int JXCCreatePreviewScreen(JXCHandle server, IVMSData* screen)
{
    // Screens, metas, views and layouts share the table VMS_CAT_VIEW. Creating and updating leave
    // it to the object to tell its type; the delete calls get a bare id and must name the type
    // themselves.
    return JXCCreateData(server, VMS_CAT_VIEW, screen);
}

int JXCGetPreviewScreen(JXCHandle server, uint32_t id, IVMSData* screen)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_PREVIEW_SCREEN, id, screen); });
}

int JXCUpdatePreviewScreen(JXCHandle server, IVMSData* screen)
{
    return JXCUpdateData(server, VMS_CAT_VIEW, screen);
}

int JXCDeletePreviewScreen(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_VIEW, VMS_OBJ_PREVIEW_SCREEN, id);
}

int JXCCreatePreviewMeta(JXCHandle server, IVMSData* meta)
{
    return JXCCreateData(server, VMS_CAT_VIEW, meta);
}

int JXCGetViewList(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_PANEL_VIEW, list);
}

int JXCCreateView(JXCHandle server, IVMSData* view)
{
    return JXCCreateData(server, VMS_CAT_VIEW, view);
}

int JXCUpdateView(JXCHandle server, IVMSData* view)
{
    return JXCUpdateData(server, VMS_CAT_VIEW, view);
}

int JXCDeleteView(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_VIEW, VMS_OBJ_PANEL_VIEW, id);
}

int JXCCreateLayout(JXCHandle server, IVMSData* layout)
{
    return JXCCreateData(server, VMS_CAT_VIEW, layout);
}

int JXCUpdateLayout(JXCHandle server, IVMSData* layout)
{
    return JXCUpdateData(server, VMS_CAT_VIEW, layout);
}

int JXCDeleteLayout(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_VIEW, VMS_OBJ_PANEL_LAYOUT, id);
}

int JXCGetPreviewMeta(JXCHandle server, uint32_t id, IVMSData* meta)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_PRE, id, meta); });
}

int JXCDeletePreviewMeta(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_VIEW, VMS_OBJ_PRE, id);
}

// ---- Groups -----------------------------------------------------------------------------------------

int JXCGetGroupList(JXCHandle server, IVMSList* list, int flag)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_GRP, list);
}

// Gives the same records as JXCGetGroupList.
int JXCGetGroupList2(JXCHandle server, IVMSList* list, int flag)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_GRP, list);
}

int JXCGetGroup(JXCHandle server, uint32_t id, IVMSData* group)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_GRP, id, group); });
}

int JXCAddGroup(JXCHandle server, IVMSData* group)
{
    return JXCCreateData(server, VMS_CAT_GROUP, group);
}

int JXCModifyGroup(JXCHandle server, IVMSData* group)
{
    return JXCUpdateData(server, VMS_CAT_GROUP, group);
}

// Same call as for a single group: the list itself is the data, so one request carries all groups.
int JXCAddGroupBatch(JXCHandle server, IVMSList* groups)
{
    return JXCCreateData(server, VMS_CAT_GROUP, groups);
}

int JXCModifyGroupBatch(JXCHandle server, IVMSList* groups)
{
    return JXCUpdateData(server, VMS_CAT_GROUP, groups);
}

int JXCDeleteGroup(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_GROUP, VMS_OBJ_GRP, id);
}

// ---- Electronic maps --------------------------------------------------------------------------------

int JXCGetEMap(JXCHandle server, uint32_t id, IVMSData* map)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_EMAP, id, map); });
}

int JXCGetEMapBinder(JXCHandle server, uint32_t id, IVMSData* binder)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_EMAP_BINDER, id, binder); });
}

int JXCGetEMapList(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_EMAP, list);
}

int JXCGetEMapBinderList(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_EMAP_BINDER, list);
}

int JXCCreateEMap(JXCHandle server, IVMSData* map)
{
    return JXCCreateData(server, VMS_CAT_EMAP, map);
}

int JXCUpdateEMap(JXCHandle server, IVMSData* map)
{
    return JXCUpdateData(server, VMS_CAT_EMAP, map);
}

// Binders share the table VMS_CAT_EMAP with the maps. The object type keeps them apart, which is
// why JXCDeleteEMapBinder names VMS_OBJ_EMAP_BINDER where JXCDeleteEMap names VMS_OBJ_EMAP.
int JXCUpdateEMapBinder(JXCHandle server, IVMSData* binder)
{
    return JXCUpdateData(server, VMS_CAT_EMAP, binder);
}

int JXCDeleteEMap(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_EMAP, VMS_OBJ_EMAP, id);
}

int JXCDeleteEMapBinder(JXCHandle server, uint32_t id)
{
    return DeleteOne(server, VMS_CAT_EMAP, VMS_OBJ_EMAP_BINDER, id);
}

// ---- Operation log and cruise tasks -------------------------------------------------------------------

int JXCWriteLog(JXCHandle server, IVMSData* log)
{
    // Log entries are written like other records, in the table VMS_CAT_LOG; searching and clearing
    // have their own server calls.
    return JXCCreateData(server, VMS_CAT_LOG, log);
}

int JXCSearchLog(JXCHandle server, IVMSData* command, IVMSList* list)
{
    return With(server, [&](CLocalServer& s) { return s.SearchLog(command, list); });
}

int JXCClearLog(JXCHandle server, IVMSData* command)
{
    return With(server, [&](CLocalServer& s) { return s.ClearLog(); });
}

int JXCGetCruiseTaskList(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_CRUISE_TASK, list);
}

int JXCGetCruiseTask(JXCHandle server, uint32_t id, IVMSData* task)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_CRUISE_TASK, id, task); });
}

int JXCGetCruiseScheduleList(JXCHandle server, IVMSList* list)
{
    return JXCGetVMSObjectAll(server, VMS_OBJ_CRUISE_SCHEDULE, list);
}

int JXCGetCruiseSchedule(JXCHandle server, uint32_t id, IVMSData* plan)
{
    return With(server, [&](CLocalServer& s) { return s.Fill(VMS_OBJ_CRUISE_SCHEDULE, id, plan); });
}

// Checks the type because tasks and schedules are both cruise records: an object other than a
// schedule is refused here, before the server sees it.
int JXCUpdateCruiseSchedule(JXCHandle server, IVMSData* plan)
{
    if (!plan || plan->GetObjectID() != VMS_OBJ_CRUISE_SCHEDULE)
        return JXC_ERR_INVALID_ARG;
    return JXCUpdateData(server, VMS_CAT_CRUISE, plan);
}

// ---- Real-time event bus ----------------------------------------------------------------------------

int JXCEVTAttach(JXCHandle server, IJXCallback* callback)
{
    // Null is refused before the handle is looked up, so a null callback gives JXC_ERR_INVALID_ARG
    // even with an unknown handle.
    if (!callback)
        return JXC_ERR_INVALID_ARG;
    return With(server, [&](CLocalServer& s) {
        s.EventBus().Attach(callback);
        return int(JXC_OK);
    });
}

// Detaching a callback that the bus does not know gives JXC_ERR_NOT_FOUND, which differs from the
// code for an unknown handle.
int JXCEVTDetach(JXCHandle server, IJXCallback* callback)
{
    return With(server,
                [&](CLocalServer& s) { return s.EventBus().Detach(callback) ? JXC_OK : JXC_ERR_NOT_FOUND; });
}

// Puts the event on the bus that JXCEVTAttach registers with. JXC_OK means that it was handed to
// the bus and says nothing about how callbacks dealt with it.
int JXCEVTPublish(JXCHandle server, IJXRef* event)
{
    if (!event)
        return JXC_ERR_INVALID_ARG;
    return With(server, [&](CLocalServer& s) {
        s.EventBus().Publish(0, 0, event, nullptr);
        return int(JXC_OK);
    });
}

// ---- LAN device probe -------------------------------------------------------------------------------

int JXCSetDeviceProbeRunner(JXCHandle server, JXCDeviceProbeRunner runner)
{
    return With(server, [&](CLocalServer& s) {
        // The runner is this function's own copy, so it can be moved into the server without
        // touching the caller's.
        s.SetProbeRunner(std::move(runner));
        return int(JXC_OK);
    });
}

// Probe callbacks have a bus of their own: one attached here is not attached to the event bus, and
// the other way round. Each must be detached with the call that matches.
int JXCAttachDeviceProbe(JXCHandle server, IJXCallback* callback)
{
    if (!callback)
        return JXC_ERR_INVALID_ARG;
    return With(server, [&](CLocalServer& s) {
        s.ProbeBus().Attach(callback);
        return int(JXC_OK);
    });
}

// Unlike the attach calls, this one returns the server's own result, so it can report why a probe
// did not run.
int JXCDeviceProbe(JXCHandle server, const QStringList& protocols)
{
    return With(server, [&](CLocalServer& s) { return s.RunProbe(protocols); });
}

int JXCDetachDeviceProbe(JXCHandle server, IJXCallback* callback)
{
    return With(server,
                [&](CLocalServer& s) { return s.ProbeBus().Detach(callback) ? JXC_OK : JXC_ERR_NOT_FOUND; });
}

// ---- Event store ------------------------------------------------------------------------------------

JXCEHandle JXCEVTGetHandle(JXCHandle server)
{
    // The event store has no handle of its own: the server's handle is passed on without a lookup.
    // An unknown one is noticed at the first JXCE call that uses it, and there is nothing extra to
    // release.
    return server;
}

// Checks all queries first and then runs them as one request, so a single item of the wrong type
// or a null one fails the call before the store is asked. criteria holds plain pointers into
// queries, which must stay alive and unchanged until the call returns.
int JXCEQueryEventsPage(JXCEHandle handle, IVMSArray* queries, int offset, int limit, IVMSList* out,
                        int timeoutMs)
{
    if (!queries || !out)
        return JXC_ERR_INVALID_ARG;
    std::vector<const IVMSEventQuery*> criteria;
    for (int i = 0; i < queries->GetCount(); ++i) {
        const auto* query = dynamic_cast<const IVMSEventQuery*>(queries->At(i));
        if (!query)
            return JXC_ERR_INVALID_ARG;
        criteria.push_back(query);
    }
    return With(handle, [&](CLocalServer& s) {
        // Translates device GUIDs into record ids for the store, which gets this function because
        // the device records are read through the server. It reads the device list anew at each
        // use and captures s by reference, so it must not outlive the Query call.
        const auto devicesOf = [&s](const std::set<QString>& guids) {
            std::set<uint32_t> ids;
            RefPtr<IVMSList> devices(IVMSList::CreateObject());
            s.All(VMS_OBJ_DEV, devices.get());
            for (int i = 0; i < devices->GetCount(); ++i) {
                const auto* device = dynamic_cast<const IVMSDataDEV*>(devices->At(i));
                // A device without a GUID is skipped even if the wanted set contains an empty
                // string; otherwise such an entry would match all devices that lack one.
                if (device && !device->GetGUID().isEmpty() && guids.count(device->GetGUID()))
                    ids.insert(device->GetID());
            }
            return ids;
        };
        return s.EventStore().Query(criteria, out, timeoutMs, devicesOf, offset, limit);
    });
}

// The query without paging: it starts at offset 0 and asks for kMaxQueryRows rows, so that
// constant is the limit on what one call can return. JXCEQueryEventsPage reaches further events
// through its offset.
int JXCEQueryEvents2(JXCEHandle handle, int, IVMSArray* queries, IVMSList* out, int timeoutMs)
{
    return JXCEQueryEventsPage(handle, queries, 0, CEventStore::kMaxQueryRows, out, timeoutMs);
}

int JXCEAddNote(JXCEHandle handle, uint32_t evtDeviceId, IVMSData* note, int timeoutMs)
{
    // dynamic_cast gives null for a null note as well as for one of another class, so this one
    // test refuses both.
    if (!dynamic_cast<IVMSEventNote*>(note))
        return JXC_ERR_INVALID_ARG;
    return With(handle,
                [&](CLocalServer& s) { return s.EventStore().AddNote(evtDeviceId, note, timeoutMs); });
}

// Ends in the same store call as JXCEAddNote; the difference is the note class that is let
// through.
int JXCEAddNote2(JXCEHandle handle, uint32_t evtDeviceId, IVMSData* note, int timeoutMs)
{
    if (!dynamic_cast<IVMSEventNote2*>(note))
        return JXC_ERR_INVALID_ARG;
    return With(handle,
                [&](CLocalServer& s) { return s.EventStore().AddNote(evtDeviceId, note, timeoutMs); });
}

// *out is null unless the result is JXC_OK. On success the caller gets a new list, and with it the
// duty to release it.
int JXCEQueryNotes(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, IVMSList** out, int timeoutMs)
{
    if (!out)
        return JXC_ERR_INVALID_ARG;
    *out = nullptr;
    RefPtr<IVMSList> notes(IVMSList::CreateObject());
    const int code = With(handle, [&](CLocalServer& s) {
        return s.EventStore().QueryNotes(evtDeviceId, eventId, notes.get(), timeoutMs);
    });
    // detach gives up the RefPtr's hold, so the list outlives this function. On failure the RefPtr
    // keeps it and releases it on return.
    if (code == JXC_OK)
        *out = notes.detach();
    return code;
}

// Follows the same rule for its result: *out is set to null first and gets a packet just on
// success. The packet is newly allocated for the caller.
int JXCELoadPicture(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, CPacket** out, int timeoutMs)
{
    if (!out)
        return JXC_ERR_INVALID_ARG;
    *out = nullptr;
    QByteArray data;
    const int code = With(handle, [&](CLocalServer& s) {
        return s.EventStore().LoadPicture(evtDeviceId, eventId, &data, timeoutMs);
    });
    // Returns before the packet is made, so a failed load leaves the caller nothing to free.
    if (code != JXC_OK)
        return code;
    *out = new CPacket(CPacket::KindPicture, data);
    return JXC_OK;
}

int JXCESavePicture(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, const QByteArray& data,
                    int timeoutMs)
{
    return With(handle, [&](CLocalServer& s) {
        return s.EventStore().SavePicture(evtDeviceId, eventId, data, timeoutMs);
    });
}

// Negative limits are refused here, while 0 is accepted for either value and passed on to the
// store. The new limits apply to the store of this one server.
int JXCESetRetention(JXCEHandle handle, int keepDays, int maxEvents)
{
    if (keepDays < 0 || maxEvents < 0)
        return JXC_ERR_INVALID_ARG;
    return With(handle, [&](CLocalServer& s) {
        s.EventStore().SetRetention(keepDays, maxEvents);
        return int(JXC_OK);
    });
}
