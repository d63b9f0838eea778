/*
 * Builds and rewrites the text of URLs that carry a user name and password, either in front of the
 * host or as an "/authen=" path segment. User and password are percent-encoded before they are
 * joined, and the builders can put a fixed mask in place of the password. MaskSecrets does the
 * same for finished text by pattern.
 */
#include "Dovrel/VMSUrlText.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
const QString kSchemeSeparator = QStringLiteral("://");
} // namespace

const QString& VMSUrlText::PasswordMask()
{
    static const QString mask = QStringLiteral("*****");
    return mask;
}

// Encoding leaves only letters, digits and "-._~" as they are, so a separator inside a name cannot
// split the URL: "a@b" becomes "a%40b". The result is plain ASCII, which makes the Latin-1
// conversion lossless.
QString VMSUrlText::EncodeUserInfo(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString VMSUrlText::UserInfo(const QString& user, const QString& password, bool withPassword)
{
    QString info = EncodeUserInfo(user);
    // An empty password drops the colon too, so the masked form still tells whether a password is
    // set.
    if (!password.isEmpty())
        info += QLatin1Char(':') + (withPassword ? EncodeUserInfo(password) : PasswordMask());
    return info;
}

// On false, out keeps its old value. Blanks, control characters and URL delimiters are refused
// because they would move the end of the host.
bool VMSUrlText::HostPort(QString& out, const QString& host, int port)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringLiteral("/?#@\\[]").contains(c))
            return false;
    }
    // A colon marks an IPv6 address, which needs brackets to keep it apart from the port: "::1"
    // with port 80 gives "[::1]:80".
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    out = port > 0 ? shown + QLatin1Char(':') + QString::number(port) : shown;
    return true;
}

QString VMSUrlText::WithoutUser(const QString& url)
{
    const int scheme = url.indexOf(kSchemeSeparator);
    if (scheme < 0)
        return url;
    const int start = scheme + kSchemeSeparator.size();
    int end = url.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = url.size();
    const int at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return url;
    return url.left(start) + url.mid(at + 1);
}

// Replaces user data already in the URL. With an empty user it only strips.
QString VMSUrlText::WithUser(const QString& url, const QString& user, const QString& password,
                             bool withPassword)
{
    const QString bare = WithoutUser(url);
    const int scheme = bare.indexOf(kSchemeSeparator);
    if (scheme < 0 || user.isEmpty())
        return bare;
    const int start = scheme + kSchemeSeparator.size();
    return bare.left(start) + UserInfo(user, password, withPassword) + QLatin1Char('@') + bare.mid(start);
}

QString VMSUrlText::AuthenSegment(const QString& user, const QString& password, bool withPassword)
{
    QString segment = QStringLiteral("/authen=") + EncodeUserInfo(user);
    if (!password.isEmpty())
        segment += QLatin1Char('&') + (withPassword ? EncodeUserInfo(password) : PasswordMask());
    return segment;
}

QString VMSUrlText::MaskSecrets(const QString& text)
{
    // Cheap guard for log lines: callers must not log secrets, this catches the address forms.
    static const QRegularExpression userInfo(QStringLiteral("(//[^/:@\\s]*):[^@/\\s]*@"));
    static const QRegularExpression authen(QStringLiteral("(/authen=[^&/\\s]*)&[^/\\s]*"));
    static const QRegularExpression named(QStringLiteral("((?:password|passwd|pwd)=)[^&/\\s]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Each pattern needs an '@' or an '=', so text with neither skips the expressions.
    if (!text.contains(QLatin1Char('@')) && !text.contains(QLatin1Char('=')))
        return text;
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1:*****@"));
    masked.replace(authen, QStringLiteral("\\1&*****"));
    masked.replace(named, QStringLiteral("\\1*****"));
    return masked;
}
