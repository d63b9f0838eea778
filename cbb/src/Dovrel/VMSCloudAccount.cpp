/*
 * Signs a user in to a cloud service, keeps the session and fetches the device list with it. Login
 * must succeed before LoadDevices, which sends the stored session, and Logout gives it up. Each
 * account guards its own state with m_mutex, while g_mutex guards the client number and the
 * platform configurations shared by the process. Configurations are copied on the way in and out,
 * so callers cannot change one that is in use. Requests run on values taken under the lock, with
 * the lock itself already released.
 */
#include "Dovrel/VMSCloudAccount.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Dovrel/VMSDBG.h"
#include "JXNetSDK/JXNetCloudApi.h"

#include <QJsonArray>

#include <map>

namespace {
std::mutex g_mutex;
QByteArray g_clientNo;
std::map<int, RefPtr<VMSCloudConfig>> g_platforms;

RefPtr<VMSCloudConfig> CopyOf(const VMSCloudConfig* config)
{
    if (!config)
        return RefPtr<VMSCloudConfig>();
    // The clone's own reference belongs to this pointer and ends with the function. Share adds a
    // second one for the result, which keeps the copy alive.
    RefPtr<IVMSData> clone(config->Clone());
    auto* copy = dynamic_cast<VMSCloudConfig*>(clone.get());
    return copy ? RefPtr<VMSCloudConfig>::Share(copy) : RefPtr<VMSCloudConfig>();
}

QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}
} // namespace

void VMSCloudAccount::SetClientNo(const char* clientNo)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clientNo = clientNo ? QByteArray(clientNo) : QByteArray();
}

QByteArray VMSCloudAccount::GetClientNo()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_clientNo;
}

// Returns 0 on success and -1 when there is no configuration to copy. A second call for the same
// type replaces the earlier entry.
int VMSCloudAccount::InitServer(int type, const VMSCloudConfig* config)
{
    RefPtr<VMSCloudConfig> copy = CopyOf(config);
    if (!copy)
        return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_platforms[type] = copy;
    return 0;
}

void VMSCloudAccount::UninServer()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_platforms.clear();
}

VMSCloudConfig* VMSCloudAccount::GetServerConfig(int type)
{
    // Holding a reference keeps the configuration alive if UninServer clears the map meanwhile, so
    // the cloning can happen outside the lock.
    RefPtr<VMSCloudConfig> held;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_platforms.find(type);
        if (it == g_platforms.end())
            return nullptr;
        held = it->second;
    }
    // The caller gets a separate copy and has to release it; changes to it do not reach the stored
    // configuration.
    return CopyOf(held.get()).detach();
}

VMSCloudAccount* VMSCloudAccount::Create(const QString& user, const QString& password)
{
    return new VMSCloudAccount(user, password);
}

VMSCloudAccount::VMSCloudAccount(const QString& user, const QString& password) : m_user(user), m_password(password)
{
}

VMSCloudAccount::~VMSCloudAccount() = default;

// Passing null removes the configuration, after which Login returns kErrNoServer. The copy is made
// before locking to keep the locked part short.
void VMSCloudAccount::SetConfig(const VMSCloudConfig* config)
{
    RefPtr<VMSCloudConfig> copy = CopyOf(config);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_config = copy;
}

void VMSCloudAccount::SetRQConfig(const VMSCloudConfig* config)
{
    RefPtr<VMSCloudConfig> copy = CopyOf(config);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rqConfig = copy;
}

void VMSCloudAccount::SetAwsEnable(int enable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aws = enable;
}

int VMSCloudAccount::GetAwsEnable() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aws;
}

QString VMSCloudAccount::GetUser() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_user;
}

QString VMSCloudAccount::GetPwd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_password;
}

void VMSCloudAccount::SetCredentials(const QString& user, const QString& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A session belongs to the credentials it was opened with, so a change ends it locally. The
    // comparison has to come before the assignments, or it would never find a difference.
    if (user != m_user || password != m_password)
        m_session.clear();
    m_user = user;
    m_password = password;
}

bool VMSCloudAccount::IsLoggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_session.isEmpty();
}

