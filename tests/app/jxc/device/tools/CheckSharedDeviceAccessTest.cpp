/*
 * Runs CheckSharedDeviceAccess against a scripted share: FakeSource answers with the info, channel
 * list, clock text and result codes that a test has stored in it. The table test makes a new
 * source for each row, puts the row's rules on the device or on one channel, and compares the code
 * that comes back. The remaining tests cover a null device, failing source calls, no source at
 * all, and the parsing of the device's time text.
 */
#include "device/tools/CheckSharedDeviceAccess.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

namespace {
// A share and a device clock given by the test.
class FakeSource : public SharedDeviceSource
{
public:
    SharedDeviceInfo info;
    std::vector<SharedChannelInfo> channels;
    int infoCode = 0;
    int listCode = 0;
    int clockCode = 0;
    // The two clocks fall on different weekdays, digit 0 for this Monday and 6 for the local
    // Sunday, so a weekday rule shows which clock decided.
    QString deviceTime = QStringLiteral("2024-05-06T07:08:09Z");      // a Monday
    QDateTime local = QDateTime(QDate(2024, 5, 12), QTime(23, 0, 0)); // a Sunday
    // Lets a test tell a refusal made before the channel list was fetched from one made after it.
    int listCalls = 0;

    int GetDeviceInfo(const QString&, const QString&, const QString&, SharedDeviceInfo& out) override
    {
        // The output is filled even when the code is a failure, so the caller has to go by the
        // code.
        out = info;
        return infoCode;
    }
    int GetSubdevList(const QString&, const QString&, const QString&,
                      std::vector<SharedChannelInfo>& out) override
    {
        ++listCalls;
        out = channels;
        return listCode;
    }
    int GetDeviceTime(const QString&, QString& text) override
    {
        text = deviceTime;
        return clockCode;
    }
    QDateTime LocalNow() const override { return local; }
};
} // namespace

