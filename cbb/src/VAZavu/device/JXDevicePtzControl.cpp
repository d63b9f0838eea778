// The PTZ control codes of an open device: presets, tours, the camera's abilities and coaxial commands.
#include "JXDeviceContext.h"

#include "JXConfig/CJXCameraAbilityCfg.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "JXConfig/CJXCoaxControl.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiPtzCodec.h"

namespace {
// Null for a null pointer as well as for another record type, so callers test once.
template <class Record> Record* As(CJXConfigBase* record)
{
    return dynamic_cast<Record*>(record);
}

// The tour change a configuration carries: which tour, which of its presets, and the preset itself.
bool WriteTourChange(const CJXPtzAdvCfg& config, CgiNode& content)
{
    const CJXPtzTourInfo* tours = config.get_tour_cfg()->get_tour_info();
    // The configuration marks the edited tour by its last changed index; without a tour at that
    // index there is nothing to send.
    const CJXPtzTourPresetInfo* tour = tours->get_tour_item_info(tours->get_last_changed_tour_index());
    if (!tour)
        return false;
    content.Add(QStringLiteral("tour"), tour->get_tour_index());
    // The old and new variants of a command give the same fields. The command itself was already
    // added by PtzIoControl, so the device can still tell them apart.
    switch (config.get_command()) {
    case PTZCFG_ADD_TOUR_PRESET_OLD:
    case PTZCFG_ADD_TOUR_PRESET_NEW: {
        const CJXPtzPresetPoint* point = tour->get_preset_info(tour->get_last_changed_tourPreset_index());
        if (!point)
            return false;
        content.Add(QStringLiteral("id"), point->get_preset_id());
        content.Add(QStringLiteral("speed"), point->GetSpeed());
        content.Add(QStringLiteral("dwell"), point->GetDWellTime());
        return true;
    }
    case PTZCFG_DELETE_TOUR_PRESET_OLD:
    case PTZCFG_DELETE_TOUR_PRESET_NEW:
        // Removing sends the position in the tour, not the preset's id as adding does. The lookup
        // only makes sure that the position exists.
        if (!tour->get_preset_info(tour->get_last_changed_tourPreset_index()))
            return false;
        content.Add(QStringLiteral("position"), tour->get_last_changed_tourPreset_index());
        return true;
    case PTZCFG_DELETE_TOUR_OLD:
    case PTZCFG_DELETE_TOUR_NEW:
        // The tour number added above is all that deleting a tour needs.
        return true;
    default:
        // Other commands are refused as no tour change. The partly filled content is dropped,
        // since the caller sends nothing after false.
        return false;
    }
}
} // namespace

// Takes the codes IoControl has no case for. A record passed as output also carries the question,
// such as the channel, and is filled only when the call succeeds. Presets, tours, abilities and
// coaxial commands send the channel as the record holds it; autofocus adds 1.
int JXDeviceContext::PtzIoControl(uint32_t code, CJXConfigBase* input, CJXConfigBase* output, int timeoutMs)
{
    CgiAnswer answer;
    CgiNode content(QStringLiteral("content"));
    int result = VAZAVU_OK;
    switch (code) {
    case JXDEV_IO_PTZ_PRESET_POINTS: {
        CJXPtzPresetPointCfg* presets = As<CJXPtzPresetPointCfg>(output);
        if (!presets)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), presets->GetChannelID());
        content.Add(QStringLiteral("newdev"), presets->get_is_new_dev() ? 1 : 0);
        result = Call(kCgiPtzPresetsGet, &content, answer, timeoutMs);
        if (result == VAZAVU_OK)
            CgiPtzCodec::Read(answer.content, *presets);
        return result;
    }
    case JXDEV_IO_GET_PTZCFG: {
        CJXPtzAdvCfg* config = As<CJXPtzAdvCfg>(output);
        if (!config)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), config->get_channelIndex());
        content.Add(QStringLiteral("command"), config->get_command());
        result = Call(kCgiPtzConfigGet, &content, answer, timeoutMs);
        if (result == VAZAVU_OK)
            CgiPtzCodec::Read(answer.content, *config);
        return result;
    }
    case JXDEV_IO_SET_PTZ_TOUR: {
        // The record is only read here, so either argument will do; output wins when both are
        // given.
        CJXPtzAdvCfg* config = As<CJXPtzAdvCfg>(output ? output : input);
        if (!config)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), config->get_channelIndex());
        content.Add(QStringLiteral("command"), config->get_command());
        // Call is not reached on this path, so lastError is set by hand.
        if (!WriteTourChange(*config, content)) {
            lastError = "the configuration names no tour change";
            return VAZAVU_ERR_ARGUMENT;
        }
        return Call(kCgiPtzTourSet, &content, answer, timeoutMs);
    }
    case JXDEV_IO_SET_PTZ_PRESET:
    case JXDEV_IO_DELETE_PTZ_PRESET: {
        CJXPtzPresetPointCfg* presets = As<CJXPtzPresetPointCfg>(output ? output : input);
        if (!presets)
            return VAZAVU_ERR_ARGUMENT;
        // The preset to store or delete is the one the record marks as last changed. An entry with
        // id 0 is treated as no preset.
        const CJXPtzPresetPoint* point =
            presets->get_info_from_common_preset(presets->get_last_changed_coPreset_index());
        if (!point || point->get_preset_id() == 0) {
            lastError = "no preset to change";
            return VAZAVU_ERR_ARGUMENT;
        }
        content.Add(QStringLiteral("channel"), presets->GetChannelID());
        // Deleting needs only the channel and the id; storing lets the codec write the point.
        if (code == JXDEV_IO_DELETE_PTZ_PRESET) {
            content.Add(QStringLiteral("id"), point->get_preset_id());
            return Call(kCgiPtzPresetDelete, &content, answer, timeoutMs);
        }
        CgiPtzCodec::Write(*point, content);
        return Call(kCgiPtzPresetSet, &content, answer, timeoutMs);
    }
    case JXDEV_IO_GET_CAMERA_ABILITY: {
        CJXCameraAbilityCfg* ability = As<CJXCameraAbilityCfg>(output);
        if (!ability)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), ability->GetChannelNo());
        result = Call(kCgiCameraAbility, &content, answer, timeoutMs);
        if (result == VAZAVU_OK)
            CgiPtzCodec::Read(answer.content, *ability);
        return result;
    }
    case JXDEV_IO_SET_AUTOFOCUS: {
        const CJXCameraImageChnCfg* settings = As<CJXCameraImageChnCfg>(input);
        if (!settings || settings->GetChannelNo() < 0)
            return VAZAVU_ERR_ARGUMENT;
        // The record counts from 0 and this request from 1, so channel 0 goes out as 1; negative
        // numbers were refused above.
        content.Add(QStringLiteral("channel"), settings->GetChannelNo() + 1);
        content.Add(QStringLiteral("autofocus"), settings->GetAutoFocus());
        return Call(kCgiAutoFocusSet, &content, answer, timeoutMs);
    }
    case JXDEV_IO_COAX_CONTROL: {
        const CJXCoaxControl* coax = As<CJXCoaxControl>(input);
        if (!coax)
            return VAZAVU_ERR_ARGUMENT;
        content.Add(QStringLiteral("channel"), coax->GetChannel());
        content.Add(QStringLiteral("option"), coax->GetOption());
        return Call(kCgiCoaxControl, &content, answer, timeoutMs);
    }
    default:
        // Reached for a code that neither IoControl nor this switch knows. Without the new text,
        // lastError would still show the message of an earlier call.
        lastError = "unknown control code";
        return VAZAVU_ERR_UNSUPPORTED;
    }
}
