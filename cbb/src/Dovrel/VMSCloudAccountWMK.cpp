/*
 * Turns cloud account operations on devices and shares into JSON requests and reads the answers
 * back into plain structs or share objects. An operation builds a body that carries the account's
 * credentials and passes it with an operation name to Call, which picks the server and returns one
 * integer: 0 counts as success, anything else is the cloud's code, the network library's error or
 * kErrNoServer. A null pointer that an operation needs gives -1 before anything is sent. The only
 * state kept between calls is a process-wide list of cloud ids and an atomic flag, and the
 * requests use neither.
 */
#include "Dovrel/VMSCloudAccountWMK.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSCloudShareDevice.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/CJXString.h"
#include "JXNetSDK/JXNetCloudApi.h"

#include <QJsonArray>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// Guards g_cloudIds only; g_aws is atomic and is read and written without it.
std::mutex g_mutex;
// Holds each cloud id once, in the order of first addition. Nothing removes an entry, so the list
// lasts until the process ends.
QStringList g_cloudIds;
std::atomic<int> g_aws{0};

constexpr int kPlatformUm = 1;
constexpr int kPlatformOther = 2;

// The prefix test is case sensitive: "um123" gives kPlatformUm, while "UM123" and "123" give
// kPlatformOther. The result matters only when the caller passes no configuration, because Call
// uses the platform just to look up a fallback server.
int PlatformOf(const QString& cloudId)
{
    return cloudId.startsWith(QLatin1String("um")) ? kPlatformUm : kPlatformOther;
}

// Sends one request to the configuration's endpoint (or the platform's): the cloud's code, or the
// library's error when no answer came.
int Call(const VMSCloudConfig* config, int platform, const QString& operation, const QJsonObject& request,
         QJsonObject* answer = nullptr)
{
    // Declared outside the if block so that the configuration it holds stays alive while config
    // points at it, through the request below.
    RefPtr<VMSCloudConfig> fallback;
    if (!config) {
        fallback.reset(VMSCloudAccount::GetServerConfig(platform));
        config = fallback.get();
    }
    // Stops before the network call when there is no usable endpoint. This covers a platform
    // without a configuration as well as a caller's configuration with an empty server or port 0.
    if (!config || config->GetServer().isEmpty() || config->GetPort() == 0)
        return VMSCloudAccountWMK::kErrNoServer;
    QJsonObject received;
    // Two results are kept apart here: whether the request got through, and what the cloud said.
    // Only after JXNETSDK_OK is there an answer whose code can be read.
    const int sent = JXNETSDKCloudRequest(config->GetServer(), config->GetPort(), operation, request, &received);
    if (sent != JXNETSDK_OK)
        return sent;
    // The answer is handed over even when its code reports a failure, but stays untouched when the
    // request itself failed. Callers therefore test the returned code before they read it.
    if (answer)
        *answer = received;
    return received.value(QStringLiteral("code")).toInt();
}

QJsonObject Credentials(const QString& user, const QString& password)
{
    return QJsonObject{{QStringLiteral("user"), user}, {QStringLiteral("password"), password}};
}

// A device request: the account that asks and the device it asks about.
QJsonObject DeviceRequest(const IVMSDataDEV* device)
{
    // These are the cloud account's credentials as stored in the device record. The login of the
    // device itself is a separate pair, devuser and devpassword, which callers add when an
    // operation needs it.
    QJsonObject request = Credentials(device->GetAccount(), device->GetAccountPwd());
    request.insert(QStringLiteral("cloudid"), device->GetCloudID());
    return request;
}

// A missing key and a value that is not a string both give an empty string, so code that reads an
// answer needs no check for either.
QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Leaves the credentials out, because AddDeviceShare puts several of these bodies into one array
// and sends the credentials once beside it. AddFriendShare sends a single body and merges them in
// itself.
QJsonObject WholeShare(const tag_WMKCLOUD_SHARE_DEVICE& request)
{
    return QJsonObject{{QStringLiteral("cloudid"), WMKText::Read(request.cloudId)},
                       {QStringLiteral("to"), WMKText::Read(request.account)},
                       {QStringLiteral("mode"), QStringLiteral("whole")},
                       {QStringLiteral("powers"), WMKText::Read(request.powers)},
                       {QStringLiteral("weekdays"), WMKText::Read(request.weekdays)},
                       {QStringLiteral("periods"), WMKText::Read(request.periods)}};
}
} // namespace

// Ignores a null device, one whose cloud value is 0 and one without a cloud id.
void VMSCloudAccountWMK::CloudidAddList(const IVMSDataDEV* device)
{
    if (!device || device->GetCloud() == 0 || device->GetCloudID().isEmpty())
        return;
    // Lookup and append share one lock; otherwise two threads could both miss the same id and add
    // it twice.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_cloudIds.contains(device->GetCloudID()))
        g_cloudIds.append(device->GetCloudID());
}

