#pragma once

#include <QString>

class IVMSEvent;

// A picture of an alarm's channel for its mail: the channel's live sub stream is opened without a window
// until its first picture, which is written as a JPEG file into the data folder's "linkage" folder. The
// event store keeps it as the event's picture, which the event pages show.
// Blocks its caller (a linkage worker), at most kWaitMs.
namespace AlarmSnapshot {
constexpr int kWaitMs = 10000;
// The file written, or empty when the channel gave no picture.
QString Take(const IVMSEvent* event);
} // namespace AlarmSnapshot
