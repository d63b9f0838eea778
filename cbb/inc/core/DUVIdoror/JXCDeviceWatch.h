#pragma once

// The local server watches the devices it holds: a log-in probe of each device's CGI every period, and at
// once when a device's record changes. A change of a device's state is posted as a status record
// (notice 0x7FFF0003): 28 online, 29 offline with the probe's code.
constexpr int kJXCDeviceWatchPeriodMs = 5000;

// Process-wide period of the probes (tests shorten it); values below 100 ms are raised to 100 ms.
void JXCSetDeviceWatchPeriod(int periodMs);
int JXCGetDeviceWatchPeriod();
