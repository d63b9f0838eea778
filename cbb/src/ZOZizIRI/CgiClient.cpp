/*
 * Sends commands to a device's CGI as XML over HTTP POST and turns the outcome into a ZOZ code
 * plus a last-error text. Setup has to succeed before Call; it splits the credentials from the
 * address, and Call puts them into the request body. Failures are judged in layers: socket, HTTP
 * status, XML, then the device's own result.
 */
#include "ZOZizIRI/CgiClient.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/JXBaseError.h"

namespace {
constexpr int kHttpOk = 200;
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpForbidden = 403;
// Added by the client to a CGI address whose device wants encrypted passwords; the path stays the CGI.
const QString kPasswordEncryptionSuffix = QStringLiteral("passwordencryption");
} // namespace

int CgiClient::Setup(const QString& cgiUrl)
{
    QUrl url(cgiUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A refused address leaves the former address and credentials in place.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        SetLastError(QStringLiteral("not a CGI address"));
        return ZOZ_ERR_ARGUMENT;
    }
    // Read before setUserInfo clears them. Both are overwritten even when the address has none, so
    // SetCredentials must come after Setup.
    m_user = url.userName(QUrl::FullyDecoded);
    m_password = url.password(QUrl::FullyDecoded);
    url.setUserInfo(QString());
    url.setScheme(scheme);
    QString path = url.path();
    // "/wmkcgi/passwordencryption" becomes "/wmkcgi/"; an address without a path gets the default
    // one.
    if (path.endsWith(kPasswordEncryptionSuffix))
        path.chop(kPasswordEncryptionSuffix.size());
    if (path.isEmpty())
        path = QStringLiteral("/wmkcgi/");
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    m_url = url;
    return ZOZ_OK;
}

void CgiClient::SetLastError(const QString& text)
{
    m_lastError = text.left(kMaxMessageLength);
    // Never end on half of a surrogate pair.
    if (!m_lastError.isEmpty() && m_lastError.at(m_lastError.size() - 1).isHighSurrogate())
        m_lastError.chop(1);
}

void CgiClient::SetCredentials(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

int CgiClient::FromSocketCode(int socketCode)
{
    switch (socketCode) {
    case kJXErrTimeout:
        return ZOZ_ERR_TIMEOUT;
    case kJXErrConnect:
        return ZOZ_ERR_CONNECT;
    case kJXErrCertChanged:
        return ZOZ_ERR_CERT_CHANGED;
    case kJXErrTls:
        return ZOZ_ERR_TLS;
    case kJXErrSize:
        return ZOZ_ERR_ANSWER_TOO_LARGE;
    case kJXErrParam:
        return ZOZ_ERR_ARGUMENT;
    default:
        return ZOZ_ERR_FAILED;
    }
}

int CgiClient::Call(const QString& command, const CgiNode* content, CgiAnswer& answer, int timeoutMs)
{
    // Reset first, so that a failed call never shows the previous answer.
    answer = CgiAnswer();
    m_answeredXml = false;
    if (m_url.isEmpty()) {
        SetLastError(QStringLiteral("no CGI address"));
        return ZOZ_ERR_ARGUMENT;
    }
    // The same buffer serves both ways: it goes into Commit as the request and is parsed
    // afterwards as the answer.
    QByteArray body = BuildCgiRequest(m_user, m_password, command, content);
    CJXHTTPSocket socket;
    socket.SetUseSsl(IsTls() ? 1 : 0);
    socket.SetMaxAnswerBytes(kMaxAnswerBytes);
    socket.SetHeader("Content-Type", "text/xml; charset=utf-8");
    const int status = socket.Commit("POST", m_url.toString(), body, timeoutMs);
    // Negative values are socket errors; others are HTTP statuses.
    if (status < 0) {
        SetLastError(socket.GetErrorText());
        return FromSocketCode(status);
    }
    QString parseError;
    // Parsed before the status is judged, since a refusal may carry the device's own code in its
    // body.
    const int parsed = ParseCgiAnswer(body, answer, &parseError);
    if (status == kHttpUnauthorized || status == kHttpForbidden) {
        SetLastError(QStringLiteral("the device refused the log-in"));
        // With status 401, a parsed result of -5 is returned as -5; a result of 0 or an unreadable
        // body gives ZOZ_ERR_USER_PASSWORD.
        return parsed == ZOZ_OK && answer.result < 0 ? answer.result : ZOZ_ERR_USER_PASSWORD;
    }
    if (status != kHttpOk) {
        SetLastError(QStringLiteral("HTTP status %1").arg(status));
        return parsed == ZOZ_OK && answer.result < 0 ? answer.result : ZOZ_ERR_HTTP;
    }
    if (parsed != ZOZ_OK) {
        SetLastError(QStringLiteral("malformed answer: %1").arg(parseError));
        return ZOZ_ERR_BAD_ANSWER;
    }
    // Set only for status 200 with a well-formed answer, even if the device then refuses the
    // command.
    m_answeredXml = true;
    if (answer.result != ZOZ_OK) {
        SetLastError(answer.message.isEmpty() ? QStringLiteral("the device refused the command")
                                              : answer.message);
        // Negative results pass through unchanged, while a positive one such as 7 becomes
        // ZOZ_ERR_DEVICE; the original number stays in answer.result.
        return answer.result < 0 ? answer.result : ZOZ_ERR_DEVICE;
    }
    m_lastError.clear();
    return ZOZ_OK;
}
