/*
 * Reads and changes channel controls, alarm outputs and user rights on a device, with one CGI
 * request per function. Each function checks its arguments, builds a content node of named fields
 * and sends it through the handle's Call. On success a getter copies the answer's fields into the
 * caller's object; on failure it passes the result code on. Getters reset what they are about to
 * fill before the call, so a failed request does not leave values from an earlier one.
 */
#include "ZOZizIRI/JXCGIChannelControls.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QByteArray>

namespace {
// Shared by the light and whistle setters, which differ only in the command. A state of -1 passes
// the check but is left out of the request, so the device gets the channel alone; 0 and 1 are sent
// as given, and 2 or -2 is refused before anything is sent.
int SetSwitch(JXCGIHANDLE handle, const char* command, int channel, int state)
{
    if (!handle || channel < 0 || state < -1 || state > 1)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    if (state >= 0)
        content.Add(QStringLiteral("state"), state);
    CgiAnswer answer;
    return handle->Call(command, &content, answer);
}
} // namespace

int JXCGIConfigGetWarnningLightWhistle(JXCGIHANDLE handle, int channel, JXCGIWarnningLightWhistle* state)
{
    // A refused argument returns before the struct is touched, so its old content stays in that
    // case.
    if (!handle || !state || channel < 0)
        return ZOZ_ERR_ARGUMENT;
    *state = JXCGIWarnningLightWhistle{};
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    CgiAnswer answer;
    const int result = handle->Call(kCgiLightWhistleGet, &content, answer);
    if (result != ZOZ_OK)
        return result;
    const CgiNode& in = answer.content;
    // Flags are folded to 0 or 1, so an answered 5 is stored as 1 and callers can compare with 1.
    state->lightState = in.Number(QStringLiteral("lightstate")) ? 1 : 0;
    state->whistleState = in.Number(QStringLiteral("whistlestate")) ? 1 : 0;
    state->lightSupported = in.Number(QStringLiteral("lightsupport")) ? 1 : 0;
    state->whistleSupported = in.Number(QStringLiteral("whistlesupport")) ? 1 : 0;
    return ZOZ_OK;
}

int JXCGIConfigSetWarnningLight(JXCGIHANDLE handle, int channel, int state)
{
    return SetSwitch(handle, kCgiLightSet, channel, state);
}

int JXCGIConfigSetWhistle(JXCGIHANDLE handle, int channel, int state)
{
    return SetSwitch(handle, kCgiWhistleSet, channel, state);
}

int JXCGIConfigGetImageStitchingConfig(JXCGIHANDLE handle, int channel, JXCGIImageStitching* config)
{
    if (!handle || !config || channel < 0)
        return ZOZ_ERR_ARGUMENT;
    *config = JXCGIImageStitching{};
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    CgiAnswer answer;
    const int result = handle->Call(kCgiStitchingGet, &content, answer);
    if (result != ZOZ_OK)
        return result;
    config->enabled = answer.content.Number(QStringLiteral("enabled")) ? 1 : 0;
    config->distance = static_cast<int32_t>(answer.content.Number(QStringLiteral("distance")));
    return ZOZ_OK;
}

int JXCGIConfigSetImageStitchingConfig(JXCGIHANDLE handle, int channel, const JXCGIImageStitching& config)
{
    if (!handle || channel < 0)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("channel"), channel);
    // The flag is normalised on the way out as it is on the way in, while distance is sent as
    // given.
    content.Add(QStringLiteral("enabled"), config.enabled ? 1 : 0);
    content.Add(QStringLiteral("distance"), config.distance);
    CgiAnswer answer;
    return handle->Call(kCgiStitchingSet, &content, answer);
}

int JXCGIConfigGetAlarmOutAbility(JXCGIHANDLE handle, JXCGIAlarmOutAbility* ability)
{
    if (!handle || !ability)
        return ZOZ_ERR_ARGUMENT;
    // Only exists is reset: output in the same struct is an input that tells which alarm output is
    // asked about, and wiping the whole struct would lose it.
    ability->exists = 0;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("output"), ability->output);
    CgiAnswer answer;
    const int result = handle->Call(kCgiAlarmOutAbility, &content, answer);
    if (result == ZOZ_OK)
        ability->exists = answer.content.Number(QStringLiteral("exist")) ? 1 : 0;
    return result;
}

int JXCGIGetAlarmStatus(JXCGIHANDLE handle, int output, JXCGIAlarmStatus* status)
{
    if (!handle || !status)
        return ZOZ_ERR_ARGUMENT;
    *status = JXCGIAlarmStatus{};
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("output"), output);
    CgiAnswer answer;
    const int result = handle->Call(kCgiAlarmOutStatus, &content, answer);
    if (result != ZOZ_OK)
        return result;
    status->value = static_cast<int32_t>(answer.content.Number(QStringLiteral("value")));
    // "on" or "off"; anything longer is cut and stays terminated
    qstrncpy(status->state, answer.content.Text(QStringLiteral("state")).toLatin1().constData(),
             sizeof(status->state));
    return ZOZ_OK;
}

int JXCGIGetUserInfo(JXCGIHANDLE handle, const QString& user, QMap<QString, bool>* rights)
{
    if (!handle || !rights || user.isEmpty())
        return ZOZ_ERR_ARGUMENT;
    // From here on a failure leaves an empty map; a refused argument above leaves the map as it
    // was.
    rights->clear();
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("user"), user);
    CgiAnswer answer;
    const int result = handle->Call(kCgiUserRights, &content, answer);
    if (result != ZOZ_OK)
        return result;
    for (const CgiNode* right : answer.content.Children(QStringLiteral("right"))) {
        const QString name = right->Text(QStringLiteral("name"));
        // A right without a name is skipped. If a name comes twice, the later one wins, because
        // insert replaces the stored value.
        if (!name.isEmpty())
            rights->insert(name, right->Number(QStringLiteral("allowed")) != 0);
    }
    return ZOZ_OK;
}

int JXCGISetAlarmOutSwitch(JXCGIHANDLE handle, int output, int value, int state)
{
    // Unlike SetSwitch, this refuses -1: the state must be 0 or 1 and is part of the request each
    // time.
    if (!handle || (state != 0 && state != 1))
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("output"), output);
    content.Add(QStringLiteral("value"), value);
    content.Add(QStringLiteral("state"), state);
    CgiAnswer answer;
    return handle->Call(kCgiAlarmOutSet, &content, answer);
}
