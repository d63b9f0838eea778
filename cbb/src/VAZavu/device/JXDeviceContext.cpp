/*
 * Turns control codes and typed configuration records into CGI requests to one device and reads
 * the answers back into the records. Open must succeed first: it sets up the client, keeps the web
 * address with user and password for upgrades and ONVIF searches, and logs in. IoControl then
 * picks the command for a code. The requests sent from here go through Call, which also updates
 * lastError and the reachable state that observers are told about. A local upgrade runs as a job
 * of its own, one at a time.
 */
#include "JXDeviceContext.h"

#include "DeviceCgiAddress.h"

#include "LocalUpgradeJob.h"

#include "VAZavu/JXDeviceRecordControl.h"

#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "JXConfig/CJXChannelsName.h"
#include "JXConfig/CJXCloudUpgradeInfo.h"
#include "JXConfig/CJXHDDCfg.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "JXConfig/CJXNetCfg.h"
#include "JXConfig/CJXOnlineUserCfg.h"
#include "JXConfig/CJXRecordCfg.h"
#include "JXConfig/CJXSystemMaintain.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXPlayerError.h"
#include "VAZavu/VAZavuError.h"
#include "VAZavu/VAZavuLocator.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiRecordCodec.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QFileInfo>

namespace {

// Gives null both for a null pointer and for a record of another type, so one test of the result
// covers both.
template <class Record> Record* As(CJXConfigBase* record)
{
    return dynamic_cast<Record*>(record);
}

// Reads an answer's content into the record the code fills.
template <class Record> int ReadInto(CJXConfigBase* output, const CgiAnswer& answer)
{
    Record* record = As<Record>(output);
    if (!record)
        return VAZAVU_ERR_ARGUMENT;
    CgiRecordCodec::Read(answer.content, *record);
    return VAZAVU_OK;
}
} // namespace

JXDeviceContext::JXDeviceContext() = default;

JXDeviceContext::~JXDeviceContext()
{
    // The job was built with client and uploadUrl, so it is stopped while both still exist.
    StopUpgrade();
}

// Sends one command and returns the client's result unchanged. Callers compare it with ZOZ_OK and
// with VAZAVU_OK, so these two must stay the same number. A timeoutMs of zero or less means the
// default time.
int JXDeviceContext::Call(const char* command, const CgiNode* content, CgiAnswer& answer, int timeoutMs)
{
    const int result = client.Call(QString::fromLatin1(command), content, answer,
                                   timeoutMs > 0 ? timeoutMs : kJXDeviceDefaultTimeoutMs);
    // Set before ReportReach, so that an observer called from there already finds the text of this
    // call.
    lastError = client.GetLastError().toUtf8();
    ReportReach(result);
    return result;
}

bool JXDeviceContext::AttachStatus(void* object, void (*callback)(void*, int))
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    // The same pair is kept once, so one DetachStatus is enough however often it was attached.
    for (const StatusObserver& observer : m_observers)
        if (observer.object == object && observer.callback == callback)
            return true;
    m_observers.push_back({object, callback});
    return true;
}

bool JXDeviceContext::DetachStatus(void* object, void (*callback)(void*, int))
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if (it->object == object && it->callback == callback) {
            m_observers.erase(it);
            return true;
        }
    }
    return false;
}

void JXDeviceContext::ReportReach(int result)
{
    // Only a time-out or a failed connection counts as lost; other results, errors included, count
    // as reached.
    const bool lost = result == ZOZ_ERR_TIMEOUT || result == ZOZ_ERR_CONNECT;
    std::vector<StatusObserver> told;
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        // Goes on only when the state changes. With m_reachable true and lost true, true is
        // compared with false and the observers are told; a second time-out finds m_reachable
        // false, so true equals true and it returns.
        if (lost == !m_reachable)
            return;
        m_reachable = !lost;
        status = lost ? JXDEV_STATUS_DISCONNECTED : JXDEV_STATUS_RECONNECTED;
        told = m_observers;
    }
    // outside the lock: an observer may detach itself from its callback
    for (const StatusObserver& observer : told)
        observer.callback(observer.object, status);
}

int JXDeviceContext::PtzControl(int command, int channel, int64_t param1, int64_t param2, int64_t param3,
                                bool stop)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    content.Add(QStringLiteral("command"), command);
    content.Add(QStringLiteral("speed1"), param1);
    content.Add(QStringLiteral("speed2"), param2);
    content.Add(QStringLiteral("param3"), param3);
    content.Add(QStringLiteral("stop"), stop ? 1 : 0);
    CgiAnswer answer;
    return Call(kCgiPtzControl, &content, answer, kJXDeviceDefaultTimeoutMs);
}

