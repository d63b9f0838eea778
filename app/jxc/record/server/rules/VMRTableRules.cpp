/*
 * Holds the display rules of the record-server tables, apart from any widget: number formats,
 * names for codes, and the bars. Text made by SpaceText is split again by SplitUsage, and the
 * numbers then go to a bar function, which chooses colours, text or translation key, and a fill
 * width in pixels. The key functions return untranslated keys, and the caller translates them. The
 * functions keep no state between calls.
 */
#include "record/server/rules/VMRTableRules.h"

#include "VAZavu/VAZavuLocator.h"

#include <QStringList>

#include <algorithm>

namespace VMRTableRules {

QString FileSizeText(uint32_t bytes)
{
    float value = static_cast<float>(bytes);
    const char* unit = "B";
    if (bytes >= 1024) {
        double scaled = value / 1000.0;
        unit = "KB";
        if (bytes >= 1048576u) {
            scaled /= 1000.0;
            unit = "MB";
            if (bytes >= 1073741824u) {
                scaled /= 1000.0;
                unit = "GB";
            }
        }
        value = static_cast<float>(scaled);
    }
    // Leading spaces stand in for missing digits, so values below 1000 have the same length before
    // the unit.
    const char* format = value < 10 ? "  %.3f%s" : value < 100 ? " %.3f%s" : "%.3f%s";
    return QString::asprintf(format, static_cast<double>(value), unit);
}

// An unknown code gives an empty string, and each caller puts its own placeholder there. Both ends
// of the ranges belong to them.
QString VideoCodecName(int code)
{
    if (code == 1)
        return QStringLiteral("H264");
    if (code == 2)
        return QStringLiteral("H265");
    if (code >= 16 && code <= 31)
        return QStringLiteral("H264P");
    if (code >= 32 && code <= 47)
        return QStringLiteral("H265P");
    return QString();
}

QString AudioSuffix(int code)
{
    if (code == 4)
        return QStringLiteral("/PCMA");
    if (code == 5)
        return QStringLiteral("/PCMU");
    return QString();
}

// The shift divides by 1024 and drops the rest, so 1536 and 20480 give "1/20".
QString SpaceText(uint32_t usedMb, uint32_t totalMb)
{
    return QString::asprintf("%d/%d", static_cast<int>(usedMb >> 10), static_cast<int>(totalMb >> 10));
}

// Splits at the first slash: "12/100" gives 12 and 100. On false the outputs are untouched. A part
// that is not a number still succeeds and gives 0.
bool SplitUsage(const QString& text, int* first, int* second)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString before = text.left(slash);
    const QString after = text.mid(slash + 1);
    if (before.isEmpty() || after.isEmpty())
        return false;
    *first = before.toInt(nullptr, 10);
    *second = after.toInt(nullptr, 10);
    return true;
}

Bar BlockBar(uint32_t state, int used, int width)
{
    Bar bar;
    // An empty block keeps the base colour whatever its state says.
    if (used < 1) {
        bar.text = QStringLiteral("0%");
        return bar;
    }
    bar.fill = (state & kBlockInUse) ? BarColor::Green : BarColor::Dark;
    // Multiplying before dividing keeps the fraction: half the clusters fill half the width and
    // read 50%.
    bar.fillWidth = used * width / kClustersPerBlock;
    bar.text = QStringLiteral("%1%").arg(used * 100 / kClustersPerBlock);
    return bar;
}

namespace {
// total must be above 0, which both callers check first. With total 100 the limit is 66, so 66 is
// green and 67 red; 30 used in a width of 90 fills 27 pixels.
void FillUsed(Bar& bar, int used, int total, int width)
{
    bar.fill = used > (2 * total) / 3 ? BarColor::Red : BarColor::Green;
    bar.fillWidth = static_cast<int>(static_cast<int64_t>(used) * width / total);
}
} // namespace

Bar DiskSpaceBar(int used, int total, int width, const QString& text)
{
    Bar bar;
    // Without a total the whole bar is dark and the key replaces the given text.
    if (total < 1) {
        bar.fill = BarColor::Dark;
        bar.fillWidth = width;
        bar.key = "K3710_UnFormat";
        return bar;
    }
    FillUsed(bar, used, total, width);
    bar.text = text;
    return bar;
}

