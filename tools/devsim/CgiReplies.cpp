/*
 * Builds the short answers the services share, and a hash whose shift and multiply steps can each
 * be undone, so different inputs never give equal results.
 */
#include "CgiReplies.h"

CgiAnswer CgiRefused(const QString& why, int code)
{
    CgiAnswer answer;
    answer.result = code;
    answer.message = why;
    return answer;
}

CgiAnswer CgiDone()
{
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

QString CgiFlag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

uint32_t MixBits(uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}
