#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QString>
#include <QUrl>

// Sends commands to one device's CGI ("http(s)://user:pwd@host:port/wmkcgi/") and reads the answers.
// Blocks the calling thread up to the time-out; safe to use from workers. One call at a time per client.
class CgiClient
{
public:
    static constexpr int kTimeoutMs = 5000;
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    // Longest device message kept as the last error.
    static constexpr int kMaxMessageLength = 200;

    // 0, or ZOZ_ERR_ARGUMENT for an address that is not an http(s) CGI address with a host.
    int Setup(const QString& cgiUrl);
    void SetCredentials(const QString& user, const QString& password);

    // 0 when the device did the command (answer filled), the device's negative result code, or a transport
    // code: ZOZ_ERR_TIMEOUT, ZOZ_ERR_CONNECT, ZOZ_ERR_BAD_ANSWER, ZOZ_ERR_ANSWER_TOO_LARGE,
    // ZOZ_ERR_CERT_CHANGED, ZOZ_ERR_TLS, ZOZ_ERR_HTTP.
    int Call(const QString& command, const CgiNode* content, CgiAnswer& answer, int timeoutMs = kTimeoutMs);

    // The address without user information.
    QUrl GetUrl() const { return m_url; }
    QString GetUser() const { return m_user; }
    QString GetPassword() const { return m_password; }
    bool IsTls() const { return m_url.scheme() == QLatin1String("https"); }
    // Why the last call failed, for logs and notices (never holds credentials).
    QString GetLastError() const { return m_lastError; }
    // The last call's answer came with status 200 and read as a CGI answer, whatever its result said.
    bool AnsweredXml() const { return m_answeredXml; }

    // The CGI library's code for a code of the base library's sockets.
    static int FromSocketCode(int socketCode);

private:
    // Kept short: a device's message goes into logs and notices.
    void SetLastError(const QString& text);

    QUrl m_url;
    QString m_user;
    QString m_password;
    QString m_lastError;
    bool m_answeredXml = false;
};