// Nothing is sent until the address has been parsed and the client set up; a failure of either
// gives the same argument error. The log-in then decides the result, and info is filled only when
// it succeeds.
int JXDeviceContext::Open(const QByteArray& url, const char* key)
{
    MediaAddress address;
    const int parsed = ParseMediaAddress(url, &address);
    if (parsed != JXPLAYER_OK || SetupDeviceCgi(address, client) != VAZAVU_OK) {
        lastError = "not a device address";
        return VAZAVU_ERR_ARGUMENT;
    }
    // Kept with user and password because the upgrade job and OnvifRecordSearch both start from
    // it; the search takes them out again before it uses the address.
    uploadUrl = DeviceWebBase(address);
    uploadUrl.setPath(QString::fromLatin1(kUpgradePath));
    uploadUrl.setUserName(address.user);
    uploadUrl.setPassword(address.password);
    accessKey = key ? QByteArray(key) : QByteArray();

    CgiAnswer answer;
    const int result = Call(kCgiLoginCommand, nullptr, answer, kJXDeviceDefaultTimeoutMs);
    if (result != ZOZ_OK)
        return result;
    // A name that comes twice keeps its last value, since insert replaces the earlier entry.
    for (const CgiNode& field : answer.content.children)
        info.insert(field.name.toUtf8(), field.value.toUtf8());
    return VAZAVU_OK;
}

