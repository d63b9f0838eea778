/*
 * Hosts the management pages in one navigation box and controls which tab opens and which tabs are
 * enabled. The constructor builds the tabs once: Hosted gets a page from the factory or puts a
 * note in its place, ConnectHosted wires the signals the page has, and AddSingleTab or
 * AddDoubleTab places it. Later a sub-page id is turned into a tab, an entry and a required right,
 * and ShowSubPage switches only when that right is held. Enabling the tabs is a separate step,
 * done by OnApplyPermissionRoles and repeated on the data-init event.
 */
#include "settings/PageCommonSettings.h"

#include "base/PlaceholderNote.h"
#include "settings/HostedPages.h"
#include "settings/SettingsContainerRules.h"
#include "settings/SettingsText.h"
#include "settings/config/SysConfig.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/CommonInfoTile.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MenuButton.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxNavigator2.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QEvent>

namespace {
using namespace SettingsContainerRules;

constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
constexpr int kTabIconX = 240;
constexpr int kTabIconSize = 30;
// These texts are what a page is searched for. The SIGNAL and SLOT texts in the connect calls must
// name the same signatures, or the check would pass and the connect would fail at run time only.
constexpr char kDownloadSignal[] = "signalDownLoadStar(long,uint,const char*,const char*)";
constexpr char kReconnectSignal[] = "SignalReconnect(uint)";
constexpr char kDevLoginSignal[] = "SignalDevLogin(uint)";
constexpr char kChannelStatusSignal[] = "SignalChannelStatusChanged(void*)";
constexpr char kGroupChangedSignal[] = "SignalGroupChanged(int)";
constexpr char kGroupTreeInitSlot[] = "OnPreviewGroupTreeInit()";
constexpr char kGroupChangedSlot[] = "OnGroupChanged(int)";

QString IconPath(const char* icon)
{
    return DAVIrovude::GetStyleFolder() + QLatin1String(icon);
}

// Qt's meta-object holds signatures in normalized form, so the text is normalized before the
// lookup. Unlike in HasSlot, the object must not be null.
bool HasSignal(const QObject* object, const char* signature)
{
    return object->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signature)) >= 0;
}

// Null gives false. ConnectHosted relies on this while the device page itself is being built and
// m_devManager is not set yet.
bool HasSlot(const QObject* object, const char* signature)
{
    return object && object->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature)) >= 0;
}
} // namespace

PageCommonSettings::PageCommonSettings(int id, QWidget* parent, HostedPageFactory areas)
    : CombineWidget(id, parent), JXCDispatcher(QStringLiteral("PageCommonSettings"), {}, Secondary),
      m_areas(std::move(areas))
{
    setObjectName(QStringLiteral("PageCommonSettings"));
    SetSubID(-1);
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PageCommonSettings::PageCommonSettings",
                    "==>PageCommonSettings Creating");
    SetLabelText(SettingsText("K0454_Maintain"));
    BuildTabs();
    // Needs the tabs that BuildTabs has just added. No right is checked for this starting tab;
    // OnLoad later picks the tab by sub-page id and does check.
    GetNavigationBox()->SetCurrentTab(TabDevices, SubDevices);
    GetNavigationBox()->GetToolBox()->SetTabAlign(Qt::AlignLeft);
    SetTabIcon(kTabIconX, kTabIconSize);
}

PageCommonSettings::~PageCommonSettings()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PageCommonSettings::~PageCommonSettings",
                    "==>PageCommonSettings destructure");
}

