#pragma once

#include <QString>

#include <cstdint>

// Debug printer: one line per call in "vms.log" of the data folder ($VMS_HOME, else the user's data
// location): time, level, function, text. A line is written when its mask shares a bit with the set mask
// and its level is at most the set level. Callers never pass secrets; as a last guard, passwords in
// address forms ("//user:secret@", "/authen=user&secret", "password=secret") are masked.
void VMSDBG_Printf_f(uint32_t mask, int level, const char* function, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

void VMSDBG_SetLevelMask(uint32_t mask, int level);

// Full path of the log file now in use (for tests and the about box).
QString VMSDBG_LogPath();
