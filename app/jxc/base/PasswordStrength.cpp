#include "base/PasswordStrength.h"

#include "base/ShellText.h"

#include "Plimsa/DAVIrovude.h"

#include <QLabel>

namespace PasswordStrength {
Look LookOf(int level)
{
    switch (level) {
    case PASSWORD_WEAK:
        return {"K0036_Weak", QColor(0xFF, 0x00, 0x00)};
    case PASSWORD_MIDDLE:
        return {"K0037_Middle", QColor(0x90, 0x90, 0x08)};
    case PASSWORD_STRONG:
        return {"K0035_Strong", QColor(0x08, 0x80, 0x08)};
    default:
        return {nullptr, QColor(0xAA, 0xAA, 0xAA)};
    }
}

void Show(QLabel* label, const QString& password)
{
    const Look look = LookOf(DAVIrovude::checkPasswordFormat(password));
    label->setText(look.key ? ShellText(look.key) : QString());
    QPalette palette = label->palette();
    palette.setColor(QPalette::Text, look.color);
    palette.setColor(QPalette::WindowText, look.color);
    label->setPalette(palette);
    // The program's style sheet colours every text and wins over the palette: the label's own sheet wins
    // over it.
    label->setStyleSheet(QStringLiteral("color:%1;").arg(look.color.name()));
}
} // namespace PasswordStrength