// AddItem is not told a tab number, yet the tab's tile is then fetched by number, so the tabs are
// added in the order of their numbers.
void PageCommonSettings::BuildTabs()
{
    // The device page comes first because ConnectHosted links the group signal of the other pages
    // to it; a page built earlier would miss that link.
    m_devManager = Hosted(HostedPage::Devices, "K0433_Device");
    if (HasSlot(m_devManager, kGroupTreeInitSlot))
        connect(this, SIGNAL(SignalPreviewGroupTreeInit()), m_devManager, SLOT(OnPreviewGroupTreeInit()));
    QWidget* groups = Hosted(HostedPage::Groups, "K0453_DevGroup");
    AddDoubleTab(TabDevices, "image/icons/commsettings/devmgr_normal.png", "K0022_DeviceManager",
                 m_devManager, "K0433_Device", groups, "K0453_DevGroup");

    AddSingleTab(TabAccounts, "image/icons/commsettings/usrmgr_normal.png", "K0021_AccountManager",
                 Hosted(HostedPage::Users, "K0021_AccountManager"));
    // Created directly and not through Hosted, so GetHostedPage does not know it. It has no parent
    // until AddSingleTab gives it one.
    m_sysConfig = new SysConfig(nullptr);
    AddSingleTab(TabConfiguration, "image/icons/commsettings/sysconfig_normal.png", "K0023_Configuration",
                 m_sysConfig);
    AddDoubleTab(TabAlarm, "image/icons/commsettings/eventmgr_normal.png", "K0025_AlarmManager",
                 Hosted(HostedPage::AlarmRules, "K0025_AlarmManager"), "K0025_AlarmManager",
                 Hosted(HostedPage::EventServers, "K5019_EventServer"), "K5019_EventServer");
    AddSingleTab(TabRecord, "image/icons/commsettings/storage_normal.png", "K0024_RecordManager",
                 Hosted(HostedPage::Records, "K0024_RecordManager"));
    AddSingleTab(TabLog, "image/icons/commsettings/logmgr_noraml.png", "K0031_LogSearch",
                 Hosted(HostedPage::Logs, "K0031_LogSearch"));
}

// Does not return null: a key that gives no page gets a note with the title instead, so the tab
// builders use the result unchecked. The note is stored under the key too, but it is not wired.
QWidget* PageCommonSettings::Hosted(HostedPage key, const char* titleKey)
{
    QWidget* page = CreateHostedPage(key, m_areas);
    if (page)
        ConnectHosted(page);
    else
        page = new PlaceholderNote(SettingsText(titleKey));
    m_hosted.insert(key, page);
    return page;
}

// The page is known only as a QWidget, so its signals are looked up and connected by name. A
// signal it lacks is skipped, which avoids a failed connect. The first four are passed on as
// signals of this page; the group signal goes straight to the device page.
void PageCommonSettings::ConnectHosted(QWidget* page)
{
    if (HasSignal(page, kDownloadSignal))
        connect(page, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), this,
                SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
    if (HasSignal(page, kReconnectSignal))
        connect(page, SIGNAL(SignalReconnect(uint)), this, SIGNAL(SignalReconnect(uint)));
    if (HasSignal(page, kDevLoginSignal))
        connect(page, SIGNAL(SignalDevLogin(uint)), this, SIGNAL(SignalDevLogin(uint)));
    // The direct connection passes the pointer on while the emitter's call is still running. A
    // queued delivery could arrive after the list is gone.
    if (HasSignal(page, kChannelStatusSignal))
        connect(page, SIGNAL(SignalChannelStatusChanged(void*)), this,
                SIGNAL(SignalChannelStatusChanged(void*)), Qt::DirectConnection);
    if (HasSignal(page, kGroupChangedSignal) && HasSlot(m_devManager, kGroupChangedSlot))
        connect(page, SIGNAL(SignalGroupChanged(int)), m_devManager, SLOT(OnGroupChanged(int)));
}

QWidget* PageCommonSettings::GetHostedPage(HostedPage key) const
{
    // A key that was not stored gives null.
    return m_hosted.value(key);
}

void PageCommonSettings::AddSingleTab(int tab, const char* icon, const char* titleKey, QWidget* page)
{
    const QString title = SettingsText(titleKey);
    ZODUD::ToolBoxWidget* item = GetNavigationBox()->AddItem(IconPath(icon), title);
    // The page waits hidden in the navigation box's view, which shows it without moving it.
    page->setParent(GetNavigationBox()->GetClientHost());
    page->hide();
    ZODUD::ToolBoxNavigator2::BindClient(item->GetHeader(), page);
    ZODUD::CommonInfoTile* tile = GetNavigationBox()->GetIconBtn(tab);
    tile->SetIconSubnum(0);
    ZODUD::MenuButton* entry = tile->addmainitem(title);
    // The click is connected straight to SetCurrentTab with nothing in between to supply a target,
    // so the entry itself has to hold its tab and entry number.
    entry->SetTabIndex(tab);
    entry->SetSubIndex(SubWhole);
    connect(entry, &ZODUD::MenuButton::clicked, GetNavigationBox(), &CombineToolBox::SetCurrentTab);
}