// Without a total this bar turns its base dark but, unlike DiskSpaceBar, keeps the given text.
Bar DiskStatusSpaceBar(int used, int total, int width, const QString& text)
{
    Bar bar;
    bar.base = BarColor::Dark;
    if (total > 0) {
        bar.base = BarColor::Gray;
        FillUsed(bar, used, total, width);
    }
    bar.text = text;
    return bar;
}

Bar DiskStateBar(uint32_t flags)
{
    Bar bar;
    // The order matters: a missing format hides reading and writing, and both together must be
    // tested before either alone.
    if (!(flags & DiskFormatted))
        bar.key = "K3710_UnFormat";
    else if ((flags & DiskReading) && (flags & DiskWriting))
        bar.key = "K3717_OnRW";
    else if (flags & DiskWriting)
        bar.key = "K3781_OnWrite";
    else if (flags & DiskReading)
        bar.key = "K3708_OnRead";
    else
        bar.key = "K3709_Idle";
    // the later fill covers the earlier: gray, dark without a format, green while read or written
    if (!(flags & DiskFormatted))
        bar.base = BarColor::Dark;
    // An unformatted disk that is being read is thus green, though its text still says
    // unformatted.
    if (flags & (DiskReading | DiskWriting))
        bar.base = BarColor::Green;
    return bar;
}

Bar RecordStateBar(int value)
{
    Bar bar;
    bar.key = value != 0 ? "K3707_OnRecord" : "K3709_Idle";
    if (value > 0)
        bar.base = BarColor::Green;
    return bar;
}

// Compares the whole value, whereas FileRecordTypeKey tests single bits.
const char* StreamRecordTypeKey(int type)
{
    switch (type) {
    case StreamManual:
        return "K3731_ManualRecord";
    case StreamSchedule:
        return "K3732_ScheduleRecord";
    case StreamEvent:
        return "K3733_EventRecord";
    default:
        return "--";
    }
}

const char* StreamNumberKey(int number)
{
    switch (number) {
    case 1:
        return "K0435_MainStream";
    case 2:
        return "K0436_SubStream";
    case 3:
        return "K0642_ThirdStream";
    default:
        return "--";
    }
}

const char* BlockStreamKey(int index)
{
    switch (index) {
    case 0:
        return "K0435_MainStream";
    case 1:
        return "K0436_SubStream";
    case 2:
        return "K0642_ThirdStream";
    default:
        return "K4780_--";
    }
}

// With several flags set the first match wins: schedule, then event, then manual. Null tells the
// caller to show the number.
const char* FileRecordTypeKey(int flags)
{
    if (flags & FileSchedule)
        return "K3732_ScheduleRecord";
    if (flags & FileEvent)
        return "K3733_EventRecord";
    if (flags & FileManual)
        return "K3731_ManualRecord";
    return nullptr;
}

// Position i answers for mask i, so the order of kDiskFlagMasks is the order of the result, and
// there may be at most 12 masks.
std::array<int, 12> DiskFlagValues(uint32_t flags)
{
    std::array<int, 12> values{};
    for (size_t i = 0; i < kDiskFlagMasks.size(); ++i)
        values[i] = (flags & kDiskFlagMasks[i]) ? 1 : 0;
    return values;
}

// 30000 of 120000 ms gives 25. Elapsed time past the end is cut to the length, and the result
// stops at 99; a length of 0 returns before the division.
int SliderPosition(int64_t elapsedMs, int64_t lengthMs)
{
    if (lengthMs <= 0 || elapsedMs <= 0)
        return 0;
    const double position = static_cast<double>(std::min(elapsedMs, lengthMs)) * 100.0 / lengthMs;
    return std::min(99, static_cast<int>(position));
}

// The last two numbers are shown from 1: 7, 12, 3, 0, 1 gives "07-0012-0003-01-2".
QString PlaybackFileName(int byte7, int word4, int word0, int byte3, int byte2)
{
    return QString::asprintf("%02d-%04d-%04d-%02d-%d", byte7, word4, word0, byte3 + 1, byte2 + 1);
}

// "/data" gives "/data/JXR"; only an empty record folder falls back to the home folder. The path
// is only composed here, not created.
QString DownloadFolder(const QString& recordFolder, const QString& homeFolder)
{
    if (recordFolder.isEmpty())
        return homeFolder + QStringLiteral("/Record/JXR");
    return recordFolder + QStringLiteral("/JXR");
}

QString DownloadLocator(int format, const QString& folder)
{
    return BuildWriteLocator(false, format, folder);
}

} // namespace VMRTableRules