QStringList VMSCloudAccountWMK::QueryCloudidList()
{
    // The result is a copy made while the lock is held, so the caller can walk through it while
    // other threads add ids.
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cloudIds;
}

void VMSCloudAccountWMK::SetAwsEnable(int enable)
{
    g_aws = enable;
}

int VMSCloudAccountWMK::GetAwsEnable()
{
    return g_aws;
}

int VMSCloudAccountWMK::BindDevice(const IVMSDataDEV* device, const VMSCloudConfig* config, CJXString& info1,
                                   CJXString& info2, int& value1, int& value2)
{
    // Reset before the null check, so the caller finds defined values even when -1 is returned.
    info1.Empty();
    info2.Empty();
    value1 = 0;
    value2 = 0;
    if (!device)
        return -1;
    QJsonObject request = DeviceRequest(device);
    request.insert(QStringLiteral("name"), device->GetName());
    // A verification code takes precedence: when there is one, the device's own user and password
    // stay out of the request. Without one, that login is sent instead.
    if (!device->GetVerifiCodeValue().isEmpty()) {
        request.insert(QStringLiteral("code"), device->GetVerifiCodeValue());
    } else {
        request.insert(QStringLiteral("devuser"), device->GetUser());
        request.insert(QStringLiteral("devpassword"), device->GetPwd());
    }
    return Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("bind"), request);
}

// The id and name in info are copied from the device record; only canAdd comes from the answer.
// After a nonzero code info stays all zero, so canAdd 0 alone does not tell a refusal from a
// failed request, and callers must look at the return value too.
int VMSCloudAccountWMK::DeviceBindCheck(const IVMSDataDEV* device, const VMSCloudConfig* config,
                                        tag_WMKCLOUD_BINDINFO* info)
{
    if (!device || !info)
        return -1;
    std::memset(info, 0, sizeof(*info));
    QJsonObject request = DeviceRequest(device);
    request.insert(QStringLiteral("devuser"), device->GetUser());
    request.insert(QStringLiteral("devpassword"), device->GetPwd());
    QJsonObject answer;
    const int code = Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("bindcheck"), request, &answer);
    if (code == 0) {
        WMKText::Write(info->cloudId, device->GetCloudID());
        WMKText::Write(info->name, device->GetName());
        info->canAdd = answer.value(QStringLiteral("addable")).toInt();
    }
    return code;
}

// Here info is optional, unlike in DeviceBindCheck. When given, it is zeroed before the request
// and filled from the device record only after code 0; the answer itself is not read.
int VMSCloudAccountWMK::DeviceAddByID(const IVMSDataDEV* device, const VMSCloudConfig* config,
                                      tag_WMKCLOUD_DEVINFO* info)
{
    if (!device)
        return -1;
    if (info)
        std::memset(info, 0, sizeof(*info));
    QJsonObject request = DeviceRequest(device);
    request.insert(QStringLiteral("name"), device->GetName());
    request.insert(QStringLiteral("devuser"), device->GetUser());
    request.insert(QStringLiteral("devpassword"), device->GetPwd());
    const int code = Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("addbyid"), request);
    if (code == 0 && info) {
        WMKText::Write(info->cloudId, device->GetCloudID());
        WMKText::Write(info->name, device->GetName());
    }
    return code;
}

// The name sent is the one in the device record, so the caller stores the new name there first.
int VMSCloudAccountWMK::EditDeviceName(const IVMSDataDEV* device, const VMSCloudConfig* config)
{
    if (!device)
        return -1;
    QJsonObject request = DeviceRequest(device);
    request.insert(QStringLiteral("name"), device->GetName());
    return Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("rename"), request);
}

int VMSCloudAccountWMK::EditDeviceMemo(const IVMSDataDEV* device, const VMSCloudConfig* config)
{
    if (!device)
        return -1;
    QJsonObject request = DeviceRequest(device);
    request.insert(QStringLiteral("memo"), device->GetName());
    return Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("memo"), request);
}

int VMSCloudAccountWMK::UnBindDevice2(const IVMSDataDEV* device, const VMSCloudConfig* config)
{
    if (!device)
        return -1;
    return Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("unbind"), DeviceRequest(device));
}

// Differs from UnBindDevice2 only in the operation name; both requests carry just the account and
// the cloud id.
int VMSCloudAccountWMK::ExitDeviceShare(const IVMSDataDEV* device, const VMSCloudConfig* config)
{
    if (!device)
        return -1;
    return Call(config, PlatformOf(device->GetCloudID()), QStringLiteral("leave"), DeviceRequest(device));
}

