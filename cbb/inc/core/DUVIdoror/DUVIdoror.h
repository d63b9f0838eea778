#pragma once

#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// The client library: the program's way to the local VMS server, which runs embedded in the process.
// Every call but JXCInitialize and JXCInvalidate takes the server handle first. All calls are thread-safe.
// Writes are applied in call order on the server thread and come back as change notices
// (category << 16 | operation) on the one callback thread given to JXCAttachServer.
// Records handed out are copies the caller owns: "out" pointers receive one reference, lists gain one
// reference per element, records "to fill" are overwritten with the stored content.

struct JXCServer;
using JXCHandle = JXCServer*;

// ---- Life -------------------------------------------------------------------------------------------
int JXCInitialize();
// Deletes every server still open, then ends the library.
int JXCInvalidate();

// Opens (or, in an empty folder, creates) the store of the data folder and answers a handle. dataFolder
// empty: $VMS_HOME when set, else the user's data location. Refuses a damaged or foreign database
// (JXC_ERR_STORE_CORRUPT, JXC_ERR_STORE_FOREIGN; the file is left as it was) and a folder that another
// client holds (JXC_ERR_STORE_LOCKED).
int JXCCreateServer(JXCHandle* server, const QString& dataFolder = QString());
// Closes the store and frees the handle. No callback of any kind comes after it returns; notices still
// queued are dropped.
int JXCDeleteServer(JXCHandle server);
// The callback receives every server notification in order: OnSignal(code, 0, record, object). For a
// modify the object is the previous record. A second attach replaces the callback.
int JXCAttachServer(JXCHandle server, IJXCallback* callback);
// Takes the callback back (JXC_ERR_NOT_FOUND when it is not the attached one). Once it returns, no
// delivery to it is running and none comes, so its owner may go while the server lives on. From inside
// a delivery it only takes the callback back.
int JXCDetachServer(JXCHandle server, IJXCallback* callback);
// category -1: reports every category loaded (operation 32) once each. A single category: reset (16),
// then loaded (32) of that category. Notices follow every write made before the call.
int JXCSyncronizeData(JXCHandle server, int category, bool full);
// The data folder the server keeps its files in.
QString JXCGetDataFolder(JXCHandle server);

// ---- Accounts and log-in ------------------------------------------------------------------------------
// Number of accounts; 0 on the first start, when the operator must create the administrator.
int JXCGetUserCount(JXCHandle server);
// Creates the first account (super account, type 1) with the operator's password. Refused with
// JXC_ERR_USER_EXISTS once any account exists. The password is kept only as a salted slow hash.
int JXCCreateAdministrator(JXCHandle server, const QString& name, const QString& password);
// Checks name and password (JXC_ERR_LOGIN_FAILED for either being wrong) and makes the account the
// session's user. user, when given, receives the account record (without password).
int JXCUserLogin(JXCHandle server, const QString& name, const QString& password, IVMSData** user = nullptr);
// Ends the session of that user; the password is not needed (the server keeps the session).
int JXCUserLogout(JXCHandle server, const QString& name, const QString& password = QString());
// Changes an account's password after checking its old one (JXC_ERR_LOGIN_FAILED when wrong).
int JXCModifyPassword(JXCHandle server, const QString& name, const QString& oldPassword,
                      const QString& newPassword);
// The logged-in user's id, 0 when nobody is logged in.
uint32_t JXCGetLoginUserID(JXCHandle server);
int JXCAddUser(JXCHandle server, IVMSData* user);
// Updates an account. A password in the record sets a new one: allowed for another account when the
// logged-in user ranks at least as high; one's own password goes through JXCModifyPassword.
int JXCModifyUser(JXCHandle server, IVMSData* user);
int JXCDeleteUser(JXCHandle server, uint32_t userId);
// Fills the list (when given) with every account and answers the count; callers pass flag 0 to load and
// 1 to count.
int JXCGetUserList(JXCHandle server, IVMSList* list, int flag);

