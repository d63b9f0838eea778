#pragma once

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <cstdint>
#include <vector>

// A port on every local address that takes connections and never answers: devices whose requests hang
// until their time-outs, the way a device that left mid-exchange or a black-holed address behaves.
class SilentPort
{
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    bool Ok() const { return m_listener >= 0; }
    uint16_t Port() const { return m_port; }
    // Takes the connections waiting now and keeps them open; answers how many it holds in all.
    int Hold();

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_held;
};

// count stored-looking devices (ids from 1) on the silent port, one loopback address each: connections to
// one host would queue behind each other in the HTTP client.
std::vector<RefPtr<IVMSDataDEV>> MakeSilentDevices(int count, uint16_t port);
