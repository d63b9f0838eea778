/*
 * Extends the panel view with preview window state, which is stored as JSON after the view's own
 * fields, and with a link to the preview screen held in m_screen.
 */
#include "Dovrel/IVMSDataPRE.h"

#include "Dovrel/VMSJsonIO.h"

void IVMSDataPRE::CopyfromView(const IVMSDataPanelVIEW* view)
{
    // TakeGridsAndLayout empties this object's grids before it reads the source, so a self-copy
    // would lose them all.
    if (view && view != this)
        TakeGridsAndLayout(view);
}

bool IVMSDataPRE::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSDataPanelVIEW::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("screen"), m_screen)
        .Field(QStringLiteral("cur_page"), m_curPage)
        .Field(QStringLiteral("full_screen"), m_fullScreen)
        .Field(QStringLiteral("show_control"), m_showControl)
        .Field(QStringLiteral("ptz_collapsed"), m_ptzCollapsed)
        .Field(QStringLiteral("group_collapsed"), m_groupCollapsed)
        .Field(QStringLiteral("view_collapsed"), m_viewCollapsed);
    return io.Ok();
}

uint32_t IVMSDataPRE::GetRelateObjectID(int index) const
{
    // Index 1 must name the same type that GetRelateDataID answers with m_screen; other indexes
    // fall through to the view.
    return index == 1 ? static_cast<uint32_t>(VMS_OBJ_PREVIEW_SCREEN)
                      : IVMSDataPanelVIEW::GetRelateObjectID(index);
}

uint32_t IVMSDataPRE::GetRelateDataID(uint32_t objectType) const
{
    return objectType == VMS_OBJ_PREVIEW_SCREEN ? m_screen : IVMSDataPanelVIEW::GetRelateDataID(objectType);
}