// ---- Records by object type -----------------------------------------------------------------------------
int JXCGetVMSObject(JXCHandle server, uint32_t type, uint32_t id, IVMSData** record);
// Same, answering the record with one reference, or null.
IVMSData* JXCGetVMSObject(JXCHandle server, uint32_t type, uint32_t id);
// Fills the list with every record of the kind, by id; answers the count.
int JXCGetVMSObjectAll(JXCHandle server, uint32_t type, IVMSList* list);
int JXCGetVMSObjectBatch(JXCHandle server, uint32_t type, const std::vector<uint32_t>& ids, IVMSList* list);
// Records of type related to (relatedType, relatedId); (257, 257, 50) answers the record servers.
// Answers the count.
int JXCQueryDataByObj(JXCHandle server, uint32_t type, IVMSList* list, uint32_t relatedType,
                      uint32_t relatedId, int flag);
// Records of type whose text key keyKind (0 GUID, 1 MAC, 2 address, 4 cloud ID) equals key; the count.
int JXCQueryDataByKey(JXCHandle server, uint32_t type, IVMSList* list, int keyKind, const QString& key,
                      int flag);

// ---- Changes (table = data category; one record or an IVMSList, a list all or nothing) ----------------
// A created record receives its id.
int JXCCreateData(JXCHandle server, uint32_t table, IVMSData* data);
int JXCUpdateData(JXCHandle server, uint32_t table, IVMSData* data);
// Deletes the record (or every record of a list) and whatever relates to it. Answers the count removed.
int JXCDeleteData(JXCHandle server, uint32_t table, IVMSData* data);
int JXCDeleteDataByKey(JXCHandle server, uint32_t table, uint32_t type, uint32_t id);
int JXCDeleteDataBatch(JXCHandle server, uint32_t table, uint32_t type, const std::vector<uint32_t>& ids);

// ---- Devices (257) ------------------------------------------------------------------------------------
int JXCGetDev(JXCHandle server, uint32_t deviceId, IVMSData* device);
int JXCBatchGetDev(JXCHandle server, IVMSList* list);
int JXCUpdateDev(JXCHandle server, IVMSData* device);
int JXCDeleteDev(JXCHandle server, uint32_t deviceId);
int JXCBatchDeleteDev(JXCHandle server, const std::vector<uint32_t>& deviceIds);
// Answers arrive as status records (notice 0x7FFF0003), marked as answers to this query.
int JXCQueryDeviceStatus(JXCHandle server, const std::vector<uint32_t>& deviceIds);
// For the device keeper: the server keeps the latest status record of a device and notifies it
// (0x7FFF0003). The record relates to its device through GetRelateDataID(257).
int JXCReportDeviceStatus(JXCHandle server, IVMSData* status);

// ---- Channels (1281 video, 1282 alarm input, 1283 IP speaker) ------------------------------------------
int JXCGetVideoChnList(JXCHandle server, uint32_t deviceId, IVMSList* list);
int JXCGetAlarmInList(JXCHandle server, uint32_t deviceId, IVMSList* list);
int JXCGetIpsChnList(JXCHandle server, uint32_t deviceId, IVMSList* list);
int JXCGetChn(JXCHandle server, uint32_t channelId, IVMSData* channel);
int JXCGetPort(JXCHandle server, uint32_t portId, IVMSData* port);
// The video channel of the device with that channel index (one reference), or JXC_ERR_NOT_FOUND.
int JXCQueryChanByIDX(JXCHandle server, uint32_t deviceId, int channelIndex, IVMSData** channel);
// grouped: the video channels and alarm inputs also join the default group.
int JXCBatchAddChn(JXCHandle server, IVMSList* channels, bool grouped);
int JXCBatchUpdateChn(JXCHandle server, IVMSList* channels);
int JXCDeleteChn(JXCHandle server, uint32_t channelId);

// ---- Views (2561 preview data, 2565 preview screens) ---------------------------------------------------
int JXCCreatePreviewScreen(JXCHandle server, IVMSData* screen);
int JXCGetPreviewScreen(JXCHandle server, uint32_t id, IVMSData* screen);
int JXCUpdatePreviewScreen(JXCHandle server, IVMSData* screen);
int JXCDeletePreviewScreen(JXCHandle server, uint32_t id);
int JXCCreatePreviewMeta(JXCHandle server, IVMSData* meta);
int JXCGetPreviewMeta(JXCHandle server, uint32_t id, IVMSData* meta);
int JXCDeletePreviewMeta(JXCHandle server, uint32_t id);

