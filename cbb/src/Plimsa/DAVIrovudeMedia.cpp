// Saved-media names and locators, and player settings, of the utility class.
#include "Plimsa/DAVIrovude.h"

#include "Plimsa/JXCConfiguration.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/VMSObjectType.h"
#include "VAZavu/JXPlayer.h"

#include <QDateTime>
#include <QDir>

namespace {
// Counted in UTF-16 units, and applied to the display name alone: device, channel and time are
// appended after the cut, so a whole file name can be longer.
constexpr int kMaxNameLength = 64;
constexpr int kKindPlayback = 1;
constexpr int kKindLocal = 2;
constexpr int kRecordFormatDav = 1;
constexpr int kRecordFormatAvi = 2;
constexpr int kPictureFormatBmp = 1;
constexpr int kHardwareDecoder = 1;
const char* const kWritePrefix = "filew://local/";

// A value other than the two known ones, 0 included, gives "mp4", so a locator is never left
// without a format.
QString RecordFormatName(int format)
{
    if (format == kRecordFormatDav)
        return QStringLiteral("dav");
    if (format == kRecordFormatAvi)
        return QStringLiteral("avi");
    return QStringLiteral("mp4");
}

// The option is read on each call, so a changed setting takes effect with the next locator built.
QString PictureFormatName()
{
    const int format = JXCConfiguration::GetJXCConfig()->GetVideoOption().pictureFormat;
    return format == kPictureFormatBmp ? QStringLiteral("bmp") : QStringLiteral("jpg");
}

// A configured folder, or the data folder's sub-folder when none is set; forward slashes, no trailing one.
QString FolderOr(const QString& configured, const char* fallback)
{
    // Trimming comes first so that a setting of blanks alone counts as not set.
    QString folder = configured.trimmed();
    if (folder.isEmpty())
        folder = DAVIrovude::GetDataFolder() + QLatin1Char('/') + QLatin1String(fallback);
    folder = QDir::fromNativeSeparators(folder);
    // The size test keeps the root folder "/" whole; "/data//" becomes "/data". Callers add their
    // own slash, which would otherwise be doubled.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString PictureLocator(const QString& folder)
{
    // The two-argument form of arg fills both places in one pass, so a "%1" inside the folder's
    // own name is left as it is.
    return QLatin1String(kWritePrefix) +
           QStringLiteral("type=pic&format=%1&pathname=%2").arg(PictureFormatName(), folder);
}
} // namespace

// Makes a display name usable both as part of a file name and as a value in a locator. The result
// is never empty.
QString DAVIrovude::SanitizeName(const QString& name)
{
    QString text = name;
    ReplaceSpecialCharacters(text);
    // "&" and "=" would start a new item of a locator.
    text.replace(QLatin1Char('&'), QLatin1Char('_')).replace(QLatin1Char('='), QLatin1Char('_'));
    text = text.trimmed().left(kMaxNameLength);
    // A leading dot would hide the file on Unix, and ".." would name the parent folder. "..cam"
    // becomes "cam"; "..." becomes empty and ends as "_" below.
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return text.trimmed().isEmpty() ? QStringLiteral("_") : text;
}

// Gives a relative sub-folder that the caller puts behind a base folder. Kind 1 with device 7
// gives "Playback/7"; a kind that is neither playback nor local falls to "Live", and device 0 adds
// no number.
QString DAVIrovude::GetSnapshotPath(int kind, uint32_t deviceId, int channel)
{
    QString path = kind == kKindPlayback ? QStringLiteral("Playback")
                   : kind == kKindLocal  ? QStringLiteral("Local")
                                         : QStringLiteral("Live");
    if (deviceId != 0)
        path += QLatin1Char('/') + QString::number(deviceId);
    return path;
}

// Joins the parts with "-": device 7, channel 3, stream 1 gives "D7-CH03-S1", then the time if
// wanted. The channel is padded to two digits but not cut, so 123 stays "CH123".
QString DAVIrovude::getSaveFileName(uint32_t deviceId, int channelIndex, int stream, const QDateTime& time,
                                    bool isRecord, bool withDevice, bool withTime)
{
    QStringList parts;
    // A nonzero device is written even when withDevice is false; the flag only decides whether
    // device 0 appears as "D0".
    if (withDevice || deviceId != 0)
        parts << QStringLiteral("D%1").arg(deviceId);
    parts << QStringLiteral("CH%1").arg(channelIndex, 2, 10, QLatin1Char('0')); // channels count from 1
    parts << QStringLiteral("S%1").arg(stream);
    if (withTime) {
        const QDateTime when = time.isValid() ? time : QDateTime::currentDateTime();
        // Pictures carry milliseconds so that two snapshots of one channel within the same second
        // get different names.
        parts << when.toString(isRecord ? QStringLiteral("yyyyMMdd-HHmmss")
                                        : QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    }
    return parts.join(QLatin1Char('-'));
}

// Takes the numbers and name from the record, then leaves the format to the overload above with
// stream 1. Both casts give null for a null channel, so the base is then "D0-CH00-S1".
QString DAVIrovude::getSaveFileName(const IVMSData* channel, const QDateTime& time, bool isRecord,
                                    bool withName, bool withTime)
{
    uint32_t deviceId = 0;
    int index = 0;
    QString name;
    if (auto* chn = dynamic_cast<const IVMSDataCHN*>(channel)) {
        index = chn->GetChnIndex();
        name = chn->GetChnName();
    } else if (auto* item = dynamic_cast<const IVMSDataGRPItem*>(channel)) {
        index = item->GetChnIndex();
        name = item->GetName();
    }
    if (channel)
        deviceId = channel->GetRelateDataID(VMS_OBJ_DEV);
    const QString base = getSaveFileName(deviceId, index, 1, time, isRecord, true, withTime);
    // Emptiness is tested before cleaning, because SanitizeName turns an empty name into "_" and
    // the file would begin with "_-".
    return withName && !name.isEmpty() ? SanitizeName(name) + QLatin1Char('-') + base : base;
}

QString DAVIrovude::getSaveUrl(bool isRecord, uint32_t deviceId, uint32_t channelId, int packSeconds,
                               int reserved)
{
    // Kind 0 selects "Live", so device 7 saves below "Live/7" in the picture folder.
    if (!isRecord)
        return PictureLocator(GetPictureFolder() + QLatin1Char('/') + GetSnapshotPath(0, deviceId, 0));
    const QString folder = GetRecordFolder() + QStringLiteral("/Record/%1").arg(deviceId);
    const int format = JXCConfiguration::GetJXCConfig()->GetVideoOption().recordFormat;
    // The folder is filled in last: each arg call scans the text anew, and a "%1" in a path put in
    // earlier would be taken for a place to fill. A negative packSeconds becomes 0.
    return QLatin1String(kWritePrefix) + QStringLiteral("type=rec&format=%1&time=%2&pathname=%3")
                                             .arg(RecordFormatName(format))
                                             .arg(qMax(0, packSeconds))
                                             .arg(folder);
}

// An empty folder falls back to "Picture" under the data folder, not to the configured picture
// folder that getSaveUrl uses.
QString DAVIrovude::getSaveUrlSmart(const QString& folder, uint32_t deviceId, int reserved, int packSeconds,
                                    int reserved2)
{
    return PictureLocator(FolderOr(folder, "Picture"));
}

QString DAVIrovude::GetRecordFolder()
{
    return FolderOr(JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder, "Record");
}

QString DAVIrovude::GetPictureFolder()
{
    return FolderOr(JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder, "Picture");
}

// Picks the smallest split that holds the windows, but none above max; a max of 0 or less sets no
// limit. 5 windows give 6, 10 windows with max 9 give 9, and 100 without a limit give 64. Both
// breaks rely on the table being in ascending order.
int DAVIrovude::getDefaultWndSplit(int windows, int max)
{
    static const int kSplits[] = {1, 4, 6, 8, 9, 16, 25, 36, 64};
    int chosen = 1;
    for (int split : kSplits) {
        if (max > 0 && split > max)
            break;
        chosen = split;
        if (split >= windows)
            break;
    }
    return chosen;
}

QString DAVIrovude::GetCGIUrl(const IVMSDataDEV* device)
{
    return device ? device->GetCgiUrl() : QString();
}

// Digital channels follow the analog ones: with 4 analog channels out of 8, indexes 4 to 7 pass.
bool DAVIrovude::CheckIsDigitChannel(const IVMSDataDEV* device, int channelIndex)
{
    return device && channelIndex >= device->GetAnalogChanNumber() && channelIndex < device->GetChanNumber();
}

int DAVIrovude::SetEnableHWDecoder(JXPlayerHandle* player)
{
    const int decoder = JXCConfiguration::GetJXCConfig()->GetVideoOption().decoder;
    return JXPlayerEnableHWDecoder(player, decoder == kHardwareDecoder ? 1 : 0);
}

int DAVIrovude::SetDisplayScale(JXPlayerHandle* player)
{
    struct Scale
    {
        int mode;
        float ratio;
    };
    // Option values: 0 adaptive, 1 original size, 2 coverage, 3 4:3, 4 16:9.
    static const Scale kScales[] = {{JXPLAYER_SCALE_FIT, 1.0f},
                                    {JXPLAYER_SCALE_NATIVE, 1.0f},
                                    {JXPLAYER_SCALE_STRETCH, 1.0f},
                                    {JXPLAYER_SCALE_RATIO, 4.0f / 3.0f},
                                    {JXPLAYER_SCALE_RATIO, 16.0f / 9.0f}};
    int option = JXCConfiguration::GetJXCConfig()->GetVideoOption().displayScale;
    // The option indexes the table directly, so a stored value outside it must become 0, adaptive,
    // first.
    if (option < 0 || option >= static_cast<int>(std::size(kScales)))
        option = 0;
    return JXPlayerSetDisplayScale(player, kScales[option].mode, kScales[option].ratio);
}

int DAVIrovude::SetShowSmart(JXPlayerHandle* player)
{
    return player ? 0 : -1;
}

int DAVIrovude::SetPlayMode(JXPlayerHandle* player)
{
    return player ? 0 : -1;
}
