#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>

class IVMSDataDEV;
class IVMSDataEVT;

// Decisions of the device page that need no screen: filter patterns, which rows a state filter hides,
// the notice of a status record, the texts of refused actions.
namespace DevicePageRules {
// Codes by which an action refuses a device; kAllowed lets it go on.
enum DeviceActionError : uint32_t {
    kAllowed = 0,
    kErrOffline = 0x8001000C,
    kErrNotSupported = 0x8001000D,
    kErrUpgrading = 0x8001000E,
    kErrShared = 0x80010019,
    kErrIot = 0x8001001A,
    kErrDisconnected = 0x8001001B,
};

// Numbers the device table's row icons report.
enum RowAction : int {
    kRowPreview = 0,
    kRowEdit = 1,
    kRowConfig = 2,
    kRowUpgrade = 3,
    kRowDelete = 4,
    kRowMore = 5,
};

// Numbers the search table's row icons report.
enum SearchRowAction : int {
    kSearchPreview = 0,
    kSearchModifyIP = 1,
    kSearchWeb = 2,
};

// A device record's online value.
enum OnlineState : int {
    kStateOffline = 0,
    kStateOnline = 1,
    kStateCloudLogin = 2,
};

// A device record's cloud value: 0 a local device; below kCloudAccount a device of the cloud service's
// own list; kCloudAccount and kCloudFree devices added by cloud ID with and without an account.
enum CloudValue : uint32_t {
    kCloudNone = 0,
    kCloudAccount = 20000,
    kCloudFree = 30000,
};

// Rights the row actions need.
enum DeviceRight : int {
    kRightDevice = 1,
    kRightRemoteConfig = 12,
};

// A row whose firmware is being sent or prepared hides its upgrade and more icons.
constexpr int kUpgradingActionMask = (1 << kRowUpgrade) | (1 << kRowMore);
// Upgrade states of a device record during which the row is masked and the page refuses refresh and delete.
bool IsUpgradeRunning(int upgradeState);

// The right a row icon of the device table needs.
int RowActionRight(int action);
bool IsListCloudDevice(const IVMSDataDEV* device);

// Refusals of the device actions, in the order they are checked; kAllowed when the action may go on.
uint32_t RefusePreview(const IVMSDataDEV* device);
uint32_t RefuseEdit(const IVMSDataDEV* device);
uint32_t RefuseConfig(const IVMSDataDEV* device);
uint32_t RefuseUpgrade(const IVMSDataDEV* device, bool upgrading);
uint32_t RefuseModifyIP(const IVMSDataDEV* device);
uint32_t RefuseDevStatus(const IVMSDataDEV* device);
uint32_t RefuseWebPage(const IVMSDataDEV* device);
// The tool-bar upgrade of one checked device (the right is checked before).
uint32_t RefuseBatchUpgrade(const IVMSDataDEV* device, bool upgrading);

// Words split on white space, each matched literally anywhere, joined as alternatives; empty for none.
QString BuildFilterPattern(const QString& text);
// 1 hide, 0 show, -1 leave the row as it is (unknown kind).
int StateFilterHides(int kind, const IVMSDataDEV* device);
// What a status record changes on its device's row.
struct RowStatusUpdate
{
    // The online value and log-in code change to these (and the online column is redrawn).
    bool online = false;
    int onlineValue = kStateOffline;
    int loginCode = 0;
    // An online device no longer counts its password as changed.
    bool clearPwdChanged = false;
    // The upgrade state changes to upgradeState, its percent back to 0.
    bool upgrade = false;
    int upgradeState = 0;
    // A failure notice is due (StatusNoticeText gives it; empty text shows none).
    bool notice = false;
};
// The one place a status record is turned into the change of its row; pageShown: the page is visible.
RowStatusUpdate StatusUpdate(const IVMSDataEVT* status, const IVMSDataDEV* device, bool pageShown);
// The failure notice for a status record of that device, empty when none is due.
QString StatusNoticeText(const IVMSDataEVT* status, const IVMSDataDEV* device);
QString DeviceErrorText(uint32_t code);
// Not a suite server, not ONVIF or RTSP, not a cloud device.
bool IsPrivateLocalDevice(const IVMSDataDEV* device);
bool IsUpgradableDevice(const IVMSDataDEV* device);
bool IsSuiteServer(const IVMSDataDEV* device);

// The language tag a device's web page takes for the language setting ("English" "en", "Chinese" "zh",
// "Italian" "It", "Russian" "Ru", "Polish" "pol"; anything else "en").
QString LanguageTagOf(const QString& language);
// A flag of a web page's settings file: after name, within 32 characters, the 8 characters that follow
// the first ":" begin, trimmed, with "true" or "!0". False when the name is missing.
bool WebFlagIn(const QByteArray& body, const QByteArray& name);
// The file that tells how a device's web page works: the cloud's "static/config.json" (cloudWeb up to its
// first "#") for a device reached through the cloud, else "/js/Common.js" on the device's own page
// (cgiUrl as DeviceWebPageAddress takes it). Empty when there is none.
QUrl WebProbeAddress(const IVMSDataDEV* device, const QString& cgiUrl, const QString& cloudWeb);
} // namespace DevicePageRules
