/*
 * Builds and reads the XML envelope that carries one command: a header, with credentials in a
 * request or a result code and message in an answer, and a body with the command and its content.
 * Both builders open the document with StartDocument, write their own header fields and leave the
 * header open for CloseHeaderWithBody, which closes it, adds the body and calls Finish. Both
 * parsers reset their output, turn the bytes into a CgiNode tree, check root and header, and let
 * TakeBody pick up the body.
 */
#include "ZOZizIRI/CgiEnvelope.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QXmlStreamWriter>

namespace {
const QString kEnvelope = QStringLiteral("envelope");
const QString kHeader = QStringLiteral("header");
const QString kBody = QStringLiteral("body");
const QString kCommand = QStringLiteral("command");
const QString kContent = QStringLiteral("content");
const QString kResult = QStringLiteral("result");
const QString kMessage = QStringLiteral("message");

// The element is named content whatever name the node has. Children win over a value: a node that
// has both is written with its children only.
void WriteContent(QXmlStreamWriter& writer, const CgiNode* content)
{
    writer.writeStartElement(kContent);
    // Written even when empty, so that the element gets an end tag as the devices expect.
    if (!content || content->children.empty())
        writer.writeCharacters(content ? content->value : QString());
    if (content) {
        for (const CgiNode& child : content->children)
            child.Write(writer);
    }
    writer.writeEndElement();
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The envelope must be closed before out is copied, or the returned bytes would lack its end tag.
QByteArray Finish(QXmlStreamWriter& writer, QByteArray& out)
{
    writer.writeEndElement();
    return QByteArray(kDeclaration) + out;
}

void StartDocument(QXmlStreamWriter& writer)
{
    // The declaration is added by Finish: the writer's own names no encoding.
    writer.setAutoFormatting(false);
    writer.writeStartElement(kEnvelope);
}

// Only a missing body is an error. Without a command element the command comes back empty, and
// without a content element the caller's content stays as it was, so callers pass in a freshly
// reset one.
bool TakeBody(const CgiNode& root, QString& command, CgiNode& content, QString* error)
{
    const CgiNode* body = root.Child(kBody);
    if (!body) {
        if (error)
            *error = QStringLiteral("no body element");
        return false;
    }
    command = body->Text(kCommand).trimmed();
    // Copied, because the tree belongs to the caller's local root and is gone when the parser
    // returns.
    if (const CgiNode* found = body->Child(kContent))
        content = *found;
    return true;
}

// Ends the open header, writes the body with the command and content, and ends the document.
QByteArray CloseHeaderWithBody(QXmlStreamWriter& writer, QByteArray& out, const QString& command,
                               const CgiNode* content)
{
    writer.writeEndElement();
    writer.writeStartElement(kBody);
    writer.writeTextElement(kCommand, command);
    WriteContent(writer, content);
    writer.writeEndElement();
    return Finish(writer, out);
}

} // namespace

QByteArray CgiEnvelope(const QString& user, const QString& password)
{
    return BuildCgiRequest(user, password, QString::fromLatin1(kCgiLoginCommand));
}

QByteArray BuildCgiRequest(const QString& user, const QString& password, const QString& command,
                           const CgiNode* content)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    StartDocument(writer);
    writer.writeStartElement(kHeader);
    writer.writeTextElement(QStringLiteral("security"), QStringLiteral("username"));
    // The writer escapes markup characters, so a user "a&b" is sent as "a&amp;b" and the parser
    // gives back "a&b".
    writer.writeTextElement(QStringLiteral("username"), user);
    writer.writeTextElement(QStringLiteral("password"), password);
    return CloseHeaderWithBody(writer, out, command, content);
}

QByteArray BuildCgiAnswer(int result, const QString& message, const QString& command, const CgiNode* content)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    StartDocument(writer);
    writer.writeStartElement(kHeader);
    writer.writeTextElement(kResult, QString::number(result));
    writer.writeTextElement(kMessage, message);
    return CloseHeaderWithBody(writer, out, command, content);
}

int ParseCgiRequest(const QByteArray& xml, CgiRequest& request, QString* error)
{
    request = CgiRequest();
    CgiNode root;
    if (!CgiNode::Parse(xml, root, error))
        return ZOZ_ERR_BAD_ANSWER;
    const CgiNode* header = root.Child(kHeader);
    if (root.name != kEnvelope || !header) {
        if (error)
            *error = QStringLiteral("not an envelope");
        return ZOZ_ERR_BAD_ANSWER;
    }
    request.user = header->Text(QStringLiteral("username"));
    request.password = header->Text(QStringLiteral("password"));
    // When this fails, the user and password read above stay in the request, so callers must go by
    // the return code.
    if (!TakeBody(root, request.command, request.content, error))
        return ZOZ_ERR_BAD_ANSWER;
    return ZOZ_OK;
}

int ParseCgiAnswer(const QByteArray& xml, CgiAnswer& answer, QString* error)
{
    answer = CgiAnswer();
    CgiNode root;
    if (!CgiNode::Parse(xml, root, error))
        return ZOZ_ERR_BAD_ANSWER;
    const CgiNode* header = root.Child(kHeader);
    const CgiNode* result = header ? header->Child(kResult) : nullptr;
    bool numeric = false;
    // A missing header, a missing result and a text such as "ok" all leave numeric false, while "
    // 0 " is trimmed and accepted as 0. The check below therefore also ensures that header is not
    // null where the message is read.
    const int code = result ? result->value.trimmed().toInt(&numeric) : 0;
    if (root.name != kEnvelope || !numeric) {
        if (error)
            *error = QStringLiteral("no result code");
        answer = CgiAnswer();
        return ZOZ_ERR_BAD_ANSWER;
    }
    answer.result = code;
    answer.message = header->Text(kMessage);
    if (!TakeBody(root, answer.command, answer.content, error)) {
        // Result and message are already filled in here, so they are wiped again to keep a failed
        // parse from looking like an answer.
        answer = CgiAnswer();
        return ZOZ_ERR_BAD_ANSWER;
    }
    return ZOZ_OK;
}
