/*
 * Builds and rewrites the text addresses that name files and streams. BuildDownloadLocator fills a
 * LocalMediaLocator from a request, with the folder from DownloadFolder and the format word from
 * FormatName, and Write turns it into text. BuildLiveAddress makes an address with credentials
 * inside, and BuildSmartStreamUrl splits a live address into a URL and its credentials. The
 * remaining functions mark a channel in search masks and put credentials into cloud file
 * addresses. No call depends on an earlier one.
 */
#include "cell/media/MediaLocators.h"

#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSUrlText.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXUrl.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"
#include "VAZavu/VAZavuLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr char kWritePrefix[] = "filew://local/";
constexpr char kCloudIdItem[] = "/cloudid=";
constexpr char kAuthenItem[] = "/authen=";
constexpr int kMaskWordBits = 64;
constexpr int kMaxMaskedChannel = 4 * kMaskWordBits;
constexpr int kClipMode = 2;
constexpr int kPictureContent = 3;
constexpr int kCloudLoginByAccount = 4; // cloud devices logged in by account: their channels' own addresses

// The base of the defaults: the per-user data folder stands where the system used a drive's root.
QString DefaultBase(const char* kind)
{
    return DAVIrovude::GetDataFolder() + QLatin1Char('/') + QLatin1String(kind);
}
} // namespace

// The empty answer is the refusal that callers test for, so a new format number needs its case
// here before a download can use it.
QByteArray LocalMediaLocator::FormatName(int format)
{
    switch (format) {
    case 1:
        return "dav";
    case 2:
        return "avi";
    case 3:
        return "mp4";
    case 4:
        return "jpg";
    default:
        return QByteArray();
    }
}

QByteArray LocalMediaLocator::Write() const
{
    QByteArray locator(kWritePrefix);
    locator += picture ? "type=pic" : "type=rec";
    locator += "&format=" + format;
    if (merge)
        locator += "&merge=true";
    // Zero is written too, as "&time=0"; only a negative value leaves the item out.
    if (seconds >= 0)
        locator += "&time=" + QByteArray::number(seconds);
    locator += "&pathname=" + folder.toUtf8();
    if (!fileName.isEmpty())
        locator += "&filename=" + fileName.toUtf8();
    return locator;
}

QByteArray LocalMediaLocator::Read(const QString& filePath)
{
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    return QByteArray("filer://local/type=rec&format=") + suffix.toUtf8() +
           "&filename=" + QDir::toNativeSeparators(filePath).toUtf8();
}

QString DownloadFolder(const DownloadLocatorRequest& request)
{
    const bool picture = request.content == kPictureContent;
    // Without a configured folder a clip goes under Record even when its content is pictures,
    // because the mode is tested along with the content.
    const QString base = request.baseFolder.isEmpty()
                             ? DefaultBase(picture && request.mode != kClipMode ? "Picture" : "Record")
                             : request.baseFolder;
    if (request.mode == kClipMode)
        return base + QStringLiteral("/Cut");
    QString folder = base + QStringLiteral("/Download");
    if (!request.deviceName.isEmpty())
        folder += QLatin1Char('/') + DAVIrovude::SanitizeName(request.deviceName);
    // With device A and channel B a record ends in Download/A/B and a picture in Download/A; an
    // empty name drops its level. Names are sanitized because each one becomes a folder level of
    // the path.
    if (!picture && !request.channelName.isEmpty())
        folder += QLatin1Char('/') + DAVIrovude::SanitizeName(request.channelName);
    return folder;
}

int BuildDownloadLocator(const DownloadLocatorRequest& request, QString* out)
{
    if (!out)
        return CELL_ERR_ARGUMENT;
    out->clear();
    LocalMediaLocator locator;
    locator.format = LocalMediaLocator::FormatName(request.format);
    // Refused before the folder is made, so an unknown format leaves nothing on disk.
    if (locator.format.isEmpty())
        return CELL_ERR_ARGUMENT;
    locator.picture = request.content == kPictureContent;
    locator.merge = request.mode == kClipMode;
    locator.folder = DownloadFolder(request);
    QDir().mkpath(locator.folder);
    *out = QString::fromUtf8(locator.Write());
    return CELL_OK;
}

bool IsPlayableRecordSuffix(const QString& suffix)
{
    static const QStringList playable = {QStringLiteral("mp4"), QStringLiteral("dav"), QStringLiteral("avi"),
                                         QStringLiteral("jxfs")};
    return playable.contains(suffix.toLower());
}

QByteArray LocalFileReadLocator(const QString& filePath)
{
    return LocalMediaLocator::Read(filePath);
}

