/*
 * Shows a glyph of the icon font on a button or label by setting the font and making the character
 * its whole text, which replaces a former caption; a null widget is skipped.
 */
#include "Plimsa/IconHelper.h"

#include <QAbstractButton>
#include <QLabel>

namespace ZODUD {
QFont IconHelper::IconFont(int pointSize)
{
    QFont font{QString::fromLatin1(kFamily)};
    font.setPointSize(pointSize);
    return font;
}

void IconHelper::SetIcon(QAbstractButton* button, QChar glyph, int pointSize)
{
    if (!button)
        return;
    button->setFont(IconFont(pointSize));
    button->setText(QString(glyph));
}

void IconHelper::SetIcon(QLabel* label, QChar glyph, int pointSize)
{
    if (!label)
        return;
    label->setFont(IconFont(pointSize));
    label->setText(QString(glyph));
}
} // namespace ZODUD
