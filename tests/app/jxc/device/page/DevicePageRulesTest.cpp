// The device page's refusals as tables: which state of a device refuses which action, in which order.
#include "device/page/DevicePageRules.h"

#include "support/TestPaths.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>

#include <functional>

#include <gtest/gtest.h>

using namespace DevicePageRules;

namespace {
// A device every action takes: an online private IPC on the local network.
RefPtr<IVMSDataDEV> Device(const std::function<void(IVMSDataDEV*)>& change = {})
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetType(VMS_DEV_IPC);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetOnline(kStateOnline);
    // An empty std::function tests false and throws std::bad_function_call when called, so the
    // "plain" state's {} has to skip the call. The change runs after the defaults so that it can
    // override them, as "decoder" replaces the IPC type set above.
    if (change)
        change(device.get());
    return device;
}

// One way in which a device departs from the default that Device() builds; the change works on a
// fresh device in place.
struct State
{
    const char* name;
    std::function<void(IVMSDataDEV*)> change;
};

// The position here is the index into Action::expected. A new state needs a value at the same
// place in each action's list; the size check in the test catches a forgotten value, but not two
// swapped ones.
const State kStates[] = {
    {"plain", {}},
    {"disconnected", [](IVMSDataDEV* d) { d->SetManualDisc(true); }},
    {"offline", [](IVMSDataDEV* d) { d->SetOnline(kStateOffline); }},
    {"disconnected and offline",
     [](IVMSDataDEV* d) {
         // Two reasons to refuse at once show which one a rule tells first: the configuration
         // answers "disconnected", while the web page, which lets a disconnected device pass,
         // answers "offline".
         d->SetManualDisc(true);
         d->SetOnline(kStateOffline);
     }},
    {"cloud log-in", [](IVMSDataDEV* d) { d->SetOnline(kStateCloudLogin); }},
    {"decoder", [](IVMSDataDEV* d) { d->SetType(VMS_DEV_DECODER); }},
    {"record server", [](IVMSDataDEV* d) { d->SetType(VMS_DEV_RECORD_SERVER); }},
    {"shared", [](IVMSDataDEV* d) { d->SetFromShare(true); }},
    {"iot", [](IVMSDataDEV* d) { d->SetIOTDev(true); }},
    {"shared iot",
     [](IVMSDataDEV* d) {
         // Again two reasons at once: an upgrade is refused as shared, but changing the IP address
         // is refused as IoT, because that rule lets a plain shared device through.
         d->SetFromShare(true);
         d->SetIOTDev(true);
     }},
    {"onvif", [](IVMSDataDEV* d) { d->SetProtocal(QStringLiteral("onvif")); }},
    {"list cloud device", [](IVMSDataDEV* d) { d->SetCloud(kCloudAccount - 1); }},
    {"cloud-id device", [](IVMSDataDEV* d) { d->SetCloud(kCloudAccount); }},
};

struct Action
{
    const char* name;
    // A std::function lets plain rule functions stand beside lambdas. The two upgrade rules take a
    // second argument, so their lambdas fix it to false, which means no upgrade is running.
    std::function<uint32_t(const IVMSDataDEV*)> refuse;
    // Expected refusal per state, in the order of kStates.
    std::vector<uint32_t> expected;
};
} // namespace

