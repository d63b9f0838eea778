/*
 * Fetches an event's picture from the event service and hands its bytes to a view.
 */
#include "eventcenter/realtime/EventPicture.h"

#include "eventcenter/realtime/PagePicView.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

void LoadEventPicture(JXCServer* server, const IVMSEvent* event, PagePicView* view, int timeoutMs)
{
    if (!view)
        return;
    CPacket* picture = nullptr;
    if (event)
        JXCELoadPicture(JXCEVTGetHandle(server), event->GetEVTDeviceID(), event->GetID(), &picture,
                        timeoutMs);
    // Without an event the pointer is still null, and the view is then given empty data instead of
    // being left as it was.
    RefPtr<CPacket> held(picture);
    if (held)
        view->SetPictureData(held->FrameGetData(), static_cast<uint>(held->FrameGetLength()));
    else
        view->SetPictureData(nullptr, 0);
}