// ---- Groups (769) ----------------------------------------------------------------------------------
// The default group (IVMSDataGRP::kDefaultGroupId) exists from the first start; deleting it is refused
// (JXC_ERR_ACCESS_DENIED) and a modify keeps its stored name. A stored group keeps no change items.
// Deleting devices, channels or alarm inputs takes their items out of every group (modify notices).
int JXCGetGroupList(JXCHandle server, IVMSList* list, int flag);
int JXCGetGroupList2(JXCHandle server, IVMSList* list, int flag);
int JXCGetGroup(JXCHandle server, uint32_t id, IVMSData* group);
int JXCAddGroup(JXCHandle server, IVMSData* group);
int JXCModifyGroup(JXCHandle server, IVMSData* group);
int JXCAddGroupBatch(JXCHandle server, IVMSList* groups);
int JXCModifyGroupBatch(JXCHandle server, IVMSList* groups);
int JXCDeleteGroup(JXCHandle server, uint32_t id);

// ---- Electronic maps (3073 map, 3074 binder) ----------------------------------------------------------
int JXCGetEMap(JXCHandle server, uint32_t id, IVMSData* map);
int JXCGetEMapBinder(JXCHandle server, uint32_t id, IVMSData* binder);
int JXCGetEMapList(JXCHandle server, IVMSList* list);
int JXCGetEMapBinderList(JXCHandle server, IVMSList* list);
int JXCCreateEMap(JXCHandle server, IVMSData* map);
int JXCUpdateEMap(JXCHandle server, IVMSData* map);
int JXCUpdateEMapBinder(JXCHandle server, IVMSData* binder);
int JXCDeleteEMap(JXCHandle server, uint32_t id);
int JXCDeleteEMapBinder(JXCHandle server, uint32_t id);

// ---- Operation log (1025), cruise tasks (3329) and plans (3331) ----------------------------------------
int JXCWriteLog(JXCHandle server, IVMSData* log);
int JXCSearchLog(JXCHandle server, IVMSData* command, IVMSList* list);
int JXCClearLog(JXCHandle server, IVMSData* command);
int JXCGetCruiseTaskList(JXCHandle server, IVMSList* list);
// Fills task (a cruise task record) from the stored task of that id.
int JXCGetCruiseTask(JXCHandle server, uint32_t id, IVMSData* task);
int JXCGetCruiseScheduleList(JXCHandle server, IVMSList* list);

// ---- Real-time event bus -------------------------------------------------------------------------------
// Events reach every attached callback on the bus thread, in publishing order: OnSignal(0, 0, event, 0).
// After JXCEVTDetach returns the callback is not called again.
int JXCEVTAttach(JXCHandle server, IJXCallback* callback);
int JXCEVTDetach(JXCHandle server, IJXCallback* callback);
// For the parts of the server that produce events (device alarms): hands one event (a record or a list)
// to the bus.
int JXCEVTPublish(JXCHandle server, IJXRef* event);

// ---- LAN device probe -----------------------------------------------------------------------------------
// The probe itself is installed by the device layer: it runs the search for the given protocol names and
// reports each answer (a record, a list, or null at the end) through report, from any thread. Answers
// reach the attached probe callbacks on a library thread: OnSignal(0, 0, answer, 0).
using JXCDeviceProbeRunner =
    std::function<int(const QStringList& protocols, std::function<void(IJXRef*)> report)>;
int JXCSetDeviceProbeRunner(JXCHandle server, JXCDeviceProbeRunner runner);
int JXCAttachDeviceProbe(JXCHandle server, IJXCallback* callback);
// JXC_ERR_NOT_SUPPORTED while no probe is installed.
int JXCDeviceProbe(JXCHandle server, const QStringList& protocols);
int JXCDetachDeviceProbe(JXCHandle server, IJXCallback* callback);
