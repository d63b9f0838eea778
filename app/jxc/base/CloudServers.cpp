/*
 * Brings the cloud platform settings of the configuration file into records on the data server,
 * and hands stored records to the cloud account service. SyncCloudPlatforms reads the file,
 * compares each platform with the record GetCloudConfigByType finds and writes only differences;
 * InitCloudServers passes the stored records to the service once. Both share a flag under one
 * lock: a sync before that set-up only writes records, one after it also passes each written
 * record on.
 */
#include "base/CloudServers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {
CJXMutex CloudServerInitLock;
bool g_cloudServersDone = false;
constexpr char kConfigFile[] = "config.ini";
constexpr int kPlatforms[] = {1, 2};

JXCServer* ServerOrApplications(JXCServer* server)
{
    if (server)
        return server;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

// One platform as the configuration file names it; an empty server when the file names none.
struct PlatformSetting
{
    QString server;
    int port = 0;
    QString account;
    QString accountPwd;
};

// The first folder with a usable server and port supplies all four values; nothing is mixed in
// from a later folder.
PlatformSetting ReadPlatform(const QStringList& folders, int type)
{
    const QString prefix = QStringLiteral("Cloud/Platform%1").arg(type);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QLatin1String(kConfigFile));
        // An empty folder name would make QDir look in the working directory, so it is skipped.
        if (folder.isEmpty() || !QFileInfo::exists(path))
            continue;
        QSettings file(path, QSettings::IniFormat);
        PlatformSetting setting;
        setting.server = file.value(prefix + QStringLiteral("Server")).toString().trimmed();
        setting.port = file.value(prefix + QStringLiteral("Port")).toInt();
        setting.account = file.value(prefix + QStringLiteral("Account")).toString();
        setting.accountPwd = file.value(prefix + QStringLiteral("AccountPwd")).toString();
        // A missing or non-numeric port reads as 0 and sends the search to the next folder. The
        // upper bound keeps the later cast to uint16_t exact: 70000 would turn into 4464.
        if (!setting.server.isEmpty() && setting.port > 0 && setting.port <= 65535)
            return setting;
    }
    return PlatformSetting();
}
} // namespace

int CloudPlatformOf(const QString& cloudId)
{
    return cloudId.startsWith(QLatin1String("um")) ? 1 : 2;
}

void InitCloudServers(JXCServer* server)
{
    CJXGuard guard(CloudServerInitLock);
    if (g_cloudServersDone)
        return;
    server = ServerOrApplications(server);
    // Leaves before the flag is set, so a call made too early does not use up the one set-up.
    if (!server)
        return;
    g_cloudServersDone = true;
    RefPtr<IVMSList> configs(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
    for (int i = 0; i < configs->GetCount(); ++i) {
        if (auto* config = dynamic_cast<VMSCloudConfig*>(configs->At(i)))
            VMSCloudAccount::InitServer(config->GetType(), config);
    }
}

VMSCloudConfig* GetCloudConfigByType(int type, JXCServer* server)
{
    server = ServerOrApplications(server);
    if (!server)
        return nullptr;
    RefPtr<IVMSList> configs(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
    for (int i = 0; i < configs->GetCount(); ++i) {
        auto* config = dynamic_cast<VMSCloudConfig*>(configs->At(i));
        if (config && config->GetType() == type) {
            // The caller's own reference, taken while the list still holds the record; the list is
            // let go on return.
            config->AddRef();
            return config;
        }
    }
    return nullptr;
}

int SyncCloudPlatforms(JXCServer* server, const QStringList& configFolders)
{
    server = ServerOrApplications(server);
    if (!server)
        return 0;
    const QStringList folders = configFolders.isEmpty()
                                    ? QStringList{DAVIrovude::GetDataFolder(), DAVIrovude::GetModuleFileInformations()}
                                    : configFolders;
    int written = 0;
    for (const int type : kPlatforms) {
        const PlatformSetting setting = ReadPlatform(folders, type);
        if (setting.server.isEmpty())
            continue;
        RefPtr<VMSCloudConfig> stored(GetCloudConfigByType(type, server));
        RefPtr<VMSCloudConfig> wanted(VMSCloudConfig::CreateObject());
        wanted->SetType(type);
        wanted->SetServer(setting.server);
        wanted->SetPort(static_cast<uint16_t>(setting.port));
        wanted->SetAccount(setting.account);
        wanted->SetAccountPwd(setting.accountPwd);
        if (stored) {
            // The record carries the stored ID before it is compared, and an update is sent with
            // that same ID.
            wanted->SetID(stored->GetID());
            if (stored->Equals(wanted.get()))
                continue;
        }
        const int rc = stored ? JXCUpdateData(server, VMS_CAT_CLOUD, wanted.get())
                              : JXCCreateData(server, VMS_CAT_CLOUD, wanted.get());
        // A failed write is neither counted nor passed to the service, and the other platform
        // still gets its turn.
        if (rc != 0)
            continue;
        ++written;
        // The flag is read after the write: a set-up running meanwhile either still finds the new
        // record or has already set the flag, so the change is not missed.
        CJXGuard guard(CloudServerInitLock);
        if (g_cloudServersDone)
            VMSCloudAccount::InitServer(type, wanted.get());
    }
    return written;
}
