/*
 * Hands each stored cloud configuration to VMSCloudAccount once, behind a lock and a done flag.
 */
#include "cloud/CloudServers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"

namespace {
CJXMutex g_cloudServerInitLock;
bool g_cloudServersDone = false;

JXCServer* ServerOrApplications(JXCServer* server)
{
    if (server)
        return server;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}
} // namespace

void InitCloudServers(JXCServer* server)
{
    // Held for the whole set-up, so a second caller waits for the finished work instead of
    // returning halfway through.
    CJXGuard guard(g_cloudServerInitLock);
    if (g_cloudServersDone)
        return;
    server = ServerOrApplications(server);
    if (!server)
        return;
    // Set only after a server was found: a call that comes too early leaves the work to a later
    // one.
    g_cloudServersDone = true;
    RefPtr<IVMSList> configs(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
    for (int i = 0; i < configs->GetCount(); ++i) {
        if (auto* config = dynamic_cast<VMSCloudConfig*>(configs->At(i)))
            VMSCloudAccount::InitServer(config->GetType(), config);
    }
}
