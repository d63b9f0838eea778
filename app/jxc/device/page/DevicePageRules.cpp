/*
 * Decides, from the state of a device, how rows are filtered, what a status report changes, which
 * notice it raises and whether an action is refused. The Refuse functions return kAllowed or an
 * error code that DeviceErrorText turns into a message, and their first matching test fixes the
 * reason. Callers must pass them a device, since apart from RefuseEdit they read it without a null
 * test. The last functions prepare language tags, web page flags and probe addresses.
 */
#include "device/page/DevicePageRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/DeviceWebPage.h"
#include "Dovrel/IVMSDataEVT.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

namespace DevicePageRules {
namespace {
constexpr int kCloudLocked = 6;
constexpr int kCloudPassword = 7;
constexpr int kCloudVerifyCode = 2;
constexpr int kSecondsPerMinute = 60;
constexpr int kUpgradeSending = -6;
constexpr int kUpgradePreparing = -4;
} // namespace

// Words are joined as alternatives, so a text matches when it contains one of them: "cam 01"
// becomes .*cam.*|.*01.*. Escaping keeps a typed dot or bracket literal. Blank input gives an
// empty pattern, which matches every text.
QString BuildFilterPattern(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\t]+"));
    QStringList words;
    for (const QString& word : text.trimmed().split(spaces)) {
        if (!word.isEmpty())
            words.append(QStringLiteral(".*") + QRegularExpression::escape(word) + QStringLiteral(".*"));
    }
    return words.join(QLatin1Char('|'));
}

// Returns 1 to hide the row, 0 to show it and -1 for a null device or unknown kind. Kinds 2 and 3
// split the devices that are not online: one disconnected by hand shows under 3 and is hidden
// under 2.
int StateFilterHides(int kind, const IVMSDataDEV* device)
{
    if (!device)
        return -1;
    const bool online = device->IsOnline() != 0;
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return online ? 0 : 1;
    case 2:
        return device->GetManaulDisc() || online ? 1 : 0;
    case 3:
        return !device->GetManaulDisc() || online ? 1 : 0;
    default:
        return -1;
    }
}

// Starts from a default update, so an unknown status type or a null argument sets nothing.
RowStatusUpdate StatusUpdate(const IVMSDataEVT* status, const IVMSDataDEV* device, bool pageShown)
{
    RowStatusUpdate update;
    if (!status || !device)
        return update;
    switch (status->GetType()) {
    case VMS_EVT_ONLINE:
        update.online = true;
        update.onlineValue = kStateOnline;
        update.clearPwdChanged = true;
        break;
    case VMS_EVT_OFFLINE:
        update.online = true;
        update.onlineValue = kStateOffline;
        update.loginCode = status->GetCode();
        // Offline notices need a shown page and address mode 1; the cloud login notices below need
        // neither. Both are silent for initial reports.
        update.notice = !status->IsForInit() && pageShown && device->GetAddressMode() == 1;
        break;
    case VMS_EVT_UPGRADE:
        // A firmware send in progress is the page's own state: the server's report does not end it.
        update.upgrade = device->GetUpgState() != VMS_UPG_UPGRADING;
        // Filled in even when upgrade is false, so the value counts only together with that flag.
        update.upgradeState = status->GetCode();
        break;
    case VMS_EVT_CLOUD_LOGIN:
        update.online = true;
        update.onlineValue = kStateCloudLogin;
        update.loginCode = status->GetCode();
        update.notice = !status->IsForInit();
        break;
    default:
        break;
    }
    return update;
}

