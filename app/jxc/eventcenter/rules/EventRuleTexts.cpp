/*
 * Turns a rule's event code, priority and action flags into the words a table cell shows. One
 * static hash links event codes to translation keys: NameKey hands back the bare key, while
 * EventRuleName translates it and may append an input number worked out from the channel id.
 * Nothing here changes the rule it is given, and the hash is the only state. Unlisted codes,
 * unlisted priorities and a null rule each end in a fallback text or an empty string.
 */
#include "eventcenter/rules/EventRuleTexts.h"

#include "Dovrel/IVMSEventDEV.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

namespace EventRuleTexts {
namespace {
// All keys are looked up in the "QObject" context. When no loaded translation has the key, Qt
// returns the key itself, so a missing entry shows up as raw key text.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The hash is built on the first call and then shared. The codes are not contiguous (0x0303001B
// and 0x03030021 have no entry, for example), so a lookup has to cope with a miss. The values are
// string literals, so the pointers stay valid for the life of the program.
const QHash<uint32_t, const char*>& Names()
{
    static const QHash<uint32_t, const char*> names = {
        {0x01000001, "DEV_Online"},
        {0x01000002, "DEV_Offline"},
        {0x01000003, "K6182_IPConfilict"},
        {0x01000004, "K3783_DiskFull"},
        {0x01000005, "info_log.no_disk"},
        {0x01000006, "K3784_DiskErr"},
        {0x01000007, "K6082_HardDiskSmart"},
        {0x02000001, "K0050_AlarmIn"},
        {0x02010001, "K6065_NetAlarm"},
        {0x03010001, "K3561_VideoLost"},
        {0x03010002, "K6062_MotionDetection"},
        {0x03010003, "K3560_VideoShelter"},
        {0x03010004, "K6078_BlurredDetection"},
        {0x03010005, "K6076_SceneChangeDetection"},
        {0x03020001, "K6079_AudioExceptionDetection"},
        {0x03020002, "K6713_StrongSoundIntensity"},
        {0x03020003, "K6715_SoundIntensityDroppedSharply"},
        {0x03030001, "K3565_LineCrossing"},
        {0x03030002, "K3566_AreaIntrusion"},
        {0x03030003, "K6069_RegionEntrance"},
        {0x03030004, "K6070_RegionExiting"},
        {0x03030005, "K6071_FastMoving"},
        {0x03030006, "K6067_UnattendedObject"},
        {0x03030007, "K6068_ObjectMissing"},
        {0x03030008, "K6072_FaceRecognition"},
        {0x03030009, "K6073_LoiteringDetection"},
        {0x0303000A, "K6075_ParkingDetection"},
        {0x0303000B, "K6074_PeopleGatheringDetection"},
        {0x0303000C, "K6872_FaceCompare"},
        {0x0303000D, "K6077_BodyDetection"},
        {0x0303000E, "K8035_LPR"},
        {0x0303000F, "K8038_LicencePlateCompare"},
        {0x03030010, "K8034_VehicleShapeDetection"},
        {0x03030011, "K8502_SDMHuman"},
        {0x03030012, "K8503_SDMVehc"},
        {0x03030013, "K8504_PPCrosslineHuman"},
        {0x03030014, "K8505_PPCrosslineVehc"},
        {0x03030015, "K8506_PPAreaIntrusionHuman"},
        {0x03030016, "K8507_PPAreaIntrusionVehc"},
        {0x03030017, "K8508_PPAreaInHuman"},
        {0x03030018, "K8509_PPAreaInVehc"},
        {0x03030019, "K8510_PPAreaOutHuman"},
        {0x0303001A, "K8511_PPAreaOutVehc"},
        {0x0303001C, "K8781_MotionDetectionBike"},
        {0x0303001D, "K8782_PPCrossLineBike"},
        {0x0303001E, "K8783_PPAreaIntrusionBike"},
        {0x0303001F, "K8784_PPAreaInBike"},
        {0x03030020, "K8785_PPAreaOutBike"},
        {0x03030022, "K8622_PeopleFlowCounting"},
        {0x0303002C, "K8623_CrowdDensityMonitoring"},
        {0x03030030, "K10335_TemperatureDetectionAlarm"},
        {0x03030031, "K10336_TemperatureComparisonAlarm"},
        {0x03030032, "K10037_FireDetection"},
        {0x03030033, "K10038_SmokingDetection"},
        {0x03030034, "K10028_SmokeandFireDetection"},
        {0x03030036, "K10695_LPR"},
        {0x03030037, "K10746_LPRBlockAlarm"},
        {0x03030038, "K10745_LPRAllowAlarm"},
        {0x03030039, "K10673_LicensePlateDetection"},
        {0x0303003A, "K10748_StrangePlate"},
        {0x0303003B, "K10747_SuccessfulRecognition"},
    };
    return names;
}
} // namespace

QString NameKey(uint32_t code)
{
    const char* key = Names().value(code, nullptr);
    return key ? QString::fromLatin1(key) : QString();
}

QString EventRuleName(uint32_t code, uint16_t chanId)
{
    const char* key = Names().value(code, nullptr);
    // The code is padded to eight digits and written in lowercase, so 0x0303001B reads
    // "0x0303001b".
    if (!key)
        return QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0'));
    QString name = Tr(key);
    // Several inputs share one event code, and the number tells them apart: with a base of 512, id
    // 513 appends 1. Both operands are cast to int, so an id below the base gives a negative
    // number and does not wrap.
    if (code == kAlarmInEventCode)
        name += QString::number(int(chanId) - int(kAlarmInChanBase));
    else if (code == kNetAlarmEventCode)
        name += QString::number(int(chanId) - int(kNetAlarmChanBase));
    return name;
}

QString UrgencyText(int priority)
{
    switch (priority) {
    case 0:
        return Tr("K5006_Urgent");
    case 1:
        return Tr("K5007_Important");
    case 2:
        return Tr("K5008_Normal");
    default:
        return QString();
    }
}

QString ActionText(const IVMSEventCFG* rule)
{
    // A null rule reads the same as a rule without actions.
    if (!rule)
        return Tr("N/A");
    QStringList names;
    // The sound is a number with 0 meaning none, while the other two are flags. The order of the
    // tests fixes the order of the names: sound 3 with the map flag set gives the sound name, a
    // slash, then the map name.
    const tag_EVTACT& act = rule->GetEventACT();
    if (act.sound != 0)
        names << Tr("K2200_AlarmSound");
    if (act.email)
        names << Tr("K5013_SendEMail");
    if (act.emap)
        names << Tr("K0030_EMap");
    return names.isEmpty() ? Tr("N/A") : names.join(QLatin1Char('/'));
}
} // namespace EventRuleTexts
