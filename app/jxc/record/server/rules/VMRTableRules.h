#pragma once

#include <QString>

#include <array>
#include <cstdint>

// What the record-server tables show, decided without a widget: texts of sizes, codecs, states and
// record types, the usage bars' fills, the disk-state flags and the play slider of a record file.
namespace VMRTableRules {

// Record kinds of a stream (tag_STMDATA byte 0).
enum StreamRecordType : int { StreamIdle = 0, StreamSchedule = 1, StreamEvent = 2, StreamManual = 16 };
// Record-type flags of a record file.
enum FileRecordFlag : int { FileSchedule = 0x1, FileEvent = 0x2, FileManual = 0x10 };
// Disk state flags.
enum DiskFlag : uint32_t {
    DiskMounted = 0x1,
    DiskFormatted = 0x2,
    DiskReady = 0x4,
    DiskReading = 0x8,
    DiskWriting = 0x10,
    DiskAsleep = 0x20,
    DiskFull = 0x40,
    DiskError = 0x80,
    DiskOpening = 0x200,
    DiskClosed = 0x400,
    DiskObsolete = 0x800,
    DiskSwitchedIp = 0x1000,
};
// A block is in use with this state flag (or used clusters); it holds 256 clusters.
constexpr uint32_t kBlockInUse = 0x10;
constexpr int kClustersPerBlock = 256;

enum class BarColor { None, Gray, Dark, Green, Red };

// "  1.024KB": bytes below 1024 in B, then KB, MB, GB, each step dividing by 1000.
QString FileSizeText(uint32_t bytes);
// "H264", "H265", "H264P", "H265P"; empty for another code.
QString VideoCodecName(int code);
// "/PCMA", "/PCMU" or empty.
QString AudioSuffix(int code);
// The space text of a disk: "used/total", each MB figure shifted right by 10 bits.
QString SpaceText(uint32_t usedMb, uint32_t totalMb);
// Splits "a/b" at the first slash; false when a part is empty. Parts that are no number count as 0.
bool SplitUsage(const QString& text, int* first, int* second);

// The block usage bar: fill width of a bar of the given width, its colour and its text.
struct Bar
{
    BarColor base = BarColor::Gray;
    BarColor fill = BarColor::None;
    int fillWidth = 0;
    QString text;        // shown as it stands
    const char* key = nullptr; // shown translated instead of text when set
};
Bar BlockBar(uint32_t state, int used, int width);
// The disk table's space bar (with the not-formatted case) and the disk-status table's one.
Bar DiskSpaceBar(int used, int total, int width, const QString& text);
Bar DiskStatusSpaceBar(int used, int total, int width, const QString& text);
// The disk-state cell of the disk-status table.
Bar DiskStateBar(uint32_t flags);
// The recording-state cell of the channel and stream tables.
Bar RecordStateBar(int value);

// Text keys: record kinds of a stream, stream numbers, block stream indexes.
const char* StreamRecordTypeKey(int type);
const char* StreamNumberKey(int number);
const char* BlockStreamKey(int index);
// The first known flag of a record file's type as its key; null when none of the three is set.
const char* FileRecordTypeKey(int flags);

// The twelve flags that the disk-state dialog shows, in the order of DiskFlagMasks.
constexpr std::array<uint32_t, 12> kDiskFlagMasks = {0x1,  0x2,   0x4,   0x8,   0x10,  0x20,
                                                     0x40, 0x80,  0x200, 0x400, 0x800, 0x1000};
std::array<int, 12> DiskFlagValues(uint32_t flags);

// The play slider of a record file: min(elapsed, length) x 100 / length, 0 for a file without length or
// a time before its start; the slider's range (0-99) bounds it.
int SliderPosition(int64_t elapsedMs, int64_t lengthMs);
// The title name of a record file from its information record's bytes 7, 4-5, 0-1, 3 and 2.
QString PlaybackFileName(int byte7, int word4, int word0, int byte3, int byte2);

// Downloads from a record server: the record folder + "/JXR", or "Record/JXR" under the home folder
// when no record folder is set.
QString DownloadFolder(const QString& recordFolder, const QString& homeFolder);
// "filew://local/type=rec&format=mp4&pathname=FOLDER": format codes 3 mp4, 1 dav, 2 avi, 4 jpg (another
// code adds no format).
QString DownloadLocator(int format, const QString& folder);

} // namespace VMRTableRules
