/*
 * Holds an XML element as a tree node with a name, a text value and ordered children. Parse builds
 * the tree from bytes and Write turns it back into XML by recursion, while the lookup methods
 * return pointers into the tree, so the tree must outlive them. A node counts as either a parent
 * or a text: once it has children, its value is neither written nor kept by Parse.
 */
#include "ZOZizIRI/CgiNode.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Returns the new child itself, stored inside this node, so that callers can fill it in place.
CgiNode& CgiNode::Add(const QString& childName, const QString& childValue)
{
    children.emplace_back(childName, childValue);
    return children.back();
}

CgiNode& CgiNode::Add(const QString& childName, qint64 childValue)
{
    return Add(childName, QString::number(childValue));
}

// Looks at direct children only and returns the first of several with the same name, or null.
const CgiNode* CgiNode::Child(const QString& childName) const
{
    for (const CgiNode& child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

std::vector<const CgiNode*> CgiNode::Children(const QString& childName) const
{
    std::vector<const CgiNode*> found;
    for (const CgiNode& child : children) {
        if (child.name == childName)
            found.push_back(&child);
    }
    return found;
}

// Depth first, starting with this node itself, so a match deep inside an earlier child wins over a
// later direct child.
const CgiNode* CgiNode::Find(const QString& nodeName) const
{
    if (name == nodeName)
        return this;
    for (const CgiNode& child : children) {
        if (const CgiNode* found = child.Find(nodeName))
            return found;
    }
    return nullptr;
}

// The fallback stands in for a missing child only; an empty element gives an empty text.
QString CgiNode::Text(const QString& childName, const QString& fallback) const
{
    const CgiNode* child = Child(childName);
    return child ? child->value : fallback;
}

// Unlike Text, this also falls back when the child is there but is not a whole number, such as
// "12a" or an empty text.
qint64 CgiNode::Number(const QString& childName, qint64 fallback) const
{
    const CgiNode* child = Child(childName);
    if (!child)
        return fallback;
    bool ok = false;
    const qint64 number = child->value.trimmed().toLongLong(&ok);
    return ok ? number : fallback;
}

void CgiNode::Write(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(name);
    if (children.empty()) {
        writer.writeCharacters(value);
    } else {
        for (const CgiNode& child : children)
            child.Write(writer);
    }
    writer.writeEndElement();
}

bool CgiNode::Parse(const QByteArray& xml, CgiNode& root, QString* error)
{
    root = CgiNode();
    QXmlStreamReader reader(xml);
    // The open elements from the root down. Only the last one gets new children, so no list that
    // an earlier pointer leads into grows while that pointer is in use.
    std::vector<CgiNode*> path;
    int nodes = 0;
    bool haveRoot = false;
    // Clears the half-built tree and returns false, so each refusal can simply return its result.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        root = CgiNode();
        return false;
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::StartElement: {
            if (++nodes > kMaxNodes)
                return fail(QStringLiteral("too many elements"));
            // Checked before the push, so at most kMaxDepth elements are open at once. This also
            // bounds the recursion of Write and Find on parsed trees.
            if (static_cast<int>(path.size()) >= kMaxDepth)
                return fail(QStringLiteral("elements nested too deep"));
            CgiNode* node = nullptr;
            if (path.empty()) {
                if (haveRoot)
                    return fail(QStringLiteral("more than one root element"));
                haveRoot = true;
                node = &root;
                node->name = reader.name().toString();
            } else {
                node = &path.back()->Add(reader.name().toString());
            }
            path.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!path.empty()) {
                CgiNode* node = path.back();
                // Blanks between child elements are layout, not a value.
                if (!node->children.empty())
                    node->value.clear();
                path.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            // Appended, because the reader may deliver one text in several pieces, for instance
            // around a CDATA section.
            if (!path.empty())
                path.back()->value += reader.text();
            break;
        default:
            break;
        }
    }
    // Malformed or cut-off XML also ends the loop, so only this check tells it from a complete
    // document.
    if (reader.hasError())
        return fail(reader.errorString());
    if (!haveRoot)
        return fail(QStringLiteral("no root element"));
    return true;
}
