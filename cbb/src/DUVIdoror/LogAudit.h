#pragma once

#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSDataLOG.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

// The log records the server writes itself (log-ins, log-outs, changes of devices, accounts and groups,
// clearing the log) and which records a search command selects.
namespace LogAudit {
// UTC milliseconds to the record's packed time and back (whole seconds).
uint32_t PackTime(int64_t utcMs);
int64_t UnpackTime(uint32_t packed);

// A record of a change (operation 0 add, 1 delete, 2 modify) of a device, account or group made by user;
// null for other kinds.
RefPtr<IVMSDataLOG> ForChange(int operation, const IVMSData* record, const QString& user, int64_t nowMs);
// Log-in (true) or log-out of user.
RefPtr<IVMSDataLOG> ForSession(bool login, const QString& user, int64_t nowMs);
// The log was cleared by user.
RefPtr<IVMSDataLOG> ForClear(const QString& user, int64_t nowMs);

// Inside the command's time range (both ends included, to the second) and of a class in its mask.
bool Matches(const IVMSDataLOG& log, const IVMSCmdLOG::tag_CMD_ITEM& command);
} // namespace LogAudit
