// Channel record settings and their record servers: a setting is kept by the store and the record server it
// names is given its whole list of channels again after every change.
#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "DUVIdoror/JXCError.h"

#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "JXSRecord/JXSRecord.h"

namespace {
RefPtr<IVMSDataDEV> RecordServer(JXCHandle server, uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(dynamic_cast<IVMSDataDEV*>(JXCGetVMSObject(server, VMS_OBJ_DEV, deviceId)));
    if (!device || device->GetType() != VMS_DEV_RECORD_SERVER)
        return {};
    return device;
}

// Gives the record server every setting that names it.
int SyncRecordServer(JXCHandle server, uint32_t recorderId)
{
    CJXString url;
    const int rc = JXCRECGetDeviceURL(server, recorderId, url);
    if (rc != 0)
        return rc;
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    // both the channel's device and its record server are device relations: filter by the record server
    JXCGetVMSObjectAll(server, VMS_OBJ_CHN_REC, settings.get());
    RefPtr<IVMSList> named(IVMSList::CreateObject());
    for (int i = 0; i < settings->GetCount(); ++i) {
        const auto* setting = dynamic_cast<const IVMSDataCHNRec*>(settings->At(i));
        if (setting && setting->GetRecID() == recorderId)
            named->Add(settings->At(i));
    }
    const int result = JXSRSyncChannels(url.c_str(), named.get(), kJXSRTimeoutMs);
    if (result != 0)
        VMSDBG_Printf_f(0x1, 3, "JXCRECSync", "record server %u refused its channels: %d", recorderId, result);
    return result == 0 ? 0 : int(JXC_ERR_GENERIC);
}

int Write(JXCHandle server, IVMSData* record, bool create)
{
    auto* setting = dynamic_cast<IVMSDataCHNRec*>(record);
    if (!setting)
        return JXC_ERR_INVALID_ARG;
    if (!RecordServer(server, setting->GetRecID()))
        return JXC_ERR_NOT_FOUND;
    const int rc = create ? JXCCreateData(server, VMS_CAT_RECORD, setting)
                          : JXCUpdateData(server, VMS_CAT_RECORD, setting);
    if (rc != 0)
        return rc;
    return SyncRecordServer(server, setting->GetRecID());
}
} // namespace

int JXCRECGetDeviceURL(JXCHandle server, uint32_t deviceId, CJXString& url)
{
    const RefPtr<IVMSDataDEV> device = RecordServer(server, deviceId);
    if (!device)
        return JXC_ERR_NOT_FOUND;
    QString address;
    if (!device->GetDeviceURL(address) || address.isEmpty())
        return JXC_ERR_NOT_FOUND;
    url = CJXString(VMSUrlText::WithUser(address, device->GetUser(), device->GetPwd()));
    return 0;
}

int JXCRECCreateChan(JXCHandle server, IVMSData* record)
{
    return Write(server, record, true);
}

int JXCRECUpdateChan(JXCHandle server, IVMSData* record)
{
    return Write(server, record, false);
}

int JXCRECDeleteChan(JXCHandle server, uint32_t recordId)
{
    const RefPtr<IVMSDataCHNRec> setting(
        dynamic_cast<IVMSDataCHNRec*>(JXCGetVMSObject(server, VMS_OBJ_CHN_REC, recordId)));
    if (!setting)
        return 0;
    if (JXCDeleteDataByKey(server, VMS_CAT_RECORD, VMS_OBJ_CHN_REC, recordId) <= 0)
        return 0;
    // the setting is gone whatever the record server answers; it learns at the next change
    SyncRecordServer(server, setting->GetRecID());
    return 1;
}

int JXCRECSyncServer(JXCHandle server, uint32_t recorderId)
{
    if (!RecordServer(server, recorderId))
        return JXC_ERR_NOT_FOUND;
    return SyncRecordServer(server, recorderId);
}
