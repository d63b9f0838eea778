/*
 * Turns SOAP text into a flat request and builds the envelopes that carry answers and faults. Read
 * flattens header and body into one table of texts by element name, from which Authorized takes
 * the login fields and the services their arguments. Envelope provides the common frame; Fault
 * fills it itself, whereas Ok expects one already finished.
 */
#include "OnvifSoap.h"

#include "SimDevice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace OnvifSoap {

Request Read(const QByteArray& body)
{
    Request request;
    QXmlStreamReader xml(body);
    QStringList open;
    bool inBody = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // Tested before inBody is set, so that Body itself is not taken for the operation but
            // the next element opened after it is.
            if (inBody && request.operation.isEmpty())
                request.operation = name;
            if (name == QLatin1String("Body") && xml.namespaceUri() == QLatin1String(kSoap))
                inBody = true;
            open.append(name);
        } else if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !open.isEmpty()) {
            // Text belongs to the innermost open element. It is appended because the reader may
            // deliver one text in several pieces.
            request.texts[open.last()] += xml.text().toString().trimmed();
        }
    }
    // An error also ends the loop, with the texts read so far left in place, so callers check
    // wellFormed first. An empty input counts as an error.
    request.wellFormed = !xml.hasError();
    return request;
}

bool Authorized(const Request& request, const QString& user, const QString& password, int maxAgeSeconds,
                const QDateTime& nowUtc)
{
    const QString named = request.texts.value(QStringLiteral("Username"));
    const QByteArray digest = request.texts.value(QStringLiteral("Password")).toLatin1();
    const QByteArray nonce = QByteArray::fromBase64(request.texts.value(QStringLiteral("Nonce")).toLatin1());
    const QByteArray created = request.texts.value(QStringLiteral("Created")).toLatin1();
    // The digest covers the decoded nonce bytes but the creation time exactly as sent;
    // reformatting that text would change the hash.
    const QByteArray expected =
        QCryptographicHash::hash(nonce + created + password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    const QDateTime createdAt = QDateTime::fromString(QString::fromLatin1(created), Qt::ISODate);
    // The age counts in both directions: with a limit of 300, a token 300 seconds ahead or behind
    // passes and 301 fails. An empty configured user matches no request.
    return !named.isEmpty() && named == user && digest == expected && createdAt.isValid() &&
           qAbs(createdAt.secsTo(nowUtc)) <= maxAgeSeconds;
}

QByteArray Envelope(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared ahead of the root, these land on Envelope with fixed prefixes. Fault writes s: and
    // ter: inside plain text, where the writer cannot adapt them, so the prefixes must stay in
    // step.
    xml.writeNamespace(QLatin1String(kSoap), QStringLiteral("s"));
    xml.writeNamespace(QLatin1String(kSearch), QStringLiteral("tse"));
    xml.writeNamespace(QLatin1String(kDevice), QStringLiteral("tds"));
    xml.writeNamespace(QLatin1String(kMedia), QStringLiteral("trt"));
    xml.writeNamespace(QLatin1String(kSchema), QStringLiteral("tt"));
    xml.writeNamespace(QLatin1String(kError), QStringLiteral("ter"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Envelope"));
    xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Body"));
    // Runs before Envelope returns, so callers may capture locals by reference. It must close
    // every element it opens, or the end calls below close the wrong ones.
    body(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

HttpAnswer Fault(int status, const char* subcode, const QString& reason)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "application/soap+xml; charset=utf-8";
    answer.body = Envelope([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Fault"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Code"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Value"), QStringLiteral("s:Sender"));
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Subcode"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Value"),
                             QStringLiteral("ter:") + QLatin1String(subcode));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QLatin1String(kSoap), QStringLiteral("Reason"));
        xml.writeTextElement(QLatin1String(kSoap), QStringLiteral("Text"), reason);
        xml.writeEndElement();
        xml.writeEndElement();
    });
    return answer;
}

// Leaves the status at HttpAnswer's default.
HttpAnswer Ok(const QByteArray& body)
{
    HttpAnswer answer;
    answer.contentType = "application/soap+xml; charset=utf-8";
    answer.body = body;
    return answer;
}

} // namespace OnvifSoap
