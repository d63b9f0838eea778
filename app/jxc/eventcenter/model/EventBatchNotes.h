#pragma once

#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class IVMSEvent;
class IVMSEventNote;
struct JXCServer;

// One handling note for many events, as both event pages store it: one request per event device.
namespace EventBatchNotes {
// An event above this many notes takes no further batch note.
constexpr int kNoteLimit = 20;
constexpr int kStoreTimeoutMs = 5000;

// What a batch stores, taken on the GUI thread before the task starts: the note as typed, the operator,
// the events (one reference each).
struct Input
{
    QString user;
    QString note;
    std::vector<RefPtr<IVMSEvent>> events;
};

// Whether a checked event takes the batch note.
bool Takes(const IVMSEvent* event);
// Stores the note once per event device (ascending device id), reporting k x 100 / devices before each
// request; answers the ids of the events whose device stored it.
std::set<uint32_t> Store(JXCServer* server, const Input& input, const std::function<void(double)>& progress);
// Stores one event's note by the operator; the note as typed, or null when the store refused it.
RefPtr<IVMSEventNote> StoreOne(JXCServer* server, const QString& user, const IVMSEvent* event, const QString& note);
} // namespace EventBatchNotes