int VMSCloudAccountWMK::ShareDeviceAudit(const QString& user, const QString& password, const VMSCloudConfig* config,
                                         const QString& cloudId, int accept)
{
    QJsonObject request = Credentials(user, password);
    request.insert(QStringLiteral("cloudid"), cloudId);
    // Only 1 counts as acceptance; any other value, such as 2 or -1, is sent as 0.
    request.insert(QStringLiteral("accept"), accept == 1 ? 1 : 0);
    return Call(config, PlatformOf(cloudId), QStringLiteral("audit"), request);
}

// On success the caller owns an array of *count entries that comes from calloc and must be
// released with free. A device without channels is also a success: the result is 0, with a null
// array and a count of 0.
int VMSCloudAccountWMK::GetSubdevList(const QString& user, const QString& password, const VMSCloudConfig* config,
                                      const QString& cloudId, tag_WMKCLOUD_DEV_CHANNEL** channels, int* count)
{
    if (!channels || !count)
        return -1;
    *channels = nullptr;
    *count = 0;
    QJsonObject request = Credentials(user, password);
    request.insert(QStringLiteral("cloudid"), cloudId);
    QJsonObject answer;
    const int code = Call(config, kPlatformOther, QStringLiteral("channels"), request, &answer);
    if (code != 0)
        return code;
    const QJsonArray list = answer.value(QStringLiteral("channels")).toArray();
    if (list.isEmpty())
        return 0;
    // The list is known not to be empty here, so a null result means that memory ran out, not that
    // zero bytes were asked for. The zeroed memory also gives every field a defined start value.
    auto* array = static_cast<tag_WMKCLOUD_DEV_CHANNEL*>(std::calloc(size_t(list.size()), sizeof(tag_WMKCLOUD_DEV_CHANNEL)));
    if (!array)
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject entry = list.at(i).toObject();
        tag_WMKCLOUD_DEV_CHANNEL& channel = array[i];
        channel.channel = entry.value(QStringLiteral("number")).toInt();
        // A text that does not fit its field is left empty rather than cut.
        WMKText::Write(channel.subCode, Text(entry, "code"));
        WMKText::Write(channel.name, Text(entry, "name"));
        WMKText::Write(channel.powers, Text(entry, "powers"));
        WMKText::Write(channel.weekdays, Text(entry, "weekdays"));
        WMKText::Write(channel.periods, Text(entry, "periods"));
    }
    *channels = array;
    *count = list.size();
    return 0;
}

int VMSCloudAccountWMK::AddFriendShare(const QString& user, const QString& password, const VMSCloudConfig* config,
                                       const tag_WMKCLOUD_SHARE_DEVICE* request)
{
    if (!request)
        return -1;
    QJsonObject body = WholeShare(*request);
    // Credentials uses the keys user and password, which WholeShare does not, so this merge
    // overwrites nothing in the share.
    const QJsonObject credentials = Credentials(user, password);
    for (auto it = credentials.begin(); it != credentials.end(); ++it)
        body.insert(it.key(), it.value());
    return Call(config, PlatformOf(WMKText::Read(request->cloudId)), QStringLiteral("share"), body);
}

int VMSCloudAccountWMK::ShareSubdevs(const QString& user, const QString& password, const QString& cloudId,
                                     const VMSCloudConfig* config, const tag_WMKCLOUD_SHARE_DEVICE* request)
{
    // A count of 0 is accepted even with a null subdevs pointer and sends an empty list. A
    // negative count, or a positive one without an array, is refused before the loop could read
    // from it.
    if (!request || request->subdevCount < 0 || (request->subdevCount > 0 && !request->subdevs))
        return -1;
    QJsonArray subdevs;
    for (int i = 0; i < request->subdevCount; ++i) {
        const tag_WMKCLOUD_SHARE_SUBDEV& sub = request->subdevs[i];
        subdevs.append(QJsonObject{{QStringLiteral("code"), WMKText::Read(sub.subCode)},
                                   {QStringLiteral("name"), WMKText::Read(sub.name)},
                                   {QStringLiteral("powers"), WMKText::Read(sub.powers)},
                                   {QStringLiteral("weekdays"), WMKText::Read(sub.weekdays)},
                                   {QStringLiteral("periods"), WMKText::Read(sub.periods)}});
    }
    QJsonObject body = Credentials(user, password);
    // The device comes from the cloudId parameter and not from request->cloudId. Powers, weekdays
    // and periods are taken from each sub entry, so the request's own values for them are not
    // sent.
    body.insert(QStringLiteral("cloudid"), cloudId);
    body.insert(QStringLiteral("to"), WMKText::Read(request->account));
    body.insert(QStringLiteral("mode"), QStringLiteral("subdev"));
    body.insert(QStringLiteral("subdevs"), subdevs);
    return Call(config, PlatformOf(cloudId), QStringLiteral("share"), body);
}

