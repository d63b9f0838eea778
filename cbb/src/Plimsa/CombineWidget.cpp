/*
 * Fills a page with a CombineToolBox and remembers in m_client the page widget it last reported,
 * so m_client changes only when the tool box announces a selection.
 */
#include "Plimsa/CombineWidget.h"

#include "Plimsa/CombineToolBox.h"

#include <QHBoxLayout>

CombineWidget::CombineWidget(int id, QWidget* parent, Qt::WindowFlags flags)
    : ZODUD::PageBase(id, parent, flags), m_box(new CombineToolBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    connect(m_box, &CombineToolBox::SignalTabSelected, this,
            [this](QWidget* client) { OnTbSelected(client); });
}

void CombineWidget::OnTbSelected(QWidget* client)
{
    m_client = client;
}
