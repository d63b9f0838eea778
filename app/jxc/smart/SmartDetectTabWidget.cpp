/*
 * Builds the shell of the detection module: title, tab text and one shared icon come first, then a
 * PageSmartDetect is made under the same page id and added to the layout.
 */
#include "smart/SmartDetectTabWidget.h"

#include "smart/detect/PageSmartDetect.h"
#include "ui_SmartDetectTabWidget.h"

#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>

SmartDetectTabWidget::SmartDetectTabWidget(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), m_ui(new Ui::SmartDetectTabWidgetClass)
{
    m_ui->setupUi(this);
    SetLabelText(QCoreApplication::translate("QObject", "K3563_IADetect"));
    const QString realtime = QCoreApplication::translate("QObject", "K9225_ANPR_Realtime");
    m_ui->tabWidget->setTabText(0, realtime);
    m_ui->tabWidget->setTabToolTip(0, realtime);
    const QIcon icon = PageSmartDetect::TabIcon();
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    m_page = new PageSmartDetect(GetId(), this);
    m_ui->verticalLayout_2->addWidget(m_page);
}

SmartDetectTabWidget::~SmartDetectTabWidget()
{
    // Frees the form object only; m_page is a child widget, which Qt deletes with its parent.
    delete m_ui;
}
