/*
 * Turns the raw numbers of a download row into its status text. StatusLine looks at the state
 * first, then the error code, then the bit rate; a row that passes all three gets the full line
 * built from Speed, Size and TimeLeft. Labels and time units are translated by key, while the
 * units of speed and size are fixed. Nothing is kept between calls.
 */
#include "download/DownloadRowText.h"

#include "download/DownloadTaskState.h"

#include "Plimsa/VMSTranslator.h"

namespace {
// The speed limits count bits: 0x800000 is 8 * 2^20, one megabyte per second.
constexpr unsigned kMegabit = 0x800000;
constexpr unsigned kKilobit = 8192;
constexpr unsigned kByte = 8;
constexpr uint64_t kMegabyte = 0x100000;
constexpr uint64_t kKilobyte = 1024;
constexpr uint64_t kTwoHours = 7200;
constexpr uint64_t kHour = 3600;
constexpr uint64_t kTwoMinutes = 120;
constexpr uint64_t kMinute = 60;
constexpr int kErrTimeout = -2;
constexpr int kErrNoPermission = -45;
constexpr int kErrNoPeriod = -46;

QString Text(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}

QString Fixed(float value, const char* unit)
{
    return QString::fromLatin1(unit).arg(QString::asprintf("%.2f", static_cast<double>(value)));
}
} // namespace

namespace DownloadRowText {

QString Speed(unsigned b)
{
    const auto value = static_cast<float>(b);
    // The comparisons are strict, so exactly 8388608 bits still reads 1024.00KB/s, while 12582912
    // reads 1.50MB/s.
    if (b > kMegabit)
        return Fixed(value * (1.0f / 8388608.0f), "%1MB/s");
    if (b > kKilobit)
        return Fixed(value * (1.0f / 8192.0f), "%1KB/s");
    if (b > kByte)
        return Fixed(value * 0.125f, "%1B/s");
    return Fixed(value, "%1b/s");
}

QString Size(uint64_t bytes)
{
    const auto value = static_cast<float>(bytes);
    if (bytes > kMegabyte)
        return Fixed(value * (1.0f / 1048576.0f), "%1MB");
    if (bytes > kKilobyte)
        return Fixed(value * (1.0f / 1024.0f), "%1KB");
    return Fixed(value, "%1B");
}

QString TimeLeft(uint64_t s)
{
    // 7200 gives 2 with the hours key and 5400 gives 1 hour, but exactly 3600 falls through to 60
    // minutes. The division drops the rest, so 119 reads 1 minute.
    uint64_t number = s;
    const char* key = "K3554_Second";
    if (s >= kTwoHours) {
        number = s / kHour;
        key = "K3584_Hours";
    } else if (s > kHour) {
        number = s / kHour;
        key = "K3552_Hour";
    } else if (s >= kTwoMinutes) {
        number = s / kMinute;
        key = "K3583_Minutes";
    } else if (s > kMinute) {
        number = s / kMinute;
        key = "K3553_Minute";
    } else if (s >= 2) {
        key = "K3582_Seconds";
    }
    return QStringLiteral("%1 ").arg(number) + Text(key);
}

QString DownloadErrorText(int code)
{
    const char* key = "K3564_Unknown";
    if (code == kErrNoPeriod)
        key = "K8687_ShareNoPeriod";
    else if (code == kErrNoPermission)
        key = "K8686_ShareNoPermission";
    else if (code == kErrTimeout)
        key = "K8689_ConnectTimeout";
    return QStringLiteral("%1, %2").arg(code).arg(Text(key));
}

QString StatusLine(int state, int errorCode, unsigned b, uint64_t d, uint64_t t, uint64_t s, bool* keepText)
{
    if (keepText)
        *keepText = state == TaskStopped;
    if (state == TaskWaiting) {
        QString text = Text("K3557_Waiting");
        if (errorCode != 0)
            text += QLatin1Char(' ') + DownloadErrorText(errorCode);
        return text;
    }
    // Tested before the error code: the empty text goes with keepText, which tells the caller to
    // leave the old line standing.
    if (state == TaskStopped)
        return QString();
    if (errorCode != 0)
        return DownloadErrorText(errorCode);
    // Comes after the error test, so a picture task still shows why it failed.
    if (b == kNoSpeed)
        return QString();
    const QString frame = QStringLiteral("%1 - %2,") + Text("K3556_TotalFileSize") + QStringLiteral(" %3,") +
                          Text("K3555_FileSizeLeft") + QStringLiteral(" %4");
    return frame.arg(Speed(b), Size(d), Size(t), TimeLeft(s));
}

} // namespace DownloadRowText
