/*
 * Stores a handling note on the server, either for a batch of events or for a single one. Store
 * first groups the events into one note object per device, then sends these one after another and
 * gathers the event ids of the requests that succeeded.
 */
#include "eventcenter/model/EventBatchNotes.h"

#include "eventcenter/realtime/EventListRules.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"

#include <map>

namespace EventBatchNotes {
bool Takes(const IVMSEvent* event)
{
    // The limit itself still passes: an event with 20 notes is taken, one with 21 is not.
    return event && event->GetNoteNum() <= kNoteLimit;
}

std::set<uint32_t> Store(JXCServer* server, const Input& input, const std::function<void(double)>& progress)
{
    const QString stored = EventListRules::StoredNote(input.note);
    std::map<uint32_t, RefPtr<IVMSEventNote2>> byDevice;
    for (const RefPtr<IVMSEvent>& event : input.events) {
        // The first event of a device inserts a null pointer here; binding it by reference lets
        // the reset below fill the map's entry, which later events of that device reuse.
        RefPtr<IVMSEventNote2>& note = byDevice[event->GetEVTDeviceID()];
        if (!note)
            note.reset(IVMSEventNote2::CreateObject());
        note->SetUser(input.user);
        note->SetNote(stored);
        note->SetEVTDeviceID(event->GetEVTDeviceID());
        note->AppendEventId(event->GetID());
    }
    std::set<uint32_t> handled;
    const double count = static_cast<double>(byDevice.size());
    int k = 0;
    for (auto& entry : byDevice) {
        ++k;
        if (progress)
            progress(k * 100.0 / count);
        // A device that fails is left out of the answer and the loop goes on, so the result may
        // cover only part of the batch.
        if (JXCEAddNote2(JXCEVTGetHandle(server), entry.first, entry.second.get(), kStoreTimeoutMs) == JXC_OK)
            handled.insert(entry.second->GetEventID().begin(), entry.second->GetEventID().end());
    }
    return handled;
}

RefPtr<IVMSEventNote> StoreOne(JXCServer* server, const QString& user, const IVMSEvent* event, const QString& note)
{
    RefPtr<IVMSEventNote> stored(IVMSEventNote::CreateObject());
    stored->SetUser(user);
    stored->SetNote(EventListRules::StoredNote(note));
    stored->SetEVTDeviceID(event->GetEVTDeviceID());
    stored->SetEventID(event->GetID());
    if (JXCEAddNote(JXCEVTGetHandle(server), event->GetEVTDeviceID(), stored.get(), kStoreTimeoutMs) != JXC_OK)
        return RefPtr<IVMSEventNote>();
    // The server received the StoredNote form; the caller gets the object back with the text as
    // typed.
    stored->SetNote(note);
    return stored;
}
} // namespace EventBatchNotes
