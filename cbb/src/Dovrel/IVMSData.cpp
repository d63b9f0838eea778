/*
 * Gives records their common behaviour on top of one function, Exchange, which either writes the
 * record into a JSON node or reads it back. Text and object conversion, cloning, copying,
 * comparing and clearing all go through it. A subclass therefore calls the base Exchange first and
 * then adds its own fields; state it keeps out of Exchange needs its own handling in Copy and
 * Clear.
 */
#include "Dovrel/IVMSData.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonDocument>

namespace {
constexpr int kErrBadJson = -1;
}

int IVMSSerializable::LoadJsonString(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return kErrBadJson;
    QJsonObject node = doc.object();
    return Exchange(node, false) ? 0 : kErrBadJson;
}

QByteArray IVMSSerializable::ToJsonString() const
{
    QJsonObject node;
    // Writing does not change the record; Exchange is shared by both directions.
    const_cast<IVMSSerializable*>(this)->Exchange(node, true);
    return QJsonDocument(node).toJson(QJsonDocument::Compact);
}

QJsonObject IVMSData::Serialize() const
{
    QJsonObject node;
    const_cast<IVMSData*>(this)->Exchange(node, true);
    return node;
}

bool IVMSData::LoadFrom(const QJsonObject& node)
{
    // Exchange takes a mutable node for both directions, so a const source is read through a copy.
    QJsonObject copy = node;
    return Exchange(copy, false);
}

bool IVMSData::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        node.insert(QStringLiteral("type"), static_cast<qint64>(m_objectType));
        node.insert(QStringLiteral("id"), static_cast<qint64>(m_id));
        return true;
    }
    const QJsonValue type = node.value(QStringLiteral("type"));
    if (!type.isUndefined() && (!type.isDouble() || type.toDouble() != static_cast<double>(m_objectType)))
        return false;
    VMSJsonIO io(node, false);
    io.Field(QStringLiteral("id"), m_id);
    return io.Ok();
}

IVMSData* IVMSData::Clone() const
{
    IVMSData* copy = VMSCreateObject(m_objectType);
    if (copy && !copy->Copy(this, 1)) {
        // The caller gets nullptr and could not release the failed copy, so its reference is given
        // up here.
        copy->Release();
        return nullptr;
    }
    return copy;
}

bool IVMSData::IsCompatible(const IVMSData* other) const
{
    return other && other->GetObjectID() == m_objectType;
}

bool IVMSData::Copy(const IVMSData* source, int mode)
{
    if (!IsCompatible(source))
        return false;
    Clear();
    if (!LoadFrom(source->Serialize()))
        return false;
    // Flags are not part of the JSON form and have to be carried over by hand.
    m_flags = source->m_flags;
    return true;
}

bool IVMSData::Equals(const IVMSData* other) const
{
    if (!IsCompatible(other))
        return false;
    // Compares the compact JSON, so the id counts and differing flags do not.
    return ToJsonString() == other->ToJsonString();
}

bool IVMSData::EqualsByKey(const IVMSData* other) const
{
    if (!IsCompatible(other) || other->GetID() != m_id || other->GetTextKeyNum() != GetTextKeyNum())
        return false;
    for (int key = 0; key < GetTextKeyNum(); ++key) {
        if (GetTextKey(key) != other->GetTextKey(key))
            return false;
    }
    return true;
}

// Resets by loading a node that holds nothing but the type. The cleared value of a field is thus
// whatever reading a missing key gives it, and this includes the id.
void IVMSData::Clear()
{
    QJsonObject empty;
    empty.insert(QStringLiteral("type"), static_cast<qint64>(m_objectType));
    Exchange(empty, false);
}
