// Parsing of media addresses and local locators; everything here is pure text work.
#include "VAZavu/VAZavuLocator.h"

#include "VAZavu/JXPlayerError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Compared with the size in bytes, before the text is decoded from UTF-8.
constexpr int kMaxAddressLength = 4096;
constexpr int kMaxChannel = 1024;
constexpr int kMaxStream = 3;
constexpr int kMaxPackSeconds = 24 * 3600;
const char kLiveMediaPath[] = "/wmkmedia/live";

// Reads a decimal number within low and high, both included. Empty text, trailing letters and
// values too large for int fail through ok. On failure out keeps its value, so a default set
// earlier survives.
bool ParseNumber(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// True for anything below 0x20 and for 0x7f. Both parsers run it on the whole text before they
// split it, so the parts they cut out need no such test of their own.
bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// "user:pwd@host:port" → parts; false when the host or the port is malformed.
bool ParseAuthority(const QString& authority, MediaAddress* out)
{
    QString hostPort = authority;
    // The last "@" separates the host, so a password may hold a raw one: "u:p@x@cam:80" gives user
    // u, password p@x, host cam and port 80.
    const int at = authority.lastIndexOf('@');
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        hostPort = authority.mid(at + 1);
        // The first colon ends the user name, so further colons belong to the password.
        const int colon = userInfo.indexOf(':');
        const QString user = colon >= 0 ? userInfo.left(colon) : userInfo;
        const QString password = colon >= 0 ? userInfo.mid(colon + 1) : QString();
        // Decoding comes after the split, so an escaped %3A or %40 stays part of the name instead
        // of acting as a separator.
        out->user = QString::fromUtf8(QByteArray::fromPercentEncoding(user.toUtf8()));
        out->password = QString::fromUtf8(QByteArray::fromPercentEncoding(password.toUtf8()));
    }
    QString portText;
    // Brackets keep the colons of an IPv6 host apart from the port: "[a:b]:554" gives host a:b and
    // port 554. After the closing bracket only a colon or the end may follow.
    if (hostPort.startsWith('[')) {
        const int close = hostPort.indexOf(']');
        if (close < 0)
            return false;
        out->host = hostPort.mid(1, close - 1);
        const QString rest = hostPort.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(':'))
                return false;
            portText = rest.mid(1);
        }
    } else {
        // Without brackets the last colon starts the port, so a host that itself contains colons
        // must be written in brackets.
        const int colon = hostPort.lastIndexOf(':');
        out->host = colon >= 0 ? hostPort.left(colon) : hostPort;
        if (colon >= 0)
            portText = hostPort.mid(colon + 1);
    }
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9._:%-]+$"));
    if (out->host.isEmpty() || !hostPattern.match(out->host).hasMatch())
        return false;
    // A missing or empty port, as in "cam:", leaves the field alone, and ParseMediaAddress fills
    // in a default where it is 0. A port written as 0 is refused.
    if (!portText.isEmpty())
        return ParseNumber(portText, 1, 65535, &out->port);
    return true;
}

// Items of the device address path: "mode=real&idc=1&ids=2", "tls=1", "cloudid=..." segments.
bool ParseDevicePath(const QString& path, MediaAddress* out)
{
    const QStringList segments = path.split('/', Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        if (segment.startsWith(QLatin1String("authen="))) {
            // credentials of a record file or a cloud device, not an item list
            if (out->user.isEmpty()) {
                // Read only when the part before the host gave no user, so credentials there win
                // over these.
                const QString value = segment.mid(7);
                const int amp = value.indexOf('&');
                // Without "&" amp is -1, for which left returns the whole text: the value is then
                // a user without a password.
                out->user = QString::fromUtf8(QByteArray::fromPercentEncoding(value.left(amp).toUtf8()));
                if (amp >= 0)
                    out->password =
                        QString::fromUtf8(QByteArray::fromPercentEncoding(value.mid(amp + 1).toUtf8()));
            }
            continue;
        }
        if (segment == QLatin1String("ips")) {
            out->ipsChannel = true;
            continue;
        }
        if (segment.startsWith(QLatin1String("cloudid="))) {
            // The whole segment is the value, so "&" and "=" in it do not split it.
            out->cloudId = QString::fromUtf8(QByteArray::fromPercentEncoding(segment.mid(8).toUtf8()));
            continue;
        }
        const QStringList items = segment.split('&', Qt::SkipEmptyParts);
        for (const QString& item : items) {
            const int eq = item.indexOf('=');
            // Items without a key or without "=" are passed over, as are unknown keys further
            // down, so an address with extra items still parses. When a key is repeated the later
            // value wins.
            if (eq <= 0)
                continue;
            const QString key = item.left(eq);
            const QString value = item.mid(eq + 1);
            if (key == QLatin1String("mode")) {
                out->mode = value;
            } else if (key == QLatin1String("idc")) {
                // 0 only for talk: the device's own talk.
                if (!ParseNumber(value, 0, kMaxChannel, &out->channel))
                    return false;
            } else if (key == QLatin1String("ids")) {
                if (!ParseNumber(value, 1, kMaxStream, &out->stream))
                    return false;
            } else if (key == QLatin1String("tls")) {
                // Any value but "1" switches TLS off, also after an earlier "tls=1".
                out->tls = value == QLatin1String("1");
            } else if (key == QLatin1String("type")) {
                out->fileType = value;
            } else if (key == QLatin1String("filename")) {
                out->fileName = value;
            }
        }
    }
    return true;
}

} // namespace

