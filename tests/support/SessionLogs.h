/*
 * Counts the session entries of one operation by searching the server's whole log and filtering
 * the answer here. The window runs from 0 to a far end, and entries are then matched by module and
 * operation.
 */
#pragma once

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSLogCodes.h"
#include "JXBase/RefPtr.h"

#include <cstdint>

// Midnight UTC on 1 January 2100, in milliseconds since 1970.
constexpr int64_t kYear2100Ms = 4102444800000;

// How many log-ins (LOG_OP_LOGIN) or log-outs the server's operation log holds, at any time.
inline int StoredSessionLogs(JXCHandle server, int operation)
{
    RefPtr<IVMSCmdLOG> command(IVMSCmdLOG::CreateObject());
    command->GetValue().start.SetTicks(0);
    command->GetValue().end.SetTicks(kYear2100Ms);
    command->GetValue().classMask = ~0u;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCSearchLog(server, command.get(), list.get());
    int count = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const IVMSDataLOG::tag_LOGITEM& item = static_cast<IVMSDataLOG*>(list->At(i))->GetValue();
        // The operation code is compared together with the module, so another module's entry with
        // an equal operation number is not counted.
        count += int{item.module} == LOG_MODULE_SESSION && int{item.operation} == operation ? 1 : 0;
    }
    return count;
}
