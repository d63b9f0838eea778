#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class IVMSDataDEV;

// Rules of a share from another cloud account: allowed operation numbers, weekdays (0 Monday .. 6
// Sunday) and periods ("hh:mm:ss-hh:mm:ss" items separated by ","). Empty texts allow everything.
struct SharedAccessRules
{
    QString rights;
    QString weekdays;
    QString periods;
};

// What the cloud account service reports of a shared device.
struct SharedDeviceInfo
{
    enum ShareKind { WholeDevice = 0, Channels = 1 };
    int shareKind = WholeDevice;
    SharedAccessRules rules;
};

struct SharedChannelInfo
{
    int channel = 0;
    SharedAccessRules rules;
};

// Where the check reads a share and the device's clock. The cloud account service implements the share
// calls; the clock is read through the device CGI unless a subclass says otherwise.
class SharedDeviceSource
{
public:
    virtual ~SharedDeviceSource() = default;
    virtual int GetDeviceInfo(const QString& user, const QString& password, const QString& cloudId,
                              SharedDeviceInfo& info) = 0;
    virtual int GetSubdevList(const QString& user, const QString& password, const QString& cloudId,
                              std::vector<SharedChannelInfo>& channels) = 0;
    // The device clock as the device writes it ("yyyy-MM-ddThh:mm:ssZ" and the like), read at the device's
    // CGI address; 0 or a CGI code.
    virtual int GetDeviceTime(const QString& cgiUrl, QString& dateTime);
    virtual QDateTime LocalNow() const { return QDateTime::currentDateTime(); }
};

// What the check needs of the device, taken on the GUI thread (the CGI address is the device page's answer).
struct SharedDeviceTarget
{
    QString cloudId;
    QString cgiUrl;
};

// Result codes of the check.
enum SharedAccessResult {
    kSharedAccessAllowed = 0,
    kSharedAccessNoDevice = -4,
    kSharedAccessNoRight = -45,
    kSharedAccessOutsideTime = -46,
};

// Whether operation on channel of a shared device is allowed now, judged in the device's time: 0, -45 no
// right (also a channel the share does not list), -46 outside the allowed weekdays or periods, or the code
// of a failing cloud call; a pass judged on the local clock (device clock unreadable) answers the CGI code.
// Without a source (none set) the cloud account service answers. Any thread: the cloud and the device may
// keep it waiting, so the GUI thread hands it to a worker.
int CheckSharedDeviceAccess(const QString& user, const QString& password, int operation,
                            const SharedDeviceTarget& target, int channel,
                            SharedDeviceSource* source = nullptr);
// The same for a device; GUI thread, as SharedAccess::TargetOf. -4 without a device.
int CheckSharedDeviceAccess(const QString& user, const QString& password, int operation, IVMSDataDEV* device,
                            int channel, SharedDeviceSource* source = nullptr);

// The source used when none is given (tests); null brings the cloud account service back. Not owned.
void SetSharedDeviceSource(SharedDeviceSource* source);

// Pieces of the check, apart for tests.
namespace SharedAccess {
// GUI thread.
SharedDeviceTarget TargetOf(const IVMSDataDEV* device);
// Whole operation numbers: "1,12" grants 1 and 12, "12" grants neither 1 nor 2.
bool HasRight(const QString& rights, int operation);
bool InWeekdays(const QString& weekdays, int weekday);
// Strictly inside one well-formed period; a malformed item never matches.
bool InPeriods(const QString& periods, const QTime& time);
// The device's date-time text with "T"/"t" as a blank and "Z"/"z" removed; invalid when unreadable.
QDateTime ParseDeviceTime(const QString& text);
} // namespace SharedAccess
