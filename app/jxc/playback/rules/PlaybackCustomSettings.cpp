/*
 * Reads the playback page's colours, calendar flag and window limits from the customisation,
 * replacing unusable values so that the page needs no checks of its own.
 */
#include "playback/rules/PlaybackCustomSettings.h"

#include "Plimsa/Customization.h"

namespace {
QColor ColourOf(const ZODUD::Customization& custom, const char* key, const char* fallback)
{
    // Text that Qt cannot parse as a colour gives the fallback.
    const QString text = custom.Value(QLatin1String(key)).toString();
    return QColor::isValidColor(text) ? QColor(text) : QColor(QLatin1String(fallback));
}
} // namespace

PlaybackCustomSettings PlaybackCustomSettings::Load(const ZODUD::Customization& custom)
{
    PlaybackCustomSettings settings;
    settings.colours[0] = ColourOf(custom, "Color/ColorNormal", "#1AC4B6");
    settings.colours[1] = ColourOf(custom, "Color/ColorAlarm", "#A40010");
    settings.colours[2] = ColourOf(custom, "Color/ColorIntelligent", "#1CFF12");
    settings.barColour = ColourOf(custom, "Color/ColorDefaultTime", "#494949");
    settings.persianCalendar = custom.Value(QStringLiteral("Basic/presianCalendar"), false).toBool();
    settings.maxWndNum =
        qBound(1, custom.Value(QStringLiteral("Playback/maxWndNum"), 9).toInt(), kMaxWindows);
    // The window limit must be settled first, as it is the upper bound here: limits of 4 windows
    // and 9 synchronous give 4. Text that is no number converts to 0 and becomes 1.
    settings.maxSyncNum =
        qBound(1, custom.Value(QStringLiteral("Playback/maxSyncNum"), 4).toInt(), settings.maxWndNum);
    return settings;
}
