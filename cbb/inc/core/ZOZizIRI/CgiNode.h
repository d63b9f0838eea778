#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QXmlStreamWriter;

// One element of a CGI document: a name, a text value (leaf) and child elements in order.
struct CgiNode
{
    // Limits of what the parser accepts from a device.
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxNodes = 20000;

    QString name;
    QString value;
    std::vector<CgiNode> children;

    CgiNode() = default;
    explicit CgiNode(const QString& nodeName, const QString& nodeValue = QString())
        : name(nodeName), value(nodeValue)
    {
    }

    CgiNode& Add(const QString& childName, const QString& childValue = QString());
    CgiNode& Add(const QString& childName, qint64 childValue);
    // The first child of that name, or null.
    const CgiNode* Child(const QString& childName) const;
    // Every child of that name.
    std::vector<const CgiNode*> Children(const QString& childName) const;
    // The first node of that name at any depth below (the node itself included), or null.
    const CgiNode* Find(const QString& nodeName) const;
    QString Text(const QString& childName, const QString& fallback = QString()) const;
    qint64 Number(const QString& childName, qint64 fallback = 0) const;

    // Writes the node and its children; values are escaped by the writer.
    void Write(QXmlStreamWriter& writer) const;
    // Parses a whole document into root; false for malformed XML, a DTD, or a document beyond the limits.
    static bool Parse(const QByteArray& xml, CgiNode& root, QString* error = nullptr);
};
