// The log page's decisions without a screen, and the back-up file (texts in English, as the fixture
// of this program installs them).
#include "log/LogBackup.h"
#include "log/LogRules.h"
#include "log/SystemLogModel.h"

#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSLogCodes.h"
#include "JXBase/CJXTime.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace LogRules;

namespace {
// Builds one log record for the tests below. The numbers are plain ints, so a test can also pass
// values outside the known ones, such as -1 for class or module. Names left out become empty
// strings.
RefPtr<IVMSDataLOG> Log(int logClass, int module, int operation, const char* user = "",
                        const char* device = "", const char* group = "")
{
    RefPtr<IVMSDataLOG> log(IVMSDataLOG::CreateObject());
    log->SetClass(logClass);
    log->SetModule(module);
    log->SetOperation(operation);
    log->SetUser(QString::fromUtf8(user));
    log->SetDevName(QString::fromUtf8(device));
    log->SetGroupName(QString::fromUtf8(group));
    // Each record gets this same fixed time, so the expected texts can spell it out. It lies
    // shortly before midnight UTC: in a time zone one hour ahead the local date is already 5
    // March.
    log->GetValue().time = CJXTime(2026, 3, 4, 23, 30, 5).GetRADEVI();
    return log;
}
} // namespace

TEST(LogRules, TypesOfferTheirOperationsAndClassMasks)
{
    // Each row gives the first and last operation number a type offers and its class mask. The
    // masks are bits: 1 for system and 2 for operation, so all types together give 3.
    const struct
    {
        int type;
        int first;
        int last;
        uint32_t mask;
    } cases[] = {{TypeAll, 0, 9, 3}, {TypeSystem, 5, 9, 1}, {TypeOperation, 0, 4, 2}};
    for (const auto& c : cases) {
        const std::vector<int> operations = OperationsOfType(c.type);
        // Must stop the test here, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations.front(), c.first);
        EXPECT_EQ(operations.back(), c.last);
        // The two ends alone would not notice a number left out between them. For the system type,
        // 5 to 9 has to give 9 - 5 + 1 = 5 entries.
        EXPECT_EQ(int(operations.size()), c.last - c.first + 1);
        EXPECT_EQ(ClassMaskOfType(c.type), c.mask);
    }
    // The search's guard for a type box without a current entry (the page's box always holds three).
    EXPECT_TRUE(OperationsOfType(-1).empty());
    EXPECT_EQ(ClassMaskOfType(-1), 0u);
}

TEST(LogRules, SearchChecks)
{
    // Equal begin and end times are accepted; only a begin later than the end counts as reversed.
    EXPECT_EQ(CheckSearch(5000, 5000, TypeAll), SearchCheck::Ok);
    EXPECT_EQ(CheckSearch(6000, 5000, TypeAll), SearchCheck::TimeReversed);
    // The times are in order here, so the missing type is the only possible reason for the
    // refusal.
    EXPECT_EQ(CheckSearch(5000, 6000, -1), SearchCheck::NoType);
}

TEST(LogRules, KeptRecordsMatchTheKeywordInDeviceOrGroupNamesAndACheckedOperation)
{
    // With all ten operations checked, only the keyword can decide whether a record is kept. The
    // last two rows turn this round: their empty keyword matches everything, and the list of
    // checked operations drops the record.
    const QVariantList all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct
    {
        const char* device;
        const char* group;
        const char* keyword;
        int operation;
        QVariantList checked;
        bool kept;
    } cases[] = {
        {"Yard NVR", "", "", LOG_OP_ADD, all, true},
        {"Yard NVR", "", "Yard", LOG_OP_ADD, all, true},
        {"Yard NVR", "", "yard", LOG_OP_ADD, all, false}, // case-sensitive
        {"", "Lobby", "Lob", LOG_OP_MODIFY, all, true},
        {"", "", "admin", LOG_OP_LOGIN, all, false}, // user names are not searched
        {"Yard NVR", "", "", LOG_OP_ADD, {5, 6}, false},
        {"Yard NVR", "", "", LOG_OP_ADD, {}, false},
    };
    for (const auto& c : cases) {
        // Every record carries the user "admin", so the row with that keyword would be kept if the
        // user name were searched; its device and group are empty.
        RefPtr<IVMSDataLOG> log = Log(1, LOG_MODULE_DEVICE, c.operation, "admin", c.device, c.group);
        EXPECT_EQ(KeepRecord(*log, QString::fromUtf8(c.keyword), c.checked), c.kept) << c.keyword;
    }
}