// Runs 8 actions against 13 states, 104 checks in all. Each cell is the exact refusal code, so a
// rule that tests its conditions in another order fails even though it still refuses.
TEST(DevicePageRules, EachActionRefusesTheStatesItCannotServeInItsOrder)
{
    // The codes are copied into uint32_t constants with short names, so the lists below convert
    // without narrowing and stay readable as columns.
    const uint32_t ok = kAllowed;
    const uint32_t dis = kErrDisconnected;
    const uint32_t off = kErrOffline;
    const uint32_t no = kErrNotSupported;
    const uint32_t sh = kErrShared;
    const uint32_t iot = kErrIot;
    // Read a row by index: at index 4, the cloud log-in, "config" expects the offline refusal
    // while "preview" expects none. "edit" refuses a single state, the list cloud device at index
    // 11.
    const Action actions[] = {
        // plain, disc, offline, disc+off, cloud log-in, decoder, record server, shared, iot, shared iot,
        // onvif,
        // list cloud, cloud-id
        {"preview", RefusePreview, {ok, dis, off, dis, ok, no, no, ok, ok, ok, ok, ok, ok}},
        {"edit", RefuseEdit, {ok, ok, ok, ok, ok, ok, ok, ok, ok, ok, ok, no, ok}},
        {"config", RefuseConfig, {ok, dis, off, dis, off, no, ok, ok, ok, ok, ok, ok, ok}},
        {"upgrade",
         [](const IVMSDataDEV* d) { return RefuseUpgrade(d, false); },
         {ok, dis, off, dis, ok, ok, no, sh, iot, sh, no, no, no}},
        {"modify ip", RefuseModifyIP, {ok, dis, off, dis, ok, ok, no, ok, iot, iot, no, no, no}},
        {"status", RefuseDevStatus, {ok, dis, off, dis, ok, ok, ok, sh, ok, sh, ok, ok, ok}},
        {"web page", RefuseWebPage, {ok, ok, off, off, ok, ok, no, ok, iot, iot, ok, ok, ok}},
        {"batch upgrade",
         [](const IVMSDataDEV* d) { return RefuseBatchUpgrade(d, false); },
         {ok, ok, ok, ok, ok, ok, ok, sh, iot, sh, ok, ok, ok}},
    };
    for (const Action& action : actions) {
        // This has to be an ASSERT: with a shorter list the at(i) below would throw, and a longer
        // one would pass with its extra values unread.
        ASSERT_EQ(action.expected.size(), std::size(kStates)) << action.name;
        for (size_t i = 0; i < std::size(kStates); ++i) {
            // A new device is built per cell because a state's change alters the object; sharing
            // one would carry "offline" over into the states after it.
            const RefPtr<IVMSDataDEV> device = Device(kStates[i].change);
            EXPECT_EQ(action.refuse(device.get()), action.expected.at(i))
                << action.name << " / " << kStates[i].name;
        }
    }
}

TEST(DevicePageRules, AnUpgradeInProgressRefusesAnotherLast)
{
    // The default device passes both upgrade rules when the flag is false, as the table above
    // shows, so the running upgrade alone explains the refusal here.
    const RefPtr<IVMSDataDEV> plain = Device();
    EXPECT_EQ(RefuseUpgrade(plain.get(), true), uint32_t(kErrUpgrading));
    EXPECT_EQ(RefuseBatchUpgrade(plain.get(), true), uint32_t(kErrUpgrading));
    // The device's own state is told first.
    const RefPtr<IVMSDataDEV> shared = Device([](IVMSDataDEV* d) { d->SetFromShare(true); });
    // Both reasons hold here, a shared device and a running upgrade, and the shared one must win.
    EXPECT_EQ(RefuseUpgrade(shared.get(), true), uint32_t(kErrShared));
    EXPECT_EQ(RefuseBatchUpgrade(shared.get(), true), uint32_t(kErrShared));
    // Sending a file and a cloud upgrade being prepared hold the row; every other state frees it.
    const struct
    {
        int state;
        bool running;
    } states[] = {{VMS_UPG_UPGRADING, true}, {VMS_UPG_CLOUD_REQUESTED, true},
                  {VMS_UPG_SUCCESS, false},  {VMS_UPG_FAILED, false},
                  {VMS_UPG_IDLE, false},     {VMS_UPG_CLOUD_DOWNLOADED, false}};
    for (const auto& c : states)
        EXPECT_EQ(IsUpgradeRunning(c.state), c.running) << c.state;
}

