#pragma once

#include <cstdint>

// Object type codes of data-model records. The data category of a type is its code shifted right by 8.
enum VMSObjectType : uint32_t {
    VMS_OBJ_DEV = 257,               // device, record server, event server
    VMS_OBJ_DEV_STATUS = 258,        // device status record (notice only)
    VMS_OBJ_DEV_SEARCH = 259,        // device found by the LAN probe
    VMS_OBJ_DEV_ONLINE_USER = 260,   // a device's online-user row
    VMS_OBJ_DEV_RECORD_STATUS = 261, // a channel's record-state row
    VMS_OBJ_USR = 513,
    VMS_OBJ_GRP = 769,
    VMS_OBJ_GRP_VIDEO_ITEM = 770,
    VMS_OBJ_GRP_ALARMIN_ITEM = 771,
    VMS_OBJ_GRP_NETALARM_ITEM = 772,
    VMS_OBJ_LOG = 1025,
    VMS_OBJ_LOG_CMD = 1026,
    VMS_OBJ_CHN = 1281,
    VMS_OBJ_ALARMIN = 1282,
    VMS_OBJ_IPS_CHN = 1283,
    VMS_OBJ_CHN_REC = 1794,
    VMS_OBJ_PRE = 2561,
    VMS_OBJ_PANEL_VIEW = 2562,
    VMS_OBJ_PANEL_LAYOUT = 2563,
    VMS_OBJ_PREVIEW_SCREEN = 2565,
    VMS_OBJ_EVENT_DEV = 2817,
    VMS_OBJ_EVENT = 2818,
    VMS_OBJ_EVENT_NOTE = 2819,  // handling note of an event (event store)
    VMS_OBJ_EVENT_NOTE2 = 2820, // one note for several events of one event device
    VMS_OBJ_EVENT_QUERY = 2821, // event search criteria
    VMS_OBJ_EVENT_CFG = 2822,   // one event rule, kept inside its device's event record (2817)
    VMS_OBJ_EMAP = 3073,
    VMS_OBJ_EMAP_BINDER = 3074,
    VMS_OBJ_CRUISE_TASK = 3329,
    VMS_OBJ_CRUISE_SCHEDULE = 3331,
    VMS_OBJ_VIRTUAL_CRUISE_TASK = 3333,
    VMS_OBJ_CLOUD = 3585,
    VMS_OBJ_CLOUD_CHANGE = 3587,
    VMS_OBJ_CLOUD_CONFIG = 3588,
    VMS_OBJ_CLOUD_SHARE_DEVICE = 3590,
    VMS_OBJ_LIST = 256002,
    VMS_OBJ_ARRAY = 256003,
};

// A data category of the local server: the table number of create, update and delete calls.
enum VMSDataCategory : uint32_t {
    VMS_CAT_DEVICE = 1,
    VMS_CAT_USER = 2,
    VMS_CAT_GROUP = 3,
    VMS_CAT_LOG = 4,
    VMS_CAT_CHANNEL = 5,
    VMS_CAT_RECORD = 7,
    VMS_CAT_VIEW = 10,
    VMS_CAT_EVENT = 11,
    VMS_CAT_EMAP = 12,
    VMS_CAT_CRUISE = 13,
    VMS_CAT_CLOUD = 14,
    VMS_CAT_SYSTEM = 0x7FFF, // system notices; the default category set of an application event
};

inline constexpr uint32_t VMSCategoryOf(uint32_t objectType)
{
    return objectType >> 8;
}

// Operations in the low 16 bits of a server notification.
enum ServerNotifyOperation : uint32_t {
    VMS_NOTIFY_ADD = 0,
    VMS_NOTIFY_DELETE = 1,
    VMS_NOTIFY_MODIFY = 2,
    VMS_NOTIFY_RESET = 16,
    VMS_NOTIFY_LOADED = 32,
};

// A server notification: category << 16 | operation, or one of the system notices.
using ServerNotifyCode = uint32_t;

inline constexpr ServerNotifyCode VMSMakeNotifyCode(uint32_t category, uint32_t operation)
{
    return (category << 16) | (operation & 0xFFFF);
}
inline constexpr uint32_t VMSNotifyCategory(ServerNotifyCode code)
{
    return code >> 16;
}
inline constexpr uint32_t VMSNotifyOperation(ServerNotifyCode code)
{
    return code & 0xFFFF;
}

enum ServerSystemNotice : uint32_t {
    VMS_NOTICE_SERVER_EXIT = 0x7FFF0001,
    VMS_NOTICE_USER_UPDATED = 0x7FFF0002,
    VMS_NOTICE_STATUS = 0x7FFF0003,
    VMS_NOTICE_STATUS_LIST = 0x7FFF0004,
    VMS_NOTICE_STATUS_ALT = 0x7FFF0005,
};