// Splits an address into scheme, authority and path, then fills in what was left out. The first
// argument check leaves out untouched; later failures may leave it partly filled, so its fields
// count only when the result is JXPLAYER_OK.
int ParseMediaAddress(const QByteArray& url, MediaAddress* out)
{
    if (!out || url.isEmpty() || url.size() > kMaxAddressLength)
        return JXPLAYER_ERR_ARGUMENT;
    *out = MediaAddress();
    const QString text = QString::fromUtf8(url).trimmed();
    if (HasControlCharacters(text))
        return JXPLAYER_ERR_ARGUMENT;
    const int schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return JXPLAYER_ERR_ARGUMENT;
    out->scheme = text.left(schemeEnd).toLower();
    if (out->scheme == QLatin1String("vmsr")) {
        // record servers speak the device transport: their files are fetched as a device's
        out->recordServer = true;
        out->scheme = QStringLiteral("tovi");
    }
    if (out->scheme != QLatin1String("tovi") && out->scheme != QLatin1String("rtsp"))
        return JXPLAYER_ERR_UNSUPPORTED;
    const QString rest = text.mid(schemeEnd + 3);
    const int slash = rest.indexOf('/');
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    const QString path = slash >= 0 ? rest.mid(slash) : QString();
    if (!ParseAuthority(authority, out))
        return JXPLAYER_ERR_ARGUMENT;
    // Only the device scheme has items in its path. An rtsp path is not interpreted and survives
    // only in original.
    if (out->scheme == QLatin1String("tovi")) {
        if (!ParseDevicePath(path, out))
            return JXPLAYER_ERR_ARGUMENT;
        if (out->mode.isEmpty())
            out->mode = QStringLiteral("real");
        // ParseDevicePath lets channel 0 through because mode may follow idc in the path. Only
        // here are both known: "idc=0&mode=talk" passes, while "idc=0" alone gets mode real and is
        // refused.
        if (out->channel == 0 && out->mode != QLatin1String("talk"))
            return JXPLAYER_ERR_ARGUMENT;
        // Must come after the path is read, since its tls item decides between the two default
        // ports.
        if (out->port == 0)
            out->port = out->tls ? kTsDefaultTlsPort : kTsDefaultPort;
    } else if (out->port == 0) {
        out->port = kRtspDefaultPort;
    }
    // The bytes as they were given, credentials included.
    out->original = url;
    return JXPLAYER_OK;
}

