/*
 * Copies pan-tilt presets, tours and ability values between the configuration records and the
 * children of a content node. The overloads build on each other: the advanced record hands its
 * presets to the preset record overload, which hands single points to the point overload. Reading
 * replaces the preset and tour lists instead of merging into them, cuts each list to a limit and
 * clamps the maximum counts. Element names must stay the same in Write and Read, since they are
 * the only link between the two.
 */
#include "ZOZizIRI/CgiPtzCodec.h"

#include "JXConfig/CJXCameraAbilityCfg.h"
#include "JXConfig/CJXPtzAdvCfg.h"

#include <algorithm>

namespace {
// Clamped while still 64 bits wide, so 5000000000 becomes 2147483647 instead of wrapping in the
// cast.
int Int(const CgiNode& node, const char* name, qint64 fallback = 0)
{
    return static_cast<int>(
        std::clamp<qint64>(node.Number(QLatin1String(name), fallback), INT32_MIN, INT32_MAX));
}

// Keeps the low 32 bits instead of clamping as Int does, because a mask may use the top bit:
// 4294967295 keeps all its bits, and -1 gives the same mask.
uint32_t Bits(const CgiNode& node, const char* name, uint32_t fallback)
{
    return static_cast<uint32_t>(node.Number(QLatin1String(name), fallback));
}

// Keeps the first entries in document order and silently drops the rest. The pointers lead into
// content, which must outlive the result.
std::vector<const CgiNode*> Limited(const CgiNode& content, const char* name, int limit)
{
    std::vector<const CgiNode*> items = content.Children(QLatin1String(name));
    if (items.size() > static_cast<size_t>(limit))
        items.resize(static_cast<size_t>(limit));
    return items;
}

// Preset and tour numbers start at 1, so the 0 that Int returns for a missing number is refused as
// well.
bool ValidNumber(int number)
{
    return number >= 1 && number <= CgiPtzCodec::kMaxPresets;
}
} // namespace

