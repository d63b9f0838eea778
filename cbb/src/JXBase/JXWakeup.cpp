#include "JXBase/JXWakeup.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
#if defined(__linux__)
// The kernel's sched_attr; the C library has no wrapper for sched_setattr.
struct SchedAttr
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime; // the slice, for a normal thread
    uint64_t deadline;
    uint64_t period;
    uint32_t utilMin;
    uint32_t utilMax;
};
constexpr uint64_t kResetOnFork = 0x01;
// A frame's work of the GUI thread is a few milliseconds; the usual slice is about 3 ms.
constexpr uint64_t kSliceNs = 500000;
#endif
} // namespace

bool JXRunPromptlyAfterWakeup()
{
#if defined(__linux__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    SchedAttr attr{};
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0)
        return false;
    // only a normal thread: a real-time or idle one was put there on purpose
    if (attr.policy != 0)
        return false;
    attr.size = sizeof attr;
    attr.flags = kResetOnFork;
    attr.runtime = kSliceNs;
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
#else
    return false;
#endif
}
