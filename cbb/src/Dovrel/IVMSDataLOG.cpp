#include "Dovrel/IVMSDataLOG.h"

#include "Dovrel/VMSJsonIO.h"

#include <cstring>

namespace {
// Text fields of the block: cut at a character boundary to width - 1 bytes.
template <size_t N> void TextField(VMSJsonIO& io, const QString& key, char (&field)[N])
{
    QString text = io.IsSave() ? QString::fromUtf8(field, static_cast<int>(strnlen(field, N))) : QString();
    io.Field(key, text);
    if (io.IsSave() || !io.Ok())
        return;
    QByteArray bytes = text.toUtf8();
    while (bytes.size() > static_cast<int>(N) - 1) {
        text.chop(1);
        bytes = text.toUtf8();
    }
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}
} // namespace

bool IVMSDataLOG::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("time"), m_item.time)
        .Field(QStringLiteral("log_class"), m_item.logClass)
        .Field(QStringLiteral("module"), m_item.module)
        .Field(QStringLiteral("operation"), m_item.operation)
        .Field(QStringLiteral("dev_type"), m_item.devType)
        .Field(QStringLiteral("chn_type"), m_item.chnType)
        .Field(QStringLiteral("obj_type"), m_item.objType)
        .Field(QStringLiteral("detail"), m_item.detail);
    TextField(io, QStringLiteral("user"), m_item.user);
    TextField(io, QStringLiteral("dev_name"), m_item.devName);
    TextField(io, QStringLiteral("group_name"), m_item.groupName);
    TextField(io, QStringLiteral("chn_name"), m_item.chnName);
    TextField(io, QStringLiteral("obj_name"), m_item.objName);
    return io.Ok();
}
