/*
 * Wraps the device's CGI calls for lights, siren, stitching, alarm outputs and user rights. The
 * overloads that take an address open a handle, run one call on it and close it again, so no
 * connection outlives a call; those that take a handle leave it open for the caller. Channels
 * arrive counted from 1 and go to the library counted from 0, so channel 1 is sent as 0, while
 * alarm output numbers pass unchanged. Zero means success, and other results come from the
 * argument checks or from the library.
 */
#include "cell/media/DeviceControlWrappers.h"

#include "cell/video/CellResult.h"

#include "ZOZizIRI/JXCGIChannelControls.h"

#include <cstring>
#include <functional>

namespace {
// Runs one call on a CGI handle of the address, closed afterwards.
int WithHandle(const QByteArray& cgiUrl, const std::function<int(JXCGIHANDLE)>& call)
{
    if (cgiUrl.isEmpty())
        return CELL_ERR_ARGUMENT;
    JXCGIHANDLE handle = nullptr;
    const int rc = JXCGIConfigCreate(&handle, cgiUrl.constData());
    if (rc != 0)
        return rc;
    // The result is held until the handle is closed, so a failed call releases it too.
    const int result = call(handle);
    JXCGIConfigDelete(handle);
    return result;
}

// Runs one call on a CGI handle of the address without testing the create: the light and stitching
// requests are made whatever it answered, and on a handle that did not open they fail without effect.
int OnHandle(const QByteArray& cgiUrl, const std::function<int(JXCGIHANDLE)>& call)
{
    // Starts null, so the call gets a null handle if the create sets none; the getters that take a
    // handle refuse it with an argument error.
    JXCGIHANDLE handle = nullptr;
    JXCGIConfigCreate(&handle, cgiUrl.constData());
    const int result = call(handle);
    JXCGIConfigDelete(handle);
    return result;
}

bool StateIsOn(const JXCGIAlarmStatus& status)
{
    // Compares the first two characters only, and case matters: "on" counts as on, "off" and "ON"
    // do not.
    return std::strncmp(status.state, "on", 2) == 0;
}
} // namespace

int GetWarningLightWhistle(JXCGIHANDLE handle, int channel, LightWhistleState* state)
{
    if (!handle || !state || channel < 1)
        return CELL_ERR_ARGUMENT;
    JXCGIWarnningLightWhistle answer;
    const int rc = JXCGIConfigGetWarnningLightWhistle(handle, channel - 1, &answer);
    // The caller's record is written on success only, so after a failure it still holds the values
    // it came with.
    if (rc == 0) {
        state->light = answer.lightState;
        state->whistle = answer.whistleState;
        state->lightSupported = answer.lightSupported != 0;
        state->whistleSupported = answer.whistleSupported != 0;
    }
    return rc;
}

int GetWarningLightWhistle(const QByteArray& cgiUrl, int channel, LightWhistleState* state)
{
    if (!state || channel < 1)
        return CELL_ERR_ARGUMENT;
    return OnHandle(cgiUrl, [&](JXCGIHANDLE handle) { return GetWarningLightWhistle(handle, channel, state); });
}

// The state goes to the library unchanged, including the -1 that WhiteLightThread passes to
// toggle.
int SetWarningLight(const QByteArray& cgiUrl, int channel, int state)
{
    if (channel < 1)
        return CELL_ERR_ARGUMENT;
    return OnHandle(
        cgiUrl, [&](JXCGIHANDLE handle) { return JXCGIConfigSetWarnningLight(handle, channel - 1, state); });
}

int SetWhistle(const QByteArray& cgiUrl, int channel, int state)
{
    if (channel < 1)
        return CELL_ERR_ARGUMENT;
    return OnHandle(cgiUrl,
                    [&](JXCGIHANDLE handle) { return JXCGIConfigSetWhistle(handle, channel - 1, state); });
}

int GetImageStitching(JXCGIHANDLE handle, int channel, StitchingSettings* settings)
{
    if (!handle || !settings || channel < 1)
        return CELL_ERR_ARGUMENT;
    JXCGIImageStitching config;
    const int rc = JXCGIConfigGetImageStitchingConfig(handle, channel - 1, &config);
    // As with the lights, a failed read leaves the caller's settings untouched.
    if (rc == 0) {
        settings->supported = config.enabled != 0;
        settings->distance = config.distance;
    }
    return rc;
}

int GetImageStitching(const QByteArray& cgiUrl, int channel, StitchingSettings* settings)
{
    if (!settings || channel < 1)
        return CELL_ERR_ARGUMENT;
    return OnHandle(cgiUrl, [&](JXCGIHANDLE handle) { return GetImageStitching(handle, channel, settings); });
}

