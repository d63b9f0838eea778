/*
 * Translates the numbers an event carries into what the operator reads and sees. One constant
 * table, keyed by type code, gives both the translation key and the icon base name, so the list of
 * codes, the type names and the icon paths agree with each other. Device types and urgencies are
 * not in that table: the first go through the shared device type texts, the second through a
 * switch. The functions keep no state between calls, and unknown or null input gives a placeholder
 * or an empty string instead of an error.
 */
#include "eventcenter/model/EventTables.h"

#include "base/DeviceTypeText.h"

#include "Dovrel/IVMSEvent.h"

#include <QObject>

#include <map>

namespace {
// Both pointers refer to string literals, so rows can be copied freely and nothing needs
// releasing.
struct TypeRow
{
    // A translation key, not a text to show: EventTypeName passes it through tr at each call.
    const char* key;
    const char* icon; // base name of the icon pair
};

// Built at the first call and constant afterwards, so the iterators that the lookups below take
// from it stay valid. To add a type, add one row: its name, its icons and its place in
// EventTypeCodes follow from it.
const std::map<uint32_t, TypeRow>& Types()
{
    // The codes have gaps, for example 0x0303001B between the last vehicle row and the first
    // bicycle row; a code in a gap counts as unknown. Several codes may share one icon, as
    // 0x03030011 and 0x03030013 share "body", but a code must be listed once, since the map keeps
    // a single row for it and silently drops the other.
    static const std::map<uint32_t, TypeRow> rows = {
        {0x01000003, {"K6182_IPConfilict", "ipconflict"}},
        {0x01000004, {"K6921_DiskFull", "hddfull"}},
        {0x01000005, {"info_log.no_disk", "nohdd"}},
        {0x01000006, {"K6922_DiskError", "hdderror"}},
        {0x01000007, {"K6082_HardDiskSmart", "hddsmart"}},
        {0x02000001, {"K0050_AlarmIn", "alarmin"}},
        {0x02010001, {"K6065_NetAlarm", "net"}},
        {0x03010001, {"K3561_VideoLost", "lost"}},
        {0x03010002, {"K6062_MotionDetection", "md"}},
        {0x03010003, {"K3560_VideoShelter", "cover"}},
        {0x03010004, {"K6078_BlurredDetection", "defocus"}},
        {0x03010005, {"K6076_SceneChangeDetection", "scene"}},
        {0x03020001, {"K6079_AudioExceptionDetection", "audio"}},
        {0x03020002, {"K6713_StrongSoundIntensity", "soundrise"}},
        {0x03020003, {"K6715_SoundIntensityDroppedSharply", "soundsteep"}},
        {0x03030001, {"K3565_LineCrossing", "cross"}},
        {0x03030002, {"K3566_AreaIntrusion", "area"}},
        {0x03030003, {"K6069_RegionEntrance", "areaenter"}},
        {0x03030004, {"K6070_RegionExiting", "areadeparture"}},
        {0x03030005, {"K6071_FastMoving", "quick"}},
        {0x03030006, {"K6067_UnattendedObject", "article"}},
        {0x03030007, {"K6068_ObjectMissing", "objmiss"}},
        {0x03030008, {"K6072_FaceRecognition", "face"}},
        {0x03030009, {"K6073_LoiteringDetection", "wander"}},
        {0x0303000A, {"K6075_ParkingDetection", "park"}},
        {0x0303000B, {"K6074_PeopleGatheringDetection", "crowd"}},
        {0x0303000C, {"K6872_FaceCompare", "facecompare"}},
        {0x0303000D, {"K6077_BodyDetection", "body"}},
        {0x0303000E, {"K8035_LPR", "lpr"}},
        {0x0303000F, {"K8038_LicencePlateCompare", "lprcompare"}},
        {0x03030010, {"K8034_VehicleShapeDetection", "vehicle"}},
        {0x03030011, {"K8502_SDMHuman", "body"}},
        {0x03030012, {"K8503_SDMVehc", "vehicle"}},
        {0x03030013, {"K8504_PPCrosslineHuman", "body"}},
        {0x03030014, {"K8505_PPCrosslineVehc", "vehicle"}},
        {0x03030015, {"K8506_PPAreaIntrusionHuman", "body"}},
        {0x03030016, {"K8507_PPAreaIntrusionVehc", "vehicle"}},
        {0x03030017, {"K8508_PPAreaInHuman", "body"}},
        {0x03030018, {"K8509_PPAreaInVehc", "vehicle"}},
        {0x03030019, {"K8510_PPAreaOutHuman", "body"}},
        {0x0303001A, {"K8511_PPAreaOutVehc", "vehicle"}},
        {0x0303001C, {"K8781_MotionDetectionBike", "bicycle"}},
        {0x0303001D, {"K8782_PPCrossLineBike", "bicycle"}},
        {0x0303001E, {"K8783_PPAreaIntrusionBike", "bicycle"}},
        {0x0303001F, {"K8784_PPAreaInBike", "bicycle"}},
        {0x03030020, {"K8785_PPAreaOutBike", "bicycle"}},
        {0x03030023, {"K9046_PeopleEnteredMinorAlarm", "crosscount"}},
        {0x03030024, {"K9047_PeopleEnteredMajorAlarm", "crosscount"}},
        {0x03030025, {"K9048_PeopleEnteredCriticalAlarm", "crosscount"}},
        {0x03030026, {"K9049_PeopleExitedMinorAlarm", "crosscount"}},
        {0x03030027, {"K9050_PeopleExitedMajorAlarm", "crosscount"}},
        {0x03030028, {"K9051_PeopleExitedCriticalAlarm", "crosscount"}},
        {0x03030029, {"K9052_PeopleStayingMinorAlarm", "crosscount"}},
        {0x0303002A, {"K9053_PeopleStayingMajorAlarm", "crosscount"}},
        {0x0303002B, {"K9054_PeopleStayingCriticalAlarm", "crosscount"}},
        {0x0303002D, {"K9061_CrowdMinorAlarm", "areacrowd"}},
        {0x0303002E, {"K9062_CrowdMajorAlarm", "areacrowd"}},
        {0x0303002F, {"K9063_CrowdCriticalAlarm", "areacrowd"}},
        {0x03030030, {"K10335_TemperatureDetectionAlarm", "temp"}},
        {0x03030031, {"K10336_TemperatureComparisonAlarm", "temp_compare"}},
        {0x03030032, {"K10037_FireDetection", "fire"}},
        {0x03030033, {"K10038_SmokingDetection", "smoke"}},
        {0x03030034, {"K10028_SmokeandFireDetection", "fire_smoke"}},
        {0x03030036, {"K10695_LPR", "lpr_alarm"}},
        {0x03030037, {"K10746_LPRBlockAlarm", "blocklist"}},
        {0x03030038, {"K10745_LPRAllowAlarm", "allowlist"}},
        {0x03030039, {"K10673_LicensePlateDetection", "lpd"}},
        {0x0303003A, {"K10748_StrangePlate", "strange_plate"}},
        {0x0303003B, {"K10747_SuccessfulRecognition", "successful_recognition"}},
    };
    return rows;
}

// The skin folder of event icons is always the default one.
constexpr char kIconFolder[] = ":res/default/image/event/";
} // namespace

