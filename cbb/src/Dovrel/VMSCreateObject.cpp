/*
 * Creates an empty record for a numeric object type. The data model's own kinds come from a fixed
 * switch; a type the switch does not know is looked up in a registry of factories that other code
 * fills through VMSRegisterObjectFactory. Registration refuses the types of the switch, so the two
 * sources cannot overlap. The registry is shared by the whole process and guarded by its mutex,
 * while the switch needs no lock.
 */
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudChange.h"
#include "Dovrel/IVMSCloudShareDevice.h"
#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSDataAuthority.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSDataOnlineUser.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSDataRecordStatus.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXMutex.h"

#include <map>

namespace {
// Kinds of the data model itself; every kind is made here, so that the static library keeps them all.
IVMSData* CreateOwnKind(uint32_t objectType)
{
    // A new kind needs a case here to be built in. VMSRegisterObjectFactory asks this same switch,
    // so the new case also closes that type to outside factories.
    switch (objectType) {
    case VMS_OBJ_DEV:
        return IVMSDataDEV::CreateObject();
    case VMS_OBJ_DEV_STATUS:
        return IVMSDataEVT::CreateObject();
    case VMS_OBJ_EVENT:
        return IVMSEvent::CreateObject();
    case VMS_OBJ_EVENT_NOTE:
        return IVMSEventNote::CreateObject();
    case VMS_OBJ_EVENT_NOTE2:
        return IVMSEventNote2::CreateObject();
    case VMS_OBJ_EVENT_QUERY:
        return IVMSEventQuery::CreateObject();
    case VMS_OBJ_EVENT_DEV:
        return IVMSEventDEV::CreateObject();
    case VMS_OBJ_EVENT_CFG:
        return IVMSEventCFG::CreateObject();
    case VMS_OBJ_DEV_SEARCH:
        return IVMSDataDEVSrh::CreateObject();
    case VMS_OBJ_DEV_ONLINE_USER:
        return IVMSDataOnlineUser::CreateObject();
    case VMS_OBJ_DEV_RECORD_STATUS:
        return IVMSDataRecordStatus::CreateObject();
    case VMS_OBJ_USR:
        return IVMSDataUSR::CreateObject();
    case VMS_OBJ_USR_RIGHT:
        return IVMSDataAuthority::CreateObject();
    case VMS_OBJ_GRP:
        return IVMSDataGRP::CreateObject();
    case VMS_OBJ_GRP_VIDEO_ITEM:
        return IVMSDataGRPVideoItem::CreateObject();
    case VMS_OBJ_GRP_ALARMIN_ITEM:
    case VMS_OBJ_GRP_NETALARM_ITEM:
        // Both item types share one class, so the type is passed on to tell the new object which
        // of the two it is.
        return IVMSDataGRPAlarmInItem::CreateObject(objectType);
    case VMS_OBJ_LOG:
        return IVMSDataLOG::CreateObject();
    case VMS_OBJ_LOG_CMD:
        return IVMSCmdLOG::CreateObject();
    case VMS_OBJ_CHN:
        return IVMSDataCHN::CreateObject();
    case VMS_OBJ_ALARMIN:
        return IVMSDataPORT::CreateObject();
    case VMS_OBJ_IPS_CHN:
        return IVMSDataIPSCHN::CreateObject();
    case VMS_OBJ_CHN_REC:
        return IVMSDataCHNRec::CreateObject();
    case VMS_OBJ_PRE:
        return IVMSDataPRE::CreateObject();
    case VMS_OBJ_PANEL_VIEW:
        return IVMSDataPanelVIEW::CreateObject();
    case VMS_OBJ_PANEL_LAYOUT:
        return IVMSDataPanelLayout::CreateObject();
    case VMS_OBJ_PREVIEW_SCREEN:
        return IVMSDataPreviewScreen::CreateObject();
    case VMS_OBJ_EMAP:
        return IVMSDataEMAP::CreateObject();
    case VMS_OBJ_EMAP_BINDER:
        return IVMSDataEMAPBinder::CreateObject();
    case VMS_OBJ_CRUISE_TASK:
        return IVMSDataCruiseTask::CreateObject();
    case VMS_OBJ_CRUISE_SCHEDULE:
        return IVMSDataCruiseSchedule::CreateObject();
    case VMS_OBJ_VIRTUAL_CRUISE_TASK:
        return IVMSVirtualCruiseTask::CreateObject();
    case VMS_OBJ_CLOUD:
        return IVMSDataCloud::CreateObject();
    case VMS_OBJ_CLOUD_CHANGE:
        return IVMSCloudChange::CreateObject();
    case VMS_OBJ_CLOUD_CONFIG:
        return VMSCloudConfig::CreateObject();
    case VMS_OBJ_CLOUD_SHARE_DEVICE:
        return IVMSCloudShareDevice::CreateObject();
    case VMS_OBJ_LIST:
        return IVMSList::CreateObject();
    case VMS_OBJ_ARRAY:
        return IVMSArray::CreateObject();
    default:
        // Null means that the type is not built in, which sends VMSCreateObject on to the registry
        // and lets VMSRegisterObjectFactory accept it.
        return nullptr;
    }
}

struct Registry
{
    CJXMutex mutex;
    std::map<uint32_t, VMSObjectFactory> factories;
};

Registry& Factories()
{
    // Built on first use, so a factory can be registered from another file's static initializer,
    // whatever the order in which files are initialized.
    static Registry registry;
    return registry;
}
} // namespace

IVMSData* VMSCreateObject(uint32_t objectType)
{
    // Tried first and without the lock, so built-in kinds never wait for the registry.
    if (IVMSData* record = CreateOwnKind(objectType))
        return record;
    Registry& registry = Factories();
    // The guard also covers the factory call in the return statement, so registered factories run
    // while the mutex is held and should stay short.
    CJXGuard guard(registry.mutex);
    const auto it = registry.factories.find(objectType);
    // Null tells the caller that nobody makes this type; it can also be what the factory itself
    // returned.
    return it == registry.factories.end() ? nullptr : it->second();
}

int VMSRegisterObjectFactory(uint32_t objectType, VMSObjectFactory factory)
{
    if (!factory || objectType == 0)
        return -1;
    // Whether a type is built in is found out by making one object and releasing it at once. This
    // costs a short-lived object per registration but saves a second list of types that would have
    // to match the switch.
    IVMSData* probe = CreateOwnKind(objectType);
    if (probe) {
        probe->Release();
        return -1;
    }
    Registry& registry = Factories();
    CJXGuard guard(registry.mutex);
    // A second registration for the same type replaces the first and also returns 0, so the last
    // factory wins.
    registry.factories[objectType] = factory;
    return 0;
}
