/*
 * Stacks one replaceable main button above a growing list of sub buttons, without margins or gaps.
 */
#include "Plimsa/CommonInfoTile.h"

#include "Plimsa/MenuButton.h"

#include <QVBoxLayout>

namespace ZODUD {
CommonInfoTile::CommonInfoTile(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

MenuButton* CommonInfoTile::addmainitem(const QString& title)
{
    // Pointers to the former main button end here; inserting at 0 keeps the new one above the
    // subs.
    delete m_main;
    m_main = new MenuButton(title, this);
    m_layout->insertWidget(0, m_main);
    return m_main;
}

MenuButton* CommonInfoTile::addsubitem(const QString& title)
{
    auto* button = new MenuButton(title, this);
    m_layout->addWidget(button);
    m_subs.append(button);
    return button;
}
} // namespace ZODUD
