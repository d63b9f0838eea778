/*
 * Builds the folders, file names and channel addresses of snapshots as plain text, without
 * touching the disk. SnapshotName joins two cleaned device texts with a time stamp and lets
 * StaysInside refuse a result outside its folder; SnapshotFolder cleans the host only, since it
 * forms the kind, day and channel parts itself. ToSmartUrl gives the key that channels are both
 * stored and looked up under, so a change to its format must reach both sides at once.
 */
#include "smart/frames/SmartSnapshotRules.h"

#include "JXBase/CJXUrl.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QDir>
#include <QRegularExpression>

#include <cstring>

namespace SmartSnapshotRules {

// Zero padding keeps the fields in place, so names of one day sort by time: 9:07:02 and 45 ms end
// in "T090702045".
QString TimeStamp(const CJXTime& time)
{
    return QString::asprintf("%d%02d%02dT%02d%02d%02d%03d", time.GetYear(), time.GetMonth(), time.GetDay(),
                             time.GetHour(), time.GetMinute(), time.GetSecond(), time.GetMS());
}

CJXTime HeadTime(const FRAMEHEAD* head)
{
    if (!head)
        return CJXTime::Now();
    CJXTime time(static_cast<RADEVI>(head->dateTime));
    // The remainder keeps the milliseconds to three digits; 1250 becomes 250, with no carry into
    // the seconds.
    time.SetMS(head->ms % 1000);
    return time;
}

QString KindWord(int kind)
{
    switch (kind) {
    case SMART_KIND_FACE:
        return QStringLiteral("face");
    case SMART_KIND_PLATE:
        return QStringLiteral("licensePlate");
    case SMART_KIND_HUMAN:
        return QStringLiteral("humanBody");
    case SMART_KIND_VEHICLE:
        return QStringLiteral("vehicleShape");
    default:
        return QString();
    }
}

QString SafeSegment(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            safe.append(QLatin1Char('_'));
        else
            safe.append(c);
    }
    // Dots are stripped after the separators were replaced, so "../a" turns into ".._a" and then
    // "_a".
    int dots = 0;
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    safe.remove(0, dots);
    QByteArray bytes = safe.toUtf8();
    if (bytes.size() > kMaxSegmentBytes) {
        int length = kMaxSegmentBytes;
        // This looks at the first byte to be dropped and steps back while it continues a
        // character. If a three-byte character fills bytes 118 to 120, the cut moves from 120 to
        // 118 and the character goes as a whole.
        while (length > 0 && (static_cast<uchar>(bytes.at(length)) & 0xC0) == 0x80)
            --length;
        safe = QString::fromUtf8(bytes.left(length));
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString NameText(const QString& text)
{
    return text.isEmpty() ? QString() : SafeSegment(text);
}

QString FieldText(const char* field, int size)
{
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - field) : size;
    return QString::fromUtf8(field, length);
}

QString BaseFolder(const QString& pictureFolder)
{
    QString base = pictureFolder;
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    return base + QLatin1String(kSnapshotFolder) + QLatin1Char('/');
}

QString SnapshotFolder(const QString& base, const QString& host, int kind, const QDate& day, int channel)
{
    return base + KindWord(kind) + QLatin1Char('/') + SafeSegment(host) + QLatin1Char('/') +
           QString::asprintf("%d-%02d-%02d", day.year(), day.month(), day.day()) + QLatin1Char('/') +
           QString::asprintf("%02d", channel) + QLatin1Char('/');
}

QString SnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info, const FRAMEHEAD* head,
                     const QString& suffix)
{
    if (!info)
        return QString();
    const QString name = folder + NameText(FieldText(info->text0, sizeof(info->text0))) + QLatin1Char('_') +
                         NameText(FieldText(info->text32, sizeof(info->text32))) + QLatin1Char('_') +
                         TimeStamp(HeadTime(head)) + suffix;
    return StaysInside(folder, name) ? name : QString();
}

bool StaysInside(const QString& folder, const QString& path)
{
    // The closing slash keeps "/a/bc" from counting as inside "/a/b". The path must also name
    // something directly in the folder: "/a/b/c/d.jpg" is refused.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(root) && clean.size() > root.size() &&
           !clean.mid(root.size()).contains(QLatin1Char('/'));
}

int ChannelOf(const QString& address)
{
    static const QRegularExpression kChannel(QStringLiteral("idc=(\\d+)"));
    const QRegularExpressionMatch match = kChannel.match(address);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const uint channel = match.captured(1).toUInt(&ok);
    // An unsigned number can exceed int: 3000000000 parses but gives -1, and a longer one already
    // fails in toUInt.
    return ok && channel <= 0x7FFFFFFF ? static_cast<int>(channel) : -1;
}

int ToSmartUrl(const CJXUrl& url, QString* out)
{
    if (!out || url.IsEmpty() || QLatin1String(url.GetProtocol()) != QLatin1String("tovi"))
        return -1;
    const QString host = QString::fromUtf8(url.GetIP());
    const int channel = ChannelOf(QString::fromUtf8(url.GetPath()));
    if (host.isEmpty() || channel < 0)
        return -1;
    *out = QStringLiteral("tovi://%1:%2/mode=smart&idc=%3").arg(host).arg(url.GetPort()).arg(channel);
    return 0;
}

} // namespace SmartSnapshotRules
