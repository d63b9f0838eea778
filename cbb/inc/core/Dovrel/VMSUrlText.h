#pragma once

#include <QString>

// Building and cleaning media addresses. User names and passwords always go in percent-encoded, so that
// no character of theirs can change where an address points; host names that would do so are refused.
class VMSUrlText
{
public:
    // Placeholder written instead of a password when the caller asks for an address without it.
    static const QString& PasswordMask();

    // Percent-encodes every character but the unreserved ones (letters, digits, "-._~").
    static QString EncodeUserInfo(const QString& text);

    // "user", "user:password" or "user:*****" (withPassword false); empty password → "user" alone.
    static QString UserInfo(const QString& user, const QString& password, bool withPassword);

    // "host:port", an IPv6 host in brackets. False for an empty host or one holding "/?#@\\", spaces or
    // control characters.
    static bool HostPort(QString& out, const QString& host, int port);

    // The address with its user info replaced by user (and password). Addresses without "://" unchanged.
    static QString WithUser(const QString& url, const QString& user, const QString& password,
                            bool withPassword = true);

    // The address without any user info.
    static QString WithoutUser(const QString& url);

    // "/authen=user&password" (or "/authen=user" without password), both parts percent-encoded.
    static QString AuthenSegment(const QString& user, const QString& password, bool withPassword);

    // Text with every secret of an address replaced by "*****": the password of "//user:secret@",
    // the password of "/authen=user&secret" and the value of "password=secret" / "pwd=secret".
    static QString MaskSecrets(const QString& text);
};
