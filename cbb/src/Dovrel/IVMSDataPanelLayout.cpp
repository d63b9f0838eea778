/*
 * Describes how a panel is divided into cells and stores that division, with its rectangles, as
 * JSON.
 */
#include "Dovrel/IVMSDataPanelLayout.h"

#include "Dovrel/VMSJsonIO.h"

bool PanelGridRect::Exchange(QJsonObject& node, bool save)
{
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("x"), x)
        .Field(QStringLiteral("y"), y)
        .Field(QStringLiteral("w"), width)
        .Field(QStringLiteral("h"), height);
    return io.Ok();
}

bool IVMSDataPanelLayout::IsValid() const
{
    // Both sides must lie within kMinCells and kMaxCells, limits included.
    if (m_width < kMinCells || m_width > kMaxCells || m_height < kMinCells || m_height > kMaxCells)
        return false;
    for (const PanelGridRect& rect : m_layout) {
        // A rectangle may touch the far edge but not cross it: in a layout 4 cells wide, x 2 with
        // width 2 ends at 4 and passes, while x 3 with width 2 ends at 5 and fails.
        if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 || rect.x + rect.width > m_width ||
            rect.y + rect.height > m_height)
            return false;
    }
    return !m_layout.empty();
}

bool IVMSDataPanelLayout::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("width"), m_width)
        .Field(QStringLiteral("height"), m_height)
        .Array(QStringLiteral("layout"), m_layout);
    return io.Ok();
}