// Finds where each known key starts, then takes everything up to the next one as its value. With
// "type=pic&format=jpg&pathname=C:/R&D" after the prefix, matches start at 0, 8 and 19; the path
// runs from 29 to the end and keeps its "&".
int ParseLocalLocator(const QByteArray& locator, LocalLocator* out)
{
    if (!out || locator.isEmpty() || locator.size() > kMaxAddressLength)
        return JXPLAYER_ERR_ARGUMENT;
    *out = LocalLocator();
    const QString text = QString::fromUtf8(locator);
    if (HasControlCharacters(text))
        return JXPLAYER_ERR_ARGUMENT;
    static const QString writePrefix = QStringLiteral("filew://local/");
    static const QString readPrefix = QStringLiteral("filer://local/");
    QString body;
    if (text.startsWith(writePrefix, Qt::CaseInsensitive)) {
        out->write = true;
        body = text.mid(writePrefix.size());
    } else if (text.startsWith(readPrefix, Qt::CaseInsensitive)) {
        body = text.mid(readPrefix.size());
    } else {
        return JXPLAYER_ERR_ARGUMENT;
    }
    // Values are not escaped, so an item starts only where a known key follows "&"; a folder such as
    // "R&D" stays whole.
    static const QRegularExpression itemStart(
        QStringLiteral("(?:^|&)(type|format|merge|time|pathname|filename)="));
    QRegularExpressionMatchIterator it = itemStart.globalMatch(body);
    struct Item
    {
        QString key;
        // Just past the "=", where the value begins.
        int valueStart;
        // At the "&" before the key, which is where the previous value ends.
        int matchStart;
    };
    QList<Item> items;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        items.append({m.captured(1), m.capturedEnd(0), m.capturedStart(0)});
    }
    // Text before the first known key is refused. An unknown item further on becomes part of the
    // value before it: "type=pic&foo=1" yields the type "pic&foo=1", which the list of types then
    // rejects.
    if (items.isEmpty() || items.first().matchStart != 0)
        return JXPLAYER_ERR_ARGUMENT;
    QStringList seen;
    for (int i = 0; i < items.size(); ++i) {
        if (seen.contains(items[i].key))
            return JXPLAYER_ERR_ARGUMENT; // a second item would override what the caller meant
        seen.append(items[i].key);
        const int end = i + 1 < items.size() ? items[i + 1].matchStart : body.size();
        const QString value = body.mid(items[i].valueStart, end - items[i].valueStart);
        const QString& key = items[i].key;
        if (key == QLatin1String("type")) {
            out->type = value.toLower();
        } else if (key == QLatin1String("format")) {
            out->format = value.toLower();
        } else if (key == QLatin1String("merge")) {
            out->merge = value == QLatin1String("true");
        } else if (key == QLatin1String("time")) {
            if (!ParseNumber(value, 0, kMaxPackSeconds, &out->packSeconds))
                return JXPLAYER_ERR_ARGUMENT;
        } else if (key == QLatin1String("pathname")) {
            out->pathname = value;
        } else {
            out->filename = value;
        }
    }
    static const QStringList types = {QStringLiteral("rec"), QStringLiteral("pic")};
    static const QStringList recFormats = {QStringLiteral("dav"), QStringLiteral("avi"),
                                           QStringLiteral("mp4"), QStringLiteral("jxfs")};
    static const QStringList picFormats = {QStringLiteral("jpg"), QStringLiteral("bmp")};
    if (!types.contains(out->type))
        return JXPLAYER_ERR_ARGUMENT;
    // The format has to suit the type: mp4 is refused for a picture, jpg for a recording.
    const QStringList& formats = out->type == QLatin1String("rec") ? recFormats : picFormats;
    if (!formats.contains(out->format))
        return JXPLAYER_ERR_ARGUMENT;
    if (out->write) {
        // Writing needs a folder, while the name may still be open; LocalLocatorFilePath returns
        // an empty path until one is set. For reading, filename holds the full path and no folder
        // is needed.
        if (out->pathname.isEmpty())
            return JXPLAYER_ERR_ARGUMENT;
        if (!out->filename.isEmpty()) {
            out->filename = SanitizeFileName(out->filename);
            if (out->filename.isEmpty())
                return JXPLAYER_ERR_ARGUMENT;
        }
    } else if (out->filename.isEmpty()) {
        return JXPLAYER_ERR_ARGUMENT;
    }
    return JXPLAYER_OK;
}

