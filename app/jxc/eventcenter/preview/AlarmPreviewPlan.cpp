/*
 * Turns a preview list into a grid size and the windows to start, without touching a widget.
 */
#include "eventcenter/preview/AlarmPreviewPlan.h"

#include <QStringList>

AlarmPreviewPlan AlarmPreviewPlan::Make(const QString& list, const std::vector<Channel>& shownNow)
{
    AlarmPreviewPlan plan;
    const QStringList parts = list.split(QLatin1Char(','));
    plan.gridSize = parts.size() > 1 ? 2 : 1;
    for (int window = 0; window < parts.size() && window < kMaxWindows; ++window) {
        const QStringList pieces = parts.at(window).split(QLatin1Char('_'));
        if (pieces.size() != 2)
            continue;
        const Channel channel(pieces.at(0).toInt(), pieces.at(1).toInt());
        plan.shown.push_back(channel);
        // With "12_0,15_3" and 12_0 already in window 0, the grid is 2 by 2 and window 1 alone
        // starts, on 15_3.
        if (size_t(window) < shownNow.size() && shownNow[size_t(window)] == channel)
            continue;
        plan.starts.push_back({window, channel});
    }
    return plan;
}
