#pragma once

#include "JXBase/CJXString.h"
#include "JXFSBase/CJXFileDesc.h"

#include <QString>

#include <cstdint>

// One found picture taken from a row of the picture result table, to show or to save.
struct PictureDownloadItem
{
    CJXFileDesc file;      // locator, channel (from 0), times, save file name
    QString localPath;     // "<download folder>/<save name>"
    CJXString addressText; // the device's address or cloud ID
    CJXString key;         // access key of the channel entry
    bool flag0 = false;
    bool flag1 = false;
    bool flag2 = false;
    int row = -1;
    uint32_t deviceId = 0;
};

// One picture for one viewer panel.
struct PictureViewRequest
{
    int panelIndex = 0;
    PictureDownloadItem item;
};
