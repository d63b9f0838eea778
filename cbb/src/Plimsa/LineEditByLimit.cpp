/*
 * Limits a text field to whole numbers between two given bounds.
 */
#include "Plimsa/LineEditByLimit.h"

#include <QIntValidator>

void LineEditByLimit::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = maximum;
    setValidator(new QIntValidator(minimum, maximum, this));
}
