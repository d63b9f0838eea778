/*
 * Describes a map by its name, size, picture and the ids of the groups it is tied to, and moves
 * these to or from JSON through one field list.
 */
#include "Dovrel/IVMSDataEMAP.h"

#include "Dovrel/VMSJsonIO.h"

#include <algorithm>

// Adding an id that is already listed changes nothing; new ids go to the end.
void IVMSDataEMAP::InsertGrpids(uint32_t groupId)
{
    if (std::find(m_groupIds.begin(), m_groupIds.end(), groupId) == m_groupIds.end())
        m_groupIds.push_back(groupId);
}

bool IVMSDataEMAP::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("description"), m_description)
        .Field(QStringLiteral("width"), m_width)
        .Field(QStringLiteral("height"), m_height)
        .Field(QStringLiteral("group_ids"), m_groupIds)
        .Field(QStringLiteral("data"), m_data)
        .Field(QStringLiteral("picture"), m_picture);
    return io.Ok();
}
