/*
 * Decides whether an operation on a shared device is allowed at this moment. The check reads the
 * share from a SharedDeviceSource, takes the rules of the whole device or of one channel, tests
 * the right, and then tests weekday and period against a clock read through the same source. The
 * clock comes last, so a device is not asked for its time when the right is already missing. The
 * source is the caller's, else the one set for the process, else a built-in one that asks the
 * cloud account service.
 */
#include "device/tools/CheckSharedDeviceAccess.h"

#include "base/DevicesStatusServices.h"

#include "base/CloudServers.h"

#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"
#include "ZOZizIRI/JXCGIConfig.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kRemoteConfigOperation = 2;
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

constexpr int kSharePlatform = 2;

// A plain pointer read without a lock: set it before checks run on workers, and keep the object
// alive while a check may use it.
SharedDeviceSource* g_source = nullptr;

// The sizes travel with the pointers because an array loses its size when passed; callers take
// sizeof on the record's own fields.
SharedAccessRules RulesOf(const char* rights, size_t rightsSize, const char* weekdays, size_t weekdaysSize,
                          const char* periods, size_t periodsSize)
{
    return {WMKText::Read(rights, rightsSize), WMKText::Read(weekdays, weekdaysSize),
            WMKText::Read(periods, periodsSize)};
}

// The cloud account service's answers: the share of the device and, for a share by channels, the rules of
// each channel.
class CloudShareSource : public SharedDeviceSource
{
public:
    int GetDeviceInfo(const QString& user, const QString& password, const QString& cloudId,
                      SharedDeviceInfo& info) override
    {
        RefPtr<VMSCloudConfig> config(GetCloudConfigByType(kSharePlatform));
        tag_WMKCLOUD_DEVICE_INFO record{};
        const int rc = VMSCloudAccountWMK::GetDeviceInfo(user, password, config.get(), cloudId, &record);
        if (rc != 0)
            return rc;
        info.shareKind = record.shareKind;
        info.rules = RulesOf(record.powers, sizeof record.powers, record.weekdays, sizeof record.weekdays,
                             record.periods, sizeof record.periods);
        return 0;
    }
    int GetSubdevList(const QString& user, const QString& password, const QString& cloudId,
                      std::vector<SharedChannelInfo>& channels) override
    {
        RefPtr<VMSCloudConfig> config(GetCloudConfigByType(kSharePlatform));
        tag_WMKCLOUD_DEV_CHANNEL* array = nullptr;
        int count = 0;
        const int rc =
            VMSCloudAccountWMK::GetSubdevList(user, password, config.get(), cloudId, &array, &count);
        // Entries are read only after a success with a non-null array; a count of zero or less
        // adds none.
        for (int i = 0; rc == 0 && array && i < count; ++i)
            channels.push_back({array[i].channel, RulesOf(array[i].powers, sizeof array[i].powers,
                                                          array[i].weekdays, sizeof array[i].weekdays,
                                                          array[i].periods, sizeof array[i].periods)});
        // Reached on failure too, so an array handed out with an error code is still released;
        // free accepts null.
        std::free(array);
        return rc;
    }
};
} // namespace

int SharedDeviceSource::GetDeviceTime(const QString& cgiUrl, QString& dateTime)
{
    dateTime.clear();
    // Held in a local so that the pointer given to the handle stays valid until the handle is
    // deleted.
    const QByteArray url = cgiUrl.toUtf8();
    JXCGIHANDLE cgi = nullptr;
    int rc = JXCGIConfigCreate(&cgi, url.constData());
    if (rc != 0)
        return rc;
    JXCGISystemGeneral general{};
    rc = JXCGIGetSystemGeneral(cgi, &general);
    // Deleted before rc is looked at, so success and failure both release the handle; the answer
    // stays in the local struct.
    JXCGIConfigDelete(cgi);
    // The length stops at the end of the array, so a text that fills it without a terminator is
    // not read past.
    if (rc == 0)
        dateTime =
            QString::fromUtf8(general.dateTime, int(qstrnlen(general.dateTime, sizeof general.dateTime)));
    return rc;
}

void SetSharedDeviceSource(SharedDeviceSource* source)
{
    g_source = source;
}

