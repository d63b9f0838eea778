/*
 * Shows a navigation column of fixed width beside a stack of pages and keeps the two in step. A
 * click on a tab or sub item is passed to the matching button of that tab's hidden tile if there
 * is one, and otherwise goes straight to SetCurrentTab. SetCurrentTab finds the page, brings it to
 * the front, records the selection in m_tab and m_sub, updates the check marks and then emits
 * SignalTabSelected.
 */
#include "Plimsa/CombineToolBox.h"

#include "Plimsa/CommonInfoTile.h"
#include "Plimsa/MenuButton.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr int kNavigationWidth = 220;
}

CombineToolBox::CombineToolBox(QWidget* parent)
    : QWidget(parent), m_toolBox(new ZODUD::ToolBox(this)), m_stack(new QStackedWidget(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBox->setFixedWidth(kNavigationWidth);
    layout->addWidget(m_toolBox);
    layout->addWidget(m_stack, 1);
}

ZODUD::ToolBoxWidget* CombineToolBox::AddItem(const QString& iconPath, const QString& title)
{
    // The tab gets the index its tile is about to take in m_tiles, so one number addresses both;
    // each tab added here must therefore append exactly one tile.
    const int index = m_tiles.size();
    ZODUD::ToolBoxWidget* tab = m_toolBox->AddTab(index, title);
    if (!iconPath.isEmpty())
        tab->GetHeader()->setIcon(QIcon(iconPath));
    auto* tile = new ZODUD::CommonInfoTile(this);
    tile->hide();
    m_tiles.append(tile);
    connect(tab, &ZODUD::ToolBoxWidget::headerClicked, this, &CombineToolBox::OnHeaderClicked);
    connect(tab, &ZODUD::ToolBoxWidget::itemClicked, this, &CombineToolBox::OnItemClicked);
    return tab;
}

QWidget* CombineToolBox::GetCurrentClient() const
{
    // A negative m_tab means that nothing is selected, so the stack's current page is not reported
    // then.
    return m_tab >= 0 ? m_stack->currentWidget() : nullptr;
}

QWidget* CombineToolBox::GetClientHost() const
{
    return m_stack;
}

ZODUD::ToolBoxWidget* CombineToolBox::Tab(int tab) const
{
    return m_toolBox->GetTab(tab);
}

void CombineToolBox::SetCurrentTab(int tab, int sub)
{
    ZODUD::ToolBoxWidget* widget = Tab(tab);
    if (!widget)
        return;
    QWidget* client = sub >= 0 ? widget->GetItemClient(sub) : widget->GetHeader()->GetClient();
    // sub 0 of a tab without sub items is the tab itself
    if (!client && sub == 0 && widget->ItemCount() == 0) {
        sub = -1;
        client = widget->GetHeader()->GetClient();
    }
    // A tab whose header has no page opens its first item instead: SetCurrentTab(2, -1) ends with
    // m_tab 2 and m_sub 0.
    if (!client && sub < 0 && widget->ItemCount() > 0) {
        sub = 0;
        client = widget->GetItemClient(0);
    }
    // Without a page the call ends before any state changes, so the former selection stays and no
    // signal is sent.
    if (!client)
        return;
    // Pages enter the stack on their first selection; the stack then becomes their parent.
    if (m_stack->indexOf(client) < 0)
        m_stack->addWidget(client);
    m_stack->setCurrentWidget(client);
    client->show();
    m_tab = tab;
    m_sub = sub;
    for (int i = 0; i < m_toolBox->TabCount(); ++i) {
        ZODUD::ToolBoxWidget* each = Tab(i);
        each->GetHeader()->setChecked(i == tab);
        for (int item = 0; item < each->ItemCount(); ++item)
            each->GetItemButton(item)->setChecked(i == tab && item == sub);
    }
    if (widget->ItemCount() > 0 && widget->IsCollapsed())
        widget->OnCollapsed(false);
    // Sent last, so a receiver that asks for the current page already gets the new one.
    emit SignalTabSelected(client);
}

void CombineToolBox::SetEnable(int tab, int sub, bool enabled)
{
    ZODUD::ToolBoxWidget* widget = Tab(tab);
    if (!widget)
        return;
    if (sub < 0)
        widget->setEnabled(enabled);
    else
        widget->SetItemEnabled(sub, enabled);
}

void CombineToolBox::OnHeaderClicked(int tab)
{
    ZODUD::ToolBoxWidget* widget = Tab(tab);
    // A tab with sub-items only folds and unfolds on its header.
    if (!widget || (widget->ItemCount() > 0 && !widget->GetHeader()->GetClient())) {
        // This click selects nothing, so the header's check mark is set again from the current
        // tab.
        if (widget)
            widget->GetHeader()->setChecked(tab == m_tab);
        return;
    }
    ZODUD::CommonInfoTile* tile = GetIconBtn(tab);
    // The main button counts only if it carries this tab's index; otherwise the page is opened
    // directly.
    if (tile && tile->GetMainItem() && tile->GetMainItem()->GetTabIndex() == tab)
        tile->GetMainItem()->click();
    else
        SetCurrentTab(tab, -1);
}

void CombineToolBox::OnItemClicked(int tab, int sub)
{
    ZODUD::CommonInfoTile* tile = GetIconBtn(tab);
    ZODUD::MenuButton* entry = nullptr;
    // Sub items are read until the first null. There is no early exit, so the last button with a
    // matching sub index is the one clicked.
    for (int i = 0; tile && tile->GetSubItem(i); ++i) {
        if (tile->GetSubItem(i)->GetSubIndex() == sub)
            entry = tile->GetSubItem(i);
    }
    if (entry)
        entry->click();
    else
        SetCurrentTab(tab, sub);
}
