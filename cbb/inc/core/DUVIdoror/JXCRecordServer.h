#pragma once

#include "DUVIdoror/DUVIdoror.h"

#include <cstdint>

class CJXString;

// ---- Record servers and channel record settings (1794, category 7) ------------------------------------
// The address of a record server (a device of type 50) for the record-server library, with its user and
// password: "vmsr://user:pwd@host:port/". 0, or JXC_ERR_NOT_FOUND for another device or none.
int JXCRECGetDeviceURL(JXCHandle server, uint32_t deviceId, CJXString& url);
// Add or change a channel record setting; the record server it names then gets its channel list again.
// 0 when stored and the record server took the list; JXC_ERR_GENERIC when it did not (the setting stays).
int JXCRECCreateChan(JXCHandle server, IVMSData* record);
int JXCRECUpdateChan(JXCHandle server, IVMSData* record);
// Removes a channel record setting: non-zero when removed, 0 otherwise.
int JXCRECDeleteChan(JXCHandle server, uint32_t recordId);
// Gives a record server its channel list again (after it was unreachable).
int JXCRECSyncServer(JXCHandle server, uint32_t recorderId);
