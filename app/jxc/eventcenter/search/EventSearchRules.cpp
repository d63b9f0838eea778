/*
 * Decides what a search asks the event store and what the operator is told about it. PlanSearch
 * turns the criteria into one query per device or into a refusal code, FinalCode joins that plan
 * with the store's answer, and SearchErrorText words the result. The functions keep no state, and
 * devices are reached only through the guidOf callback.
 */
#include "eventcenter/search/EventSearchRules.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSObjectType.h"

#include <QCoreApplication>

#include <map>
#include <set>

namespace EventSearchRules {
namespace {
// The bases keep the kinds of source apart in one number: channel index 3 is source 3 for a video
// item, 515 for an alarm input and 2003 for the other alarm input. This holds while video indexes
// stay below 512 and alarm input indexes below 1488.
constexpr uint32_t kAlarmInputBase = 512;
constexpr uint32_t kOtherAlarmInputBase = 2000;

CJXTime ToTime(const QDateTime& time)
{
    // Whole seconds: the criteria panel shows no milliseconds.
    QDateTime seconds = time;
    seconds.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    return CJXTime::FromQDateTime(seconds);
}

bool NameStartChar(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool NameChar(QChar c)
{
    // Combining marks are kept because scripts such as Hindi need them inside a word. A colon is
    // not accepted, as XML reads it as a namespace prefix.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}
} // namespace

bool SourceNumber(uint32_t objectType, int channelIndex, uint32_t* source)
{
    uint32_t base = 0;
    switch (objectType) {
    case VMS_OBJ_GRP_VIDEO_ITEM:
        base = 0;
        break;
    case VMS_OBJ_GRP_ALARMIN_ITEM:
        base = kAlarmInputBase;
        break;
    case VMS_OBJ_GRP_NETALARM_ITEM:
        base = kOtherAlarmInputBase;
        break;
    default:
        return false;
    }
    // source may be null when the caller only wants to know whether the kind has a source number.
    if (source)
        *source = base + uint32_t(channelIndex);
    return true;
}

int AccessKind(uint32_t objectType)
{
    return objectType == VMS_OBJ_GRP_VIDEO_ITEM ? 0 : 1;
}

int HandleStatus(int handleIndex)
{
    switch (handleIndex) {
    case HandleAll:
        return IVMSEventQuery::ANY;
    case HandleUnhandled:
        return IVMSEventQuery::UNHANDLED;
    case HandleHandled:
        return IVMSEventQuery::HANDLED;
    default:
        return -2;
    }
}

int PriorityMask(bool urgent, bool important, bool normal)
{
    return (urgent ? IVMSEventQuery::URGENT_BIT : 0) | (important ? IVMSEventQuery::IMPORTANT_BIT : 0) |
           (normal ? IVMSEventQuery::NORMAL_BIT : 0);
}

// The first check that fails decides the code. Three video items, one not allowed and two on the
// same device, give refused 1 and a single query with two sources.
Plan PlanSearch(const Criteria& criteria, const std::function<QString(uint32_t deviceId)>& guidOf)
{
    Plan plan;
    if (!criteria.urgent && !criteria.important && !criteria.normal) {
        plan.code = SearchNoUrgency;
        return plan;
    }
    if (criteria.items.empty()) {
        plan.code = SearchNoChannel;
        return plan;
    }
    int accepted = 0;
    // Device GUID -> sources: one query per device, in GUID order.
    std::map<QString, std::set<uint32_t>> byDevice;
    for (const CheckedItem& item : criteria.items) {
        uint32_t source = 0;
        // Items of other kinds count neither as accepted nor as refused.
        if (!SourceNumber(item.objectType, item.channelIndex, &source))
            continue;
        if (!item.allowed) {
            ++plan.refused;
            continue;
        }
        ++accepted;
        const QString guid = guidOf ? guidOf(item.deviceId) : QString();
        // The item is already counted as accepted here, so a selection whose devices all lack a
        // GUID ends as SearchNoDevice and not as SearchAllRefused.
        if (guid.isEmpty())
            continue;
        byDevice[guid].insert(source);
    }
    if (accepted == 0) {
        plan.code = SearchAllRefused;
        return plan;
    }
    if (byDevice.empty()) {
        plan.code = SearchNoDevice;
        return plan;
    }
    if (criteria.start > criteria.end) {
        plan.code = SearchBadTimeRange;
        return plan;
    }
    // The array is created only after all checks have passed, so look at code before using
    // queries.
    plan.queries.reset(IVMSArray::CreateObject());
    const int status = HandleStatus(criteria.handleIndex);
    for (const auto& entry : byDevice) {
        RefPtr<IVMSEventQuery> query(IVMSEventQuery::CreateObject());
        query->GetTimeS() = ToTime(criteria.start);
        query->GetTimeE() = ToTime(criteria.end);
        query->GetTableGuid().insert(entry.first);
        query->GetEventSRC() = entry.second;
        query->GetEventName().insert(criteria.types.begin(), criteria.types.end());
        if (status != -2)
            query->SetHandleStatus(status);
        query->SetPriorityMask(query->GetPriorityMask() |
                               PriorityMask(criteria.urgent, criteria.important, criteria.normal));
        plan.queries->Add(query.get());
    }
    return plan;
}

// A partial refusal outranks the store's answer: with one refused item the result is -6 whatever
// storeCode is.
int FinalCode(const Plan& plan, int storeCode)
{
    if (plan.code != SearchOk)
        return plan.code;
    return plan.refused > 0 ? int(SearchSomeRefused) : storeCode;
}

QString SearchErrorText(int code)
{
    const char* key = nullptr;
    switch (code) {
    case SearchNoChannel:
        key = "K4765_ErrMsgSelectChn";
        break;
    case SearchNoUrgency:
        key = "K5029_ErrSelectPriority";
        break;
    case SearchNoDevice:
        key = "K0649_PleaseSelectChannels";
        break;
    case SearchBadTimeRange:
        key = "K4754_ErrMsgAboutTime";
        break;
    case SearchAllRefused:
        key = "K4755_ErrNoPri";
        break;
    case SearchSomeRefused:
        key = "K0215_TheresChannelNoAuth";
        break;
    default:
        return QStringLiteral("PageEventSearch,error code = %1").arg(code);
    }
    return QCoreApplication::translate("QObject", key);
}

// "Start Time" becomes "Start_Time", "1st" becomes "_1st" and an empty text becomes "_". Different
// texts can end up equal, as "A B" and "A/B" both give "A_B".
QString XmlElementName(const QString& text)
{
    QString name;
    for (const QChar c : text)
        name += NameChar(c) ? c : QLatin1Char('_');
    if (name.isEmpty() || !NameStartChar(name.at(0)))
        name.prepend(QLatin1Char('_'));
    return name;
}
} // namespace EventSearchRules
