#pragma once

// printf-style debug line of the base library (logging category "jx.base"). Never pass secrets.
void JXPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
