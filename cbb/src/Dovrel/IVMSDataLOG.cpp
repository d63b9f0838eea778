/*
 * Gives access to a packed log block with fixed-width text fields, and moves it to or from JSON.
 * Text is stored as UTF-8 and goes through ReadText and WriteText, for the accessors as well as
 * for Exchange. Numbers go through NumberField, which copies them out of the block and back.
 */
#include "Dovrel/IVMSDataLOG.h"

#include "Dovrel/VMSJsonIO.h"

#include <cstring>

namespace {
// Numbers of the block: it is packed and may sit at any address, so a reference to one of its numbers
// would be misaligned. They travel through an aligned copy.
template <class T> void NumberField(VMSJsonIO& io, const QString& key, void* field)
{
    // Starts as the current value, so if Field leaves it alone on load, the same bytes are written
    // back.
    T value;
    std::memcpy(&value, field, sizeof value);
    io.Field(key, value);
    if (!io.IsSave())
        std::memcpy(field, &value, sizeof value);
}

template <size_t N> QString ReadText(const char (&field)[N])
{
    // strnlen stops at the field's width, so a field filled to the last byte without a terminator
    // is not read past its end.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

// Cut at a character boundary to width - 1 bytes.
template <size_t N> void WriteText(char (&field)[N], QString text)
{
    QByteArray bytes = text.toUtf8();
    // Whole characters are dropped from the text and it is encoded again, because cutting the
    // bytes could split a character. With N = 4, "aéé" takes 5 bytes; one chop leaves "aé" with 3,
    // which fits.
    while (bytes.size() > static_cast<int>(N) - 1) {
        text.chop(1);
        bytes = text.toUtf8();
    }
    // Zeroing the whole field removes the rest of a longer old text and supplies the terminator,
    // as at most N - 1 bytes are copied.
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

template <size_t N> void TextField(VMSJsonIO& io, const QString& key, char (&field)[N])
{
    QString text = io.IsSave() ? ReadText(field) : QString();
    io.Field(key, text);
    // When saving, the block is only read. After a failed load the field keeps its old text.
    if (io.IsSave() || !io.Ok())
        return;
    WriteText(field, text);
}
} // namespace

void IVMSDataLOG::SetUser(const QString& text)
{
    WriteText(m_item.user, text);
}

void IVMSDataLOG::SetDevName(const QString& text)
{
    WriteText(m_item.devName, text);
}

void IVMSDataLOG::SetGroupName(const QString& text)
{
    WriteText(m_item.groupName, text);
}

void IVMSDataLOG::SetChnName(const QString& text)
{
    WriteText(m_item.chnName, text);
}

void IVMSDataLOG::SetObjName(const QString& text)
{
    WriteText(m_item.objName, text);
}

QString IVMSDataLOG::GetUser() const
{
    return ReadText(m_item.user);
}

QString IVMSDataLOG::GetDevName() const
{
    return ReadText(m_item.devName);
}

QString IVMSDataLOG::GetGroupName() const
{
    return ReadText(m_item.groupName);
}

QString IVMSDataLOG::GetChnName() const
{
    return ReadText(m_item.chnName);
}

QString IVMSDataLOG::GetObjName() const
{
    return ReadText(m_item.objName);
}

bool IVMSDataLOG::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    // The type comes from the member itself, so the copy in NumberField has the member's exact
    // size. Members are passed by address because a reference could be misaligned.
    NumberField<decltype(m_item.time)>(io, QStringLiteral("time"), &m_item.time);
    NumberField<decltype(m_item.logClass)>(io, QStringLiteral("log_class"), &m_item.logClass);
    NumberField<decltype(m_item.module)>(io, QStringLiteral("module"), &m_item.module);
    NumberField<decltype(m_item.operation)>(io, QStringLiteral("operation"), &m_item.operation);
    NumberField<decltype(m_item.devType)>(io, QStringLiteral("dev_type"), &m_item.devType);
    NumberField<decltype(m_item.chnType)>(io, QStringLiteral("chn_type"), &m_item.chnType);
    NumberField<decltype(m_item.objType)>(io, QStringLiteral("obj_type"), &m_item.objType);
    NumberField<decltype(m_item.detail)>(io, QStringLiteral("detail"), &m_item.detail);
    TextField(io, QStringLiteral("user"), m_item.user);
    TextField(io, QStringLiteral("dev_name"), m_item.devName);
    TextField(io, QStringLiteral("group_name"), m_item.groupName);
    TextField(io, QStringLiteral("chn_name"), m_item.chnName);
    TextField(io, QStringLiteral("obj_name"), m_item.objName);
    return io.Ok();
}
