#pragma once

#include <cstdint>

// Command 1 asks a message thread to end its body.
constexpr uint32_t kJXThreadCommandQuit = 1;

// One message of a message thread or of a pool object: a command and two opaque values. The poster keeps
// ownership of whatever the parameters point to.
struct CJXMessageT
{
    uint32_t Command = 0;
    void* Param0 = nullptr;
    void* Param1 = nullptr;
    intptr_t Value = 0;
};
