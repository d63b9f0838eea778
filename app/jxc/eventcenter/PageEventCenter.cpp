/*
 * Builds the alarm centre page: two event pages become tabs of the inherited navigation box and
 * are kept in m_tabs under their tab number. AddTab does the wiring for both, and the typed
 * getters read the same map back. OnLoad picks the tab from the sub id; selecting a tab comes back
 * through OnTbSelected, which loads the page now in front. Unloading goes through the whole map,
 * so a page is unloaded even when its tab is hidden.
 */
#include "eventcenter/PageEventCenter.h"

#include "eventcenter/realtime/PageEventRealtime.h"
#include "eventcenter/search/PageEventSearch.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/CommonInfoTile.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MenuButton.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxNavigator2.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
constexpr int kTabIconX = 150;
constexpr int kTabIconSize = 30;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PageEventCenter::PageEventCenter(int id, QWidget* parent) : CombineWidget(id, parent)
{
    setObjectName(QStringLiteral("PageEventCenter"));
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PageEventCenter::PageEventCenter", "PageEventCenter Creating");
    SetLabelText(Tr("K0043_AlarmCenter"));
    AddTab(TabRealtime, "image/icons/commsettings/devmgr_normal.png", "K5003_EventRealTime",
           "K5003_EventRealTime", new PageEventRealtime());
    AddTab(TabSearch, "image/icons/commsettings/sysconfig_normal.png", "K6866_EventSearch",
           "K5004_EventSearch", new PageEventSearch());
    GetNavigationBox()->SetCurrentTab(TabRealtime, 0);
    GetNavigationBox()->GetToolBox()->SetTabAlign(Qt::AlignLeft);
    SetTabIcon(kTabIconX, kTabIconSize);
}

PageEventCenter::~PageEventCenter()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PageEventCenter::~PageEventCenter",
                    "==>PageEventCenter destructure");
    // The pages are also children of this widget. Deleting them here detaches them from their
    // parent, so the base destructor does not delete them again.
    for (auto& tab : m_tabs)
        delete tab.second;
    m_tabs.clear();
}

// The number serves as tile index, as the menu entry's tab index and as the key in m_tabs. AddItem
// is given no number, so the constructor adds the tabs in the order of their Tab values.
void PageEventCenter::AddTab(int tab, const char* icon, const char* itemKey, const char* tileKey,
                             ZODUD::PageBase* page)
{
    ZODUD::ToolBoxWidget* item =
        GetNavigationBox()->AddItem(DAVIrovude::GetStyleFolder() + QLatin1String(icon), Tr(itemKey));
    page->setParent(this);
    page->hide();
    ZODUD::ToolBoxNavigator2::BindClient(item->GetHeader(), page);
    ZODUD::CommonInfoTile* tile = GetNavigationBox()->GetIconBtn(tab);
    tile->SetIconSubnum(0);
    ZODUD::MenuButton* entry = tile->addmainitem(Tr(tileKey));
    entry->SetTabIndex(tab);
    entry->SetSubIndex(-1);
    connect(entry, &ZODUD::MenuButton::clicked, GetNavigationBox(), &CombineToolBox::SetCurrentTab);
    m_tabs[tab] = page;
}

PageEventRealtime* PageEventCenter::GetRealtimePage() const
{
    return static_cast<PageEventRealtime*>(GetTab(TabRealtime));
}

PageEventSearch* PageEventCenter::GetSearchPage() const
{
    return static_cast<PageEventSearch*>(GetTab(TabSearch));
}

ZODUD::PageBase* PageEventCenter::GetTab(int tab) const
{
    // Uses find because operator[] would insert a null page for an unknown number, and OnUnload
    // would then dereference it.
    const auto it = m_tabs.find(tab);
    return it == m_tabs.end() ? nullptr : it->second;
}

int PageEventCenter::OnLoad()
{
    // SetSubID has to come before OnLoad to choose the tab. The initial -1 differs from 109 and so
    // opens the real-time events.
    if (GetSubID() != kSearchPageId) {
        GetRealtimePage()->OnLoad();
        GetNavigationBox()->SetCurrentTab(TabRealtime, -1);
    } else {
        // the navigation box loads the tab it selects (OnTbSelected)
        GetNavigationBox()->SetCurrentTab(TabSearch, -1);
    }
    return CombineWidget::OnLoad();
}

void PageEventCenter::OnTbSelected(QWidget* client)
{
    CombineWidget::OnTbSelected(client);
    if (auto* page = qobject_cast<ZODUD::PageBase*>(GetClientWidget()))
        page->OnLoad();
}

void PageEventCenter::OnUnload()
{
    for (auto& tab : m_tabs)
        tab.second->OnUnload();
    CombineWidget::OnUnload();
}

void PageEventCenter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        GetNavigationBox()->update();
    CombineWidget::changeEvent(event);
}
