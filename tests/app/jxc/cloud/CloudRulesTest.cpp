// The cloud area's decisions as tables: log-in states, the share rule strings, the add-device rules and the
// filters and matches of the device dialogs.
#include "base/DeviceTypeText.h"
#include "cloud/rules/AddCloudDeviceRules.h"
#include "cloud/rules/CloudAccountRules.h"
#include "cloud/rules/CloudDeviceRules.h"
#include "cloud/rules/ShareRules.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace CloudAccountRules;
} // namespace

// ApplyLoginResult takes 0 and 3 as success, -29 as a changed password and -32 as a lock, while -5
// stands for a plain failure. A failure clears enabled whatever the switch says. The switch only
// affects recordEnabled: -29 gives false without it and true with it, so the record stays enabled
// although the account itself is off for now.
TEST(CloudAccountRulesTest, LoginResultsMapToStatesAndTheAutoLoginSwitchKeepsAccountsEnabled)
{
    struct Case
    {
        int result;
        bool autoSwitch;
        int state;
        bool enabled;
        bool recordEnabled;
        bool passwordChanged;
    };
    const Case cases[] = {
        {0, false, kStateLoggedIn, true, true, false},
        {3, false, kStateLoggedIn, true, true, false},
        {-29, false, kStatePasswordChanged, false, false, true},
        {-32, false, kStateLocked, false, false, false},
        {-5, false, kStateFailed, false, false, false},
        {-29, true, kStatePasswordChanged, false, true, true},
        {-5, true, kStateFailed, false, true, false},
    };
    for (const Case& c : cases) {
        // Both outputs that can differ, enabled and recordEnabled, are checked apart, because the
        // rows with the switch on expect false for the first and true for the second.
        const LoginApplied applied = ApplyLoginResult(c.result, c.autoSwitch);
        EXPECT_EQ(applied.state, c.state) << c.result;
        EXPECT_EQ(applied.enabled, c.enabled) << c.result;
        EXPECT_EQ(applied.recordEnabled, c.recordEnabled) << c.result << " switch " << c.autoSwitch;
        EXPECT_EQ(applied.passwordChanged, c.passwordChanged) << c.result;
    }
    // Every state has its text; an unknown one shows nothing.
    const char* const texts[] = {"K6284_Disable",
                                 "K9826_CloudPassword_Loginin",
                                 "K0068_strLock",
                                 "K9827_CloudPassword_IncorrectNote",
                                 "K9827_CloudPassword_IncorrectNote",
                                 "K9833_CloudPassword_Passwordchanged",
                                 "K8689_ConnectTimeout"};
    // The state number is the index into texts, so the array must keep the order of the state
    // constants and hold an entry for every value up to kStateTimeout. A state added before
    // kStateTimeout without a text here would shift the later entries and read past the end.
    // Indexes 3 and 4 share one text on purpose of the table: two states, one message.
    for (int state = 0; state <= kStateTimeout; ++state)
        EXPECT_EQ(StatusTextKey(state), QLatin1String(texts[state])) << state;
    EXPECT_TRUE(StatusTextKey(7).isEmpty());
}

