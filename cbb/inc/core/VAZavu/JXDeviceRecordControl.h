#pragma once

#include <cstdint>

// Control codes of JXDeviceIoControl for recordings (next to JXDeviceIoCode).
enum JXDeviceRecordIoCode : uint32_t {
    JXDEV_IO_ONVIF_RECORD_SEARCH = 124, // in/out CJXOnvifRecordSearch: recordings of an ONVIF recorder
    JXDEV_IO_RECORD_LOCK_STATE = 170,   // out CJXPlayBackLock: the device's lock flag of its file
    JXDEV_IO_RECORD_LOCK = 171,         // in CJXPlayBackLock (as output): lock or unlock one record file
};
