/*
 * Turns channel choices, times, locators, folders and result codes into masks, names, paths and
 * message keys. The functions keep no state between calls: what they work on comes in as
 * arguments. SaveName and DownloadFolder pass a device's text through KeepPlain and
 * SafeFolderLevel before it becomes part of a path, and DownloadFolder then has IsInside confirm
 * the outcome. OnTick and CheckRequest test their cases in a fixed order, where the earlier match
 * decides.
 */
#include "playback/classic/picture/PictureRules.h"

#include "Plimsa/DAVIrovude.h"

#include "JXBase/CJXTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace PictureRules {

namespace {
constexpr int kWordBits = 64;

// Only plain file-name characters of a device's text.
QString KeepPlain(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
            u == '_' || u == '-')
            out.append(c);
    }
    return out;
}
} // namespace

std::map<uint32_t, MaskWords> BuildMaskTable(const std::map<uint32_t, QList<MediaSearch::ChannelRef>>& groups)
{
    std::map<uint32_t, MaskWords> table;
    for (const auto& group : groups) {
        for (const MediaSearch::ChannelRef& ref : group.second) {
            // emplace leaves an existing entry alone, so a device found in several groups gathers
            // its bits in one place.
            MaskWords& words = table.emplace(ref.deviceId, MaskWords{0, 0, 0, 0}).first->second;
            if (ref.channel < 1 || ref.channel > kMaxSearchChannel)
                continue;
            // Channel 70 gives bit 69, which is bit 5 of word 1; channel 256 ends as bit 63 of
            // word 3. The range check above keeps the word index below 4.
            const uint32_t bit = ref.channel - 1;
            words[bit / kWordBits] |= uint64_t(1) << (bit % kWordBits);
        }
    }
    return table;
}

QString StartTimeText(const CJXTime& time)
{
    return QStringLiteral("%1%2%3 %4:%5:%6")
        .arg(time.GetYear())
        .arg(time.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(time.GetDay(), 2, 10, QLatin1Char('0'))
        .arg(time.GetHour(), 2, 10, QLatin1Char('0'))
        .arg(time.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(time.GetSecond(), 2, 10, QLatin1Char('0'));
}

QString SaveName(int channel, const QString& endIso, const QString& locator)
{
    // The first part starting with "idx" is used, less four characters: the three letters and the
    // one after them. Channel 3, end text 2024-01-05T13:04:09 and part idx=12 give
    // c3_t2024-01-05T130409_i12.jpg. KeepPlain drops '%' too, so no text put in can pass for a
    // place marker in the next arg.
    const QStringList parts = locator.split(QLatin1Char('&'));
    for (const QString& part : parts) {
        if (!part.startsWith(QLatin1String("idx")))
            continue;
        // a device's index is a number: dots from it could only make a name of "..", never a picture's
        const QString index = KeepPlain(part.mid(4)).remove(QLatin1Char('.'));
        // the local file name leaves out the colons of the time, as every written file does
        return QStringLiteral("c%1_t%2_i%3.jpg").arg(channel).arg(KeepPlain(endIso)).arg(index);
    }
    return QString();
}

QString SafeFolderLevel(const QString& text)
{
    QString level = text;
    DAVIrovude::ReplaceSpecialCharacters(level);
    level = level.trimmed();
    // A lone dot names the folder itself and would add no level. The test follows the trimming, so
    // a dot between spaces is caught as well.
    if (level == QLatin1String("."))
        level = QStringLiteral("_");
    return level;
}

QString DownloadFolder(const QString& pictureRoot, const QString& home, const QString& addressText,
                       const QString& channelName)
{
    QString folder = pictureRoot.isEmpty() ? home + QStringLiteral("/Picture") : pictureRoot;
    folder += QStringLiteral("/Download");
    const QString root = folder;
    const QString address = SafeFolderLevel(addressText);
    if (!address.isEmpty())
        folder += QLatin1Char('/') + address;
    const QString channel = SafeFolderLevel(channelName);
    if (!channel.isEmpty())
        folder += QLatin1Char('/') + channel;
    // Both levels come from a device, so the joined path is checked as a whole; if it leads out of
    // the Download folder, that folder itself is used.
    return IsInside(folder, root) ? folder : root;
}

bool IsInside(const QString& path, const QString& folder)
{
    const QString inner = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString outer = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The added slash makes the match end at a whole level: /a/bc is not inside /a/b, while /a/b/c
    // is.
    return inner == outer || inner.startsWith(outer + QLatin1Char('/'));
}

QString WithCloudAuthen(const QString& locator, const QString& user, const QString& password)
{
    const int cloud = locator.indexOf(QLatin1String("/cloudid="));
    if (cloud < 0)
        return locator;
    // One arg call fills both places together, so a "%2" inside the user name stays plain text.
    const QString authen = QStringLiteral("/authen=%1&%2").arg(user, password);
    const int existing = locator.indexOf(QLatin1String("/authen="));
    if (existing < 0)
        return locator.left(cloud) + authen + locator.mid(cloud);
    // An older part in front is replaced together with whatever stands between it and "/cloudid=",
    // so the result does not carry two of them.
    if (existing < cloud)
        return locator.left(existing) + authen + locator.mid(cloud);
    return locator;
}

QString DownloadErrorKey(int code)
{
    switch (code) {
    case kShareNoPeriod:
        return QStringLiteral("K8687_ShareNoPeriod");
    case kShareNoPermission:
        return QStringLiteral("K8686_ShareNoPermission");
    case kConnectTimeout:
        return QStringLiteral("K8689_ConnectTimeout");
    default:
        return QStringLiteral("K3522_MsgDownloadFileErr");
    }
}

void DownloadErrorText(int code, QString& text)
{
    text = QCoreApplication::translate("QObject", DownloadErrorKey(code).toLatin1().constData());
}

Tick OnTick(int panels, int pageIndex, int count, bool pictureArrived, qint64 msSinceLastPicture)
{
    // The product is taken in 64 bits so that it cannot overflow. With 4 panels and 12 pictures,
    // page 3 starts at 12 and stops, while page 2 starts at 8 and goes on to the dwell test.
    if (qint64(panels) * pageIndex >= count)
        return Tick::Stop;
    if (!pictureArrived || msSinceLastPicture < kDwellMs)
        return Tick::Wait;
    return Tick::Advance;
}

RequestCheck CheckRequest(int ticked, int refused, bool someDisconnected)
{
    // Zero has to be tested first, since 0 refused of 0 ticked would also match the next case.
    // Refusing 3 of 3 stops the search; refusing 1 of 3 gives a notice but still searches.
    if (ticked == 0)
        return {someDisconnected ? QString() : QStringLiteral("K0649_PleaseSelectChannels"), -1};
    if (refused == ticked)
        return {QStringLiteral("K4755_ErrNoPri"), -1};
    if (refused > 0)
        return {QStringLiteral("K0215_TheresChannelNoAuth"), 0};
    return {QString(), 0};
}

bool IsValidRange(const CJXTime& begin, const CJXTime& end)
{
    // Equal times give false, so an empty range is refused.
    return begin.BuildISO8601() < end.BuildISO8601();
}

} // namespace PictureRules
