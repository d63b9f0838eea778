/*
 * Builds a checkable header button for a tool box section, which can hide its icon and later
 * restore it from a kept copy.
 */
#include "Plimsa/ToolBoxHeader.h"

namespace ZODUD {
ToolBoxHeader::ToolBoxHeader(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("ToolBoxHeader"));
    setCheckable(true);
    setAutoExclusive(false);
}

void ToolBoxHeader::ShowNoIcon(bool noIcon)
{
    if (noIcon && !icon().isNull()) {
        m_icon = icon();
        setIcon(QIcon());
    } else if (!noIcon && !m_icon.isNull()) {
        setIcon(m_icon);
    }
}
} // namespace ZODUD
