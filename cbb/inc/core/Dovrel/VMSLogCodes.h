#pragma once

// Numbers of the log records (IVMSDataLOG): modules and operations.
enum VMSLogModule : int {
    LOG_MODULE_DEVICE = 1,
    LOG_MODULE_ACCOUNT = 2,
    LOG_MODULE_GROUP = 3,
    LOG_MODULE_LOG = 4,
    LOG_MODULE_RECORD = 7,
    LOG_MODULE_ALARM = 11,
    LOG_MODULE_EMAP = 12,
    LOG_MODULE_MONITOR = 13,
    LOG_MODULE_CLOUD = 14,
    LOG_MODULE_SYSTEM = 100,
    LOG_MODULE_SESSION = 32767, // log-in and log-out
};

enum VMSLogOperation : int {
    LOG_OP_ADD = 0,
    LOG_OP_DELETE = 1,
    LOG_OP_MODIFY = 2,
    LOG_OP_SEARCH = 3,
    LOG_OP_CLEAR = 4,
    LOG_OP_LOGIN = 5,
    LOG_OP_LOGOUT = 6,
    LOG_OP_EVENT_HANDLED = 7,
    LOG_OP_EMAIL_SENT = 8,
    LOG_OP_EMAIL_FAILED = 9,
    LOG_OP_COUNT = 10,
};

// Device types named in the log.
enum VMSLogDeviceType : int {
    LOG_DEV_IPC = 0,
    LOG_DEV_NVR = 1,
    LOG_DEV_DVR = 2,
    LOG_DEV_RECORD_SERVER = 50,
    LOG_DEV_EVENT_SERVER = 51,
};

// Object types named in the log.
enum VMSLogObjectType : int {
    LOG_OBJ_MONITOR_TASK = 0,
    LOG_OBJ_MONITOR_PROJECT = 1,
};