int VMSCloudAccountWMK::AddDeviceShare(const QString& user, const QString& password, const VMSCloudConfig* config,
                                       const tag_WMKCLOUD_SHARE_DEVICE* requests, int count)
{
    if (!requests || count <= 0)
        return -1;
    // All shares travel in one request and get one code back: a call with three entries sends an
    // array of three, and there is no result per entry.
    QJsonArray shares;
    for (int i = 0; i < count; ++i)
        shares.append(WholeShare(requests[i]));
    QJsonObject body = Credentials(user, password);
    body.insert(QStringLiteral("shares"), shares);
    return Call(config, kPlatformOther, QStringLiteral("sharemany"), body);
}

// Appends to shares without clearing it, so a caller that wants only the current state passes an
// empty array. After a nonzero code nothing has been added.
int VMSCloudAccountWMK::GetAllDevicesShareTo(const QString& user, const QString& password,
                                             const VMSCloudConfig* config, IVMSArray* shares)
{
    if (!shares)
        return -1;
    QJsonObject answer;
    const int code = Call(config, kPlatformOther, QStringLiteral("shares"), Credentials(user, password), &answer);
    if (code != 0)
        return code;
    for (const QJsonValue& value : answer.value(QStringLiteral("shares")).toArray()) {
        const QJsonObject entry = value.toObject();
        RefPtr<IVMSCloudShareDevice> share(IVMSCloudShareDevice::CreateObject());
        share->SetDeviceid(Text(entry, "cloudid"));
        share->SetAccountid(Text(entry, "accountid"));
        share->SetAccount(Text(entry, "to"));
        share->SetShareMode(Text(entry, "mode"));
        share->SetPowers(Text(entry, "powers"));
        share->SetWeekdays(Text(entry, "weekdays"));
        share->SetPeriods(Text(entry, "periods"));
        share->SetShareState(entry.value(QStringLiteral("state")).toInt());
        share->SetIsrqDevice(entry.value(QStringLiteral("rq")).toInt());
        // An entry without a subdevs key is fine: toArray then gives an empty array and the loop
        // does nothing.
        for (const QJsonValue& subValue : entry.value(QStringLiteral("subdevs")).toArray()) {
            const QJsonObject subEntry = subValue.toObject();
            RefPtr<IVMSCloudShareSubDevice> sub(IVMSCloudShareSubDevice::CreateObject());
            sub->SetSubCode(Text(subEntry, "code"));
            sub->SetPowers(Text(subEntry, "powers"));
            sub->SetWeekdays(Text(subEntry, "weekdays"));
            sub->SetPeriods(Text(subEntry, "periods"));
            share->AddSubDev(sub.get());
        }
        // Added last, when its fields and sub-devices are complete; the local RefPtr gives up its
        // reference at the end of this pass.
        shares->Add(share.get());
    }
    return 0;
}

int VMSCloudAccountWMK::CancelFriendShare(const QString& user, const QString& password,
                                          const VMSCloudConfig* config, const tag_WMKCLOUD_SHARE_DEVICE* request)
{
    if (!request)
        return -1;
    QJsonObject body = Credentials(user, password);
    body.insert(QStringLiteral("cloudid"), WMKText::Read(request->cloudId));
    body.insert(QStringLiteral("to"), WMKText::Read(request->account));
    // The platform comes from the request's own field and not from the id prefix: 1 selects
    // kPlatformUm, and every other value, 0 included, selects kPlatformOther.
    return Call(config, request->platform == 1 ? kPlatformUm : kPlatformOther, QStringLiteral("unshare"), body);
}

int VMSCloudAccountWMK::GetDeviceInfo(const QString& user, const QString& password, const VMSCloudConfig* config,
                                      const QString& cloudId, tag_WMKCLOUD_DEVICE_INFO* info)
{
    if (!info)
        return -1;
    std::memset(info, 0, sizeof(*info));
    QJsonObject request = Credentials(user, password);
    request.insert(QStringLiteral("cloudid"), cloudId);
    QJsonObject answer;
    const int code = Call(config, kPlatformOther, QStringLiteral("deviceinfo"), request, &answer);
    if (code != 0)
        return code;
    WMKText::Write(info->cloudId, cloudId);
    info->shareKind = answer.value(QStringLiteral("kind")).toInt();
    // The chain stops at the first text that does not fit. If weekdays is too long, for example,
    // shareKind and powers are already set while periods is still zero from the memset, so callers
    // must treat info as incomplete after kErrTooLong.
    if (!WMKText::Write(info->powers, Text(answer, "powers")) || !WMKText::Write(info->weekdays, Text(answer, "weekdays")) ||
        !WMKText::Write(info->periods, Text(answer, "periods")))
        return kErrTooLong;
    return 0;
}
