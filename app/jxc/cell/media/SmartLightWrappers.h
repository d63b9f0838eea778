#pragma once

#include <QByteArray>

// A channel's smart light through the device's image settings. Both block (run them in tasks) and report
// every failure as -1.

struct SmartLightRequest
{
    int channel = 1; // from 1
    QByteArray deviceUrl;
    QByteArray key1;
    QByteArray key2;
};
// mode: the scene in force's smart-light mode (0 close, 1 manual, 2 auto), or -1 when the channel shows
// none.
int GetSmartLightMode(const SmartLightRequest& request, int* mode);
// Switches the light to its next supported mode and reads the mode back into mode. A light that cannot be
// switched is left as it is (mode stays untouched, answer 0) — as the device itself would answer.
int CycleSmartLightMode(const SmartLightRequest& request, int* mode);
