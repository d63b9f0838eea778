/*
 * Builds the text of a multipart mail, ready to be sent after the SMTP DATA command. Build writes
 * the headers, the body as a first base64 part and one further part per attachment, then closes
 * the boundary. The helpers keep header values on one line and within ASCII.
 */
#include "Plimsa/MailMessage.h"

#include <QDateTime>
#include <QLocale>

namespace MailMessage {
namespace {
constexpr int kBase64Line = 76;

// Breaks the base64 text into lines of 76 characters, each ended by CRLF. 100 bytes encode to 136
// characters, giving lines of 76 and 60 and 140 bytes in all.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / kBase64Line * 2 + 2);
    for (int i = 0; i < encoded.size(); i += kBase64Line)
        out += encoded.mid(i, kBase64Line) + "\r\n";
    return out;
}

bool IsAscii(const QByteArray& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Headers carry ASCII, so other text is wrapped as a base64 encoded word; plain ASCII stays
// readable.
QByteArray EncodedWord(const QByteArray& text)
{
    return IsAscii(text) ? text : "=?UTF-8?B?" + text.toBase64() + "?=";
}

// Quotes and backslashes are removed because they would end or alter the quoted string around the
// name.
QByteArray QuotedName(const QString& name)
{
    QByteArray utf8 = HeaderValue(name.toUtf8());
    utf8.replace('"', "");
    utf8.replace('\\', "");
    return "\"" + EncodedWord(utf8) + "\"";
}
} // namespace

// A line break inside a value would end its header and start another, so CR and LF are dropped.
QByteArray HeaderValue(const QByteArray& value)
{
    QByteArray clean = value;
    clean.replace('\r', "");
    clean.replace('\n', "");
    return clean;
}

// Trims each address and drops blanks and repeats, keeping the first order: "a; b;;a" gives a and
// b.
QList<QByteArray> Recipients(const QByteArray& joined)
{
    QList<QByteArray> out;
    for (const QByteArray& part : joined.split(';')) {
        const QByteArray address = HeaderValue(part.trimmed());
        if (!address.isEmpty() && !out.contains(address))
            out.append(address);
    }
    return out;
}

QByteArray Build(const QByteArray& from, const QList<QByteArray>& to, const QByteArray& subject,
                 const QByteArray& body, const QList<MailAttachment>& attachments, const QByteArray& boundary)
{
    QByteArray text;
    text += "From: <" + HeaderValue(from) + ">\r\n";
    QList<QByteArray> quoted;
    for (const QByteArray& address : to)
        quoted.append("<" + HeaderValue(address) + ">");
    text += "To: " + quoted.join(", ") + "\r\n";
    text += "Subject: " + EncodedWord(HeaderValue(subject)) + "\r\n";
    // The C locale keeps day and month names English on any system; the time is UTC, which the
    // fixed +0000 states.
    text += "Date: " +
            QLocale::c()
                .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                .toLatin1() +
            " +0000\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: base64\r\n\r\n";
    text += Base64Lines(body);
    for (const MailAttachment& attachment : attachments) {
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + HeaderValue(attachment.contentType) +
                "; name=" + QuotedName(attachment.name) + "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; filename=" + QuotedName(attachment.name) + "\r\n\r\n";
        text += Base64Lines(attachment.data);
    }
    text += "--" + boundary + "--\r\n";
    // Dot-stuffing: a line that starts with "." gets another one.
    if (text.startsWith('.'))
        text.prepend('.');
    text.replace("\r\n.", "\r\n..");
    return text;
}
} // namespace MailMessage
