#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One file sent with a mail.
struct MailAttachment
{
    QString name; // as the receiver sees it
    QByteArray contentType;
    QByteArray data;
};

// The text of a mail as it goes after DATA: headers (subject in UTF-8, encoded words), a base64 UTF-8 text
// part and the attachments, CR LF line ends, dot-stuffed, without the closing ".". CR and LF in the
// header values are dropped, so that no value adds a header.
namespace MailMessage {
QByteArray Build(const QByteArray& from, const QList<QByteArray>& to, const QByteArray& subject,
                 const QByteArray& body, const QList<MailAttachment>& attachments,
                 const QByteArray& boundary);
// The addresses of a ";"-joined list, trimmed, without empty places.
QList<QByteArray> Recipients(const QByteArray& joined);
// A header value without line breaks.
QByteArray HeaderValue(const QByteArray& value);
} // namespace MailMessage
