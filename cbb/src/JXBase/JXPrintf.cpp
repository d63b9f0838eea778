/*
 * Formats a printf-style message and sends it to the debug output of the jx.base category; with
 * that output off, it returns before formatting.
 */
#include "JXBase/JXPrintf.h"

#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcJXBase, "jx.base")

void JXPrintf(const char* format, ...)
{
    if (!format || !lcJXBase().isDebugEnabled())
        return;
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the second pass reads
    // args.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length >= 0) {
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        // Callers often end their lines with "\n"; the logger adds its own.
        QString line = QString::fromUtf8(text.data(), length);
        while (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        qCDebug(lcJXBase).noquote() << line;
    }
    va_end(args);
}
