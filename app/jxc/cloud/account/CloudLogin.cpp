/*
 * Prepares an account's connection object for its platform and runs the blocking log-in on it. The
 * account's type picks the configuration, which must be on the connection before Login is called.
 * TryLoginAnyType repeats this for the types its rules hand out, writing each one to the record
 * first so that TryLogin looks up the matching configuration. Both work directly on the record
 * they are given.
 */
#include "cloud/account/CloudLogin.h"

#include "base/CloudServers.h"
#include "cloud/rules/CloudAccountRules.h"

#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"

#include <QElapsedTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;
} // namespace

namespace CloudLogin {
int TryLogin(IVMSDataCloud* account, JXCServer* server, int aws, LoginOutcome* outcome)
{
    if (!account)
        return -1;
    QElapsedTimer clock;
    clock.start();
    VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::TryLogin", "user=%s type=%d\n",
                    account->GetUser().toUtf8().constData(), account->GetType());
    RefPtr<VMSCloudConfig> config(GetCloudConfigByType(account->GetType(), server));
    VMSCloudAccount* connection = account->GetAccount();
    if (!config || !connection)
        return CloudAccountRules::kLoginNoServer;
    // This platform needs a second configuration, the um one, on the connection beside its own.
    if (account->GetType() == CloudAccountRules::kPlatformOther) {
        RefPtr<VMSCloudConfig> um(GetCloudConfigByType(CloudAccountRules::kPlatformUm, server));
        connection->SetRQConfig(um.get());
    }
    connection->SetConfig(config.get());
    connection->SetAwsEnable(aws);
    account->SetAccount(connection);
    LoginOutcome ignored;
    // Login is handed a real object even when the caller wants no numbers.
    LoginOutcome* filled = outcome ? outcome : &ignored;
    // a second try of the same job must not report the first try's numbers
    *filled = LoginOutcome();
    const int result = connection->Login(0, filled);
    VMSDBG_Printf_f(kLogMask, kLogLevel, "CloudAccountManager::TryLogin", "cam==>end>> login used time=%d\n",
                    static_cast<int>(clock.elapsed()));
    return result;
}

int TryLoginAnyType(IVMSDataCloud* account, JXCServer* server, int aws)
{
    if (!account)
        return CloudAccountRules::kLoginNoAccount;
    int type = account->GetType();
    // The rules choose which types to try and when to stop; the lambda stores each type on the
    // record, which is how the last one tried remains there.
    return CloudAccountRules::TryLoginAnyType(&type, [&](int asType) {
        account->SetType(asType);
        return TryLogin(account, server, aws);
    });
}
} // namespace CloudLogin
