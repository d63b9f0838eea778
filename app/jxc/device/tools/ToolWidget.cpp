/*
 * Lays out a button row that ends in a spacer, which takes up the free width.
 */
#include "device/tools/ToolWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

namespace {
constexpr int kSpacerWidth = 40;
constexpr int kSpacerHeight = 20;
} // namespace

ToolWidget::ToolWidget(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->addItem(
        new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
}

QToolButton* ToolWidget::AddButton(const QSize& iconSize, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton(this);
    // The button count is also the spacer's index: with two buttons the spacer is at 2, so the
    // third goes in at 2. Appending to m_buttons first would put it behind the spacer.
    m_layout->insertWidget(m_buttons.size(), button);
    m_buttons.append(button);
    button->setIconSize(iconSize);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setFixedSize(iconSize);
    button->setToolTip(toolTip);
    button->setToolTipDuration(kToolTipMs);
    return button;
}
