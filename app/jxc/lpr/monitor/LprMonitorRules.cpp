/*
 * Pure decisions over the values passed in: no device call and no state kept from one question to
 * the next.
 */
#include "lpr/monitor/LprMonitorRules.h"

namespace LprMonitorRules {

namespace {
constexpr int kCameraType = 0;
constexpr int kRecorderType = 1;
} // namespace

ChannelChoice OnChannelChosen(int deviceId, int channel, int itemId, int deviceType)
{
    // The ids are checked before the type, so a caller that only asks whether to ignore the choice
    // may pass any type.
    if (deviceId <= 0 || channel <= 0 || itemId <= 0)
        return ChannelChoice::Ignore;
    if (deviceType == kCameraType)
        return ChannelChoice::ListLibraries;
    if (deviceType == kRecorderType)
        return ChannelChoice::RefuseRecorder;
    return ChannelChoice::ShowEmpty;
}

QMap<int, LinkageEntry> BuildLinkage(const QMap<QString, int>& libraryIds,
                                     const QMap<QString, int>& libraryTasks, const QStringList& taskLibraries)
{
    QMap<int, LinkageEntry> entries;
    for (auto it = libraryIds.constBegin(); it != libraryIds.constEnd(); ++it) {
        LinkageEntry entry;
        entry.name = it.key();
        // With ids A=1, B=2, C=3, tasks A=5, B=6 and the edited task holding A, entry 1 becomes
        // kThisTask, entry 2 kOtherTask and entry 3 stays kFree.
        if (libraryTasks.contains(it.key()))
            entry.state = taskLibraries.contains(it.key(), Qt::CaseSensitive) ? LinkageEntry::kThisTask
                                                                              : LinkageEntry::kOtherTask;
        entries.insert(it.value(), entry);
    }
    return entries;
}

QString EnabledText(bool enabled)
{
    return enabled ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace LprMonitorRules
