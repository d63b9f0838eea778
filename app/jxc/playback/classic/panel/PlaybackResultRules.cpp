/*
 * Formats raw record values as the texts and translation keys of the record table. The functions
 * are independent and keep no state; unknown codes give a placeholder.
 */
#include "playback/classic/panel/PlaybackResultRules.h"

namespace PlaybackResultRules {

// Picks the largest unit that the size reaches: 1536 bytes give 1536 / 1024 = "1.500KB", with two
// leading spaces.
QString SizeText(uint32_t bytes)
{
    const float size = static_cast<float>(bytes);
    float value = size;
    const char* unit = "B";
    if (size >= 1073741824.0f) {
        value = size / 1073741824.0f;
        unit = "GB";
    } else if (size >= 1048576.0f) {
        value = size / 1048576.0f;
        unit = "MB";
    } else if (size >= 1024.0f) {
        value = size / 1024.0f;
        unit = "KB";
    }
    // Spaces stand in for missing digits before the decimal point, so 5, 50 and 500 MB have equal
    // length.
    const char* format = value < 10 ? "  %.3f%s" : (value < 100 ? " %.3f%s" : "%.3f%s");
    return QString::asprintf(format, static_cast<double>(value), unit);
}

// Each number is padded to four places: 640 and 480 give " 640X 480".
QString ResolutionText(int width, int height)
{
    if (width == 0 || height == 0)
        return QStringLiteral("N/A");
    return QString::asprintf("%4dX%4d", width, height);
}

// Video and audio are judged separately: 33 with 5 gives "H265+/PCMU", and an unknown audio code
// adds nothing.
QString EncodingText(int videoCodec, int audioCodec)
{
    QString text;
    if (videoCodec == 1)
        text = QStringLiteral("H264");
    else if (videoCodec == 2)
        text = QStringLiteral("H265");
    else if (videoCodec >= 16 && videoCodec <= 31)
        text = QStringLiteral("H264+");
    else if (videoCodec >= 32 && videoCodec <= 47)
        text = QStringLiteral("H265+");
    else
        text = QStringLiteral("N/A");
    if (audioCodec == 4)
        text += QStringLiteral("/PCMA");
    else if (audioCodec == 5)
        text += QStringLiteral("/PCMU");
    return text;
}

QString RecordTypeKey(int type)
{
    switch (type) {
    case 4:
        return QStringLiteral("K3731_ManualRecord");
    case 0:
        return QStringLiteral("K3732_ScheduleRecord");
    case 1:
        return QStringLiteral("K3733_EventRecord");
    default:
        return QStringLiteral("--");
    }
}

} // namespace PlaybackResultRules
