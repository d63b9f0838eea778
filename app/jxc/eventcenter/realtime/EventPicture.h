#pragma once

class IVMSEvent;
class PagePicView;
struct JXCServer;

// Shows the event's picture from the event store in the view, or the view's placeholder when the event has
// none (or there is no event).
void LoadEventPicture(JXCServer* server, const IVMSEvent* event, PagePicView* view, int timeoutMs);