std::vector<uint32_t> EventTypeCodes()
{
    std::vector<uint32_t> codes;
    // The map iterates by rising key, which gives the promised ascending order without a sort:
    // 0x01000003 comes first and 0x0303003B last.
    for (const auto& row : Types())
        codes.push_back(row.first);
    return codes;
}

QString EventTypeName(uint32_t type)
{
    const auto it = Types().find(type);
    // The lookup happens at each call and nothing is cached, so the name follows the translator
    // installed at that moment.
    return QObject::tr(it == Types().end() ? "--" : it->second.key);
}

QString EventTypeIconPath(uint32_t type, int status)
{
    const auto it = Types().find(type);
    // An unknown type has no picture to fall back on, so the caller must be ready for an empty
    // path.
    if (it == Types().end())
        return QString();
    const QString base = QString::fromLatin1(it->second.icon);
    // For type 0x03010001, whose base is "lost", status 1 gives
    // ":res/default/image/event/lost_start.png", and status 0 or 2 gives "lost_end.png" in the
    // same folder. This test comes before the exception below, so a starting 0x03030033 still
    // follows the common rule and gets "smoke_start.png".
    if (status == 1)
        return kIconFolder + base + QStringLiteral("_start.png");
    // The smoke pair's end icon is named apart.
    if (type == 0x03030033)
        return kIconFolder + QStringLiteral("somke_end.png");
    return kIconFolder + base + QStringLiteral("_end.png");
}

QString DeviceTypeName(const IVMSEvent* event)
{
    // DeviceTypeWords::Events picks the wording meant for events from texts that are kept outside
    // this table.
    return event ? DeviceTypeText(AsDeviceType(event->GetDeviceType()), DeviceTypeWords::Events) : QString();
}

QString EventUrgencyName(const IVMSEvent* event)
{
    if (!event)
        return QString();
    // A priority without a case here gives an empty string, not the "--" used for unknown event
    // types.
    switch (event->GetPriority()) {
    case VMS_EVENT_URGENT:
        return QObject::tr("K5006_Urgent");
    case VMS_EVENT_IMPORTANT:
        return QObject::tr("K5007_Important");
    case VMS_EVENT_NORMAL:
        return QObject::tr("K5008_Normal");
    default:
        return QString();
    }
}