// Offline and cloud login reports use different codes for the same cause, so a code is tested
// together with the type. An empty result means there is no text for this status.
QString StatusNoticeText(const IVMSDataEVT* status, const IVMSDataDEV* device)
{
    if (!status || !device)
        return QString();
    const int type = status->GetType();
    const int code = status->GetCode();
    const QString name = device->GetName();
    const int tries = device->GetLogginFailedTryTimes();
    // Whole minutes: 90 seconds gives 1, and 59 gives 0, which selects the locked text without a
    // time.
    const int minutes = device->GetLogginFailedInterval() / kSecondsPerMinute;
    const bool offline = type == VMS_EVT_OFFLINE;
    const bool cloud = type == VMS_EVT_CLOUD_LOGIN;
    if ((offline && code == -32) || (cloud && code == kCloudLocked)) {
        if (minutes <= 0)
            return QObject::tr("K8623_TipDeviceLocked").arg(name);
        return QObject::tr("K9440_SecurityAccess_lock").arg(name).arg(minutes);
    }
    if (offline && code == -30)
        return QObject::tr("K8619_NotifyUsernameWrong").arg(name);
    if ((offline && code == -29) || (cloud && code == kCloudPassword)) {
        if (tries <= 0)
            return QObject::tr("K8620_NotifyPasswordWrong").arg(name);
        return QObject::tr("K9439_SecurityAccess_wrongusername").arg(name).arg(tries);
    }
    if (cloud && code == kCloudVerifyCode) {
        if (tries <= 0)
            return name + QObject::tr("K9019_VerificationCodeIncorrectTip");
        return QObject::tr("K9441_CloudSecurityAccess_lock").arg(name).arg(tries);
    }
    return QString();
}

QString DeviceErrorText(uint32_t code)
{
    switch (code) {
    case kErrOffline:
        return QObject::tr("K1005_DevOffline");
    case kErrNotSupported:
        return QObject::tr("K1006_OprNotSupport");
    case kErrUpgrading:
        return QObject::tr("K1009_OprDeniedForUpgrading");
    case kErrShared:
        return QObject::tr("K8682_SharedDeviceNoSupport");
    case kErrIot:
        return QObject::tr("K8742_IOTDeviceNoSupport");
    case kErrDisconnected:
        return QObject::tr("K9835_Disconnect");
    default:
        return QStringLiteral("DeviceManager,error code = %1").arg(code);
    }
}

bool IsSuiteServer(const IVMSDataDEV* device)
{
    return device &&
           (device->GetType() == VMS_DEV_RECORD_SERVER || device->GetType() == VMS_DEV_EVENT_SERVER);
}

bool IsPrivateLocalDevice(const IVMSDataDEV* device)
{
    return device && !IsSuiteServer(device) && device->GetProtocal() != QLatin1String("onvif") &&
           device->GetProtocal() != QLatin1String("rtsp") && device->GetCloud() == 0;
}

bool IsUpgradableDevice(const IVMSDataDEV* device)
{
    return IsPrivateLocalDevice(device) && !device->IsFromShare() && !device->IsIOTDev() &&
           device->IsOnline() != 0;
}

// Two states count as running, -6 and -4; the value between them does not.
bool IsUpgradeRunning(int upgradeState)
{
    return upgradeState == kUpgradeSending || upgradeState == kUpgradePreparing;
}

int RowActionRight(int action)
{
    return action == kRowConfig ? kRightRemoteConfig : kRightDevice;
}

bool IsListCloudDevice(const IVMSDataDEV* device)
{
    return device && device->GetCloud() != kCloudNone && device->GetCloud() < kCloudAccount;
}

// Manual disconnection is tested before the offline state, so a device with both reports the more
// exact reason.
uint32_t RefusePreview(const IVMSDataDEV* device)
{
    if (device->GetManaulDisc())
        return kErrDisconnected;
    if (device->IsOnline() == kStateOffline)
        return kErrOffline;
    if (IsSuiteServer(device) || device->GetType() == VMS_DEV_DECODER)
        return kErrNotSupported;
    return kAllowed;
}

uint32_t RefuseEdit(const IVMSDataDEV* device)
{
    return IsListCloudDevice(device) ? kErrNotSupported : kAllowed;
}

// Stricter than RefusePreview on the connection: the cloud login state also counts as offline
// here.
uint32_t RefuseConfig(const IVMSDataDEV* device)
{
    if (device->GetManaulDisc())
        return kErrDisconnected;
    if (device->IsOnline() == kStateOffline || device->IsOnline() == kStateCloudLogin)
        return kErrOffline;
    if (device->GetType() == VMS_DEV_DECODER)
        return kErrNotSupported;
    return kAllowed;
}