namespace CgiPtzCodec {

void Write(const CJXPtzPresetPoint& point, CgiNode& node)
{
    node.Add(QStringLiteral("id"), point.get_preset_id());
    node.Add(QStringLiteral("name"), QString::fromUtf8(point.get_preset_name()));
    node.Add(QStringLiteral("type"), point.get_preset_type());
    node.Add(QStringLiteral("speed"), point.get_speed_param()->get_cur_value());
    node.Add(QStringLiteral("dwell"), point.get_dwellTime_param()->get_cur_value());
}

// Sets the same fields on each call, with 0 or an empty text for what is missing, so one point can
// be reused in a loop without values left over from the entry before.
void Read(const CgiNode& node, CJXPtzPresetPoint& point)
{
    // The cast keeps only the low byte: an id of 300 is stored as 44. Callers that check the id
    // therefore read it again from the node and not from the point.
    point.set_preset_id(static_cast<uint8_t>(Int(node, "id")));
    point.set_preset_name(node.Text(QStringLiteral("name")).toUtf8().constData());
    point.set_preset_type(Int(node, "type"));
    // A negative number is raised to 0 first; cast directly, -1 would become 4294967295.
    point.get_speed_param()->set_cur_value(static_cast<uint32_t>(std::max(0, Int(node, "speed"))));
    point.get_dwellTime_param()->set_cur_value(static_cast<uint32_t>(std::max(0, Int(node, "dwell"))));
    // Reads back the values stored just above, so these two calls must stay after the
    // set_cur_value calls.
    point.SetSpeed(point.get_speed_param()->get_cur_value());
    point.SetDWellTime(point.get_dwellTime_param()->get_cur_value());
}

// Three lists go side by side into the same node, and only the element names preset, special and
// point tell them apart on reading.
void Write(const CJXPtzPresetPointCfg& record, CgiNode& content)
{
    content.Add(QStringLiteral("maxpresets"), record.get_totalPreset_max_num());
    content.Add(QStringLiteral("spversion"), record.get_spPreset_version());
    for (int i = 0; i < record.get_coPreset_num(); ++i)
        Write(*record.get_info_from_common_preset(i), content.Add(QStringLiteral("preset")));
    for (int i = 0; i < record.get_spPreset_num(); ++i)
        Write(*record.get_info_from_special_preset(i), content.Add(QStringLiteral("special")));
    for (int i = 0; i < record.GetPresetPointCount(); ++i)
        Write(*record.GetPresetPointByIndex(i), content.Add(QStringLiteral("point")));
}

void Read(const CgiNode& content, CJXPtzPresetPointCfg& record)
{
    record.set_totalPreset_max_num(std::clamp(Int(content, "maxpresets"), 0, kMaxPresets));
    record.set_spPreset_version(Int(content, "spversion"));
    // The loops below only add, so old entries have to go first.
    record.ClearPresets();
    CJXPtzPresetPoint point;
    for (const CgiNode* node : Limited(content, "preset", kMaxPresets)) {
        Read(*node, point);
        // Tests the full number from the node, since the id in the point has already been cut to 8
        // bits.
        if (ValidNumber(Int(*node, "id")))
            record.add_coPreset_info(point);
    }
    for (const CgiNode* node : Limited(content, "special", kMaxPresets)) {
        Read(*node, point);
        if (ValidNumber(Int(*node, "id")))
            record.add_spPreset_info(point);
    }
    for (const CgiNode* node : Limited(content, "point", kMaxPresets)) {
        Read(*node, point);
        record.AddPresetPoint(point);
    }
}

void Write(const CJXPtzAdvCfg& record, CgiNode& content)
{
    Write(*record.get_preset_cfg(), content);
    const CJXPtzTourInfo* tours = record.get_tour_cfg()->get_tour_info();
    for (int i = 0; i < tours->get_tour_total_num(); ++i) {
        const CJXPtzTourPresetInfo* tour = tours->get_tour_item_info(i);
        // The presets of a tour are nested in its own element under the same name as the common
        // presets. They don't mix on reading, because Children looks at direct children only.
        CgiNode& node = content.Add(QStringLiteral("tour"));
        node.Add(QStringLiteral("number"), tour->get_tour_index());
        for (int j = 0; j < tour->get_preset_count(); ++j)
            Write(*tour->get_preset_info(j), node.Add(QStringLiteral("preset")));
    }
    const CJXPtzAbbi* abilities = record.get_ptz_abbi();
    content.Add(QStringLiteral("newptz"), record.get_tour_cfg()->get_tour_abbi()->get_is_new_ptz() ? 1 : 0);
    content.Add(QStringLiteral("maxtours"), abilities->Get_MaxTourNum());
    content.Add(QStringLiteral("maxpatrols"), abilities->Get_MaxSelfStudyNum());
    content.Add(QStringLiteral("maxpertour"), abilities->Get_MaxPresetNumPerTour());
    content.Add(QStringLiteral("speedchangeable"), abilities->Get_SpeedChangeable());
    content.Add(QStringLiteral("minspeed"), abilities->Get_MinPresetSpeed());
    content.Add(QStringLiteral("maxspeed"), abilities->Get_MaxPresetSpeed());
    content.Add(QStringLiteral("mindwell"), abilities->Get_MinDwellTime());
    content.Add(QStringLiteral("maxdwell"), abilities->Get_MaxDwellTime());
    content.Add(QStringLiteral("defaultspeed"), abilities->Get_DefaultTourSpeedValue());
    content.Add(QStringLiteral("camability"), record.GetCamAbility());
    content.Add(QStringLiteral("camability2"), record.GetCamAbility2());
}

void Read(const CgiNode& content, CJXPtzAdvCfg& record)
{
    Read(content, *record.get_preset_cfg());
    CJXPtzTourInfo* tours = record.get_tour_cfg()->get_tour_info();
    tours->Clear();
    for (const CgiNode* node : Limited(content, "tour", kMaxPresets)) {
        const int number = Int(*node, "number");
        // A tour without a usable number is dropped together with its presets.
        if (!ValidNumber(number))
            continue;
        CJXPtzTourPresetInfo tour;
        tour.set_tour_index(static_cast<uint8_t>(number));
        CJXPtzPresetPoint point;
        for (const CgiNode* preset : Limited(*node, "preset", kMaxTourPresets)) {
            Read(*preset, point);
            tour.add_preset_info(point);
        }
        tours->add_tour_item_info(tour);
    }
    record.get_tour_cfg()->get_tour_abbi()->set_is_new_ptz(Int(content, "newptz") != 0);
    CJXPtzAbbi* abilities = record.get_ptz_abbi();
    // Clamped before the cast to 16 bits. These maximum counts have no fallback to the old record:
    // a missing element sets them to 0.
    abilities->Set_MaxTourNum(static_cast<uint16_t>(std::clamp(Int(content, "maxtours"), 0, kMaxPresets)));
    abilities->Set_MaxSelfStudyNum(std::clamp(Int(content, "maxpatrols"), 0, kMaxPresets));
    abilities->Set_MaxPresetNumPerTour(std::clamp(Int(content, "maxpertour"), 0, kMaxTourPresets));
    abilities->Set_SpeedChangeable(Int(content, "speedchangeable"));
    // A missing limit keeps the value the record has now, so content with only maxspeed of 8
    // changes the upper end and passes the current minimum along.
    abilities->Set_PresetSpeedRange(Int(content, "minspeed", abilities->Get_MinPresetSpeed()),
                                    Int(content, "maxspeed", abilities->Get_MaxPresetSpeed()));
    abilities->Set_DwellTimeRange(Int(content, "mindwell", abilities->Get_MinDwellTime()),
                                  Int(content, "maxdwell", abilities->Get_MaxDwellTime()));
    abilities->Set_DefaultTourSpeedValue(
        Int(content, "defaultspeed", abilities->Get_DefaultTourSpeedValue()));
    // Missing ability words leave the record's own bits in place, unlike in the camera ability
    // overload below.
    record.SetCamAbility(Bits(content, "camability", record.GetCamAbility()));
    record.SetCamAbility2(Bits(content, "camability2", record.GetCamAbility2()));
}

// Here a missing word means that no ability bit is set, so nothing is carried over from an earlier
// read.
void Read(const CgiNode& content, CJXCameraAbilityCfg& record)
{
    record.SetCamAbility(Bits(content, "camability", 0));
    record.SetCamAbility2(Bits(content, "camability2", 0));
}
} // namespace CgiPtzCodec
