/*
 * Decides names, limits, times and ids for the cruise editors as plain functions of their
 * arguments. They keep no state and call neither widgets nor the server, so they can be called in
 * any order.
 */
#include "cruise/rules/CruiseEditRules.h"

#include "DUVIdoror/JXCError.h"

#include <algorithm>

namespace CruiseEditRules {

// The name is checked first, so a task with neither a name nor a channel is reported as EmptyName.
SaveCheck CheckTask(const QString& trimmedName, int channelsInLayout)
{
    if (trimmedName.isEmpty())
        return SaveCheck::EmptyName;
    return channelsInLayout > 0 ? SaveCheck::Ok : SaveCheck::NoChannel;
}

SaveCheck CheckWrite(int result)
{
    if (result == JXC_OK)
        return SaveCheck::Ok;
    return result == JXC_ERR_NAME_EXISTS ? SaveCheck::NameTaken : SaveCheck::Failed;
}

QString ProposeName(const QString& prefix, const QStringList& names)
{
    // Among names.size() + 1 different candidates at least one is free. With "Plan 1" and "Plan 3"
    // taken, n = 2 gives "Plan 2".
    const int limit = names.size() + 1;
    for (int n = 1; n <= limit; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(prefix).arg(n);
        if (!names.contains(name, Qt::CaseSensitive))
            return name;
    }
    return QStringLiteral("%1 %2").arg(prefix).arg(limit);
}

const char* StreamTypeKey(int type)
{
    switch (type) {
    case kStreamAuto:
        return "K6920_AutoSelectStream";
    case kStreamMain:
        return "K0435_MainStream";
    case kStreamSub:
        return "K0436_SubStream";
    default:
        return "--";
    }
}

int ClampInterval(const QString& text)
{
    bool ok = false;
    // Parsed as 64 bits so that a value beyond int is compared before the cast: 3000000000 gives
    // 43200.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < kMinInterval)
        return kMinInterval;
    return value > kMaxInterval ? kMaxInterval : static_cast<int>(value);
}

bool IsIntervalAccepted(int seconds)
{
    return seconds >= kMinInterval && seconds <= kMaxInterval;
}

bool IsTimeTaken(const QTime& time, const std::vector<QTime>& starts)
{
    // Comparing formatted text drops the milliseconds.
    const QString wanted = time.toString(QString::fromLatin1(kTimeFormat));
    return std::any_of(starts.begin(), starts.end(), [&wanted](const QTime& start) {
        return start.toString(QString::fromLatin1(kTimeFormat)) == wanted;
    });
}

uint32_t NextChannelId(const std::vector<uint32_t>& ids)
{
    // Starting from the count can hit an id left after a deletion: for {1, 3} it starts at 3,
    // which is taken, and returns 4.
    uint32_t id = static_cast<uint32_t>(ids.size()) + 1;
    while (std::find(ids.begin(), ids.end(), id) != ids.end())
        ++id;
    return id;
}

bool ShowsAddTile(int itemCount)
{
    // At 49 items the tile still shows; at 50 it is gone.
    return itemCount < kMaxPlanItems;
}

bool MayCreatePlan(int planRows)
{
    return planRows < kMaxPlans;
}

} // namespace CruiseEditRules
