// The CGI calls of pan-tilt heads.
#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

int JXCGISetPTZ3DLocate(JXCGIHANDLE handle, int channel, const int32_t first[2], const int32_t second[2],
                        int mode)
{
    if (!handle || !first || !second)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    content.Add(QStringLiteral("x1"), first[0]);
    content.Add(QStringLiteral("y1"), first[1]);
    content.Add(QStringLiteral("x2"), second[0]);
    content.Add(QStringLiteral("y2"), second[1]);
    content.Add(QStringLiteral("mode"), mode);
    CgiAnswer answer;
    return handle->Call(kCgiPtzLocate3D, &content, answer);
}
