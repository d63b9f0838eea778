// Only the programs that store events link the client library.
#include "support/StoredEvents.h"

#include "event/CEventStore.h"

#include "Dovrel/IVMSEvent.h"

bool StoreEvents(const QString& dataFolder, uint32_t deviceId, const QString& deviceName, int channels,
                 const std::vector<StoredEvent>& events)
{
    CEventStore store;
    if (store.Open(dataFolder) != 0)
        return false;
    EventSource source;
    source.deviceId = deviceId;
    source.deviceType = VMS_EVENT_DEV_NVR;
    source.deviceName = deviceName;
    source.address = QStringLiteral("127.0.0.1");
    // Names are pushed in channel order from 1: with two channels, "Camera 1" is at position 0 and
    // "Camera 2" at position 1.
    for (int channel = 1; channel <= channels; ++channel)
        source.channelNames.push_back(QStringLiteral("Camera %1").arg(channel));
    std::vector<DeviceEvent> raised;
    int64_t id = 0;
    for (const StoredEvent& event : events) {
        DeviceEvent start;
        start.deviceEventId = ++id;
        start.channel = event.channel;
        start.type = event.type;
        start.status = 1;
        start.timeMs = event.start.toMSecsSinceEpoch();
        raised.push_back(start);
        // An event without a valid end gets a start record only and stays open. The end is a copy
        // of the start, so both share the device event id: three events, one of them open, become
        // five records with ids 1 to 3.
        if (event.end.isValid()) {
            DeviceEvent end = start;
            end.status = 0;
            end.timeMs = event.end.toMSecsSinceEpoch();
            raised.push_back(end);
        }
    }
    std::vector<IVMSEvent*> stored;
    const int rc = store.AddDeviceEvents(source, raised, &stored, 600000);
    // The list holds plain pointers, so each event's reference is released by hand.
    for (IVMSEvent* event : stored)
        event->Release();
    // Closed before returning, whatever the result, so that a server can open the folder next.
    store.Close();
    return rc == 0;
}