TEST(CheckSharedDeviceAccess, TableOfCases)
{
    struct Case
    {
        const char* name;
        // 0 puts the rules on the device itself; the rows with 1 put them on channel 3 of a
        // channel share.
        int kind;
        // In order: the granted operations, the allowed weekdays and the allowed periods. An empty
        // text sets no limit.
        SharedAccessRules rules;
        int operation;
        int channel;
        int clockCode;
        int expected;
    };
    const SharedAccessRules open;
    // The device time is 07:08:09 and must lie strictly inside a period: 07:08:08-07:08:10 passes,
    // while a period that starts or ends at 07:08:09 refuses.
    const Case cases[] = {
        {"empty rules allow", 0, open, 5, 0, 0, 0},
        {"whole number right", 0, {QStringLiteral("1,5"), {}, {}}, 5, 0, 0, 0},
        {"12 grants neither 1", 0, {QStringLiteral("12"), {}, {}}, 1, 0, 0, kSharedAccessNoRight},
        {"12 grants neither 2", 0, {QStringLiteral("12"), {}, {}}, 2, 0, 0, kSharedAccessNoRight},
        {"12 grants 12", 0, {QStringLiteral("3 12"), {}, {}}, 12, 0, 0, 0},
        {"device Monday allowed", 0, {{}, QStringLiteral("0"), {}}, 1, 0, 0, 0},
        {"device Monday refused", 0, {{}, QStringLiteral("123456"), {}}, 1, 0, 0, kSharedAccessOutsideTime},
        {"inside period", 0, {{}, {}, QStringLiteral("07:08:08-07:08:10")}, 1, 0, 0, 0},
        {"start bound excluded",
         0,
         {{}, {}, QStringLiteral("07:08:09-18:00:00")},
         1,
         0,
         0,
         kSharedAccessOutsideTime},
        {"end bound excluded",
         0,
         {{}, {}, QStringLiteral("06:00:00-07:08:09")},
         1,
         0,
         0,
         kSharedAccessOutsideTime},
        {"second period", 0, {{}, {}, QStringLiteral("01:00:00-02:00:00,07:00:00-08:00:00")}, 1, 0, 0, 0},
        {"malformed item", 0, {{}, {}, QStringLiteral("07:00:00")}, 1, 0, 0, kSharedAccessOutsideTime},
        {"malformed items",
         0,
         {{}, {}, QStringLiteral("07:00:00-08:00:00-09:00:00,x-y,")},
         1,
         0,
         0,
         kSharedAccessOutsideTime},
        // The device clock cannot be read: the local Sunday 23:00 decides and the CGI code is answered.
        {"local clock pass", 0, {{}, QStringLiteral("6"), QStringLiteral("22:00:00-23:30:00")}, 1, 0, -2, -2},
        {"local clock refusal", 0, {{}, QStringLiteral("0"), {}}, 1, 0, -2, kSharedAccessOutsideTime},
        {"listed channel", 1, {QStringLiteral("1"), {}, {}}, 1, 3, 0, 0},
        {"listed channel without right", 1, {QStringLiteral("4"), {}, {}}, 1, 3, 0, kSharedAccessNoRight},
        {"unlisted channel", 1, open, 1, 7, 0, kSharedAccessNoRight},
        {"channel share refuses 2", 1, open, 2, 3, 0, kSharedAccessNoRight},
    };
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetCloudID(QStringLiteral("CLOUD1"));
    for (const Case& c : cases) {
        FakeSource source;
        source.info.shareKind = c.kind;
        source.clockCode = c.clockCode;
        // Channel 2 stays open beside the channel under test, so judging by the wrong entry would
        // turn the expected refusal of "listed channel without right" into a pass.
        if (c.kind == 0)
            source.info.rules = c.rules;
        else
            source.channels = {{2, open}, {3, c.rules}};
        EXPECT_EQ(CheckSharedDeviceAccess(QStringLiteral("u"), QStringLiteral("p"), c.operation, device.get(),
                                          c.channel, &source),
                  c.expected)
            << c.name;
        // Operation 2 on a channel share is refused whatever the channel's rules say, so the list
        // must not even be fetched.
        if (c.kind == 1 && c.operation == 2) {
            EXPECT_EQ(source.listCalls, 0) << c.name;
        }
    }
}

TEST(CheckSharedDeviceAccess, FailuresAnswerTheirCodes)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    FakeSource source;
    EXPECT_EQ(CheckSharedDeviceAccess({}, {}, 1, nullptr, 0, &source), kSharedAccessNoDevice);
    source.infoCode = -9;
    EXPECT_EQ(CheckSharedDeviceAccess({}, {}, 1, device.get(), 0, &source), -9);
    // The info code has to be cleared first, as its failure is answered before the list is asked
    // for.
    source.infoCode = 0;
    source.info.shareKind = 1;
    source.listCode = -11;
    EXPECT_EQ(CheckSharedDeviceAccess({}, {}, 1, device.get(), 0, &source), -11);
    source.listCode = 0;
    EXPECT_EQ(CheckSharedDeviceAccess({}, {}, 1, device.get(), 0, &source),
              kSharedAccessNoRight); // empty list
    // Without any source the share cannot be judged: refused.
    SetSharedDeviceSource(nullptr);
    // With the last argument left out, the source set by SetSharedDeviceSource is used, and that
    // is null here.
    EXPECT_NE(CheckSharedDeviceAccess({}, {}, 1, device.get(), 0), 0);
}

TEST(CheckSharedDeviceAccess, DeviceTimeText)
{
    const QDateTime parsed = SharedAccess::ParseDeviceTime(QStringLiteral("2024-05-06T07:08:09Z"));
    // The expected value is in local time, so the digits are taken as written and the trailing Z
    // shifts nothing.
    EXPECT_EQ(parsed, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    // Qt counts Monday as 1; less one it is the digit used in the weekday rules.
    EXPECT_EQ(parsed.date().dayOfWeek() - 1, 0);
    EXPECT_FALSE(SharedAccess::ParseDeviceTime(QStringLiteral("yesterday")).isValid());
}
