#include "Plimsa/ToolBox.h"

#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QVBoxLayout>

namespace ZODUD {
ToolBox::ToolBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolBox"));
}

QVBoxLayout* ToolBox::Column()
{
    if (m_layout)
        return m_layout;
    // a form lays its tool box out with a column of its own; a box made in code gets one here
    m_layout = qobject_cast<QVBoxLayout*>(layout());
    if (!m_layout) {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(1);
    }
    m_layout->addStretch(1);
    return m_layout;
}

ToolBoxWidget* ToolBox::AddTab(int id, const QString& title)
{
    QVBoxLayout* column = Column();
    auto* tab = new ToolBoxWidget(id, title, this);
    tab->GetHeader()->setStyleSheet(m_headerStyle);
    column->insertWidget(column->count() - 1, tab);
    delete m_tabs.value(id);
    m_tabs.insert(id, tab);
    connect(tab, &ToolBoxWidget::collapsing, this, [this, tab](int id, bool collapsed) {
        ApplyStretch(tab);
        emit SignalCollapsing(id, collapsed);
    });
    return tab;
}

void ToolBox::SetTabAlign(Qt::Alignment align)
{
    const char* side = align & Qt::AlignLeft ? "left" : align & Qt::AlignRight ? "right" : "center";
    m_headerStyle = QStringLiteral("text-align: %1;").arg(QLatin1String(side));
    for (ToolBoxWidget* tab : qAsConst(m_tabs))
        tab->GetHeader()->setStyleSheet(m_headerStyle);
}

void ToolBox::SetCollapse(int id, bool collapsed)
{
    if (ToolBoxWidget* tab = GetTab(id)) {
        tab->OnCollapsed(collapsed);
        ApplyStretch(tab);
        emit SignalCollapsing(id, collapsed);
    }
}

void ToolBox::SetTabStretch(int id, int stretch)
{
    m_stretch.insert(id, stretch);
    if (ToolBoxWidget* tab = GetTab(id))
        ApplyStretch(tab);
}

void ToolBox::ApplyStretch(ToolBoxWidget* tab)
{
    const int stretch = tab->IsCollapsed() ? 0 : m_stretch.value(tab->GetIndex(), 0);
    tab->setSizePolicy(tab->sizePolicy().horizontalPolicy(),
                       stretch > 0 ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    Column()->setStretchFactor(tab, stretch);
}

void ToolBox::SetCompactMode(bool compact, QWidget* widget)
{
    m_compact = compact;
    for (ToolBoxWidget* tab : qAsConst(m_tabs))
        tab->GetHeader()->ShowNoIcon(compact);
}
} // namespace ZODUD