namespace SharedAccess {
SharedDeviceTarget TargetOf(const IVMSDataDEV* device)
{
    if (!device)
        return {};
    return {device->GetCloudID(), DevicesStatusServices::CgiUrl(device)};
}

bool HasRight(const QString& rights, int operation)
{
    if (rights.isEmpty())
        return true;
    // Any run of other characters separates numbers: "1, 12;3" gives 1, 12 and 3. A non-empty text
    // without digits gives no numbers and grants nothing.
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList numbers = rights.split(separators, Qt::SkipEmptyParts);
    return numbers.contains(QString::number(operation));
}

bool InWeekdays(const QString& weekdays, int weekday)
{
    if (weekdays.isEmpty())
        return true;
    // A substring search is enough because 0 to 6 are single digits: "024" and "0,2,4" both
    // contain 2. An invalid date arrives as -1 and is refused.
    return weekday >= 0 && weekdays.contains(QString::number(weekday));
}

bool InPeriods(const QString& periods, const QTime& time)
{
    if (periods.isEmpty())
        return true;
    if (!time.isValid())
        return false;
    for (const QString& item : periods.split(QLatin1Char(','))) {
        const QStringList bounds = item.split(QLatin1Char('-'));
        if (bounds.size() != 2)
            continue;
        const QTime start = QTime::fromString(bounds.at(0), kTimeFormat);
        const QTime end = QTime::fromString(bounds.at(1), kTimeFormat);
        // Both bounds are excluded: with 08:00:00-12:00:00, 08:00:00 fails and 08:00:01 passes.
        if (start.isValid() && end.isValid() && time > start && time < end)
            return true;
    }
    return false;
}

// The zone mark is dropped without conversion, so the digits stand as the device's wall clock.
// Text left over, such as an offset or fractions of a second, does not fit the format and makes
// the result invalid.
QDateTime ParseDeviceTime(const QString& text)
{
    QString cleaned = text;
    cleaned.replace(QLatin1Char('t'), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('T'), QLatin1Char(' '));
    cleaned.remove(QLatin1Char('z'));
    cleaned.remove(QLatin1Char('Z'));
    return QDateTime::fromString(cleaned, kDateTimeFormat);
}
} // namespace SharedAccess

int CheckSharedDeviceAccess(const QString& user, const QString& password, int operation, IVMSDataDEV* device,
                            int channel, SharedDeviceSource* source)
{
    if (!device)
        return kSharedAccessNoDevice;
    // Only the target's two strings go on from here; the rest of the check does not touch the
    // device.
    return CheckSharedDeviceAccess(user, password, operation, SharedAccess::TargetOf(device), channel,
                                   source);
}

int CheckSharedDeviceAccess(const QString& user, const QString& password, int operation,
                            const SharedDeviceTarget& target, int channel, SharedDeviceSource* source)
{
    static CloudShareSource cloud;
    if (!source)
        source = g_source ? g_source : &cloud;
    SharedDeviceInfo info;
    int rc = source->GetDeviceInfo(user, password, target.cloudId, info);
    if (rc != 0)
        return rc;
    SharedAccessRules rules;
    if (info.shareKind == SharedDeviceInfo::WholeDevice) {
        rules = info.rules;
    } else if (info.shareKind == SharedDeviceInfo::Channels) {
        // Refused for a share by channels whatever the channel's rules say, and before the list is
        // requested.
        if (operation == kRemoteConfigOperation)
            return kSharedAccessNoRight;
        std::vector<SharedChannelInfo> channels;
        rc = source->GetSubdevList(user, password, target.cloudId, channels);
        if (rc != 0)
            return rc;
        // If a channel is listed twice, the first entry decides.
        auto it = std::find_if(channels.begin(), channels.end(), [channel](const SharedChannelInfo& entry) {
            return entry.channel == channel;
        });
        // A channel the share does not list is not shared.
        if (it == channels.end())
            return kSharedAccessNoRight;
        rules = it->rules;
    } else {
        // Other share kinds pass without the right, weekday and period tests and without a clock
        // reading.
        return kSharedAccessAllowed;
    }
    if (!SharedAccess::HasRight(rules.rights, operation))
        return kSharedAccessNoRight;

    const QDateTime local = source->LocalNow();
    // Qt counts Monday as 1 and the rules count it as 0, hence the minus one: Sunday goes from 7
    // to 6.
    int weekday = local.date().dayOfWeek() - 1;
    QTime time = local.time();
    QString deviceText;
    const int clockCode = source->GetDeviceTime(target.cgiUrl, deviceText);
    if (clockCode == 0) {
        // The local values are replaced even when the text cannot be parsed: weekday becomes -1
        // and the time invalid, so non-empty weekdays or periods refuse, while empty ones still
        // pass.
        const QDateTime deviceTime = SharedAccess::ParseDeviceTime(deviceText);
        weekday = deviceTime.date().dayOfWeek() - 1;
        time = deviceTime.time();
    }
    if (!SharedAccess::InWeekdays(rules.weekdays, weekday))
        return kSharedAccessOutsideTime;
    if (!SharedAccess::InPeriods(rules.periods, time))
        return kSharedAccessOutsideTime;
    return clockCode;
}
