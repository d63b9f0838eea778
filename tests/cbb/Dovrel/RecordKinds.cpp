#include "RecordKinds.h"

#include "Dovrel/IVMSDataAuthority.h"
#include "Dovrel/VMSObjectType.h"

const std::vector<uint32_t>& AllRecordKinds()
{
    static const std::vector<uint32_t> kinds{
        VMS_OBJ_DEV,
        VMS_OBJ_DEV_STATUS,
        VMS_OBJ_DEV_SEARCH,
        VMS_OBJ_DEV_ONLINE_USER,
        VMS_OBJ_DEV_RECORD_STATUS,
        VMS_OBJ_USR,
        VMS_OBJ_USR_RIGHT,
        VMS_OBJ_GRP,
        VMS_OBJ_GRP_VIDEO_ITEM,
        VMS_OBJ_GRP_ALARMIN_ITEM,
        VMS_OBJ_GRP_NETALARM_ITEM,
        VMS_OBJ_CHN,
        VMS_OBJ_ALARMIN,
        VMS_OBJ_IPS_CHN,
        VMS_OBJ_CHN_REC,
        VMS_OBJ_PRE,
        VMS_OBJ_PANEL_VIEW,
        VMS_OBJ_PANEL_LAYOUT,
        VMS_OBJ_PREVIEW_SCREEN,
        VMS_OBJ_CLOUD,
        VMS_OBJ_LIST,
        VMS_OBJ_ARRAY,
        VMS_OBJ_LOG,
        VMS_OBJ_LOG_CMD,
        VMS_OBJ_EMAP,
        VMS_OBJ_EMAP_BINDER,
        VMS_OBJ_CRUISE_TASK,
        VMS_OBJ_CRUISE_SCHEDULE,
        VMS_OBJ_VIRTUAL_CRUISE_TASK,
        VMS_OBJ_CLOUD_CHANGE,
        VMS_OBJ_CLOUD_CONFIG,
        VMS_OBJ_CLOUD_SHARE_DEVICE,
    };
    return kinds;
}
