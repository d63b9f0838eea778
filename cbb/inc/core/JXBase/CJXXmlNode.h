#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// One element of a parsed XML tree: its name, its text, its attributes and its child elements.
// Documents with a DTD are refused (no entity expansion), and so is nesting deeper than 256 levels.
class CJXXmlNode
{
public:
    CJXXmlNode() = default;
    CJXXmlNode(const CJXXmlNode&) = delete;
    CJXXmlNode& operator=(const CJXXmlNode&) = delete;

    // A new tree (the root element), or null when the text is not well-formed XML. The caller deletes it.
    static CJXXmlNode* ParseXml(const char* text, int length);
    // Fills this node with the root element; kJXErrFormat (node left empty) for malformed text.
    int Parse(const char* text, int length);

    // This node or the first descendant of that name, depth first; null when none.
    const CJXXmlNode* FindNode(const char* name) const;
    // The direct child of that name; null when none.
    const CJXXmlNode* FindChild(const char* name) const;

    const char* GetName() const { return m_name.constData(); }
    // The element's text (UTF-8, surrounding white space of the document kept as is).
    const char* GetValue() const { return m_value.constData(); }
    QString GetValueText() const { return QString::fromUtf8(m_value); }
    // Null when the attribute is missing.
    const char* GetAttribute(const char* name) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    const CJXXmlNode* GetChild(int index) const;
    const CJXXmlNode* GetParent() const { return m_parent; }

private:
    void Clear();

    QByteArray m_name;
    QByteArray m_value;
    std::vector<std::pair<QByteArray, QByteArray>> m_attributes;
    std::vector<std::unique_ptr<CJXXmlNode>> m_children;
    CJXXmlNode* m_parent = nullptr;
};
