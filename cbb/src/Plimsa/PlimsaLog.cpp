#include "PlimsaLog.h"

#include "Dovrel/VMSDBG.h"

namespace PlimsaLog {
namespace {
constexpr uint32_t kUiModuleMask = 0x0100;
constexpr int kLevelWarn = 2;
constexpr int kLevelInfo = 5;
} // namespace

void Warn(const char* function, const QString& text)
{
    VMSDBG_Printf_f(kUiModuleMask, kLevelWarn, function, "%s", text.toUtf8().constData());
}

void Info(const char* function, const QString& text)
{
    VMSDBG_Printf_f(kUiModuleMask, kLevelInfo, function, "%s", text.toUtf8().constData());
}
} // namespace PlimsaLog
