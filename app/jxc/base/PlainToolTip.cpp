/*
 * Returns the text unchanged, with no escaping or added markup.
 */
#include "base/PlainToolTip.h"

QString PlainToolTip(const QString& text)
{
    return text;
}