// Guest01 logs in even with all three flags off and the state locked, but only in that exact
// spelling: guest01 counts as an ordinary account and stays out because its switch is off. An
// ordinary account needs the switch, its own auto-login and enabled all set, and a state other
// than locked or password changed. A plain earlier failure does not keep it out.
TEST(CloudAccountRulesTest, WhoLogsInAtStart)
{
    struct Case
    {
        const char* user;
        bool autoSwitch;
        bool autoLogin;
        bool enabled;
        int state;
        bool logsIn;
    };
    // The last three rows each clear a single flag from a row that logs in, so each flag is shown
    // to be needed by itself.
    const Case cases[] = {
        {"Guest01", false, false, false, kStateLocked, true},
        {"guest01", false, true, true, kStateLoggedIn, false},
        {"alice", true, true, true, kStateDisabled, true},
        {"alice", true, true, true, kStateLoggedIn, true},
        {"alice", true, true, true, kStateFailed, true},
        {"alice", true, true, true, kStateLocked, false},
        {"alice", true, true, true, kStatePasswordChanged, false},
        {"alice", false, true, true, kStateLoggedIn, false},
        {"alice", true, false, true, kStateLoggedIn, false},
        {"alice", true, true, false, kStateLoggedIn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldAutoLogin(QLatin1String(c.user), c.autoSwitch, c.autoLogin, c.enabled, c.state),
                  c.logsIn)
            << c.user << " state " << c.state;
    // A name with an @ does not tell its platform, so the account starts as unknown; a name
    // without one is put on kPlatformUm at once.
    EXPECT_EQ(PlatformOfNewAccount(QStringLiteral("a@b.c")), kPlatformUnknown);
    EXPECT_EQ(PlatformOfNewAccount(QStringLiteral("alice")), kPlatformUm);
}

// Type -1 means the platform is still open, and 2 is asked before 1. An answer of 0 or -29 from 2
// ends the search. After -32 the two functions part: TryLoginAnyType goes on to 1, while
// VerifyAnyType stops and reports the lock. A type that is already 1 or 2 is asked once, with no
// fallback, even if it fails.
TEST(CloudAccountRulesTest, UnknownPlatformsAreFoundByTryingTwoThenOne)
{
    struct Case
    {
        int type;
        int answerOf2;
        int answerOf1;
        bool verify;
        int result;
        int finalType;
        std::vector<int> tried;
    };
    // Third row: 2 answers -32, so 1 is asked, answers 0, and the type ends as 1 with tried {2,
    // 1}. Fourth row: the same answers under verify stop at 2 with -32, though 1 would have
    // accepted.
    const Case cases[] = {
        {-1, 0, -5, false, 0, 2, {2}},       {-1, -29, -5, false, -29, 2, {2}},
        {-1, -32, 0, false, 0, 1, {2, 1}},   {-1, -32, 0, true, -32, 2, {2}},
        {-1, -5, -29, true, -29, 1, {2, 1}}, {1, -5, 0, false, 0, 1, {1}},
        {2, -5, 0, true, -5, 2, {2}},
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        int type = c.type;
        auto login = [&](int asType) {
            tried.push_back(asType);
            return asType == 2 ? c.answerOf2 : c.answerOf1;
        };
        // Both functions write the platform that gave the returned answer back through the
        // pointer, so type has to be a fresh copy for each case.
        const int result = c.verify ? VerifyAnyType(&type, login) : TryLoginAnyType(&type, login);
        EXPECT_EQ(result, c.result) << c.type << " verify " << c.verify;
        EXPECT_EQ(type, c.finalType) << c.type << " verify " << c.verify;
        EXPECT_EQ(tried, c.tried) << c.type << " verify " << c.verify;
    }
}

// FailureOf takes the result and two counts, and the result decides which count is shown: -29 uses
// the third argument, -32 the second. Here -29 gives kStateWrongPassword, unlike ApplyLoginResult,
// which turns the same number into kStatePasswordChanged.
TEST(CloudAccountRulesTest, FailedVerificationsSayWhyWithTheirNumbers)
{
    VerifyFailure failure = FailureOf(-29, 0, 3);
    EXPECT_EQ(failure.state, kStateWrongPassword);
    EXPECT_EQ(failure.key, QStringLiteral("K9443_CloudSecurityAccess_passwordincorrect"));
    EXPECT_EQ(failure.number, 3);
    // With the third argument at 0 there is no count to show, so the key changes to a text without
    // numbers and withNumbers is false. A caller must look at withNumbers before it fills in the
    // number.
    failure = FailureOf(-29, 0, 0);
    EXPECT_EQ(failure.key, QStringLiteral("K4706_ErrPassword"));
    EXPECT_FALSE(failure.withNumbers);
    failure = FailureOf(-32, 10, 0);
    EXPECT_EQ(failure.state, kStateLocked);
    EXPECT_EQ(failure.key, QStringLiteral("K9444_CloudSecurityAccess_tryagain"));
    EXPECT_EQ(failure.number, 10);
    failure = FailureOf(-6, 0, 0);
    EXPECT_EQ(failure.state, kStateFailed);
    EXPECT_EQ(failure.key, QStringLiteral("K0115_CloudAccountErr"));
}

TEST(CloudAccountRulesTest, TablesOfHeaderChecksDuplicatesAndLogInFormBoxes)
{
    // The result is 0 for no checked row, 1 for some and 2 for all; an empty list counts as none,
    // not as all.
    EXPECT_EQ(HeaderCheckState({}), 0);
    EXPECT_EQ(HeaderCheckState({false, false}), 0);
    EXPECT_EQ(HeaderCheckState({true, true}), 2);
    // The unchecked row after a checked one brings the state down to 1, and the checked row that
    // follows does not raise it again.
    EXPECT_EQ(HeaderCheckState({true, false, true}), 1);
    // The walk only turns to "all" at the first checked row: unchecked rows before it do not count.
    EXPECT_EQ(HeaderCheckState({false, true}), 2);

    // The result holds row indexes, not names. Row 2 repeats the "a" of row 0 and drops out, and
    // row 3, empty and flagged false, is left out as well.
    EXPECT_EQ(FirstOfEachUser({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QString()},
                              {true, true, true, false}),
              (std::vector<int>{0, 1}));
    // Users are told apart by case, so "a" and "A" both stay.
    EXPECT_EQ(FirstOfEachUser({QStringLiteral("a"), QStringLiteral("A")}, {true, true}),
              (std::vector<int>{0, 1}));

    // QString compares a null and an empty string as equal, so this check accepts either as "no
    // password offered".
    EXPECT_EQ(OfferedPassword(QStringLiteral("pw"), false, false), QString());
    EXPECT_EQ(OfferedPassword(QStringLiteral("pw"), false, true), QStringLiteral("pw"));

    // While save-password can show, auto-login is never left on alone.
    Boxes boxes{true, false};
    // The pair starts with auto-login on and save-password off, and the second argument says
    // whether save-password can show. With true, the box just toggled wins: toggling auto-login
    // pulls save-password on, toggling save-password takes auto-login off. With false the pair
    // stays as it is. The calls return a new pair and leave boxes alone, which is why all four can
    // start from it.
    EXPECT_TRUE(OnAutoLoginToggled(boxes, true).savePassword);
    EXPECT_FALSE(OnAutoLoginToggled(boxes, false).savePassword);
    EXPECT_FALSE(OnSavePasswordToggled(boxes, true).autoLogin);
    EXPECT_TRUE(OnSavePasswordToggled(boxes, false).autoLogin);
}

TEST(ShareRulesTest, WritersOfTheRuleStrings)
{
    using namespace ShareRules;
    // Code 1 is written even when no right is set; config adds 2, playback 3 and alarm 4. The
    // fields stand in that order, so {false, true, true} skips 2 and becomes "1,3,4".
    struct RightsCase
    {
        Rights rights;
        const char* text;
    };
    const RightsCase rights[] = {
        {{false, true, true}, "1,3,4"},
        {{true, true, true}, "1,2,3,4"},
        {{false, false, false}, "1"},
        {{true, false, false}, "1,2"},
    };
    for (const RightsCase& c : rights)
        EXPECT_EQ(PowersText(c.rights), QLatin1String(c.text));

    // An empty-brace Weekdays has no day set, so the full week has to be filled in by hand. The
    // text lists the indexes of the set days, from 0 to 6, and is empty when there are none.
    Weekdays all{};
    all.fill(true);
    EXPECT_EQ(WeekdaysText(all), QStringLiteral("0,1,2,3,4,5,6"));
    Weekdays workdays{true, true, true, true, true, false, false};
    EXPECT_EQ(WeekdaysText(workdays), QStringLiteral("0,1,2,3,4"));
    EXPECT_EQ(WeekdaysText(Weekdays{}), QString());

    // A period that was never edited covers the whole day, 00:00:00 to 23:59:59, and is unchecked.
    // Checking it is enough to write it out.
    Periods periods{};
    periods[0].checked = true;
    EXPECT_EQ(PeriodsText(periods), QStringLiteral("00:00:00-23:59:59"));
    periods[1].checked = true;
    // Equal periods are not merged: two checked defaults give the same item twice.
    EXPECT_EQ(PeriodsText(periods), QStringLiteral("00:00:00-23:59:59,00:00:00-23:59:59"));
    // No order is checked: an end before its start goes out as it is.
    Periods office{};
    office[0] = {true, QTime(9, 0), QTime(17, 0)};
    office[2] = {false, QTime(18, 0), QTime(6, 0)};
    // Only checked periods are written, so the unchecked third one is missing here.
    EXPECT_EQ(PeriodsText(office), QStringLiteral("09:00:00-17:00:00"));
    // With the second argument true all three periods are written in their order, checked or not.
    // The untouched middle one appears with its default times, which keeps each item at the
    // position of its period.
    EXPECT_EQ(PeriodsText(office, true),
              QStringLiteral("09:00:00-17:00:00,00:00:00-23:59:59,18:00:00-06:00:00"));
    EXPECT_EQ(JoinCodes({}), QString());
    EXPECT_EQ(JoinCodes({4}), QStringLiteral("4"));
}

TEST(ShareRulesTest, ReadersOfTheRuleStrings)
{
    using namespace ShareRules;
    // ReadRights undoes PowersText: code 4 sets alarm, and the absent 2 and 3 leave config and
    // playback off. Code 1 has no field of its own.
    const Rights rights = ReadRights(QStringLiteral("1,4"));
    EXPECT_FALSE(rights.config);
    EXPECT_FALSE(rights.playback);
    EXPECT_TRUE(rights.alarm);
    const Weekdays days = ReadWeekdays(QStringLiteral("0,6"));
    EXPECT_TRUE(days[0]);
    EXPECT_FALSE(days[3]);
    EXPECT_TRUE(days[6]);

    // start2 is the expected start of the second period. That period is given the odd start
    // 01:02:03 beforehand, so a time left alone can be told from one that was read or reset.
    struct PeriodCase
    {
        const char* list;
        bool setChecks;
        std::array<bool, kPeriods> checked;
        QTime start2;
    };
    Periods before{};
    before[1].start = QTime(1, 2, 3);
    // Items go to periods by position, and with setChecks each item checks its period, even one
    // whose times cannot be used. In the last row "c-d" has its dash but no readable time, so the
    // start becomes an invalid QTime instead of staying 01:02:03, and the fourth item is dropped
    // because there are only three periods. An empty list has no items, so it checks nothing and
    // changes no time.
    const PeriodCase cases[] = {
        {"08:00:00-12:00:00,13:00:00-18:00:00", true, {true, true, false}, QTime(13, 0)},
        {"08:00:00-12:00:00,13:00:00-18:00:00", false, {false, false, false}, QTime(13, 0)},
        // An item without "-" leaves its period's times as they were.
        {"08:00:00-12:00:00,13:00:00", true, {true, true, false}, QTime(1, 2, 3)},
        {"", true, {false, false, false}, QTime(1, 2, 3)},
        {"a-b,c-d,e-f,09:00:00-10:00:00", true, {true, true, true}, QTime()},
    };
    for (const PeriodCase& c : cases) {
        // Every case reads on top of the same before, so no case sees times left by the one ahead
        // of it.
        const Periods read = ReadPeriods(QLatin1String(c.list), before, c.setChecks);
        for (int k = 0; k < kPeriods; ++k)
            EXPECT_EQ(read[size_t(k)].checked, c.checked[size_t(k)]) << c.list << " period " << k;
        EXPECT_EQ(read[1].start, c.start2) << c.list;
    }
    EXPECT_EQ(ReadPeriods(QStringLiteral("08:00:00-12:00:00"), before, true)[0].end, QTime(12, 0));
    // The count goes by the items alone and does not ask whether they hold times: "a-b,c-d" is 2.
    // An empty string has to give 0, although splitting one with QString::split would yield a
    // single empty item.
    EXPECT_EQ(PeriodItemCount(QStringLiteral("a-b,c-d")), 2);
    EXPECT_EQ(PeriodItemCount(QString()), 0);
}

TEST(ShareRulesTest, TextsOfTheShareRecords)
{
    using namespace ShareRules;
    EXPECT_EQ(ValidityText(QStringLiteral("00:00:00-23:59:59"), QStringLiteral("0,6")),
              QStringLiteral("00:00:00-23:59:59(Sunday,Monday)"));
    EXPECT_EQ(WeekdayNames(QStringLiteral("0,1,2,3,4,5,6")),
              QStringLiteral("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday"));
    EXPECT_EQ(RightsKeys(QStringLiteral("1,4")),
              (QStringList{QStringLiteral("K136_Preview"), QStringLiteral("K138_Alarm")}));
    EXPECT_EQ(RightsKeys(QStringLiteral("1,2,3")),
              (QStringList{QStringLiteral("K136_Preview"), QStringLiteral("K304_config"),
                           QStringLiteral("K137_Playback")}));
    EXPECT_EQ(ShareStateKey(0), QStringLiteral("K196_Stay"));
    EXPECT_EQ(ShareStateKey(1), QStringLiteral("K181_Share"));
    EXPECT_EQ(ShareStateKey(2), QStringLiteral("K191_Ignore"));
    // A state outside 0 to 2 has no text, so the key is empty.
    EXPECT_TRUE(ShareStateKey(3).isEmpty());
    EXPECT_EQ(ChannelCaption(QStringLiteral("Gate"), 7), QStringLiteral("Gate: CAM 7"));
    // The argument counts from 0 while the code counts from 1.
    EXPECT_EQ(SubCodeAt(0), QStringLiteral("ch1"));
    // The mode is trimmed and lower-cased, so spelling differences from outside do not matter when
    // modes are compared.
    EXPECT_EQ(NormalMode(QStringLiteral(" Whole ")), QStringLiteral("whole"));
}

TEST(AddCloudDeviceRulesTest, InputChecksDirectAddsAndErrorTexts)
{
    using namespace AddCloudDeviceRules;
    const QString free = QStringLiteral("Without an account");
    struct InputCase
    {
        const char* name;
        const char* cloudId;
        int method;
        const char* code;
        const char* user;
        bool sharedEdit;
        int result;
    };
    // The method decides which field is required. The code method wants a code and ignores the
    // empty user; the account method wants a user and ignores the empty code. Editing a shared
    // device lifts the demand for a code, so the fourth row passes with 0 where the third fails.
    const InputCase inputs[] = {
        {"", "JX1", kMethodCode, "c", "", false, kNameEmpty},
        {"n", "", kMethodCode, "c", "", false, kCloudIdEmpty},
        {"n", "JX1", kMethodCode, "", "", false, kCodeEmpty},
        {"n", "JX1", kMethodCode, "", "", true, 0},
        {"n", "JX1", kMethodAccount, "", "", false, kUserEmpty},
        {"n", "JX1", kMethodAccount, "", "admin", false, 0},
    };
    for (const InputCase& c : inputs)
        EXPECT_EQ(CheckInput(QLatin1String(c.name), QLatin1String(c.cloudId), c.method, QLatin1String(c.code),
                             QLatin1String(c.user), c.sharedEdit),
                  c.result)
            << c.name << "/" << c.cloudId;

    struct DirectCase
    {
        bool preset;
        const char* account;
        const char* cloudId;
        bool direct;
    };
    // A preset device is not added directly, even without an account. Otherwise the no-account
    // choice, recognised by comparing with the caption passed in as free, takes any cloud ID,
    // while a named account is direct only for an ID starting with "um".
    const DirectCase directs[] = {
        {true, "Without an account", "um1", false},
        {false, "Without an account", "JX1", true},
        {false, "alice", "um123", true},
        // The form lower-cases; the add itself does not.
        {false, "alice", "UM123", false},
        {false, "alice", "JX1", false},
    };
    for (const DirectCase& c : directs)
        EXPECT_EQ(IsDirectAdd(c.preset, QLatin1String(c.account), free, QLatin1String(c.cloudId)), c.direct)
            << c.account << " " << c.cloudId;
    // The second argument chooses whether case is ignored, which is the difference between the
    // form and the add.
    EXPECT_TRUE(IsUm(QStringLiteral("UM123"), true));
    EXPECT_FALSE(IsUm(QStringLiteral("UM123"), false));

    // Different numbers may lead to one text: 100101128 and 100152002 share a key. The small
    // numbers 1 to 5 go through the same function as the long ones.
    const std::pair<int, const char*> errors[] = {
        {1, "K1001_DevNameEmpty"},
        {2, "K7065_CloudIdEmpty"},
        {3, "K9019_VerificationCodeIncorrectTip"},
        {4, "K9827_CloudPassword_IncorrectNote"},
        {5, "K356_notsupportmultiple"},
        {100101128, "K255_error600104"},
        {100152002, "K255_error600104"},
        {100101152, "K357_hasbeenboundnote"},
        {100152003, "K257_error600107"},
        {100152004, "K355_CloudIDnotexist"},
        {-6, "K0517_AddFail"},
    };
    for (const auto& error : errors)
        EXPECT_EQ(ErrorKey(error.first), QLatin1String(error.second)) << error.first;

    struct ConfigCase
    {
        int count;
        int connMode;
        int loginType;
        int index;
        uint32_t cloud;
        bool cloudUser;
    };
    // A choice is made only for exactly two configurations: kConnUm takes index 0, kConnOther
    // index 1. In the second case the login type decides further: a device account keeps
    // kCloudValueAccount, anything else here gives kCloudValueFree and sets cloudUser. With 1 or 3
    // configurations the index is -1, so a caller must check it before using it as an index.
    const ConfigCase configs[] = {
        {2, kConnUm, 0, 0, kCloudValueAccount, false},
        {2, kConnOther, kCloudLoginDeviceAccount, 1, kCloudValueAccount, false},
        {2, kConnOther, 0, 1, kCloudValueFree, true},
        {1, kConnOther, 0, -1, 0, false},
        {3, kConnUm, 0, -1, 0, false},
    };
    for (const ConfigCase& c : configs) {
        const DirectConfig choice = ChooseDirectConfig(c.count, c.connMode, c.loginType);
        EXPECT_EQ(choice.configIndex, c.index) << c.count;
        EXPECT_EQ(choice.cloud, c.cloud) << c.count;
        EXPECT_EQ(choice.cloudUser, c.cloudUser) << c.count;
    }
}

TEST(CloudDeviceRulesTest, FiltersAndAddedStates)
{
    using namespace CloudDeviceRules;
    // Index 0 lets both states through, 1 only true, 2 only false, and 3 matches neither.
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(MatchesStatus(index, true), index == 0 || index == 1) << index;
        EXPECT_EQ(MatchesStatus(index, false), index == 0 || index == 2) << index;
    }
    const QStringList fields = {QStringLiteral("Gate"), QStringLiteral("JX1001")};
    // The text is trimmed first, so blanks alone filter nothing. Otherwise it must occur inside
    // one of the fields, with matching case: "X10" is found in "JX1001", but "gate" is not found
    // in "Gate".
    EXPECT_TRUE(MatchesText(fields, QStringLiteral("  ")));
    EXPECT_TRUE(MatchesText(fields, QStringLiteral(" X10 ")));
    EXPECT_FALSE(MatchesText(fields, QStringLiteral("gate")));

    // The three share a cloud ID and differ in what counts: byHand has account 0, fromAccount
    // belongs to account 7, and direct has account 7 but logs in directly. Only fromAccount makes
    // a device count as added.
    const ClientDevice byHand{1, QStringLiteral("JX1"), 0, 0, QStringLiteral("127.0.0.1")};
    const ClientDevice fromAccount{2, QStringLiteral("JX1"), 7, 0, QStringLiteral("127.0.0.1")};
    const ClientDevice direct{3, QStringLiteral("JX1"), 7, kLoginTypeDirect, QString()};
    EXPECT_FALSE(IsAdded({byHand, direct}));
    EXPECT_TRUE(IsAdded({byHand, fromAccount}));
    // The state is 0 for no client device, 1 when one belongs to the given account and 2 when it
    // was added under another. In the second check byHand comes first, yet fromAccount still gives
    // 1.
    EXPECT_EQ(ListAddedState({}, 7), 0);
    EXPECT_EQ(ListAddedState({byHand, fromAccount}, 7), 1);
    EXPECT_EQ(ListAddedState({fromAccount}, 8), 2);
    EXPECT_EQ(ListAddedKey(2), QStringLiteral("K0520_Exists"));
}

