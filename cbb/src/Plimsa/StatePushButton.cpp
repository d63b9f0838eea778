#include "Plimsa/StatePushButton.h"

#include <QStyle>
#include <QVariant>

namespace ZODUD {
StatePushButton::StatePushButton(QWidget* parent) : QPushButton(parent)
{
    setProperty("uitype", QStringLiteral("LiteButton"));
}

void StatePushButton::SetState(const QString& state)
{
    setProperty("state", state);
    style()->unpolish(this);
    style()->polish(this);
}
} // namespace ZODUD