TEST(DevicePageRules, RowIconsNeedTheirRight)
{
    // Pairs of action and right. The configuration icon is the one with a right of its own; the
    // other five share the device right, so an operator may hold one without the other.
    const int rights[][2] = {{kRowPreview, kRightDevice},      {kRowEdit, kRightDevice},
                             {kRowConfig, kRightRemoteConfig}, {kRowUpgrade, kRightDevice},
                             {kRowDelete, kRightDevice},       {kRowMore, kRightDevice}};
    for (const auto& entry : rights)
        EXPECT_EQ(RowActionRight(entry[0]), entry[1]) << "action " << entry[0];
}

TEST(DevicePageRules, EachStatusRecordChangesItsRowOneWay)
{
    // The fields down to upgState are the inputs: the record, the page's visibility and the row
    // before the record. The rest is the update expected from them.
    struct Case
    {
        const char* what;
        int type;
        int code;
        // True for a record that answers the first query. The same offline code -29 gives a notice
        // when this is false and none when it is true.
        bool forInit;
        // Visibility matters by record type: a hidden page gets no notice for an offline record,
        // yet it does get one for a cloud log-in record.
        bool shown;
        int addressMode;
        // The row's upgrade state before the record comes. While it is VMS_UPG_UPGRADING, an
        // upgrade record leaves the row alone, so a late "failed" does not overwrite a file being
        // sent.
        int upgState;
        // expected
        bool online;
        // This value and loginCode are compared when online is true; in the other cases the zeros
        // are fillers.
        int onlineValue;
        int loginCode;
        bool upgrade;
        bool notice;
    };
    const Case cases[] = {
        {"online", VMS_EVT_ONLINE, 0, false, true, 1, VMS_UPG_IDLE, true, kStateOnline, 0, false, false},
        {"offline, shown", VMS_EVT_OFFLINE, -29, false, true, 1, VMS_UPG_IDLE, true, kStateOffline, -29,
         false, true},
        {"offline from the first query", VMS_EVT_OFFLINE, -29, true, true, 1, VMS_UPG_IDLE, true,
         kStateOffline, -29, false, false},
        {"offline, page hidden", VMS_EVT_OFFLINE, -32, false, false, 1, VMS_UPG_IDLE, true, kStateOffline,
         -32, false, false},
        {"offline cloud device", VMS_EVT_OFFLINE, -30, false, true, 5, VMS_UPG_IDLE, true, kStateOffline, -30,
         false, false},
        {"upgrade state", VMS_EVT_UPGRADE, VMS_UPG_SUCCESS, false, true, 1, VMS_UPG_IDLE, false, 0, 0, true,
         false},
        {"upgrade state while sending", VMS_EVT_UPGRADE, VMS_UPG_FAILED, false, true, 1, VMS_UPG_UPGRADING,
         false, 0, 0, false, false},
        {"cloud log-in, hidden page", VMS_EVT_CLOUD_LOGIN, 7, false, false, 5, VMS_UPG_IDLE, true,
         kStateCloudLogin, 7, false, true},
        {"cloud log-in from the first query", VMS_EVT_CLOUD_LOGIN, 7, true, true, 5, VMS_UPG_IDLE, true,
         kStateCloudLogin, 7, false, false},
        {"another record", 31, 0, false, true, 1, VMS_UPG_IDLE, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // The lambda holds the case by reference, which is sound because Device() calls it before
        // returning and does not keep it.
        const RefPtr<IVMSDataDEV> device = Device([&c](IVMSDataDEV* d) {
            d->SetAddressMode(c.addressMode);
            d->SetUpgState(c.upgState);
        });
        RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
        status->SetType(c.type);
        status->SetCode(c.code);
        status->SetForInit(c.forInit);
        const RowStatusUpdate update = StatusUpdate(status.get(), device.get(), c.shown);
        EXPECT_EQ(update.online, c.online) << c.what;
        if (c.online) {
            EXPECT_EQ(update.onlineValue, c.onlineValue) << c.what;
            EXPECT_EQ(update.loginCode, c.loginCode) << c.what;
        }
        // This has no column of its own: it is expected for the online record and for no other
        // type.
        EXPECT_EQ(update.clearPwdChanged, c.type == VMS_EVT_ONLINE) << c.what;
        EXPECT_EQ(update.upgrade, c.upgrade) << c.what;
        if (c.upgrade) {
            // The new upgrade state is the record's code taken over unchanged, here
            // VMS_UPG_SUCCESS.
            EXPECT_EQ(update.upgradeState, c.code) << c.what;
        }
        EXPECT_EQ(update.notice, c.notice) << c.what;
    }
}

TEST(DevicePageRules, WebPageLanguageFlagsAndProbeAddress)
{
    // Setting names without a tag of their own, such as "German" or an empty one, fall back to
    // "en". Tags are compared with their letter case, so "It" and "pol" have to stay as written.
    const struct
    {
        const char* setting;
        const char* tag;
    } languages[] = {{"English", "en"}, {"Chinese", "zh"}, {"Italian", "It"}, {"Russian", "Ru"},
                     {"Polish", "pol"}, {"German", "en"},  {"", "en"},        {"english", "en"}};
    for (const auto& row : languages)
        EXPECT_EQ(LanguageTagOf(QLatin1String(row.setting)), QLatin1String(row.tag)) << row.setting;

    // Both spellings of true count, "true" and "!0". In "isEmbed: !1, other: true" the later true
    // belongs to another name and must not be picked up.
    const struct
    {
        const char* body;
        bool embedded;
    } flags[] = {
        {"var Common = {isFreePlugin: !0, isEmbed: true};", true},
        {"isEmbed:!0", true},
        {"isEmbed :   true ", true},
        {"isEmbed: !1, other: true", false},
        {"isEmbed: false", false},
        {"isEmbed", false},
        {"isEmbed                             : true", false}, // the colon is beyond 32 characters
        {"isEmbed:          true", false},                     // the value begins after 8 characters
        {"nothing here", false},
        {"", false},
    };
    for (const auto& row : flags)
        EXPECT_EQ(WebFlagIn(QByteArray(row.body), "isEmbed"), row.embedded) << row.body;
    // The flag is looked up by name: this text says true for isFreePlugin while its isEmbed is
    // false.
    EXPECT_TRUE(WebFlagIn("var Common = {isFreePlugin: !0, isEmbed: false};", "isFreePlugin"));

    // The device's own page for a local device; the cloud's settings file for a cloud device.
    RefPtr<IVMSDataDEV> local = Device([](IVMSDataDEV* d) { d->SetAddress(QStringLiteral("10.1.2.3")); });
    EXPECT_EQ(WebProbeAddress(local.get(), QStringLiteral("https://u:p@10.1.2.3:8443/wmkcgi/"), QString()),
              QUrl(QStringLiteral("https://10.1.2.3:8443/js/Common.js")))
        << "no credentials in the probe's address";
    // an ONVIF or other device: the CGI address's protocol and port on the device's address
    RefPtr<IVMSDataDEV> onvif = Device([](IVMSDataDEV* d) {
        d->SetAddress(QStringLiteral("10.1.2.4"));
        d->SetProtocal(QStringLiteral("onvif"));
        d->SetIPPort(8899);
    });
    EXPECT_EQ(WebProbeAddress(onvif.get(), QStringLiteral("http://10.9.9.9:8081/wmkcgi/"), QString()),
              QUrl(QStringLiteral("http://10.1.2.4:8081/js/Common.js")));
    RefPtr<IVMSDataDEV> cloud = Device([](IVMSDataDEV* d) {
        d->SetAddress(QStringLiteral("127.0.0.1"));
        d->SetCloud(kCloudAccount);
        d->SetCloudLoginType(1);
    });
    // A precondition of the next checks: if these settings did not make a tunnel device, the
    // address would be built by the rule for local devices.
    ASSERT_TRUE(cloud->IsCloudTunnel());
    // Of the cloud's web address the scheme and host are kept; the path and the "#/login" fragment
    // are replaced.
    EXPECT_EQ(WebProbeAddress(cloud.get(), QString(), QStringLiteral("https://web.example/#/login")),
              QUrl(QStringLiteral("https://web.example/static/config.json")));
    EXPECT_TRUE(WebProbeAddress(cloud.get(), QString(), QString()).isEmpty());
    EXPECT_TRUE(WebProbeAddress(nullptr, QString(), QString()).isEmpty());
}

// The failure notice of each status record, in the language's words: locks by minutes (a 59-second lock is
// told without them), wrong names and passwords by the tries left, and nothing for other codes.
TEST(DevicePageRules, StatusNoticesNameTheDeviceAndItsTriesOrMinutes)
{
    VMSTranslator translator;
    // The expected notices are the English texts of this file, so a failed load ends the test
    // before the table is compared.
    ASSERT_TRUE(translator.LoadFile(TestPaths::SourceDir() + QStringLiteral("/res/lang/en.lang")));
    QCoreApplication::installTranslator(&translator);
    // Which codes count depends on the record's type: -32 gives the lock notice in an offline
    // record and nothing in a cloud log-in record, where 6 gives it.
    const struct
    {
        int type;
        int code;
        int tries;
        // Whole minutes are told: 60 seconds give 1 and 600 give 10.
        int lockSeconds;
        QString notice;
    } cases[] = {
        {VMS_EVT_OFFLINE, -32, 0, 59,
         QStringLiteral("Gate: the device is locked after too many failed log-ins.")},
        {VMS_EVT_OFFLINE, -32, 0, 60, QStringLiteral("Gate is locked. Please try again in 1 minutes.")},
        {VMS_EVT_CLOUD_LOGIN, 6, 0, 600, QStringLiteral("Gate is locked. Please try again in 10 minutes.")},
        {VMS_EVT_OFFLINE, -30, 2, 0, QStringLiteral("Gate: the user name is wrong.")},
        {VMS_EVT_OFFLINE, -29, 0, 0, QStringLiteral("Gate: the password is wrong.")},
        {VMS_EVT_OFFLINE, -29, 3, 0,
         QStringLiteral("Gate: the user name or password is wrong. 3 attempts left.")},
        {VMS_EVT_CLOUD_LOGIN, 7, 2, 0,
         QStringLiteral("Gate: the user name or password is wrong. 2 attempts left.")},
        {VMS_EVT_CLOUD_LOGIN, 2, 0, 0, QStringLiteral("GateThe verification code is wrong.")},
        {VMS_EVT_CLOUD_LOGIN, 2, 4, 0,
         QStringLiteral("Gate: the verification code is wrong. 4 attempts left.")},
        {VMS_EVT_OFFLINE, -35, 0, 0, QString()},
        {VMS_EVT_CLOUD_LOGIN, -32, 0, 60, QString()},
        {VMS_EVT_ONLINE, 0, 0, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.code << " " << c.tries << " " << c.lockSeconds);
        RefPtr<IVMSDataDEV> device = Device([&c](IVMSDataDEV* d) {
            d->SetName(QStringLiteral("Gate"));
            d->SetLogginFailedTryTimes(c.tries);
            d->SetLogginFailedInterval(c.lockSeconds);
        });
        RefPtr<IVMSDataEVT> status(IVMSDataEVT::CreateObject());
        status->SetType(c.type);
        status->SetCode(c.code);
        EXPECT_EQ(StatusNoticeText(status.get(), device.get()), c.notice);
    }
    // A null record gives an empty text. The temporary device lives until the end of the full
    // expression, so its raw pointer is valid during the call.
    EXPECT_TRUE(StatusNoticeText(nullptr, Device().get()).isEmpty());
    // The translator is a local object installed application-wide; taking it out keeps its texts
    // from the tests that run later in this process.
    QCoreApplication::removeTranslator(&translator);
}