TEST(CloudDeviceRulesTest, DuplicatesAndTheClientDevicesThatGoWithACloudDevice)
{
    using namespace CloudDeviceRules;
    // The clients cover the ways to match: 1 and 3 by cloud ID under accounts 7 and 9, 2 by
    // address alone, and 4 with a direct login whose address is a domain.
    const std::vector<ClientDevice> clients = {
        {1, QStringLiteral("JX1"), 7, 0, QStringLiteral("127.0.0.1")},
        {2, QString(), 0, 0, QStringLiteral("cam.example")},
        {3, QStringLiteral("JX3"), 9, 0, QStringLiteral("127.0.0.1")},
        {4, QStringLiteral("JX4"), 7, kLoginTypeDirect, QStringLiteral("dom4")},
    };
    // Each chosen device finds its first match, by cloud ID before address.
    Duplicates found = FindDuplicates(
        {{QStringLiteral("JX1"), QString(), 0}, {QStringLiteral("JX3"), QString(), 0}}, clients);
    EXPECT_EQ(found.cloudIds, (QStringList{QStringLiteral("JX1"), QStringLiteral("JX3")}));
    // No client has the ID JX9, so the device, flagged kRQByDomain, is looked up by its domain and
    // meets client 2. The hit is reported under addresses, not cloudIds.
    found = FindDuplicates({{QStringLiteral("JX9"), QStringLiteral("cam.example"), kRQByDomain}}, clients);
    EXPECT_TRUE(found.cloudIds.isEmpty());
    EXPECT_EQ(found.addresses, QStringList{QStringLiteral("cam.example")});
    // A client device of the same ID logged in directly is no cloud-ID duplicate.
    found = FindDuplicates({{QStringLiteral("JX4"), QString(), 0}}, clients);
    EXPECT_TRUE(found.cloudIds.isEmpty() && found.addresses.isEmpty());

    // Only the account's own client devices go: by cloud ID, or by domain for platform flag 4.
    EXPECT_EQ(ClientDevicesOf(
                  7, {{QStringLiteral("JX1"), QString(), 0}, {QStringLiteral("JX3"), QString(), 0}}, clients),
              (std::vector<uint32_t>{1}));
    // The domain match reaches client 4 although it logs in directly, which the cloud-ID duplicate
    // search passes over.
    EXPECT_EQ(ClientDevicesOf(7, {{QStringLiteral("X"), QStringLiteral("dom4"), kRQByDomain}}, clients),
              (std::vector<uint32_t>{4}));
    // Client 2 has account 0 and an empty cloud ID, so a bare comparison would pick it. Empty
    // values must not match, or a device added by hand would go along with an unrelated cloud
    // device.
    EXPECT_TRUE(ClientDevicesOf(0, {{QString(), QString(), 0}}, clients).empty());
}