TEST(LogRules, NamesOfTheNumbers)
{
    // The text belongs to the pair of module and operation, not to the operation alone: LOG_OP_ADD
    // has a key under the device module and none under the log module. A null key means the pair
    // has no text.
    const struct
    {
        int module;
        int operation;
        const char* key;
    } cases[] = {{LOG_MODULE_DEVICE, LOG_OP_ADD, "K0007_Add"},
                 {LOG_MODULE_ALARM, LOG_OP_EMAIL_FAILED, "K6944_SendEmailFail"},
                 {LOG_MODULE_DEVICE, LOG_OP_LOGIN, nullptr},
                 {LOG_MODULE_LOG, LOG_OP_CLEAR, "K3913_LogClear"},
                 {LOG_MODULE_LOG, LOG_OP_ADD, nullptr},
                 {LOG_MODULE_SESSION, LOG_OP_LOGOUT, "K0511_Logout"},
                 {LOG_MODULE_SYSTEM, LOG_OP_MODIFY, nullptr},
                 {LOG_MODULE_DEVICE, -1, nullptr}};
    for (const auto& c : cases) {
        const char* key = OperationTextKey(c.module, c.operation);
        // fromLatin1 turns a null pointer into a null QString, so rows without a key compare
        // without reading through the pointer.
        EXPECT_EQ(QString::fromLatin1(key), QString::fromLatin1(c.key)) << c.module << "/" << c.operation;
    }
    EXPECT_EQ(ModuleKey(LOG_MODULE_SESSION), nullptr);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(ModuleKey(LOG_MODULE_SYSTEM), "K4783_VMS_SYSTEM");
    // Two cases are kept apart: -1 stands for no value and gives an empty text, while a number
    // without a name, such as 7, gives "--".
    EXPECT_EQ(DeviceTypeText(-1), QString());
    EXPECT_EQ(DeviceTypeText(51), QStringLiteral("JXE"));
    EXPECT_EQ(DeviceTypeText(7), QStringLiteral("--"));
    EXPECT_EQ(NumberText(-1), QString());
    // Zero is a real value and must not be blanked as -1 is.
    EXPECT_EQ(NumberText(0), QStringLiteral("0"));
}

TEST(LogRules, FilterPatternFindsRowsWithEitherWord)
{
    EXPECT_EQ(MakeKeywordPattern(QStringLiteral("  ")), QString());
    const QString pattern = MakeKeywordPattern(QStringLiteral(" Yard \t Lobby "));
    EXPECT_EQ(pattern, QStringLiteral(".*Yard.*|.*Lobby.*"));
    // The pattern is tried against the whole text, which is why each word has ".*" on both sides.
    // The group is needed because without it "^" would bind only to the first alternative and "$"
    // only to the last.
    const QRegularExpression expression(QStringLiteral("^(?:%1)$").arg(pattern));
    EXPECT_TRUE(expression.match(QStringLiteral("Front Yard")).hasMatch());
    EXPECT_TRUE(expression.match(QStringLiteral("Lobby 2")).hasMatch());
    EXPECT_FALSE(expression.match(QStringLiteral("lobby")).hasMatch());
}

