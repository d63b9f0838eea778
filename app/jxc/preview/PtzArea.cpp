/*
 * Gathers the form's PTZ widgets into one struct of borrowed pointers, setting the buttons' text
 * and size on the way.
 */
#include "preview/PtzArea.h"

#include "ui_PagePreview.h"

#include <QCoreApplication>

namespace {
constexpr int kUpButton = 30;
} // namespace

PtzArea PtzAreaOf(Ui::PagePreview* form)
{
    // The form's setupUi must have run, as its button pointers are used here.
    PtzArea area;
    area.area = form->widget_ptz;
    area.layout = form->verticalLayout_3;
    area.ptzButton = form->btn_ptz;
    area.upButton = form->btn_ptz_up;
    area.spacing = form->label_spacing;
    area.ptzButton->setText(QCoreApplication::translate("QObject", "K0027_PtzConfig"));
    area.upButton->setFixedSize(kUpButton, kUpButton);
    area.upButton->setIconSize(QSize(kUpButton, kUpButton));
    return area;
}
