/*
 * Installs a layout owned by the dialog, then sizes it.
 */
#include "device/page/TestDMD.h"

#include <QHBoxLayout>

TestDMD::TestDMD(QWidget* parent) : QDialog(parent)
{
    new QHBoxLayout(this);
    resize(kWidth, kHeight);
}
