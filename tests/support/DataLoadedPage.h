#pragma once

#include "base/VMSAppEvent.h"

#include <QSize>

// Shows a page at that size and hands it the event that tells the client's devices, channels and groups
// (categories 1, 3 and 5) are loaded, as the client does once its data are in.
template <class Page> void ShowWithDataLoaded(Page& page, QSize size)
{
    page.resize(size);
    page.show();
    VMSAppEvent init(VMS_EVT_DATA_LOADED);
    init.SetCategories({1, 3, 5});
    page.OnDataInitEvent(&init);
}
