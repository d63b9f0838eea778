#pragma once

#include "Dovrel/VMSCloudAccount.h"

struct JXCServer;
class IVMSDataCloud;

// Log-ins of a cloud account record through its connection object. They block until the cloud answers:
// call them on a worker with a record the worker owns (a copy).
namespace CloudLogin {
// The log-in as the account's platform type: -1 without an account, -3 without a configuration of that
// type, else the connection's answer (0, -29, -32, or another negative value). outcome gets a refusal's
// numbers.
int TryLogin(IVMSDataCloud* account, JXCServer* server, int aws, LoginOutcome* outcome = nullptr);
// An account of unknown type (-1) tries platform 2 first (its 0 or -29 settles it), then 1; the type
// found stays on the record.
int TryLoginAnyType(IVMSDataCloud* account, JXCServer* server, int aws);
} // namespace CloudLogin
