#pragma once

#include <QPushButton>

namespace ZODUD
{
// Push button styled as a light button ("uitype" "LiteButton") with a state property for the style.
class StatePushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StatePushButton(QWidget* parent = nullptr);
    void SetState(const QString& state);
};
} // namespace ZODUD
