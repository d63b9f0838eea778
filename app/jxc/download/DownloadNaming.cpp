/*
 * Builds the names that downloads are saved under and the credential part of cloud addresses, as
 * free functions that share no state. A name goes through in steps: SaveName fills in the rule,
 * FitSaveName brings it within the byte limit, and FreeSaveName tries numbered forms through
 * FitNumberedName until its callback reports one as free. CredentialPart makes the piece that
 * WithCredentials places in an address.
 */
#include "download/DownloadNaming.h"

#include "download/DownloadTaskState.h"

#include <QUrl>

namespace {
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerMinute = 60;
constexpr int kSuffixLength = 4; // ".mp4"
constexpr int kMaxSaveNameBytes = 255;
const QByteArray kCloudId = "/cloudid=";
const QByteArray kAuthen = "/authen=";
} // namespace

namespace DownloadNaming {

QString DurationText(qint64 milliseconds)
{
    const qint64 d = milliseconds / 1000;
    // The division rounds toward zero, so -999 to 999 ms all become 0 and read as "1S"; the empty
    // text starts at -1000 ms.
    if (d < 0)
        return QString();
    if (d == 0)
        return QStringLiteral("1S");
    // 5405000 ms is 5405 s: h 1, m 30, s 5, so "1H30M5S". 3605 s has no whole minute left over and
    // gives "1H5S".
    const qint64 h = d / kSecondsPerHour;
    const qint64 m = (d % kSecondsPerHour) / kSecondsPerMinute;
    const qint64 s = d % kSecondsPerMinute;
    QString text;
    if (d >= kSecondsPerHour) {
        text = QString::number(h) + QLatin1Char('H');
        if (m > 0)
            text += QString::number(m) + QLatin1Char('M');
    } else if (d >= kSecondsPerMinute) {
        text = QString::number(d / kSecondsPerMinute) + QLatin1Char('M');
    }
    if (s > 0)
        text += QString::number(s) + QLatin1Char('S');
    return text;
}

QString FormatExtension(int format)
{
    switch (format) {
    case DownloadFormatMp4:
        return QStringLiteral("mp4");
    case DownloadFormatDav:
        return QStringLiteral("dav");
    case DownloadFormatAvi:
        return QStringLiteral("avi");
    case DownloadFormatJpg:
        return QStringLiteral("jpg");
    default:
        return QString();
    }
}

QString SaveName(const QString& rule, const NameParts& parts)
{
    QString name = rule;
    QString guid = parts.guid;
    // A colon cannot stand in a Windows file name.
    guid.replace(QLatin1Char(':'), QLatin1Char('-'));
    name.replace(QStringLiteral("GUID"), guid);
    name.replace(QStringLiteral("CHN"), QString::number(parts.channel + 1));
    name.replace(QStringLiteral("STREAM"), QString::number(parts.stream + 1));
    name.replace(QStringLiteral("YYYYMMDD"), parts.start.toString(QStringLiteral("yyyyMMdd")));
    name.replace(QStringLiteral("HHMMSS"), parts.start.toString(QStringLiteral("hhmmss")));
    return name + QLatin1Char('-') + DurationText(parts.spanMs) + QLatin1Char('.') +
           FormatExtension(parts.format);
}

QString NumberedName(const QString& name, int n)
{
    const QString tail = name.right(kSuffixLength);
    QString numbered = name;
    numbered.replace(tail, QStringLiteral("(%1)").arg(n) + tail);
    return numbered;
}

QByteArray FitSaveName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= kMaxSaveNameBytes)
        return bytes;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QByteArray extension = dot >= 0 ? name.mid(dot).toUtf8() : QByteArray();
    QString stem = dot >= 0 ? name.left(dot) : name;
    // The limit counts UTF-8 bytes, not characters: 90 three-byte characters with ".mp4" take 274
    // bytes, so the stem is cut to 83 of them, 253 bytes in all.
    while (!stem.isEmpty() && stem.toUtf8().size() + extension.size() > kMaxSaveNameBytes)
        stem.chop(1);
    return stem.toUtf8() + extension;
}

QByteArray FitNumberedName(const QString& name, int n)
{
    if (n <= 0)
        return FitSaveName(name);
    QString stem = name;
    // Takes out the character just before the last four, so the suffix survives: a 255-byte ASCII
    // name with n = 1 would grow to 258, loses three characters and ends at 255 with "(1)" in
    // place.
    while (NumberedName(stem, n).toUtf8().size() > kMaxSaveNameBytes && stem.size() > kSuffixLength)
        stem.remove(stem.size() - kSuffixLength - 1, 1);
    return FitSaveName(NumberedName(stem, n));
}

QByteArray FreeSaveName(const QString& name, int n, const std::function<bool(const QByteArray&)>& taken)
{
    // The loop has no bound of its own: taken must answer false for some number. A negative n
    // starts at 0, the unnumbered name.
    for (int number = qMax(0, n);; ++number) {
        const QByteArray candidate = FitNumberedName(name, number);
        if (!taken(candidate))
            return candidate;
    }
}

QByteArray WithCredentials(const QByteArray& address, const QByteArray& credentials)
{
    const int cloud = address.indexOf(kCloudId);
    if (cloud < 0)
        return address;
    const int authen = address.indexOf(kAuthen);
    if (authen < 0)
        return address.left(cloud) + credentials + address.mid(cloud);
    // The old part falls between the two cuts: "x/authen=a&b/cloudid=7" keeps "x", takes the new
    // part and goes on with "/cloudid=7".
    if (authen < cloud)
        return address.left(authen) + credentials + address.mid(cloud);
    return address;
}

QByteArray CredentialPart(const QString& user, const QString& password)
{
    // percent-encoded, so that "&" or "/" in a password cannot break the address
    QByteArray part = kAuthen + QUrl::toPercentEncoding(user);
    if (!password.isEmpty())
        part += '&' + QUrl::toPercentEncoding(password);
    return part;
}

} // namespace DownloadNaming
