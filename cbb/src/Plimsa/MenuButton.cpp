/*
 * A button that reports a click by emitting its own signal with the stored m_tab and m_sub.
 */
#include "Plimsa/MenuButton.h"

#include <QVariant>

namespace ZODUD {
MenuButton::MenuButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setProperty("uitype", QStringLiteral("LiteButton"));
    connect(this, &QAbstractButton::clicked, this, [this] { emit clicked(m_tab, m_sub); });
}
} // namespace ZODUD
