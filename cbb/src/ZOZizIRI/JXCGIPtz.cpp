// The CGI calls of pan-tilt heads.
#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>

// Sends two points, each as an x, y pair, exactly as the caller gave them; neither the coordinates
// nor the mode are checked here. Channels start at 1 on the caller's side, so channel 1 goes out
// as 0.
int JXCGISetPTZ3DLocate(JXCGIHANDLE handle, int channel, const int32_t first[2], const int32_t second[2],
                        int mode)
{
    if (!handle || !first || !second || channel < 1)
        return ZOZ_ERR_ARGUMENT;
    // the wire counts channels from 0, like every PTZ command
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel - 1);
    content.Add(QStringLiteral("x1"), first[0]);
    content.Add(QStringLiteral("y1"), first[1]);
    content.Add(QStringLiteral("x2"), second[0]);
    content.Add(QStringLiteral("y2"), second[1]);
    content.Add(QStringLiteral("mode"), mode);
    CgiAnswer answer;
    return handle->Call(kCgiPtzLocate3D, &content, answer);
}

// Fills entries in the order of the answer, up to kJXCGIIOTPresetSlots, which the caller's array
// must have room for. No count is returned and unused slots are not touched, so the caller must
// clear the array beforehand to recognise them.
int JXCGIConfigGetIOTPresetList(JXCGIHANDLE handle, JXCGIIOTPreset* entries)
{
    if (!handle || !entries)
        return ZOZ_ERR_ARGUMENT;
    CgiAnswer answer;
    const int result = handle->Call(kCgiIotPresetList, nullptr, answer);
    if (result != ZOZ_OK)
        return result;
    int slot = 0;
    for (const CgiNode* node : answer.content.Children(QStringLiteral("preset"))) {
        if (slot >= kJXCGIIOTPresetSlots)
            break;
        JXCGIIOTPreset& entry = entries[slot++];
        entry.number = static_cast<int32_t>(node->Number(QStringLiteral("id")));
        const QByteArray name = node->Text(QStringLiteral("name")).toUtf8();
        // the last byte stays zero; a name cut there may end inside a character, which the reader replaces
        std::memset(entry.name, 0, sizeof entry.name);
        std::memcpy(entry.name, name.constData(), std::min<size_t>(name.size(), sizeof entry.name - 1));
    }
    return ZOZ_OK;
}

namespace {
// Common path of the three preset commands below, including their null checks. The answer's
// content is dropped; only the code of the exchange reaches the caller.
int SendPreset(JXCGIHANDLE handle, const char* command, const JXCGIIOTPreset* entry, bool withName)
{
    if (!handle || !entry)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("id"), entry->number);
    // Only adding needs the name. Deleting and going to a preset identify it by number alone, so
    // their callers may leave the name unset.
    if (withName)
        content.Add(
            QStringLiteral("name"),
            QString::fromLatin1(entry->name, static_cast<int>(qstrnlen(entry->name, sizeof entry->name))));
    CgiAnswer answer;
    return handle->Call(command, &content, answer);
}
} // namespace

int JXCGIConfigAddPreset(JXCGIHANDLE handle, const JXCGIIOTPreset* entry)
{
    return SendPreset(handle, kCgiIotPresetAdd, entry, true);
}

int JXCGIConfigDeletePreset(JXCGIHANDLE handle, const JXCGIIOTPreset* entry)
{
    return SendPreset(handle, kCgiIotPresetDelete, entry, false);
}

int JXCGIConfigIOTPresetGoto(JXCGIHANDLE handle, const JXCGIIOTPreset* entry)
{
    return SendPreset(handle, kCgiIotPresetGoto, entry, false);
}
