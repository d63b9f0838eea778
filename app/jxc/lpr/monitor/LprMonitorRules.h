#pragma once

#include "lpr/monitor/LprUptMonitorTask.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The decisions of the monitor task page, kept apart from its widgets.
namespace LprMonitorRules {

// What choosing a channel does, by the device's type.
enum class ChannelChoice { Ignore, ListLibraries, RefuseRecorder, ShowEmpty };
ChannelChoice OnChannelChosen(int deviceId, int channel, int itemId, int deviceType);

// The editor's entries, by library id: free, linked to the edited task (its names compared with case), or
// linked to another task.
QMap<int, LinkageEntry> BuildLinkage(const QMap<QString, int>& libraryIds,
                                     const QMap<QString, int>& libraryTasks,
                                     const QStringList& taskLibraries);

QString EnabledText(bool enabled);

} // namespace LprMonitorRules
