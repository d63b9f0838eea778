#pragma once

#include <QColor>

class QLabel;
class QString;

// The strength label beside a new password: text key and colour by the level of
// DAVIrovude::checkPasswordFormat (0 breaks the rule: no text).
namespace PasswordStrength {
struct Look
{
    const char* key; // null: no text
    QColor color;
};
Look LookOf(int level);
// Shows the strength of password on label.
void Show(QLabel* label, const QString& password);
} // namespace PasswordStrength
