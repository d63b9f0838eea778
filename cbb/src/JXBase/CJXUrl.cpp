/*
 * Splits a URL into scheme, user, password, host, port and the rest, and puts it together again.
 * Setup decodes the user info but keeps everything from the path on exactly as written; Build
 * encodes the user info again. GetURLFull shows the password and GetURL puts a fixed mask in its
 * place. BuildURL combines these steps to give a URL new credentials.
 */
#include "JXBase/CJXUrl.h"

#include "JXBase/JXBaseError.h"

#include <QByteArray>
#include <QUrl>

namespace {
constexpr char kSchemeSeparator[] = "://";
constexpr char kMaskedPassword[] = "*****";
constexpr int kMaxPort = 65535;
// RFC 3986 sub-delimiters may stay literal in user info; ":" only in the password.
const QByteArray kUserKeep = QByteArrayLiteral("!$&'()*+,;=");
const QByteArray kPasswordKeep = QByteArrayLiteral("!$&'()*+,;=:");

CJXString Decode(const QByteArray& encoded)
{
    return CJXString(QByteArray::fromPercentEncoding(encoded));
}

QByteArray Encode(const CJXString& text, const QByteArray& keep)
{
    return QUrl::toPercentEncoding(text.ToQString(), keep);
}

bool IsBadHostChar(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '@' || c == '/' || c == '\\' || c == '?' || c == '#';
}
} // namespace

int CJXUrl::Setup(const QString& url)
{
    const QByteArray utf8 = url.toUtf8();
    return Setup(utf8.constData());
}

int CJXUrl::Setup(const char* url)
{
    // Clearing first means that a failed Setup leaves an empty object, not the previous URL.
    Clear();
    QByteArray text = QByteArray(url ? url : "").trimmed();
    if (text.isEmpty())
        return kJXErrParam;

    CJXUrl parsed;
    int at = text.indexOf(kSchemeSeparator);
    int authorityStart = 0;
    // The scheme is optional, but a text that begins with the separator is refused.
    if (at > 0) {
        const QByteArray scheme = text.left(at);
        for (char c : scheme) {
            if (!(QChar::isLetterOrNumber(static_cast<uchar>(c)) || c == '+' || c == '-' || c == '.'))
                return kJXErrFormat;
        }
        parsed.m_protocol = CJXString(scheme);
        authorityStart = at + 3;
    } else if (at == 0) {
        return kJXErrFormat;
    }

    int authorityEnd = text.size();
    // The authority ends at the first '/', '?' or '#'. One of these inside a password must
    // therefore be percent-encoded, or the host is cut off there.
    for (int i = authorityStart; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '/' || c == '?' || c == '#') {
            authorityEnd = i;
            break;
        }
    }
    QByteArray authority = text.mid(authorityStart, authorityEnd - authorityStart);
    parsed.m_rest = CJXString(text.mid(authorityEnd));

    // The last "@" ends the user info: an unencoded "@" in a password is still read as part of it.
    const int userEnd = authority.lastIndexOf('@');
    if (userEnd >= 0) {
        const QByteArray userInfo = authority.left(userEnd);
        authority = authority.mid(userEnd + 1);
        // The first colon parts user from password, so a password may hold further colons.
        // "u:a@b@host:554/x" gives user "u", password "a@b", host "host", port 554 and rest "/x".
        const int colon = userInfo.indexOf(':');
        parsed.m_user = Decode(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0)
            parsed.m_password = Decode(userInfo.mid(colon + 1));
    }

    QByteArray host = authority;
    QByteArray port;
    if (authority.startsWith('[')) {
        const int close = authority.indexOf(']');
        if (close < 0)
            return kJXErrFormat;
        // The brackets are dropped here, and Build puts them back for a host that contains a
        // colon.
        host = authority.mid(1, close - 1);
        const QByteArray after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(':'))
                return kJXErrFormat;
            port = after.mid(1);
        }
    } else {
        // Without brackets only one colon is possible. An IPv6 address written bare keeps a colon
        // in its host part and is refused below.
        const int colon = authority.lastIndexOf(':');
        if (colon >= 0) {
            host = authority.left(colon);
            port = authority.mid(colon + 1);
        }
        for (char c : host) {
            if (IsBadHostChar(c) || c == ':' || c == '[' || c == ']')
                return kJXErrFormat;
        }
    }
    if (host.isEmpty())
        return kJXErrFormat;
    parsed.m_host = CJXString(host);
    // A colon with nothing after it counts as no port given.
    if (!port.isEmpty()) {
        bool ok = false;
        const int value = port.toInt(&ok);
        // toInt accepts a sign, so "+80" and "-0" would pass the range check and are refused by
        // their first character.
        if (!ok || value < 0 || value > kMaxPort || port.startsWith('+') || port.startsWith('-'))
            return kJXErrFormat;
        parsed.m_port = value;
    }
    *this = parsed;
    return kJXOk;
}

void CJXUrl::SetUser(const char* user, const char* password)
{
    // Both are replaced together, and null clears the one it is given for.
    m_user = user;
    m_password = password;
}

CJXString CJXUrl::Build(bool maskPassword) const
{
    if (IsEmpty())
        return CJXString();
    QByteArray text;
    if (!m_protocol.IsEmpty())
        text += QByteArray(m_protocol.c_str()) + kSchemeSeparator;
    if (!m_user.IsEmpty() || !m_password.IsEmpty()) {
        text += Encode(m_user, kUserKeep);
        // The mask has a fixed length, so it does not tell how long the password is.
        if (!m_password.IsEmpty())
            text += ':' + (maskPassword ? QByteArray(kMaskedPassword) : Encode(m_password, kPasswordKeep));
        text += '@';
    }
    const QByteArray host(m_host.c_str());
    text += host.contains(':') ? '[' + host + ']' : host;
    // A negative port means none was given; port 0 is written out.
    if (m_port >= 0)
        text += ':' + QByteArray::number(m_port);
    // The rest was never decoded, so it is added back without encoding.
    text += m_rest.c_str();
    return CJXString(text);
}

CJXString CJXUrl::GetURLFull() const
{
    return Build(false);
}

CJXString CJXUrl::GetURL() const
{
    return Build(true);
}

bool CJXUrl::BuildURL(CJXString& out, const char* url, const char* user, const char* password)
{
    out.Empty();
    CJXUrl parsed;
    if (parsed.Setup(url) != kJXOk)
        return false;
    // Credentials already in the URL are replaced, not merged: null for both removes them. The
    // result holds the password in readable form.
    parsed.SetUser(user, password);
    out = parsed.GetURLFull();
    return !out.IsEmpty();
}
