#pragma once

#include <cstdint>

class PreviewCellPanel;
class QString;
struct JXCServer;

// Opens a device's channel (its index on the device) live in a window of a panel, for the alarm windows;
// false, with the window untouched, without the device or the operator's right to watch the channel.
// The channel's name goes to channelName when given; groupId is the group the window names as its
// channel's (0 none).
bool OpenAlarmChannel(JXCServer* server, PreviewCellPanel* panel, int deviceId, int channel, int stream,
                      int cell, QString* channelName = nullptr, uint32_t groupId = 0);
