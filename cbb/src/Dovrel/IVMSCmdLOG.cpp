#include "Dovrel/IVMSCmdLOG.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSCmdLOG::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("kind"), m_item.kind)
        .Field(QStringLiteral("start"), m_item.start)
        .Field(QStringLiteral("end"), m_item.end)
        .Field(QStringLiteral("class_mask"), m_item.classMask);
    return io.Ok();
}