int BuildLiveAddress(const IVMSDataDEV* device, const IVMSDataCHN* channel, int stream, QString* out)
{
    if (!device || !channel || !out)
        return CELL_ERR_ARGUMENT;
    out->clear();
    // The channel's own addresses count from 0, so main stream 1 asks for 0; the device's call
    // below takes the stream number unshifted.
    const QString own = channel->GetStreamURL(stream - 1);
    // The channel's own address is used when it is not empty and the device is either no cloud
    // device or one logged in by account. The other cases take the device's address.
    if ((device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginByAccount) || own.isEmpty()) {
        device->GetStreamURL(*out, channel->GetChnIndex(), stream, true);
    } else {
        CJXString built;
        if (!CJXUrl::BuildURL(built, own.toUtf8().constData(), device->GetUser().toUtf8().constData(),
                              device->GetPwd().toUtf8().constData()))
            return CELL_ERR_ARGUMENT;
        *out = built.ToQString();
    }
    return out->isEmpty() ? CELL_ERR_NO_PLAYER : CELL_OK;
}

int BuildSmartStreamUrl(const QString& liveAddress, SmartStreamRequest* out)
{
    if (liveAddress.isEmpty())
        return -1;
    if (!out)
        return CELL_ERR_ARGUMENT;
    const CJXUrl url(liveAddress);
    if (qstrcmp(url.GetProtocol(), "tovi") != 0)
        return CELL_ERR_UNSUPPORTED;
    // Stands when the address names no channel.
    int channel = 1;
    const int idc = liveAddress.indexOf(QLatin1String("idc="));
    if (idc >= 0) {
        // the leading digits after "idc=", as "%u" reads them
        static const QRegularExpression number(QStringLiteral("^idc=(\\d+)"));
        const QRegularExpressionMatch match = number.match(liveAddress.mid(idc));
        bool ok = false;
        // Without digits ok stays false, and toInt clears it for a number too large for an int, so
        // both are refused instead of falling back to channel 1. "idc=12&x" gives 12.
        channel = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
        if (!ok)
            return CELL_ERR_ARGUMENT;
    }
    // The request is written only after the last refusal, so a failed call leaves it as it was.
    // The observer fields are not touched and stay the caller's to fill.
    out->user = QByteArray(url.GetUser());
    out->password = QByteArray(url.GetPassword());
    out->url = SmartStreamUrl(QString::fromUtf8(url.GetHost()), url.GetPort(), channel);
    return CELL_OK;
}

QByteArray SmartStreamUrl(const QString& host, int port, int channel)
{
    return QStringLiteral("tovi://%1:%2/mode=smart&idc=%3").arg(host).arg(port).arg(channel).toUtf8();
}

QString CloudUrlSuffix(const QString& user, const QString& password)
{
    const QString segment = VMSUrlText::AuthenSegment(user, password, true);
    // "/authen=user&password": the separator stands also before an empty password
    return password.isEmpty() ? segment + QLatin1Char('&') : segment;
}

std::array<uint64_t, 4> RecordChannelMasks(int channel)
{
    std::array<uint64_t, 4> masks{};
    if (channel < 1 || channel > kMaxMaskedChannel)
        return masks;
    const int bit = channel - 1;
    // Channel 64 is bit 63, the top of word 0, and channel 65 is bit 64, which lands in word 1 as
    // bit 0. The one must be 64 bits wide before the shift, since the shift goes up to 63.
    masks[static_cast<size_t>(bit / kMaskWordBits)] = uint64_t(1) << (bit % kMaskWordBits);
    return masks;
}

QString AddCloudAuthentication(const QString& address, const QString& user, const QString& password)
{
    const int cloud = address.indexOf(QLatin1String(kCloudIdItem));
    if (cloud < 0)
        return address;
    const QString segment = CloudUrlSuffix(user, password);
    const int authen = address.indexOf(QLatin1String(kAuthenItem));
    if (authen < 0)
        return address.left(cloud) + segment + address.mid(cloud);
    // Cuts out what stands from the old segment up to "/cloudid=": "p/authen=a&b/cloudid=7"
    // becomes "p", the new segment, then "/cloudid=7". Repeating the call with the same
    // credentials therefore changes nothing.
    if (authen < cloud)
        return address.left(authen) + segment + address.mid(cloud);
    return address;
}

int AddCloudAuthentication(CJXFileDescList* files, const QString& user, const QString& password)
{
    if (!files)
        return CELL_ERR_ARGUMENT;
    for (CJXFileDesc* file : *files) {
        const QString address = QString::fromUtf8(file->GetUri().ToByteArray());
        const QString authenticated = AddCloudAuthentication(address, user, password);
        // SetUri runs just for files whose text differs, so files without a cloud identifier are
        // left alone.
        if (authenticated != address)
            file->SetUri(authenticated);
    }
    return CELL_OK;
}
