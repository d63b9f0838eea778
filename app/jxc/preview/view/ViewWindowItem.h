#pragma once

#include "JXBase/RefPtr.h"

#include <vector>

class IVMSDataGRPItem;
class IVMSDataPanelVIEW;
struct JXCServer;

// The channel rows under a saved view: for each window, in the order of the view's window list, the video
// item of the window's channel in the window's group. Windows are taken by list position, not by window
// index, so a view whose windows sit at scattered indexes shows all of them. A window whose group or item
// is gone gives no row; two windows of one channel give two.
std::vector<RefPtr<IVMSDataGRPItem>> ViewWindowItems(JXCServer* server, const IVMSDataPanelVIEW* view);
