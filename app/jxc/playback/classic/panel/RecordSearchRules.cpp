/*
 * Holds the fixed rules behind the search panel: the event styles and their types, the masks and
 * target codes they lead to, and the forming of filter patterns, download paths, formats and
 * window labels. The functions work from their arguments and keep no changing state, so they can
 * be called in any order. A type is a position in the list that EventTypeKeys gives for its style;
 * EventTypeMask, TargetCodes and the two target filter tests depend on that order.
 */
#include "playback/classic/panel/RecordSearchRules.h"

#include "playback/classic/search/SearchRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "VAZavu/VAZavuLocator.h"

#include <QRegularExpression>

namespace RecordSearchRules {

QList<QPair<int, QString>> EventStyles()
{
    return {{kMotion, QStringLiteral("K3559_MotionDetectConfig")},
            {kSmart, QStringLiteral("K3563_IADetect")},
            {kAlarmIn, QStringLiteral("K1448_SzComboItemAlarmIn")},
            {kDiagnosis, QStringLiteral("K2944_Dia_Smart")},
            {kAudio, QStringLiteral("K2943_Audio_Anomaly_Detection")},
            {kAnr, QStringLiteral("ANR")}};
}

// Inserting a key in the middle shifts the type number of those behind it, and the tables in
// EventTypeMask and TargetCodes have to shift with it. Styles without types get an empty list.
QStringList EventTypeKeys(int style)
{
    switch (style) {
    case kAlarmIn:
        return {QStringLiteral("K1584_AlarmLocal"), QStringLiteral("K1585_AlarmNet")};
    case kSmart:
        return {
            QStringLiteral("K8662_SmartMotionDetection"), QStringLiteral("K3565_LineCrossing"),
            QStringLiteral("K3566_AreaIntrusion"),        QStringLiteral("K6069_RegionEntrance"),
            QStringLiteral("K6070_RegionExiting"),        QStringLiteral("K6071_FastMoving"),
            QStringLiteral("K6067_UnattendedObject"),     QStringLiteral("K6068_ObjectMissing"),
            QStringLiteral("K6072_FaceRecognition"),      QStringLiteral("K6073_LoiteringDetection"),
            QStringLiteral("K6075_ParkingDetection"),     QStringLiteral("K6074_PeopleGatheringDetection"),
            QStringLiteral("K8622_PeopleFlowCounting"),   QStringLiteral("K8623_CrowdDensityMonitoring")};
    case kDiagnosis:
        return {QStringLiteral("K2941_Focused_Detection"), QStringLiteral("K2942_Scene_Change_Detection")};
    case kAudio:
        return {QStringLiteral("K2844_Abnormal_Audio_Input"), QStringLiteral("K3065_Sound_Zoom"),
                QStringLiteral("K3066_Sound_Plunge")};
    default:
        return {};
    }
}

// The type is ignored for kMotion and kAnr. Elsewhere a type outside the style's list, such as -1
// from an empty combo box, gives 0.
uint32_t EventTypeMask(int style, int type)
{
    switch (style) {
    case kMotion:
        return 100;
    case kAnr:
        return 0x200000;
    case kSmart: {
        static const uint32_t masks[] = {4,    8,    16,     256,    512,     1024, 2048,
                                         4096, 8192, 0x4000, 0x8000, 0x10000, 42,   43};
        // The limit 14 repeats the length of the table and has to change with it.
        return type >= 0 && type < 14 ? masks[type] : 0;
    }
    case kAlarmIn:
        return type == 0 ? 2 : (type == 1 ? 0x2000000 : 0);
    case kDiagnosis:
        return type == 0 ? 0x20000 : (type == 1 ? 0x40000 : 0);
    case kAudio: {
        static const uint32_t masks[] = {0x80000, 0x400000, 0x800000};
        return type >= 0 && type < 3 ? masks[type] : 0;
    }
    default:
        return 0;
    }
}

// Each list holds one code for a pedestrian, a vehicle and a bicycle as TargetKindOf sorts them:
// for type 1 these are 34, 35 and 45, while 8 falls under kOtherTarget.
QList<int> TargetCodes(int style, int type)
{
    if (style != kSmart)
        return {};
    switch (type) {
    case 0:
        return {32, 33, 44};
    case 1:
        return {8, 34, 35, 45};
    case 2:
        return {16, 36, 37, 46};
    case 3:
        return {256, 38, 39, 47};
    case 4:
        return {512, 40, 41, 48};
    default:
        return {};
    }
}

// Also true for types 12 and 13, for which TargetCodes has no codes.
bool HasTargetFilter(int style, int type)
{
    return style == kSmart && ((type >= 0 && type <= 4) || type == 12 || type == 13);
}

// True for exactly the types that have a list in TargetCodes.
bool HasSmartTargetFilter(int style, int type)
{
    return style == kSmart && type >= 0 && type <= 4;
}

int TreeItemFilter(bool eventMode, int style)
{
    return eventMode && style == kAlarmIn ? kTreeAlarmInItems : kTreeVideoItems;
}

// From 32 to 41 the kinds alternate, so 36 is a pedestrian and 37 a vehicle. Codes 42 and 43 lie
// between the two ranges and count as other.
TargetKind TargetKindOf(int code)
{
    if (code >= 32 && code <= 41)
        return code % 2 == 0 ? kPedestrian : kVehicle;
    if (code >= 44 && code <= 48)
        return kBicycle;
    return kOtherTarget;
}

// With no box ticked nothing is filtered. Once one is ticked, codes of no known kind are hidden
// too.
bool TargetShown(int code, bool peds, bool vehicles, bool bicycles)
{
    if (!peds && !vehicles && !bicycles)
        return true;
    switch (TargetKindOf(code)) {
    case kPedestrian:
        return peds;
    case kVehicle:
        return vehicles;
    case kBicycle:
        return bicycles;
    default:
        return false;
    }
}

// The words are joined as alternatives, so "a b" becomes ".*a.*|.*b.*" and one matching word is
// enough. Blank text gives an empty pattern.
QString FilterKeies(const QString& text)
{
    QStringList parts;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("[\\s\\t]+")))) {
        if (!word.isEmpty())
            parts << QStringLiteral(".*") + word + QStringLiteral(".*");
    }
    return parts.join(QLatin1Char('|'));
}

