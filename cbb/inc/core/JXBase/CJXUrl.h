#pragma once

#include "JXBase/CJXString.h"

#include <QString>

// A device or stream address "scheme://user:password@host:port/rest". The rest (path, query, fragment)
// is kept exactly as given, since device addresses carry their own parameter syntax ("/mode=...&idc=3").
// User name and password are held decoded and written percent-encoded, so any character survives a
// round trip and none can change the address.
class CJXUrl
{
public:
    CJXUrl() = default;
    explicit CJXUrl(const char* url) { Setup(url); }
    explicit CJXUrl(const QString& url) { Setup(url); }

    // kJXErrParam for an empty text, kJXErrFormat for a malformed authority or port; the URL is then empty.
    int Setup(const char* url);
    int Setup(const QString& url);
    void Clear() { *this = CJXUrl(); }
    bool IsEmpty() const { return m_host.IsEmpty() && m_protocol.IsEmpty(); }

    const char* GetProtocol() const { return m_protocol.c_str(); }
    const char* GetUser() const { return m_user.c_str(); }
    const char* GetPassword() const { return m_password.c_str(); }
    const char* GetIP() const { return m_host.c_str(); }
    const char* GetHost() const { return m_host.c_str(); }
    // 0 when the address names no port.
    int GetPort() const { return m_port > 0 ? m_port : 0; }
    // Everything after the authority, from its "/" (or "?"/"#") on; may be empty.
    const char* GetPath() const { return m_rest.c_str(); }

    void SetProtocol(const char* protocol) { m_protocol = protocol; }
    // Null or empty user and password remove them.
    void SetUser(const char* user, const char* password);
    void SetHost(const char* host) { m_host = host; }
    // 0 or less removes the port.
    void SetPort(int port) { m_port = port > 0 ? port : -1; }
    void SetPath(const char* rest) { m_rest = rest; }

    // The whole address with the credentials. Never log it.
    CJXString GetURLFull() const;
    // The address for display and logs: a password is shown as "*****".
    CJXString GetURL() const;

    // out = url with user and password set; false (out empty) when url is empty or malformed.
    static bool BuildURL(CJXString& out, const char* url, const char* user, const char* password);

private:
    CJXString Build(bool maskPassword) const;

    CJXString m_protocol;
    CJXString m_user;
    CJXString m_password;
    CJXString m_host;
    int m_port = -1;
    CJXString m_rest;
};
