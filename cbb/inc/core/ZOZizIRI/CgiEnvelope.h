#pragma once

#include "ZOZizIRI/CgiNode.h"

#include <QByteArray>
#include <QString>

// The device CGI's XML envelope: a request carries the log-in header and one command with its content; an
// answer carries the result code, a message, the command and its content.
struct CgiRequest
{
    QString user;
    QString password;
    QString command;
    CgiNode content{QStringLiteral("content")};
};

struct CgiAnswer
{
    int result = 0;
    QString message;
    QString command;
    CgiNode content{QStringLiteral("content")};
};

constexpr char kCgiLoginCommand[] = "get.system.info";

// The log-in request (command get.system.info, empty content) with the user name and password escaped.
QByteArray CgiEnvelope(const QString& user, const QString& password);
// A request with any command; content's children become the content element's children, or its value
// when it has none.
QByteArray BuildCgiRequest(const QString& user, const QString& password, const QString& command,
                           const CgiNode* content = nullptr);
QByteArray BuildCgiAnswer(int result, const QString& message, const QString& command,
                          const CgiNode* content = nullptr);

// 0, or ZOZ_ERR_BAD_ANSWER for anything that is not an envelope (error, when given, tells why).
int ParseCgiRequest(const QByteArray& xml, CgiRequest& request, QString* error = nullptr);
// 0 when the answer is an envelope with a numeric result (which may be negative), else ZOZ_ERR_BAD_ANSWER.
int ParseCgiAnswer(const QByteArray& xml, CgiAnswer& answer, QString* error = nullptr);