int GetStitchingSupport(const QByteArray& cgiUrl, int channel, bool* supported)
{
    if (!supported || channel < 1)
        return CELL_ERR_ARGUMENT;
    *supported = false;
    return OnHandle(cgiUrl, [&](JXCGIHANDLE handle) {
        // the device must offer stitching, and the channel have it switched on
        uint8_t ability[kJXCGIAbilitySize] = {};
        JXCGIImageStitching config;
        // If the ability read fails, the channel's setting is not asked for and supported stays
        // false from the reset above.
        const int rc = JXCGIConfigGetABility(handle, ability);
        if (rc != 0)
            return rc;
        const int read = JXCGIConfigGetImageStitchingConfig(handle, channel - 1, &config);
        *supported = read == 0 && ability[kJXCGIAbilityStitching] == 1 && config.enabled != 0;
        return read;
    });
}

int SetImageStitching(const QByteArray& cgiUrl, int channel, int distance)
{
    if (channel < 1)
        return CELL_ERR_ARGUMENT;
    return OnHandle(cgiUrl, [&](JXCGIHANDLE handle) {
        // the setting keeps the channel stitching; only the distance changes
        JXCGIImageStitching config;
        // The setting is written back as a whole, so it is read first; without a successful read
        // nothing is written, as the other fields would be unknown.
        const int rc = JXCGIConfigGetImageStitchingConfig(handle, channel - 1, &config);
        if (rc != 0)
            return rc;
        config.distance = distance;
        return JXCGIConfigSetImageStitchingConfig(handle, channel - 1, config);
    });
}

int SetAlarmOutput(const QByteArray& cgiUrl, int output, int value, int state)
{
    return WithHandle(cgiUrl, [&](JXCGIHANDLE handle) {
        // a toggle takes the output's value as it stands; a value of -1 with a given state is read as well:
        // the device would store -1
        if (state == -1 || value == -1) {
            // With state -1 and the output on at value 5, 5 and state 0 are sent. With value -1
            // and state 1, the value read replaces -1 and state 1 is kept. In a toggle the value
            // read also replaces one the caller gave.
            JXCGIAlarmStatus status;
            const int rc = JXCGIGetAlarmStatus(handle, output, &status);
            if (rc != 0)
                return rc;
            value = status.value;
            if (state == -1)
                state = StateIsOn(status) ? 0 : 1;
        }
        return JXCGISetAlarmOutSwitch(handle, output, value, state);
    });
}

int GetAlarmOutputState(const QByteArray& cgiUrl, int output, int* value, int* on)
{
    // Set before the exchange, so after a failure on reads -1 for unknown, apart from 0 for off
    // and 1 for on; value is left as it was.
    if (on)
        *on = -1;
    return WithHandle(cgiUrl, [&](JXCGIHANDLE handle) {
        JXCGIAlarmStatus status;
        const int rc = JXCGIGetAlarmStatus(handle, output, &status);
        if (rc == 0) {
            if (value)
                *value = status.value;
            if (on)
                *on = StateIsOn(status) ? 1 : 0;
        }
        return rc;
    });
}

int HasAlarmOutput(JXCGIHANDLE handle, int output, bool* exists)
{
    if (exists)
        *exists = false;
    if (!handle)
        return CELL_ERR_ARGUMENT;
    JXCGIAlarmOutAbility ability;
    // The ability record carries the question as well as the answer: output must be filled in
    // before the call.
    ability.output = output;
    const int rc = JXCGIConfigGetAlarmOutAbility(handle, &ability);
    if (rc == 0 && exists)
        *exists = ability.exists == 1;
    return rc;
}

int HasAlarmOutput(const QByteArray& cgiUrl, int output, bool* exists)
{
    // Cleared here too, because an empty address or a failed create returns before the handle
    // overload could do it.
    if (exists)
        *exists = false;
    return WithHandle(cgiUrl, [&](JXCGIHANDLE handle) { return HasAlarmOutput(handle, output, exists); });
}

int GetDeviceUserRights(JXCGIHANDLE handle, const QString& user, QMap<QString, bool>* rights)
{
    if (!handle || !rights)
        return CELL_ERR_ARGUMENT;
    // rights the device does not tell (none for a record without a user name) refuse nothing: none are
    // given
    if (JXCGIGetUserInfo(handle, user, rights) != 0)
        rights->clear();
    // Success even when the rights could not be read, so callers see an empty map rather than an
    // error. Through the address overload, an error therefore means a null map, an empty address
    // or a handle that could not be created, and ListenThread stays silent in those cases.
    return CELL_OK;
}

int GetDeviceUserRights(const QByteArray& cgiUrl, const QString& user, QMap<QString, bool>* rights)
{
    if (!rights)
        return CELL_ERR_ARGUMENT;
    return WithHandle(cgiUrl, [&](JXCGIHANDLE handle) { return GetDeviceUserRights(handle, user, rights); });
}
