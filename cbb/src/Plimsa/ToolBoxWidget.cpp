/*
 * Builds one collapsible tool box section: a header button above a body that holds item buttons or
 * free widgets. Clicks on the header fold or unfold the body, and clicks on an item are reported
 * as the section index plus the item's position. m_items and m_itemButtons grow together in
 * addItem, so one position addresses both the client and its button.
 */
#include "Plimsa/ToolBoxWidget.h"

#include "Plimsa/ToolBoxHeader.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ZODUD {
ToolBoxWidget::ToolBoxWidget(int index, const QString& title, QWidget* parent)
    : QWidget(parent), m_index(index), m_header(new ToolBoxHeader(title, this)), m_body(new QWidget(this)),
      m_bodyLayout(new QVBoxLayout(m_body))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_body->hide();
    connect(m_header, &QAbstractButton::clicked, this, &ToolBoxWidget::OnHeaderClicked);
}

int ToolBoxWidget::addItem(QWidget* client, const QString& title)
{
    const int sub = m_items.size();
    auto* button = new QPushButton(title, m_body);
    button->setObjectName(QStringLiteral("ToolBoxItem"));
    button->setCheckable(true);
    m_bodyLayout->addWidget(button);
    m_items.append(client);
    m_itemButtons.append(button);
    // The lambda keeps the position the item had when it was added, so items must not be reordered
    // or removed from the lists.
    connect(button, &QAbstractButton::clicked, this, [this, sub] { emit itemClicked(m_index, sub); });
    m_body->setVisible(!m_collapsed);
    return sub;
}

QWidget* ToolBoxWidget::GetItemClient(int sub) const
{
    return sub >= 0 && sub < m_items.size() ? m_items.at(sub).data() : nullptr;
}

void ToolBoxWidget::SetItemEnabled(int sub, bool enabled)
{
    if (QPushButton* button = m_itemButtons.value(sub))
        button->setEnabled(enabled);
}

void ToolBoxWidget::addWidget(QWidget* widget)
{
    m_bodyLayout->addWidget(widget);
    m_body->setVisible(!m_collapsed);
}

void ToolBoxWidget::OnCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // An unfolded section with nothing in its layout still keeps its body hidden.
    m_body->setVisible(!collapsed && m_bodyLayout->count() > 0);
}

void ToolBoxWidget::OnHeaderClicked()
{
    // With clicks disabled, headerClicked is held back too.
    if (!m_enableClick)
        return;
    if (m_items.isEmpty() && m_bodyLayout->count() == 0) {
        emit nosubHeaderClicked(m_index);
    } else {
        OnCollapsed(!m_collapsed);
        // OnCollapsed has already stored the new state, so listeners get the state after the
        // click.
        emit collapsing(m_index, m_collapsed);
    }
    emit headerClicked(m_index);
}
} // namespace ZODUD