// Builds the HTTP address of a live stream: channel 1 and stream 2 become the query "idc=1&ids=2".
// User and password are not put in, so the caller has to supply them separately where they are
// needed.
QString BuildLiveHttpUrl(const MediaAddress& address)
{
    QUrl url;
    url.setScheme(address.tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(address.host);
    url.setPort(address.port);
    url.setPath(QString::fromLatin1(kLiveMediaPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("idc"), QString::number(address.channel));
    query.addQueryItem(QStringLiteral("ids"), QString::number(address.stream));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QByteArray ReplaceStreamNumber(const QByteArray& url, int stream)
{
    QString text = QString::fromUtf8(url);
    // The "/" or "&" in front keeps longer keys that end in "ids" from matching. An address
    // without the item comes back unchanged.
    static const QRegularExpression ids(QStringLiteral("([/&]ids=)\\d+"));
    // Stream 2 makes the replacement "\12". Qt reads two digits as a group number only if the
    // pattern has that many groups, so with one group this means group 1 followed by a 2.
    text.replace(ids, QStringLiteral("\\1") + QString::number(stream));
    return text.toUtf8();
}

QString RedactAddress(const QString& url)
{
    // Greedy up to the last "@" before the first slash, the same split that ParseAuthority makes,
    // so a password with a raw "@" is removed whole.
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://)[^/]*@"));
    QString text = url;
    text.replace(userInfo, QStringLiteral("\\1"));
    static const QRegularExpression authen(QStringLiteral("/authen=[^/]*"));
    text.replace(authen, QStringLiteral("/authen=*"));
    return text;
}

// Reduces a name to its last path component and drops characters that file systems or the locator
// syntax reserve: "..\a:b.jpg" becomes "ab.jpg". The result may be empty, as for "..", and callers
// must test for that.
QString SanitizeFileName(const QString& name)
{
    QString base = name;
    const int cut = std::max(base.lastIndexOf('/'), base.lastIndexOf('\\'));
    if (cut >= 0)
        base = base.mid(cut + 1);
    QString clean;
    clean.reserve(base.size());
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == '&' || c == '=' || c == ':' || c == '*' ||
            c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            continue;
        clean.append(c);
    }
    // Trimming comes first, so that a dot behind leading spaces is found by the loop below.
    clean = clean.trimmed();
    while (clean.startsWith('.'))
        clean.remove(0, 1);
    return clean;
}

// Gives the absolute path a locator stands for, or an empty string when it is not usable. A write
// path is put together from folder and name, a read path is the filename itself.
QString LocalLocatorFilePath(const LocalLocator& locator)
{
    if (locator.write) {
        const QString folder = QDir::fromNativeSeparators(locator.pathname);
        if (!QDir::isAbsolutePath(folder) || HasControlCharacters(folder))
            return QString();
        // Must run before cleanPath, which would resolve ".." and leave nothing to find. Whole
        // components are compared, so a folder named "a..b" is accepted.
        if (folder.split('/').contains(QStringLiteral("..")))
            return QString();
        QString name = SanitizeFileName(locator.filename);
        if (name.isEmpty())
            return QString();
        // A dot anywhere counts as an extension: "cam1" with format jpg becomes "cam1.jpg", while
        // "cam1.x" stays as it is.
        if (!name.contains('.'))
            name += '.' + locator.format;
        return QDir::cleanPath(folder + '/' + name);
    }
    const QString path = QDir::fromNativeSeparators(locator.filename);
    if (!QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

QString UnusedFilePath(const QString& path, int* index)
{
    int local = 0;
    int& next = index ? *index : local;
    const QFileInfo base(path);
    QString candidate;
    do {
        candidate = next == 0 ? path
                              : base.absolutePath() + '/' + base.completeBaseName() + '_' +
                                    QString::number(next) + '.' + base.suffix();
        ++next;
    } while (QFileInfo::exists(candidate));
    return candidate;
}

// Composes the text that ParseLocalLocator reads, without a filename item. An unknown format code
// adds no format item.
QString BuildWriteLocator(bool picture, int format, const QString& folder)
{
    QString locator = QStringLiteral("filew://local/type=%1")
                          .arg(picture ? QStringLiteral("pic") : QStringLiteral("rec"));
    switch (format) {
    case 1:
        locator += QStringLiteral("&format=dav");
        break;
    case 2:
        locator += QStringLiteral("&format=avi");
        break;
    case 3:
        locator += QStringLiteral("&format=mp4");
        break;
    case 4:
        locator += QStringLiteral("&format=jpg");
        break;
    default:
        break;
    }
    // The folder goes in unescaped and last, so its value runs to the end of the text unless the
    // folder itself contains "&" followed by a known key and "=".
    return locator + QStringLiteral("&pathname=") + folder;
}
