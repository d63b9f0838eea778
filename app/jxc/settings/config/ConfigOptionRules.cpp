/*
 * Converts option values to widget positions and back for the settings pages. The functions keep
 * no state beyond constant lists built on first use. Where an input is checked, an unknown one
 * gets a fixed answer and not an error, so a value outside the tables can change once it is shown
 * and stored again.
 */
#include "settings/config/ConfigOptionRules.h"

#include "cell/panel/ToolbarChoice.h"

#include <iterator>

namespace ConfigOptionRules {
namespace {
constexpr int kLogKeepMax = 7;
constexpr int kMergeLast = 2;
constexpr int kLocationDevice = 1;
// The position in this table is the combo index, so its order must follow the items; the hour sits
// behind the last entry, at index 7.
const int kPrePlaySeconds[] = {1, 5, 10, 30, 60, 90, 1800};
constexpr int kPrePlayHour = 3600;
constexpr int kPrePlayHourIndex = 7;
constexpr int kPlayModeRealtime = 1;
constexpr int kPlayModeFluent = 2;
constexpr int kFirstInterval = 1;
constexpr int kFirstCount = 2;
// Position of 60 in AutoCloseSeconds(); inserting a shorter time into that list moves it.
constexpr int kAutoCloseDefaultIndex = 2;
} // namespace

int LogKeepOfIndex(int index)
{
    return index >= 0 && index < kLogKeepMax ? index + 1 : kLogKeepMax;
}

int IndexOfLogKeep(int value)
{
    // Stored 1 gives index 0 and 7 gives 6, while 0 or 8 gives -1, which selects nothing in a
    // combo box.
    return value >= 1 && value <= kLogKeepMax ? value - 1 : -1;
}

int MergeOfIndex(int index)
{
    return index == 0 || index == 1 ? index : kMergeLast;
}

int SearchLocationOfIndex(int index)
{
    return index == 0 ? 0 : kLocationDevice;
}

int IndexOfPrePlay(int seconds)
{
    for (int i = 0; i < int(std::size(kPrePlaySeconds)); ++i) {
        if (kPrePlaySeconds[i] == seconds)
            return i;
    }
    // 30 is found at index 3, but 45 ends here at 7, and PrePlayOfIndex(7) then stores 3600.
    return kPrePlayHourIndex;
}

int PrePlayOfIndex(int index)
{
    return index >= 0 && index < int(std::size(kPrePlaySeconds)) ? kPrePlaySeconds[index] : kPrePlayHour;
}

int NumberOfText(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

int IndexOfPlayMode(int mode)
{
    return mode == kPlayModeRealtime ? 0 : 1;
}

int PlayModeOfIndex(int index)
{
    return index == 0 ? kPlayModeRealtime : kPlayModeFluent;
}

int IndexOfSnapshotInterval(int seconds)
{
    // Plain shift without a range check: 10 seconds gives index 9, and 0 gives -1.
    return seconds - kFirstInterval;
}

int SnapshotIntervalOfIndex(int index)
{
    return index + kFirstInterval;
}

int IndexOfSnapshotCount(int count)
{
    return count - kFirstCount;
}

int SnapshotCountOfIndex(int index)
{
    return index + kFirstCount;
}

int PictureFormatOfIndex(int index)
{
    return index == 0 ? 0 : 1;
}

int QualityOfIndex(int index)
{
    return index == 0 || index == 1 ? index : 2;
}

const QList<int>& LiveToolbarCodes()
{
    using namespace ToolbarChoice;
    static const QList<int> codes = {CodePause,   CodeLocate, CodeSnapshot, CodeVideo, CodeTalk,
                                     CodeMagnify, CodeLoop,   CodeSettings, CodeRecord};
    return codes;
}

const QList<int>& PlaybackToolbarCodes()
{
    using namespace ToolbarChoice;
    static const QList<int> codes = {CodeSnapshot, CodeVideo, CodeMagnify, CodePlayback,
                                     CodeDownload, CodeTag,   CodeRecord};
    return codes;
}

QList<int> CodesOfChecked(const QList<int>& codes, const QList<bool>& checked)
{
    QList<int> out;
    // Stops at the shorter list, so a code without a matching box counts as unchecked.
    for (int i = 0; i < codes.size() && i < checked.size(); ++i) {
        if (checked.at(i) && !out.contains(codes.at(i)))
            out.append(codes.at(i));
    }
    return out;
}

bool IsAlarmNameAllowed(const QString& name)
{
    return !name.contains(QLatin1Char('|')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

int EncryptionOfChoice(bool none, bool ssl)
{
    if (none)
        return 0;
    return ssl ? 1 : 2;
}

const QList<int>& AutoCloseSeconds()
{
    static const QList<int> seconds = {15, 30, 60, 180, 300, 600, 900, 1200, 1500, 1800};
    return seconds;
}

int IndexOfAutoClose(int seconds)
{
    const int index = AutoCloseSeconds().indexOf(seconds);
    return index >= 0 ? index : kAutoCloseDefaultIndex;
}
} // namespace ConfigOptionRules