uint32_t RefuseUpgrade(const IVMSDataDEV* device, bool upgrading)
{
    if (device->GetManaulDisc())
        return kErrDisconnected;
    if (device->IsOnline() == kStateOffline)
        return kErrOffline;
    // Shared and IoT devices also fail IsUpgradableDevice; testing them first gives their own
    // message instead of the general "not supported".
    if (device->IsFromShare())
        return kErrShared;
    if (device->IsIOTDev())
        return kErrIot;
    if (!IsUpgradableDevice(device))
        return kErrNotSupported;
    return upgrading ? kErrUpgrading : kAllowed;
}

// Tests sharing, IoT and a running upgrade; unlike RefuseUpgrade it does not look at the online
// state or device kind.
uint32_t RefuseBatchUpgrade(const IVMSDataDEV* device, bool upgrading)
{
    if (device->IsFromShare())
        return kErrShared;
    if (device->IsIOTDev())
        return kErrIot;
    return upgrading ? kErrUpgrading : kAllowed;
}

uint32_t RefuseModifyIP(const IVMSDataDEV* device)
{
    if (device->GetManaulDisc())
        return kErrDisconnected;
    if (device->IsOnline() == kStateOffline)
        return kErrOffline;
    if (!IsPrivateLocalDevice(device))
        return kErrNotSupported;
    return device->IsIOTDev() ? kErrIot : kAllowed;
}

uint32_t RefuseDevStatus(const IVMSDataDEV* device)
{
    if (device->GetManaulDisc())
        return kErrDisconnected;
    if (device->IsOnline() == kStateOffline)
        return kErrOffline;
    return device->IsFromShare() ? kErrShared : kAllowed;
}

uint32_t RefuseWebPage(const IVMSDataDEV* device)
{
    if (IsSuiteServer(device))
        return kErrNotSupported;
    if (device->IsIOTDev())
        return kErrIot;
    return device->IsOnline() == kStateOffline ? kErrOffline : kAllowed;
}
QString LanguageTagOf(const QString& language)
{
    static const QHash<QString, QString> tags{
        {QStringLiteral("English"), QStringLiteral("en")}, {QStringLiteral("Chinese"), QStringLiteral("zh")},
        {QStringLiteral("Italian"), QStringLiteral("It")}, {QStringLiteral("Russian"), QStringLiteral("Ru")},
        {QStringLiteral("Polish"), QStringLiteral("pol")},
    };
    // Names are matched with their case, so "italian" gives en, as does a language not in the
    // table.
    return tags.value(language, QStringLiteral("en"));
}

// Looks at the first occurrence of name only: the colon must lie within 32 bytes from its start,
// and the value is read from the 8 bytes after it. In showMenu:!0 the value is !0, the short form
// of true in minified scripts.
bool WebFlagIn(const QByteArray& body, const QByteArray& name)
{
    constexpr int kFlagSpan = 32;
    constexpr int kValueSpan = 8;
    const int at = name.isEmpty() ? -1 : body.indexOf(name);
    if (at < 0)
        return false;
    const QByteArray span = body.mid(at, kFlagSpan);
    const int colon = span.indexOf(':');
    if (colon < 0)
        return false;
    const QByteArray value = span.mid(colon + 1, kValueSpan).trimmed();
    return value.startsWith("true") || value.startsWith("!0");
}

QUrl WebProbeAddress(const IVMSDataDEV* device, const QString& cgiUrl, const QString& cloudWeb)
{
    if (!device)
        return QUrl();
    if (device->IsCloudTunnel()) {
        // Cutting at # leaves the part before the page route: base/#/home becomes
        // base/static/config.json. The text before # must end in a slash, since none is added.
        const QString web = cloudWeb.section(QLatin1Char('#'), 0, 0);
        return web.isEmpty() ? QUrl() : QUrl(web + QStringLiteral("static/config.json"));
    }
    // the CGI address's protocol and port on the device's own address, without the CGI's credentials
    const QUrl cgi(cgiUrl);
    if (!cgi.isValid() || cgi.scheme().isEmpty() || device->GetAddress().isEmpty())
        return QUrl();
    QUrl address;
    address.setScheme(cgi.scheme());
    address.setHost(device->GetAddress());
    // port() is -1 when the CGI address names none, and setPort(-1) leaves the scheme's default in
    // force.
    address.setPort(cgi.port());
    address.setPath(QStringLiteral("/js/Common.js"));
    return address;
}
} // namespace DevicePageRules
