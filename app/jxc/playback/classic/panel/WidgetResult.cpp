/*
 * Builds the generated form's widgets on this panel and deletes the form object with it.
 */
#include "playback/classic/panel/WidgetResult.h"

#include "ui_WidgetResult.h"

WidgetResult::WidgetResult(QWidget* parent) : QWidget(parent), m_ui(new Ui::RecordSearchResult)
{
    m_ui->setupUi(this);
}

WidgetResult::~WidgetResult()
{
    delete m_ui;
}
