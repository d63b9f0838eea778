/*
 * Links a numbered screen to its user and to a preview record, and stores both ids with the
 * screen's names as JSON.
 */
#include "Dovrel/IVMSDataPreviewScreen.h"

#include "Dovrel/VMSJsonIO.h"

bool IVMSDataPreviewScreen::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("usr_id"), m_usrId)
        .Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("screen_no"), m_screenNo)
        .Field(QStringLiteral("screen_name"), m_screenName)
        .Field(QStringLiteral("meta"), m_meta);
    return io.Ok();
}

uint32_t IVMSDataPreviewScreen::GetRelateObjectID(int index) const
{
    // Index 0 is the user and index 1 the preview; GetRelateDataID must answer for the same two
    // types.
    return index == 0   ? static_cast<uint32_t>(VMS_OBJ_USR)
           : index == 1 ? static_cast<uint32_t>(VMS_OBJ_PRE)
                        : 0u;
}

uint32_t IVMSDataPreviewScreen::GetRelateDataID(uint32_t objectType) const
{
    // The preview's id is kept in m_meta, and a type without a relation gives 0.
    return objectType == VMS_OBJ_USR ? m_usrId : objectType == VMS_OBJ_PRE ? m_meta : 0;
}
