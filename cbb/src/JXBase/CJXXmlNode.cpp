/*
 * Reads an XML text into a tree of nodes and looks up names in it. Parse walks the tokens of the
 * stream reader, takes the object itself as the root element and hangs further elements below it;
 * a failed parse leaves the node empty. The find and get methods hand out pointers into the tree,
 * which go stale with the next Clear or Parse or with the end of the root.
 */
#include "JXBase/CJXXmlNode.h"

#include "JXBase/JXBaseError.h"

#include <QXmlStreamReader>

#include <cstring>

namespace {
// Bounds the recursion of FindNode and of the nested destructors. The root counts as 1, so 256
// nested elements pass and the 257th fails.
constexpr int kMaxDepth = 256;
}

// Returns null on failure; otherwise the caller owns the root and must delete it.
CJXXmlNode* CJXXmlNode::ParseXml(const char* text, int length)
{
    auto root = std::make_unique<CJXXmlNode>();
    if (root->Parse(text, length) != kJXOk)
        return nullptr;
    return root.release();
}

void CJXXmlNode::Clear()
{
    m_name.clear();
    m_value.clear();
    m_attributes.clear();
    m_children.clear();
}

int CJXXmlNode::Parse(const char* text, int length)
{
    Clear();
    if (!text || length <= 0)
        return kJXErrParam;
    QXmlStreamReader reader(QByteArray(text, length));
    CJXXmlNode* current = nullptr;
    int depth = 0;
    bool rootDone = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Stopping at a DTD keeps entities declared by the text from being expanded.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            Clear();
            return kJXErrFormat;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (rootDone || ++depth > kMaxDepth) {
                Clear();
                return kJXErrFormat;
            }
            CJXXmlNode* node = this;
            if (current) {
                current->m_children.push_back(std::make_unique<CJXXmlNode>());
                node = current->m_children.back().get();
                node->m_parent = current;
            }
            node->m_name = reader.name().toUtf8();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->m_attributes.emplace_back(attribute.name().toUtf8(), attribute.value().toUtf8());
            current = node;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Climbing past the root gives null, which marks its end; this relies on the node
            // being parsed into having no parent.
            current = current ? current->m_parent : nullptr;
            if (!current)
                rootDone = true;
        } else if (token == QXmlStreamReader::Characters && current) {
            // Child elements split the text into pieces, so it is appended; whitespace between
            // elements counts too.
            current->m_value += reader.text().toUtf8();
        }
    }
    if (reader.hasError() || !rootDone) {
        Clear();
        return kJXErrFormat;
    }
    return kJXOk;
}

// Depth-first and starting with this node, so an outer match wins over one nested in it.
const CJXXmlNode* CJXXmlNode::FindNode(const char* name) const
{
    if (!name)
        return nullptr;
    if (m_name == name)
        return this;
    for (const auto& child : m_children) {
        if (const CJXXmlNode* found = child->FindNode(name))
            return found;
    }
    return nullptr;
}

const CJXXmlNode* CJXXmlNode::FindChild(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& child : m_children) {
        if (child->m_name == name)
            return child.get();
    }
    return nullptr;
}

const char* CJXXmlNode::GetAttribute(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second.constData();
    }
    return nullptr;
}

const CJXXmlNode* CJXXmlNode::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}