TEST(LogBackup, SectionsByClassAllRowsInModelOrderEmptyElementsForNoValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.xml"));
    SystemLogModel model;
    // Empty: the root, both sections and an empty "Logs" in each.
    ASSERT_EQ(LogBackup::Write(model, path), LogBackup::Ok);
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(empty.readAll()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LogTypes>\n    <OperationLog>\n"
                             "        <Logs/>\n    </OperationLog>\n    <SystemLog>\n        <Logs/>\n"
                             "    </SystemLog>\n</LogTypes>\n"));
    // The second Write below goes to the same path.
    empty.close();

    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    // This record has no user. The back-up leaves UserName empty, whereas the table shows "System"
    // for the same row.
    rows->Add(Log(IVMSDataLOG::LOG_SYSTEM, LOG_MODULE_SESSION, LOG_OP_LOGIN, "").get());
    // The device name holds characters XML reserves, so the file must contain them escaped, as
    // "Yard &lt;NVR&gt; &amp; co".
    rows->Add(
        Log(IVMSDataLOG::LOG_OPERATION, LOG_MODULE_DEVICE, LOG_OP_ADD, "admin", "Yard <NVR> & co").get());
    // Without a module the operation has no text either: both LogModule and OperationInformation
    // come out empty although the operation is LOG_OP_ADD.
    rows->Add(Log(IVMSDataLOG::LOG_OPERATION, -1, LOG_OP_ADD, "admin").get());
    // A class that is neither system nor operation belongs to no section, so "stray" appears
    // nowhere in the expected file.
    rows->Add(Log(-1, LOG_MODULE_DEVICE, LOG_OP_ADD, "stray").get());
    model.SetupModelData(rows.get());
    ASSERT_EQ(LogBackup::Write(model, path), LogBackup::Ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Comparing the whole text also shows that the second Write replaced the earlier content. The
    // operation section comes first although the system record was added first; LogTime stays in
    // UTC.
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<LogTypes>\n"
                       "    <OperationLog>\n"
                       "        <Logs>\n"
                       "            <Log>\n"
                       "                <UserName>admin</UserName>\n"
                       "                <LogType>Operation log</LogType>\n"
                       "                <LogTime>2026-03-04 23:30:05.000</LogTime>\n"
                       "                <LogModule>Device management</LogModule>\n"
                       "                <OperationInformation>Add</OperationInformation>\n"
                       "                <DeviceType></DeviceType>\n"
                       "                <DeviceName>Yard &lt;NVR&gt; &amp; co</DeviceName>\n"
                       "                <GroupName></GroupName>\n"
                       "                <ChannelType></ChannelType>\n"
                       "                <ChannelName></ChannelName>\n"
                       "                <ObjectName></ObjectName>\n"
                       "                <ObjectType></ObjectType>\n"
                       "                <Detail></Detail>\n"
                       "            </Log>\n"
                       "            <Log>\n"
                       "                <UserName>admin</UserName>\n"
                       "                <LogType>Operation log</LogType>\n"
                       "                <LogTime>2026-03-04 23:30:05.000</LogTime>\n"
                       "                <LogModule></LogModule>\n"
                       "                <OperationInformation></OperationInformation>\n"
                       "                <DeviceType></DeviceType>\n"
                       "                <DeviceName></DeviceName>\n"
                       "                <GroupName></GroupName>\n"
                       "                <ChannelType></ChannelType>\n"
                       "                <ChannelName></ChannelName>\n"
                       "                <ObjectName></ObjectName>\n"
                       "                <ObjectType></ObjectType>\n"
                       "                <Detail></Detail>\n"
                       "            </Log>\n"
                       "        </Logs>\n"
                       "    </OperationLog>\n"
                       "    <SystemLog>\n"
                       "        <Logs>\n"
                       "            <Log>\n"
                       "                <UserName></UserName>\n"
                       "                <LogType>System log</LogType>\n"
                       "                <LogTime>2026-03-04 23:30:05.000</LogTime>\n"
                       "                <LogModule></LogModule>\n"
                       "                <OperationInformation>Log in</OperationInformation>\n"
                       "                <DeviceType></DeviceType>\n"
                       "                <DeviceName></DeviceName>\n"
                       "                <GroupName></GroupName>\n"
                       "                <ChannelType></ChannelType>\n"
                       "                <ChannelName></ChannelName>\n"
                       "                <ObjectName></ObjectName>\n"
                       "                <ObjectType></ObjectType>\n"
                       "                <Detail></Detail>\n"
                       "            </Log>\n"
                       "        </Logs>\n"
                       "    </SystemLog>\n"
                       "</LogTypes>\n");
    EXPECT_EQ(text, expected);
    // The table shows the empty user as the system and the UTC time in local time.
    EXPECT_EQ(model.data(model.index(0, ColUser)).toString(), QStringLiteral("System"));
    // The expected time is converted by the same local zone the test runs in, so the check holds
    // on machines in any zone.
    const QDateTime utc(QDate(2026, 3, 4), QTime(23, 30, 5), Qt::UTC);
    EXPECT_EQ(model.data(model.index(0, ColTime)).toString(),
              utc.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

TEST(LogBackup, AFileThatCannotBeOpenedAnswersOpenFailedAndLeavesNoFile)
{
    QTemporaryDir dir;
    SystemLogModel model;
    // The parent folder does not exist, so opening the file for writing fails, and Write is
    // expected to report that instead of creating the folder.
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/log.xml"));
    EXPECT_EQ(LogBackup::Write(model, missing), LogBackup::OpenFailed);
    EXPECT_FALSE(QFile::exists(missing));
}
