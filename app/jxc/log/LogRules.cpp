/*
 * Holds the log page's decisions as functions without state: which operations a type offers,
 * whether a search is valid, which records are kept and how codes turn into text. The key
 * functions return translation keys, or null for codes they do not name, and callers must handle
 * that null. The page uses these rules for searching and filtering, and the back-up uses the text
 * functions for its XML fields.
 */
#include "log/LogRules.h"

#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/VMSLogCodes.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace LogRules {
namespace {
constexpr int64_t kMsPerSecond = 1000;
}

std::vector<int> OperationsOfType(int typeIndex)
{
    // Starts with the full range and narrows one end. The system type begins at login and gives 5
    // to 9; the operation type ends at clear and gives 0 to 4. This relies on the codes being
    // consecutive and in this order.
    int first = LOG_OP_ADD;
    int last = LOG_OP_EMAIL_FAILED;
    if (typeIndex == TypeSystem)
        first = LOG_OP_LOGIN;
    else if (typeIndex == TypeOperation)
        last = LOG_OP_CLEAR;
    else if (typeIndex != TypeAll)
        return {};
    std::vector<int> operations;
    for (int op = first; op <= last; ++op)
        operations.push_back(op);
    return operations;
}

uint32_t ClassMaskOfType(int typeIndex)
{
    // The mask has one bit per class, so "all" is 1 | 2 = 3. Zero doubles as the mark of an
    // invalid type, which CheckSearch tests.
    switch (typeIndex) {
    case TypeAll:
        return 3;
    case TypeSystem:
        return 1;
    case TypeOperation:
        return 2;
    default:
        return 0;
    }
}

SearchCheck CheckSearch(int64_t startMs, int64_t endMs, int typeIndex)
{
    // Both ends are cut to whole seconds before comparing. A start of 5900 and an end of 5100 both
    // become 5 and pass, while 6000 and 5999 become 6 and 5 and are refused.
    if (startMs / kMsPerSecond > endMs / kMsPerSecond)
        return SearchCheck::TimeReversed;
    if (ClassMaskOfType(typeIndex) == 0)
        return SearchCheck::NoType;
    return SearchCheck::Ok;
}

bool KeepRecord(const IVMSDataLOG& log, const QString& keyword, const QVariantList& checkedOperations)
{
    const bool named = keyword.isEmpty() || log.GetDevName().contains(keyword, Qt::CaseSensitive) ||
                       log.GetGroupName().contains(keyword, Qt::CaseSensitive);
    // An empty list of checked operations keeps no record, whatever the keyword.
    return named && checkedOperations.contains(QVariant(log.GetValue().operation));
}

const char* OperationKey(int operation)
{
    // Indexed directly by the operation code, so the order must follow the LOG_OP values: entry 5,
    // for example, is the login text. A new code needs its key at the matching place, because the
    // bound below is LOG_OP_COUNT and not the array's size.
    static const char* const kKeys[] = {
        "K0007_Add",          "K0008_Delete",         "K6936_Modify",
        "K0031_LogSearch",    "K3913_LogClear",       "K0432_Login",
        "K0511_Logout",       "K6942_AddEventHandle", "K6943_SendEmailSuccessed",
        "K6944_SendEmailFail"};
    return operation >= 0 && operation < LOG_OP_COUNT ? kKeys[operation] : nullptr;
}

const char* ModuleKey(int module)
{
    switch (module) {
    case LOG_MODULE_DEVICE:
        return "K0022_DeviceManager";
    case LOG_MODULE_ACCOUNT:
        return "K0021_AccountManager";
    case LOG_MODULE_GROUP:
        return "K0453_DevGroup";
    case LOG_MODULE_LOG:
        return "K3909_LogManager";
    case LOG_MODULE_RECORD:
        return "K0024_RecordManager";
    case LOG_MODULE_ALARM:
        return "K0025_AlarmManager";
    case LOG_MODULE_EMAP:
        return "K0030_EMap";
    case LOG_MODULE_MONITOR:
        return "K0029_MonitorProject";
    case LOG_MODULE_CLOUD:
        return "K0441_CloudAdd";
    case LOG_MODULE_SYSTEM:
        return "K4783_VMS_SYSTEM";
    default:
        return nullptr;
    }
}

const char* ClassKey(int logClass)
{
    switch (logClass) {
    case IVMSDataLOG::LOG_SYSTEM:
        return "K3905_Syslog";
    case IVMSDataLOG::LOG_OPERATION:
        return "K3906_Oprlog";
    default:
        return nullptr;
    }
}

const char* ObjectTypeKey(int objectType)
{
    switch (objectType) {
    case LOG_OBJ_MONITOR_TASK:
        return "K6939_MonitorTask";
    case LOG_OBJ_MONITOR_PROJECT:
        return "K0029_MonitorProject";
    default:
        return nullptr;
    }
}

QString LogOperationText(int module, int operation)
{
    const char* key = OperationTextKey(module, operation);
    return key ? QCoreApplication::translate("QObject", key) : QString();
}

const char* OperationTextKey(int module, int operation)
{
    // Accepts only the pairs that belong together: a login is named for the session module, while
    // the same code under the device module gives null and thus an empty cell.
    switch (module) {
    case LOG_MODULE_DEVICE:
    case LOG_MODULE_ACCOUNT:
    case LOG_MODULE_GROUP:
    case LOG_MODULE_RECORD:
    case LOG_MODULE_ALARM:
    case LOG_MODULE_EMAP:
    case LOG_MODULE_MONITOR:
    case LOG_MODULE_CLOUD:
        switch (operation) {
        case LOG_OP_ADD:
        case LOG_OP_DELETE:
        case LOG_OP_MODIFY:
        case LOG_OP_EVENT_HANDLED:
        case LOG_OP_EMAIL_SENT:
        case LOG_OP_EMAIL_FAILED:
            return OperationKey(operation);
        default:
            return nullptr;
        }
    case LOG_MODULE_LOG:
        return operation == LOG_OP_SEARCH || operation == LOG_OP_CLEAR ? OperationKey(operation) : nullptr;
    case LOG_MODULE_SESSION:
        return operation == LOG_OP_LOGIN || operation == LOG_OP_LOGOUT ? OperationKey(operation) : nullptr;
    default:
        return nullptr;
    }
}

QString DeviceTypeText(int deviceType)
{
    switch (deviceType) {
    case LOG_DEV_IPC:
        return QStringLiteral("IPC");
    case LOG_DEV_NVR:
        return QStringLiteral("NVR");
    case LOG_DEV_DVR:
        return QStringLiteral("DVR");
    case LOG_DEV_RECORD_SERVER:
        return QStringLiteral("JXR");
    case LOG_DEV_EVENT_SERVER:
        return QStringLiteral("JXE");
    default:
        // A negative type means there is no device and gives an empty text; an unlisted type from
        // zero up shows "--".
        return deviceType < 0 ? QString() : QStringLiteral("--");
    }
}

QString NumberText(int value)
{
    // Zero is a real value and prints as "0"; -1 gives an empty text.
    return value < 0 ? QString() : QString::number(value);
}

QString MakeKeywordPattern(const QString& text)
{
    QStringList pieces;
    // "front door" becomes ".*front.*|.*door.*", so a match on either word is enough. Text with no
    // words gives an empty pattern.
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")))) {
        if (!word.isEmpty())
            pieces << QStringLiteral(".*%1.*").arg(word);
    }
    return pieces.join(QLatin1Char('|'));
}
} // namespace LogRules