TEST(CloudDeviceRulesTest, PageFiltersTypesAndCodes)
{
    using namespace CloudDeviceRules;
    // The answer is 1 for hidden, 0 for shown and -1 for an index the filter does not know, so it
    // must not be used as a plain bool. Index 1 shows any online value but 0, so 2 passes too.
    // Indexes 2 and 3 split the offline devices: 2 shows those with manual false, 3 those with
    // manual true.
    struct StatusCase
    {
        int index;
        int online;
        bool manual;
        int hidden;
    };
    const StatusCase cases[] = {
        {0, 0, false, 0}, {1, 0, false, 1}, {1, 2, false, 0}, {2, 0, false, 0}, {2, 0, true, 1},
        {2, 1, false, 1}, {3, 0, true, 0},  {3, 0, false, 1}, {3, 1, true, 1},  {4, 0, false, -1},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(HiddenByStatus(c.index, c.online, c.manual), c.hidden) << c.index << "/" << c.online;

    // The text is split at blanks, each word is escaped and wrapped in .*, and the parts are
    // joined with |, so a single matching word is enough. Here "a.b" and "cam" remain, and the dot
    // matches only a dot.
    EXPECT_EQ(FilterPattern(QStringLiteral("  a.b   cam  ")), QStringLiteral(".*a\\.b.*|.*cam.*"));
    // Blanks alone give an empty pattern rather than one made of empty words.
    EXPECT_TRUE(FilterPattern(QStringLiteral("   ")).isEmpty());
    // Characters of regular expressions are taken literally.
    const QRegularExpression pattern(FilterPattern(QStringLiteral("(x[")));
    // Unescaped, "(x[" would open a group and a set that never close, and the expression would be
    // invalid.
    EXPECT_TRUE(pattern.isValid());
    EXPECT_TRUE(pattern.match(QStringLiteral("cam (x[1")).hasMatch());

    // The keys are C strings, so EXPECT_STREQ is needed to compare their characters instead of
    // their addresses. The number 500 has no type of its own and ends at the unknown one.
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(1)), "K0504_DevTypeNVR");
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(51)), "K0506_DevTypeJXE");
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(500)), "K0508_DevTypeUNK");
    // The code lies above the range of a signed 32-bit int, hence the unsigned literal. A code
    // without a text gives an empty key.
    EXPECT_EQ(ErrorKey(0x8001001bU), QStringLiteral("K9835_Disconnect"));
    EXPECT_TRUE(ErrorKey(0x80010099U).isEmpty());
    // Action numbers are not right numbers: action 2 asks for right 12, action 4 for right 1, and
    // action 6 gives 0.
    EXPECT_EQ(ActionRight(2), 12);
    EXPECT_EQ(ActionRight(4), 1);
    EXPECT_EQ(ActionRight(6), 0);
}
