#pragma once

#include "JXBase/RefPtr.h"

#include <QMetaObject>
#include <QPointer>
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
RefPtr<IVMSEventNote> StoreOne(JXCServer* server, const QString& user, const IVMSEvent* event,
                               const QString& note);

// The batch's progress as the page's signal, emitted on the GUI thread. Queued there from the task, it comes
// after the page has connected the signal to the overlay the task runs under: emitted from the task, a
// percentage sent before that connection would be lost, and a batch of one device would show 0 to its end.
template <class Page> std::function<void(double)> QueuedProgress(Page* page, void (Page::*signal)(double))
{
    return [target = QPointer<Page>(page), signal](double percent) {
        if (Page* receiver = target.data())
            QMetaObject::invokeMethod(
                receiver,
                [target, signal, percent] {
                    if (target)
                        emit(target.data()->*signal)(percent);
                },
                Qt::QueuedConnection);
    };
}
} // namespace EventBatchNotes