// The cases below check the record's type before the request, so a null or wrong record costs no
// exchange and leaves the device untouched. After a failed call its code is returned and the
// output record is not filled. Codes without a case go on to PtzIoControl.
int JXDeviceContext::IoControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs)
{
    CgiAnswer answer;
    CgiNode content(QStringLiteral("content"));
    int result = VAZAVU_OK;
    switch (code) {
    case JXDEV_IO_GET_NETCFG:
        if (!As<CJXNetCfg>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiNetGet, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXNetCfg>(output, answer) : result;
    case JXDEV_IO_SET_NETCFG:
        if (!As<CJXNetCfg>(input))
            return VAZAVU_ERR_ARGUMENT;
        CgiRecordCodec::Write(*As<CJXNetCfg>(input), content);
        return Call(kCgiNetSet, &content, answer, timeoutMs);
    case JXDEV_IO_GET_FUNCTION_OPTION:
        if (!As<CJXAbilityFunctionOption>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiFunctionOptions, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXAbilityFunctionOption>(output, answer) : result;
    case JXDEV_IO_GET_HDDCFG:
        if (!As<CJXHDDCfg>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiDisks, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXHDDCfg>(output, answer) : result;
    case JXDEV_IO_GET_RECORDCFG: {
        CJXRecordCfg* record = As<CJXRecordCfg>(output);
        if (!record || record->GetRelatedChannel() < 0)
            return VAZAVU_ERR_ARGUMENT;
        // The record counts channels from 0 and the request from 1: channel 0 is sent as 1, and
        // the answer must name 1 too. Negative numbers are refused above, as -1 would go out as 0.
        content.Add(QStringLiteral("channel"), record->GetRelatedChannel() + 1);
        result = Call(kCgiRecordScheduleGet, &content, answer, timeoutMs);
        if (result != VAZAVU_OK)
            return result;
        // An answer about another channel would fill the wrong channel's schedule.
        if (answer.content.Number(QStringLiteral("channel")) != record->GetRelatedChannel() + 1 ||
            !CgiRecordCodec::Read(answer.content, *record)) {
            lastError = "the answer names another channel";
            return VAZAVU_ERR_BAD_ANSWER;
        }
        return VAZAVU_OK;
    }
    case JXDEV_IO_SET_RECORDCFG: {
        const CJXRecordCfg* record = As<CJXRecordCfg>(input);
        if (!record || record->GetRelatedChannel() < 0 ||
            !record->FindRecChannel(record->GetRelatedChannel()))
            return VAZAVU_ERR_ARGUMENT;
        CgiRecordCodec::Write(*record, content);
        return Call(kCgiRecordScheduleSet, &content, answer, timeoutMs);
    }
    case JXDEV_IO_GET_CAMERA_IMAGECFG: {
        CJXCameraImageCfg* record = As<CJXCameraImageCfg>(output);
        if (!record || record->GetDoChannelNo() < 0)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), record->GetDoChannelNo() + 1);
        result = Call(kCgiCameraImageGet, &content, answer, timeoutMs);
        if (result != VAZAVU_OK)
            return result;
        // An answer about another channel would fill the wrong channel's settings.
        if (answer.content.Number(QStringLiteral("channel")) != record->GetDoChannelNo() + 1 ||
            !CgiRecordCodec::Read(answer.content, *record)) {
            lastError = "the answer names another channel";
            return VAZAVU_ERR_BAD_ANSWER;
        }
        return VAZAVU_OK;
    }
    case JXDEV_IO_SET_SMART_LIGHT: {
        const CJXCameraImageChnCfg* record = As<CJXCameraImageChnCfg>(input);
        if (!record || record->GetChannelNo() < 0)
            return VAZAVU_ERR_ARGUMENT;
        CgiRecordCodec::Write(*record, content);
        return Call(kCgiSmartLightSet, &content, answer, timeoutMs);
    }
    case JXDEV_IO_COMMIT:
        return Call(kCgiCommit, nullptr, answer, timeoutMs);
    case JXDEV_IO_GET_HTTPSCFG:
        if (!As<CJXHttpsCfg>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiHttps, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXHttpsCfg>(output, answer) : result;
    case JXDEV_IO_GET_ONLINE_USERS:
        if (!As<CJXOnlineUserCfg>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiOnlineUsers, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXOnlineUserCfg>(output, answer) : result;
    case JXDEV_IO_CLOUD_UPGRADE_QUERY:
    case JXDEV_IO_CLOUD_UPGRADE_START: {
        CJXCloudUpgradeInfo* request = As<CJXCloudUpgradeInfo>(input);
        // Both codes need input. output may be null, but if given it must have the right type,
        // since the query's answer is read into it.
        if (!request || (output && !As<CJXCloudUpgradeInfo>(output)))
            return VAZAVU_ERR_ARGUMENT;
        CgiRecordCodec::Write(*request, content);
        result = Call(code == JXDEV_IO_CLOUD_UPGRADE_QUERY ? kCgiCloudUpgradeQuery : kCgiCloudUpgradeStart,
                      &content, answer, timeoutMs);
        if (result != VAZAVU_OK)
            return result;
        // The query's answer goes back into the record it was asked with unless an output is given.
        if (code == JXDEV_IO_CLOUD_UPGRADE_QUERY)
            return ReadInto<CJXCloudUpgradeInfo>(output ? output : input, answer);
        return VAZAVU_OK;
    }
    case JXDEV_IO_CLOUD_UPGRADE_PROGRESS:
        if (!As<CJXCloudUpgradeInfo>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiCloudUpgradeProgress, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXCloudUpgradeInfo>(output, answer) : result;
    case JXDEV_IO_LOCAL_UPGRADE_STOP:
        if (input && !As<CJXSystemMaintain>(input))
            return VAZAVU_ERR_ARGUMENT;
        // Ends the job on this side first, then tells the device. The request goes out even when
        // no job was running here.
        StopUpgrade();
        return Call(kCgiLocalUpgradeStop, nullptr, answer, timeoutMs);
    case JXDEV_IO_GET_CHANNELS_NAME:
        if (!As<CJXChannelsName>(output))
            return VAZAVU_ERR_ARGUMENT;
        result = Call(kCgiChannelNames, nullptr, answer, timeoutMs);
        return result == VAZAVU_OK ? ReadInto<CJXChannelsName>(output, answer) : result;
    case JXDEV_IO_LOCAL_UPGRADE:
        return StartUpgrade(input);
    case JXDEV_IO_ONVIF_RECORD_SEARCH:
        // The search record carries both the question and the results, so either argument will do;
        // output wins when both are given.
        return OnvifRecordSearch(output ? output : input, timeoutMs);
    case JXDEV_IO_RECORD_LOCK:
    case JXDEV_IO_RECORD_LOCK_STATE:
        return RecordLockControl(code, input, output, timeoutMs);
    default:
        return PtzIoControl(code, input, output, timeoutMs);
    }
}

int JXDeviceContext::StartUpgrade(CJXConfigBase* input)
{
    const CJXSystemMaintain* record = As<CJXSystemMaintain>(input);
    if (!record)
        return VAZAVU_ERR_ARGUMENT;
    // A finished job stays in upgrade until the next start or stop, so the pointer alone does not
    // tell that one is running.
    if (upgrade && upgrade->IsRunning()) {
        lastError = "an upgrade is running";
        return VAZAVU_ERR_BUSY;
    }
    const QFileInfo file(QString::fromUtf8(record->GetUpgradeFile()));
    if (!file.isFile() || !file.isReadable() || file.size() <= 0) {
        lastError = "the upgrade file cannot be read";
        return VAZAVU_ERR_FILE;
    }
    // Destroys the finished job before the new one is built; the assignment alone would build the
    // new one first.
    upgrade.reset();
    upgrade = std::make_unique<LocalUpgradeJob>(*record, client, uploadUrl);
    upgrade->Start();
    // No Call is made here, so the text of an earlier failure has to be cleared by hand. VAZAVU_OK
    // only means that the job was started, not that the upgrade worked.
    lastError.clear();
    return VAZAVU_OK;
}

void JXDeviceContext::StopUpgrade()
{
    // Does nothing without a job, so the destructor may call it after an earlier stop.
    if (upgrade) {
        upgrade->Stop();
        upgrade.reset();
    }
}
