/*
 * Holds a catalogue of fixed-width columns and applies it to the pages' views. MakeEntries builds
 * the entries on the first call of All(), Of finds the one for a table, and Apply walks its
 * columns and hands each to ColumnElision. A column's key list decides how: an empty list means
 * names, otherwise Texts first translates the keys. The catalogue stores keys rather than
 * translated words, so it serves whichever language is installed when Apply runs.
 */
#include "base/FixedColumns.h"

#include "base/DeviceTypeText.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/ColumnElision.h"

#include <QAbstractItemView>
#include <QCoreApplication>

namespace {
using FixedColumns::Column;
using FixedColumns::Entry;
using FixedColumns::Table;

constexpr uint32_t kLogMask = 0x7fff;

// A column of names: cut in the middle.
Column Names(int column, int width)
{
    // The empty key list is what marks a column as names: Apply tests it to choose ApplyName.
    return Column{column, width, {}};
}

// The words of a list of device types, the unknown type's too.
QStringList DeviceTypeKeys(DeviceTypeWords words)
{
    QStringList keys;
    // VMS_DEV_CLOUD has no row in the table of words, so it brings in the unknown word even for
    // Devices, which names the eight others. A type added to that table has to be added here too,
    // or its word is missing from the columns' texts.
    for (VMSDeviceType type : {VMS_DEV_IPC, VMS_DEV_NVR, VMS_DEV_UVR, VMS_DEV_IOT, VMS_DEV_IPS,
                               VMS_DEV_DECODER, VMS_DEV_RECORD_SERVER, VMS_DEV_EVENT_SERVER, VMS_DEV_CLOUD}) {
        const QString key = QString::fromLatin1(DeviceTypeKey(type, words));
        // Types that a list does not name share the unknown key, which is kept once. Broadcast
        // names six of the nine types and so gives seven keys; Devices names eight and gives nine.
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

// Every event type's name and the name of a type without one.
const QStringList& EventTypeKeys()
{
    // Built on the first call and copied from here into the column that shows event types. The cut
    // is worked out from these texts alone, so a new event type needs its key here. Different keys
    // may translate to the same word; Texts then keeps one of them.
    static const QStringList keys = {
        QStringLiteral("K6182_IPConfilict"),
        QStringLiteral("K6921_DiskFull"),
        QStringLiteral("info_log.no_disk"),
        QStringLiteral("K6922_DiskError"),
        QStringLiteral("K6082_HardDiskSmart"),
        QStringLiteral("K0050_AlarmIn"),
        QStringLiteral("K6065_NetAlarm"),
        QStringLiteral("K3561_VideoLost"),
        QStringLiteral("K6062_MotionDetection"),
        QStringLiteral("K3560_VideoShelter"),
        QStringLiteral("K6078_BlurredDetection"),
        QStringLiteral("K6076_SceneChangeDetection"),
        QStringLiteral("K6079_AudioExceptionDetection"),
        QStringLiteral("K6713_StrongSoundIntensity"),
        QStringLiteral("K6715_SoundIntensityDroppedSharply"),
        QStringLiteral("K3565_LineCrossing"),
        QStringLiteral("K3566_AreaIntrusion"),
        QStringLiteral("K6069_RegionEntrance"),
        QStringLiteral("K6070_RegionExiting"),
        QStringLiteral("K6071_FastMoving"),
        QStringLiteral("K6067_UnattendedObject"),
        QStringLiteral("K6068_ObjectMissing"),
        QStringLiteral("K6072_FaceRecognition"),
        QStringLiteral("K6073_LoiteringDetection"),
        QStringLiteral("K6075_ParkingDetection"),
        QStringLiteral("K6074_PeopleGatheringDetection"),
        QStringLiteral("K6872_FaceCompare"),
        QStringLiteral("K6077_BodyDetection"),
        QStringLiteral("K8035_LPR"),
        QStringLiteral("K8038_LicencePlateCompare"),
        QStringLiteral("K8034_VehicleShapeDetection"),
        QStringLiteral("K8502_SDMHuman"),
        QStringLiteral("K8503_SDMVehc"),
        QStringLiteral("K8504_PPCrosslineHuman"),
        QStringLiteral("K8505_PPCrosslineVehc"),
        QStringLiteral("K8506_PPAreaIntrusionHuman"),
        QStringLiteral("K8507_PPAreaIntrusionVehc"),
        QStringLiteral("K8508_PPAreaInHuman"),
        QStringLiteral("K8509_PPAreaInVehc"),
        QStringLiteral("K8510_PPAreaOutHuman"),
        QStringLiteral("K8511_PPAreaOutVehc"),
        QStringLiteral("K8781_MotionDetectionBike"),
        QStringLiteral("K8782_PPCrossLineBike"),
        QStringLiteral("K8783_PPAreaIntrusionBike"),
        QStringLiteral("K8784_PPAreaInBike"),
        QStringLiteral("K8785_PPAreaOutBike"),
        QStringLiteral("K9046_PeopleEnteredMinorAlarm"),
        QStringLiteral("K9047_PeopleEnteredMajorAlarm"),
        QStringLiteral("K9048_PeopleEnteredCriticalAlarm"),
        QStringLiteral("K9049_PeopleExitedMinorAlarm"),
        QStringLiteral("K9050_PeopleExitedMajorAlarm"),
        QStringLiteral("K9051_PeopleExitedCriticalAlarm"),
        QStringLiteral("K9052_PeopleStayingMinorAlarm"),
        QStringLiteral("K9053_PeopleStayingMajorAlarm"),
        QStringLiteral("K9054_PeopleStayingCriticalAlarm"),
        QStringLiteral("K9061_CrowdMinorAlarm"),
        QStringLiteral("K9062_CrowdMajorAlarm"),
        QStringLiteral("K9063_CrowdCriticalAlarm"),
        QStringLiteral("K10335_TemperatureDetectionAlarm"),
        QStringLiteral("K10336_TemperatureComparisonAlarm"),
        QStringLiteral("K10037_FireDetection"),
        QStringLiteral("K10038_SmokingDetection"),
        QStringLiteral("K10028_SmokeandFireDetection"),
        QStringLiteral("K10695_LPR"),
        QStringLiteral("K10746_LPRBlockAlarm"),
        QStringLiteral("K10745_LPRAllowAlarm"),
        QStringLiteral("K10673_LicensePlateDetection"),
        QStringLiteral("K10748_StrangePlate"),
        QStringLiteral("K10747_SuccessfulRecognition"),
        QStringLiteral("--"),
    };
    return keys;
}

// A recording's video coding and its audio after a slash ("H265+/PCMA").
QStringList CodecTexts(const QStringList& videos)
{
    QStringList texts;
    // Each coding gives three texts: "H265+" becomes "H265+", "H265+/PCMA" and "H265+/PCMU", so
    // five codings give fifteen. These are no keys; the translator returns a text it has no entry
    // for as it stands.
    for (const QString& video : videos)
        for (const char* audio : {"", "/PCMA", "/PCMU"})
            texts.append(video + QLatin1String(audio));
    return texts;
}

// This list and kOnline are filled during static initialisation, and MakeEntries reads both. All()
// must therefore not be called from another file's static objects, which may be built earlier.
const QStringList kStreams = {QStringLiteral("K0435_MainStream"), QStringLiteral("K0436_SubStream"),
                              QStringLiteral("K0642_ThirdStream")};
// Adding "--" with the plus operator makes a new list, so the tables that do so leave the shared
// one as it is.
const QStringList kOnline = {QStringLiteral("K0475_Online"), QStringLiteral("K0088_Offline")};

// Each column is given as its number, its width and its keys. Numbers count from 0, and Apply does
// not touch a column that is left out: FaceList has nothing for column 3. When a page adds or
// moves a column, the numbers here have to follow.
std::vector<Entry> MakeEntries()
{
    // EventsRealtime and EventsSearch both take their columns from this list, each as a copy, so a
    // change here reaches both.
    const std::vector<Column> events = {{3, 120, EventTypeKeys()}, Names(9, 180), Names(10, 180)};
    // Of searches by the table's value, so the order has no effect except that the first entry is
    // its fallback. A second entry for the same table would never be found, as the search stops at
    // the first.
    return {
        {Table::FaceList,
         "FaceListWidget tableView",
         {Names(1, 120),
          {2, 120, {"K3564_Unknown", "K6833_Male", "K6834_Female"}},
          Names(4, 120),
          Names(5, 120),
          {6, 120, {"K6847_IDCard", "K9650_Face_Driverslicense", "K6848_Passport", "K6849_Other"}},
          Names(7, 120),
          {8, 120, {"K6965_Unmodeled", "K6964_ModelingSuccess", "K6966_ModelingFail"}}}},
        {Table::FaceTasks,
         "FaceMonitoringTask tableView",
         {Names(1, 120),
          Names(3, 120),
          {4, 120, {"K9595_ANPR_Match", "K9596_ANPR_NotMatch", "K9717_ANPR_All"}},
          Names(5, 120)}},
        {Table::FaceSearchResults, "FaceSmartSearch listResult", {Names(1, 180), Names(2, 180)}},
        {Table::Log, "PageLogManager m_tableLog", {{2, 150, {"K3905_Syslog", "K3906_Oprlog"}}}},
        {Table::Broadcast,
         "PageBroadcastCtrl tableView",
         {Names(2, 240),
          {3, 120, DeviceTypeKeys(DeviceTypeWords::Broadcast)},
          {4, 240, {"K9867_BroadcastPending", "K9868_Broadcastinuse", "K9869_Broadcastfailed"}},
          {5, 160, kOnline}}},
        {Table::LprPlates,
         "PageLprLibraryMgr tableView",
         {Names(2, 120),
          Names(3, 180),
          {6, 180, {"K9601_ANPR_ToBeActivated", "K9602_ANPR_Active", "K9603_ANPR_Expired"}}}},
        {Table::CruiseTaskChannels,
         "MonitorTaskDlg twGridInfo",
         {Names(1, 180), {3, 150, {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream", "--"}}}},
        {Table::CruiseProjectChannels, "PageMonitorProject twTask", {Names(2, 200)}},
        {Table::RecordResults,
         "RecordSearchResult m_listResult",
         {Names(6, 130),
          {8, 80,
           CodecTexts({QStringLiteral("H264"), QStringLiteral("H265"), QStringLiteral("H264+"),
                       QStringLiteral("H265+"), QStringLiteral("N/A")})},
          Names(10, 300)}},
        {Table::RecordServers, "RecordServerEdit tableView", {Names(1, 200), Names(2, 200)}},
        {Table::RecordServerDisks, "PageRecordServerConfig m_table_vmr_disk", {Names(2, 120)}},
        {Table::RecordServerChannels,
         "PageRecordServerConfig m_table_channel",
         {Names(2, 150), Names(3, 150)}},
        {Table::RecordServerStreams,
         "PageRecordServerConfig m_table_stream",
         {{2, 80, kStreams + QStringList{"--"}}}},
        {Table::RecordServerDiskStates,
         "PageRecordServerConfig m_table_disk_status",
         {Names(2, 100), Names(7, 150)}},
        {Table::RecordServerBlocks,
         "PageRecordServerConfig m_table_block_status",
         {Names(4, 120), {6, 60, kStreams + QStringList{"K4780_--"}}, {10, 60, {"K3732_ScheduleRecord"}}}},
        {Table::RecordServerFiles,
         "PageRecordServerConfig m_table_record_files",
         {Names(4, 130),
          {7, 80,
           CodecTexts({QStringLiteral("H264"), QStringLiteral("H265"), QStringLiteral("H264P"),
                       QStringLiteral("H265P"), QStringLiteral("N/A")})},
          Names(10, 300)}},
        {Table::VideoDownload,
         "VideoDownloadDlg tableView",
         {Names(1, 120), {5, 120, {"K3504_Event", "K3503_Normal"}}}},
        {Table::PictureDownload, "PicDownlodDlg tableView", {Names(1, 180)}},
        {Table::CloudDevices,
         "CloudDeviceManager tableView",
         {Names(1, 150),
          {2, 100, DeviceTypeKeys(DeviceTypeWords::Devices)},
          Names(3, 100),
          Names(4, 150),
          Names(5, 150),
          Names(6, 150)}},
        {Table::CloudAccounts, "CloudAccountManager tblcloud", {Names(1, 300)}},
        {Table::ShareRecords,
         "ShareRecordDlg tableView",
         {Names(1, 75), Names(2, 100), Names(3, 150), Names(4, 150), {5, 75, kOnline + QStringList{"--"}}}},
        {Table::Devices,
         "DevManagerForm m_TblDevTable",
         {Names(1, 150),
          {2, 120, {"K0409_AddCloud", "K0442_CloudIDAdd", "K0408_AddIPDomain"}},
          {3, 100, DeviceTypeKeys(DeviceTypeWords::Devices)},
          Names(4, 100),
          Names(5, 120),
          Names(7, 120),
          Names(8, 120)}},
        {Table::DeviceSearch,
         "DevManagerForm m_TblSearch",
         {Names(1, 150), Names(4, 100), Names(5, 120), Names(6, 150)}},
        {Table::DeviceOnlineUsers, "DeviceDetailInfo online users", {Names(2, 80)}},
        {Table::DeviceRecordStatus, "DeviceDetailInfo record status", {Names(2, 200)}},
        {Table::DevicesStatus, "DevicesStatusDlg m_tree", {Names(0, 150), Names(2, 150)}},
        {Table::GroupDevices,
         "CreateGroupByDeviceDlg tableView",
         {Names(1, 120), {2, 100, DeviceTypeKeys(DeviceTypeWords::Groups)}}},
        {Table::EventsRealtime, "PageEventRealtime m_EventTable", events},
        {Table::EventsSearch, "PageEventSearch m_EventTable", events},
        {Table::EventRules,
         "EventManager m_ConfigTable",
         {Names(1, 260), {2, 160, {"K5006_Urgent", "K5007_Important", "K5008_Normal"}}, Names(3, 240)}},
        {Table::EventServers, "PageEventServerManager m_TableEvtServer", {Names(1, 160), Names(2, 160)}},
        {Table::EventServerDevices,
         "PageEventServerManager m_TableDevice",
         {Names(1, 160), Names(2, 160), Names(4, 160), Names(6, 160)}},
        {Table::AlarmSounds,
         "AlarmConfig tvAlarmOption",
         {{1,
           220,
           {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn", "K2223_AIAlarm",
            "K2225_DeviceErr", "K2226_AccessControl", "K2227_OtherAlarm", "K2228_UserDefineType"}},
          Names(2, 300)}},
        {Table::Hotzones, "AddHotzone tbl_hotzone", {Names(1, 180), Names(2, 180)}},
        {Table::Screens, "BindScreenWidget tblScreen", {Names(1, 170)}},
    };
}
} // namespace

namespace FixedColumns {
const std::vector<Entry>& All()
{
    // Built once; later calls return the same list, which does not change, so the references that
    // Of gives out stay valid.
    static const std::vector<Entry> entries = MakeEntries();
    return entries;
}

const Entry& Of(Table table)
{
    for (const Entry& entry : All()) {
        if (entry.table == table)
            return entry;
    }
    // every table has its entry (the catalogue's walk holds them all)
    return All().front();
}

QStringList Texts(const Column& column)
{
    QStringList texts;
    for (const QString& key : column.keys) {
        // The context has to be the one the translations are filed under; DeviceTypeText uses the
        // same. The bytes made by toUtf8 live until the end of this statement, long enough for the
        // call.
        const QString text = QCoreApplication::translate("QObject", key.toUtf8().constData());
        // Two keys may translate to one word, and a repeated text does not help to tell states
        // apart. The result can thus be shorter than the key list; it keeps the order of the keys.
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

void Apply(QAbstractItemView* view, Table table)
{
    const Entry& entry = Of(table);
    // The width is not set here: the page does that, and this loop reads only the column number
    // and the keys.
    for (const Column& column : entry.columns) {
        // FaceList shows both ways: column 1 has no keys and goes to ApplyName, while column 2 has
        // three keys and goes to Apply with at most three translated texts.
        const bool applied = column.keys.isEmpty() ? ColumnElision::ApplyName(view, column.column)
                                                   : ColumnElision::Apply(view, column.column, Texts(column));
        // A refusal is only logged and the loop goes on, so one refused column does not keep the
        // others from getting their cut.
        if (!applied)
            VMSDBG_Printf_f(kLogMask, 1, "FixedColumns::Apply", "%s: column %d keeps its delegate's cut",
                            entry.name, column.column);
    }
}
} // namespace FixedColumns