// Returns kErrNoServer without a usable configuration, the network code if the request fails, or
// else the code from the cloud's answer, where 0 means success.
int VMSCloudAccount::Login(int flags, LoginOutcome* outcome)
{
    Q_UNUSED(flags);
    // Reset first, so that the early returns below do not leave values from a previous attempt in
    // the caller's structure.
    if (outcome)
        *outcome = LoginOutcome();
    RefPtr<VMSCloudConfig> config;
    QJsonObject request;
    {
        // User, password and configuration are taken in one locked step, so they belong together
        // even if another thread changes them. The lock ends before the request, which may take
        // long.
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
        request.insert(QStringLiteral("user"), m_user);
        request.insert(QStringLiteral("password"), m_password);
    }
    if (!config || config->GetServer().isEmpty())
        return kErrNoServer;
    // GetClientNo takes g_mutex, so it is called after m_mutex was released and the two locks are
    // never held together here.
    request.insert(QStringLiteral("client"), QString::fromLatin1(GetClientNo()));
    QJsonObject answer;
    const int sent = JXNETSDKCloudRequest(config->GetServer(), config->GetPort(), QStringLiteral("login"), request,
                                          &answer);
    if (sent != JXNETSDK_OK) {
        VMSDBG_Printf_f(0x7fff, 1, "VMSCloudAccount::Login", "no answer from the cloud, code=%d", sent);
        return sent;
    }
    const int code = answer.value(QStringLiteral("code")).toInt();
    // Filled in for refused logins too, since that is when the lock time and the remaining
    // attempts matter to the caller.
    if (outcome) {
        outcome->lockedMinutes = answer.value(QStringLiteral("minutes")).toInt();
        outcome->attemptsLeft = answer.value(QStringLiteral("attempts")).toInt();
    }
    // Only an accepted login stores a session; a refused one leaves the previous session
    // untouched.
    if (code == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_session = Text(answer, "session");
    }
    return code;
}

int VMSCloudAccount::Logout()
{
    RefPtr<VMSCloudConfig> config;
    QString session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
        // The swap takes the session and clears the member in one locked step, so two threads
        // logging out cannot both send the same session.
        session.swap(m_session);
    }
    if (session.isEmpty() || !config)
        return 0;
    QJsonObject answer;
    // The result is not examined: locally the account is already logged out, whether or not the
    // cloud can be reached.
    JXNETSDKCloudRequest(config->GetServer(), config->GetPort(), QStringLiteral("logout"),
                         {{QStringLiteral("session"), session}}, &answer);
    return 0;
}

// Adds to the array without clearing it, so calling twice with the same array adds the devices
// again unless the array refuses them. Devices shared by others are included only on request.
int VMSCloudAccount::LoadDevices(IVMSArray* devices, bool shared)
{
    if (!devices)
        return -1;
    RefPtr<VMSCloudConfig> config;
    QString session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
        session = m_session;
    }
    // A missing session gives the same code as a missing configuration, so the caller cannot tell
    // the two apart.
    if (!config || session.isEmpty())
        return kErrNoServer;
    QJsonObject answer;
    const int sent = JXNETSDKCloudRequest(config->GetServer(), config->GetPort(), QStringLiteral("devices"),
                                          {{QStringLiteral("session"), session}}, &answer);
    if (sent != JXNETSDK_OK)
        return sent;
    const int code = answer.value(QStringLiteral("code")).toInt();
    // The array is touched only after the cloud has accepted the request, so on an error it stays
    // as it was.
    if (code != 0)
        return code;
    for (const QJsonValue& value : answer.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject entry = value.toObject();
        const bool fromShare = entry.value(QStringLiteral("shared")).toInt() == 1;
        if (fromShare && !shared)
            continue;
        RefPtr<IVMSDataCloudDev> device(IVMSDataCloudDev::CreateObject());
        device->SetCloudId(Text(entry, "cloudid"));
        device->SetName(Text(entry, "name"));
        device->SetMemoName(Text(entry, "memo"));
        device->SetModel(Text(entry, "model"));
        device->SetType(Text(entry, "type"));
        device->SetDomain(Text(entry, "domain"));
        device->SetToken(Text(entry, "token"));
        device->SetOnline(entry.value(QStringLiteral("online")).toInt() == 1);
        device->SetFromShare(fromShare);
        device->SetShareState(entry.value(QStringLiteral("state")).toInt());
        device->SetRQDevice(entry.value(QStringLiteral("rq")).toInt());
        device->SetChannelNum(entry.value(QStringLiteral("channels")).toInt());
        devices->Add(device.get());
    }
    return 0;
}