QString SafeFolderName(const QString& name)
{
    return SearchRules::SafeFileName(name);
}

// Without a set folder, root R, device Rec1 and channel Door give R/Record/Download/Rec1/Door.
// Pictures, kind 3, get no channel level, and an empty label leaves out its level.
QString DownloadFolder(int kind, const QString& recordFolder, const QString& pictureFolder,
                       const QString& defaultRoot, const QString& deviceLabel, const QString& channelName)
{
    const bool pictures = kind == 3;
    const QString base = pictures ? pictureFolder : recordFolder;
    QString folder = base.isEmpty()
                         ? defaultRoot + (pictures ? QStringLiteral("/Picture") : QStringLiteral("/Record"))
                         : base;
    folder += QStringLiteral("/Download");
    if (!deviceLabel.isEmpty())
        folder += QLatin1Char('/') + SafeFolderName(deviceLabel);
    if (!pictures && !channelName.isEmpty())
        folder += QLatin1Char('/') + SafeFolderName(channelName);
    return folder;
}

QString DeviceLabel(uint32_t cloud, int cloudLoginType, const QString& cloudId, const QString& name)
{
    return cloud != 0 && cloudLoginType != IVMSDataDEV::kCloudLoginDirect ? cloudId : name;
}

QString WriterLocator(int kind, int format, const QString& folder)
{
    return BuildWriteLocator(kind == 3, format, folder);
}

// Pictures ignore the three flags. For the other kinds mp4 wins over dav and dav over avi if
// several are set; 0 means no format.
int DownloadFormat(int kind, bool mp4, bool dav, bool avi)
{
    if (kind == 3)
        return 4;
    if (kind > 3)
        return 0;
    if (mp4)
        return 3;
    if (dav)
        return 1;
    if (avi)
        return 2;
    return 0;
}

int ClampPersianYear(int year)
{
    return qBound(kPersianYearMin, year, kPersianYearMax);
}

// Windows count from 0 and labels from 1: window 2 with channel Door reads Grid3(Door).
QString WindowLabel(int window, const QString& channelName)
{
    if (channelName.isEmpty())
        return QStringLiteral("Grid%1").arg(window + 1);
    // The name is filled in last, so a percent sign with a digit inside it is not taken for a
    // placeholder.
    return QStringLiteral("Grid%1(%2)").arg(window + 1).arg(channelName);
}

} // namespace RecordSearchRules