void PageCommonSettings::AddDoubleTab(int tab, const char* icon, const char* titleKey, QWidget* first,
                                      const char* firstKey, QWidget* second, const char* secondKey)
{
    ZODUD::ToolBoxWidget* item = GetNavigationBox()->AddItem(IconPath(icon), SettingsText(titleKey));
    ZODUD::CommonInfoTile* tile = GetNavigationBox()->GetIconBtn(tab);
    tile->SetIconSubnum(2);
    // The main item gets neither indexes nor a connection here; the two entries below do the
    // switching.
    tile->addmainitem(SettingsText(titleKey));
    int sub = 0;
    for (const auto& [page, key] : {std::make_pair(first, firstKey), std::make_pair(second, secondKey)}) {
        page->setParent(GetNavigationBox()->GetClientHost());
        page->hide();
        item->addItem(page, SettingsText(key));
        ZODUD::MenuButton* entry = tile->addsubitem(SettingsText(key));
        entry->SetTabIndex(tab);
        // The first page becomes entry 0 and the second entry 1, the numbers by which the tab's
        // entries are later selected and enabled.
        entry->SetSubIndex(sub++);
        connect(entry, &ZODUD::MenuButton::clicked, GetNavigationBox(), &CombineToolBox::SetCurrentTab);
    }
}

void PageCommonSettings::SetCurrentTab(int tab, int sub)
{
    GetNavigationBox()->SetCurrentTab(tab, sub);
}

int PageCommonSettings::GetCurrentTab() const
{
    return GetNavigationBox()->GetCurrentTab();
}

int PageCommonSettings::TabOfSubPage(int subId)
{
    return TargetOfSubPage(subId).tab;
}

int PageCommonSettings::GetCurrentSub() const
{
    return GetNavigationBox()->GetCurrentSub();
}

bool PageCommonSettings::ShowSubPage(int subId)
{
    const Target target = TargetOfSubPage(subId);
    // The right is tested before the box is touched, so a refusal leaves the current tab in front.
    if (!VerifyUserPermission(target.right))
        return false;
    GetNavigationBox()->SetCurrentTab(target.tab, target.sub);
    return true;
}

void PageCommonSettings::SetSubID(int subId)
{
    // The id is stored first and stays stored even when the right for it is missing; an open page
    // then simply keeps its tab.
    CombineWidget::SetSubID(subId);
    // The control panel hands a new id to a page that is already a tab; it is not loaded again.
    if (IsOpened())
        ShowSubPage(subId);
}

int PageCommonSettings::OnLoad()
{
    // Without the right the load fails with -1 and the base class's load does not run.
    if (!ShowSubPage(GetSubID()))
        return -1;
    return CombineWidget::OnLoad();
}

int PageCommonSettings::OnApplyPermissionRoles()
{
    const Enables enables = EnablesOf([](int right) { return VerifyUserPermission(right); });
    CombineToolBox* box = GetNavigationBox();
    // The whole tab is set before its entries, so that the calls for single entries come last.
    // With the tab off, the entries get no call of their own.
    box->SetEnable(TabDevices, SubWhole, enables.devicesTab);
    if (enables.devicesTab) {
        box->SetEnable(TabDevices, SubDevices, enables.devices);
        box->SetEnable(TabDevices, SubGroups, enables.groups);
    }
    box->SetEnable(TabAccounts, SubWhole, enables.accounts);
    box->SetEnable(TabConfiguration, SubWhole, enables.configuration);
    box->SetEnable(TabRecord, SubWhole, enables.record);
    box->SetEnable(TabAlarm, SubWhole, enables.alarm);
    box->SetEnable(TabLog, SubWhole, enables.log);
    if (m_sysConfig)
        m_sysConfig->ApplyUserRights();
    return CombineWidget::OnApplyPermissionRoles();
}

int PageCommonSettings::OnDataInitEvent(VMSAppEvent* event)
{
    // Applied before the base class handles the event, so the tabs already follow the operator's
    // rights by then.
    OnApplyPermissionRoles();
    return JXCDispatcher::OnDataInitEvent(event);
}

void PageCommonSettings::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        GetNavigationBox()->update();
}
