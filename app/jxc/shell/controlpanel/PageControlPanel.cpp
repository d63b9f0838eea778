/*
 * Builds the control panel, creates the application's pages up front and opens them when their
 * buttons are clicked. Opening runs from OnOpenPage through CheckPagePermission to SignalOpenPage,
 * which hands the page to whoever shows it. The user's preview views load later, in
 * OnDataInitEvent, each as a tile plus a page. Adding or deleting a view only asks the store; the
 * tile follows when OnDataChangeEvent reports the change. m_pages finds a page by id and may hold
 * one page several times, while m_pageSet holds each page once for deletion.
 */
#include "shell/controlpanel/PageControlPanel.h"

#include "audio/PageBroadcast.h"
#include "base/VMSAppEvent.h"
#include "cruise/PageMonitorProject.h"
#include "device/page/DevManagerForm.h"
#include "emap/PageEMapCtrlView.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/video/EventVideoOPT.h"
#include "face/FaceSmartSearch.h"
#include "face/FaceTabWidget.h"
#include "lpr/PageAnpr.h"
#include "playback/PagePlaybackNew.h"
#include "preview/PagePreview.h"
#include "settings/PageCommonSettings.h"
#include "settings/PageHelpCenter.h"
#include "shell/controlpanel/BindScreenWidget.h"
#include "shell/controlpanel/ControlPanelContext.h"
#include "shell/controlpanel/ControlPanelRules.h"
#include "shell/controlpanel/HostedPageFactory.h"
#include "shell/controlpanel/PageControlPanelForm.h"
#include "smart/PagePeopleCounting.h"
#include "smart/SmartDetectTabWidget.h"
#include "videowall/PageVideoWall.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/AuxiliaryWindow.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/NavigationButton.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {
constexpr char kContext[] = "PageControlPanel";
constexpr int kSplashMs = 100;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;
// Up to five stored views get a tile when loading, while OnAddSubView refuses a new one as soon as
// four tiles exist.
constexpr int kMaxLoadedViews = 5;
constexpr int kMaxViews = 4;
constexpr int kViewButtonSize = 130;
constexpr int kTabIconSize = 30;
constexpr int kNoticeFailure = 1;
constexpr char kNoticeExtra[] = "#";
// Position of an item in the form's main row, which SetupPage removes by index. Rearranging that
// row in the form means adjusting this number.
constexpr int kMainRowSpacerIndex = 3;
constexpr char kViewIcon[] = ":res/default/image/controlpanel/btn_MainView.png";
constexpr char kBackground[] = ":res/default/image/controlpanel/panel_background.png";
constexpr char kBackgroundSheet[] =
    "#widget_left{border-image:url(:res/default/image/controlpanel/panel_background.png)}";

constexpr int kRightUsers = 0;
constexpr int kRightDevices = 1;
constexpr int kRightLiveView = 9;
constexpr int kRightGroups = 15;
// Order in which the button rights are applied.
const int kRightOrder[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, 17, 18, 19, 20};

QString Translate(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}

QString LoadingText(const char* pageKey)
{
    // The two-argument arg() replaces both markers in one pass, so a percent marker inside the
    // first text is not filled by the second.
    return QStringLiteral("%1 %2").arg(Translate("K2504_Loading"), Translate(pageKey));
}

void NotifyFailure(const char* textKey)
{
    ZODUD::NotifierManager::instance().notify(Translate("K2356_Fail"), Translate(textKey), kNoticeFailure,
                                              QString::fromLatin1(kNoticeExtra));
}

// One navigation button of the form: the page it opens, its text and the right it needs.
struct NavEntry
{
    // A pointer to member names the button without needing a form instance, which lets the table
    // be a constant shared by all passes over the buttons.
    NavigationButton* Ui::PageControlPanel::*button;
    // Positive ids open a page; 0 marks the add-view button and -1 the alarm pop-up, and neither
    // of these goes through OnOpenPage.
    int pageId;
    const char* textKey;
    // Used only to enable or disable the button. Opening a page asks ControlPanelRules::PageRight
    // instead, so the two have to agree.
    int right;
};

// This table drives button ids, visibility, clicks, captions and rights. A new button needs one
// entry here, and its right must also appear in kRightOrder or OnApplyPermissionRoles will not
// touch it.
const NavEntry kNavEntries[] = {
    {&Ui::PageControlPanel::pageAddViewButtion, 0, "K0041_AddAuxiliaryscreen", kRightLiveView},
    {&Ui::PageControlPanel::alarmPopupButton, ControlPanelRules::kAlarmPopupId, "K9361_Popup_Popup",
     kRightLiveView},
    {&Ui::PageControlPanel::pagePlaybackButton, PageControlPanel::PagePlayback, "K0042_Playback", 2},
    {&Ui::PageControlPanel::pageEMMapButton, PageControlPanel::PageEMap, "K0030_EMap", 7},
    {&Ui::PageControlPanel::pageEventCenterButton, PageControlPanel::PageAlarmCenter, "K0043_AlarmCenter", 4},
    {&Ui::PageControlPanel::pageMonitorProject, PageControlPanel::PageMonitorProjectId,
     "K0029_MonitorProject", 5},
    {&Ui::PageControlPanel::pageBroadcastButton, PageControlPanel::PageBroadcastId,
     "K9290_Broadcast_Broadcast", 20},
    {&Ui::PageControlPanel::pageVideoWallButton, PageControlPanel::PageVideoWallId, "K9304_Wall_VideoWall",
     ControlPanelRules::kNoRight},
    {&Ui::PageControlPanel::pageFaceSmartButton, PageControlPanel::PageFaceSmart, "K8033_FaceSmart", 14},
    {&Ui::PageControlPanel::pageSmartHumanShape, PageControlPanel::PageSmartDetect, "K3563_IADetect", 17},
    {&Ui::PageControlPanel::pageSmartLPR, PageControlPanel::PageAnprId, "K9224_ANPR_ANPR", 18},
    {&Ui::PageControlPanel::pageFaceSearchButton, PageControlPanel::PageFaceSearch, "K3549_FaceSearch", 16},
    {&Ui::PageControlPanel::pagePeopleCounting, PageControlPanel::PagePeopleCountingId,
     "K9530_PeopleCounting", 19},
    {&Ui::PageControlPanel::pageDevicemanageButton, PageControlPanel::PageDevices, "K0022_DeviceManager",
     kRightDevices},
    {&Ui::PageControlPanel::pageUsermanageButton, PageControlPanel::PageUsers, "K0021_AccountManager",
     kRightUsers},
    {&Ui::PageControlPanel::pageConfigurationButton, PageControlPanel::PageConfiguration,
     "K0023_Configuration", 10},
    {&Ui::PageControlPanel::pageAlarmmanagerButton, PageControlPanel::PageAlarmManager, "K0025_AlarmManager",
     11},
    {&Ui::PageControlPanel::pageRecordbackupconfigButton, PageControlPanel::PageRecordManager,
     "K0024_RecordManager", 8},
    {&Ui::PageControlPanel::pageAlarmlogseachButton, PageControlPanel::PageLogSearch, "K0031_LogSearch", 6},
};
} // namespace

PageControlPanel* CreateControlPanel()
{
    return new PageControlPanel(0, nullptr);
}

// SetupPage has to run first, because BindButtons and Retranslate work on widgets that setupUi
// creates.
PageControlPanel::PageControlPanel(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PageControlPanel"), {VMS_CAT_VIEW}, Main),
      m_ui(new Ui::PageControlPanel)
{
    SetupPage();
    CreatePages();
    BindButtons();
    Retranslate();
}

// A call to OnTeardown from a destructor runs this class's version, even if a subclass overrides
// it. After an earlier tear-down the set is empty and the call is skipped, so no page is deleted
// twice.
PageControlPanel::~PageControlPanel()
{
    // Pages belong to the panel until torn down; a panel destroyed without tear-down still frees them.
    if (!m_pageSet.isEmpty())
        OnTeardown();
    // the alarm pop-up the panel made goes with it
    AlarmPopup::DestroyInstance();
    // The form object only holds pointers; the widgets themselves are children of the panel and go
    // with it.
    delete m_ui;
}

void PageControlPanel::ShowSplash(const QString& text)
{
    ControlPanelContext::ShowSplashMessage(text, kSplashMs);
}

void PageControlPanel::SetupPage()
{
    m_ui->setupUi(this);
    SetLabelText(Translate("K0082_CtrlPanel"));
    ShowSplash(Translate("K2501_RegisterPanel"));
    SetTabIcon(0, kTabIconSize);

    // CreateCustomization returns a new object on each call, so the pointer is owned here and
    // freed at the end of the method.
    const std::unique_ptr<ZODUD::Customization> custom(ControlPanelContext::CreateCustomization());
    // Position 1 mirrors the main row, so the sections appear in the opposite order.
    if (custom->GetMaintenancePosition() == 1) {
        QHBoxLayout* row = m_ui->horizontalLayout_main;
        // takeAt takes the item out of the layout without freeing it, hence the delete.
        delete row->takeAt(kMainRowSpacerIndex);
        // Moving the last item to position i on each turn reverses the row in place: A B C becomes
        // C A B, then C B A, and the last turn puts A back where it was.
        for (int i = 0; i < row->count(); ++i)
            row->insertItem(i, row->takeAt(row->count() - 1));
    }
    // A null pixmap means the background image is not among the resources; the form's own layout
    // and style then stay.
    if (!QPixmap(QLatin1String(kBackground)).isNull()) {
        QVBoxLayout* left = m_ui->verticalLayout_left;
        // The first item of the left column gives way to a spacer that takes up the free height.
        delete left->takeAt(0);
        left->insertItem(0, new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        m_ui->widget_left->setStyleSheet(QLatin1String(kBackgroundSheet));
    }
}

// Builds every fixed page from a recipe, registers it under its ids and wires the few pages that
// have to talk to others. The pages know nothing of each other: signals between them pass through
// the panel.
void PageControlPanel::CreatePages()
{
    struct PageRecipe
    {
        QString splash;
        std::function<ZODUD::PageBase*(QWidget*)> make;
        // An initializer_list only refers to its array, which here lives as long as recipes does.
        // A recipe must therefore not be copied out of this method.
        std::initializer_list<int> ids;
    };
    // The settings recipe has to come before the alarm centre, because handling the alarm centre
    // passes on m_settings, which is set when the settings page is made.
    const PageRecipe recipes[] = {
        {Translate("K2502_RegisterMaintaintence"),
         [](QWidget* host) { return new PageCommonSettings(PageSettings, host, &CreateAreaPage); },
         {PageSettings, PageDevices, PageGroups, PageUsers, PageConfiguration, PageAlarmManager,
          PageRecordManager, PageLogSearch}},
        {LoadingText("K0043_AlarmCenter"),
         [](QWidget* host) { return new PageEventCenter(PageAlarmCenter, host); },
         {PageAlarmCenter, PageAlarmRealtime, PageAlarmSearch}},
        {Translate("K2503_RegisterPlayback"),
         [](QWidget* host) { return new PagePlaybackNew(PagePlayback, host); },
         {PagePlayback}},
        {Translate("K2506_ResigerHelpCenter"),
         [](QWidget* host) { return new PageHelpCenter(host); },
         {PageHelpCenterId}},
        {Translate("K2511_RegisterEMap"),
         [](QWidget* host) { return new PageEMapCtrlView(PageEMap, host); },
         {PageEMap}},
        {LoadingText("K0029_MonitorProject"),
         [](QWidget* host) { return new PageMonitorProject(PageMonitorProjectId, host); },
         {PageMonitorProjectId}},
        {LoadingText("K9290_Broadcast_Broadcast"),
         [](QWidget* host) { return new PageBroadcast(PageBroadcastId, host); },
         {PageBroadcastId}},
        {LoadingText("K9304_Wall_VideoWall"),
         [](QWidget* host) { return new PageVideoWall(PageVideoWallId, host); },
         {PageVideoWallId}},
        {LoadingText("K9530_PeopleCounting"),
         [](QWidget* host) { return new PagePeopleCounting(PagePeopleCountingId, host); },
         {PagePeopleCountingId}},
        {LoadingText("K8032_FaceSmartMoudle"),
         [](QWidget* host) { return new FaceTabWidget(PageFaceSmart, host); },
         {PageFaceSmart}},
        {LoadingText("K8044_FaceSearchModel"),
         [](QWidget* host) { return new FaceSmartSearch(PageFaceSearch, host); },
         {PageFaceSearch}},
        {LoadingText("K8047_LPDetectModel"),
         [](QWidget* host) { return new PageAnpr(PageAnprId, host); },
         {PageAnprId}},
        {LoadingText("K8045_AIDetectModel"),
         [](QWidget* host) { return new SmartDetectTabWidget(PageSmartDetect, host); },
         {PageSmartDetect}},
    };
    for (const PageRecipe& recipe : recipes) {
        ShowSplash(recipe.splash);
        // The page gets no parent. Its registration puts it into m_pageSet, and OnTeardown deletes
        // it from there.
        ZODUD::PageBase* page = recipe.make(nullptr);
        // The settings page is registered under eight ids, which makes eight entries in m_pages
        // but one in m_pageSet, so it is deleted once.
        for (int pageId : recipe.ids)
            RegisterPage(pageId, page);
        if (auto* settings = qobject_cast<PageCommonSettings*>(page)) {
            m_settings = settings;
            connect(settings, &PageCommonSettings::SignalReconnect, this, &PageControlPanel::SignalReconnect);
            connect(settings, &PageCommonSettings::SignalDevLogin, this, &PageControlPanel::SignalDevLogin);
            // A direct connection runs within the emit and in the emitting thread. The panel
            // passes this signal on to the preview pages directly as well, so the whole chain
            // finishes before the emit returns.
            connect(settings, &PageCommonSettings::SignalChannelStatusChanged, this,
                    &PageControlPanel::SignalChannelStatusChanged, Qt::DirectConnection);
            // Last leg of a relay: a preview page emits SignalGroupTreeInit, the panel repeats it
            // as its own signal, and the settings page receives it.
            connect(this, &PageControlPanel::SignalPreviewGroupTreeInit, settings,
                    &PageCommonSettings::SignalPreviewGroupTreeInit);
        } else if (page->GetId() == PageAlarmCenter) {
            EventVideoDownload::SetEventDownloadRelay(m_settings);
        } else if (auto* help = qobject_cast<PageHelpCenter*>(page)) {
            // Pages opened from the help centre pass the same permission check as a button click,
            // with a notice on refusal.
            connect(help, &PageHelpCenter::SignalOpenPage, this, [this](int id) { OnOpenPage(id, true); });
            connect(help, &PageHelpCenter::SignalOpenMainView, this, &PageControlPanel::OpenMainView);
        }
    }
}

// Works through the button table several times: first the ids, then visibility by the switches,
// then the clicks. The alarm pop-up and add-view buttons have their own slots, since they open no
// registered page.
void PageControlPanel::BindButtons()
{
    for (const NavEntry& entry : kNavEntries)
        (m_ui->*entry.button)->setButtonID(entry.pageId);

    const std::unique_ptr<ZODUD::Customization> custom(ControlPanelContext::CreateCustomization());
    const ControlPanelRules::Switches switches = ControlPanelRules::ReadSwitches(*custom);
    const bool anySmart = ControlPanelRules::AnySmart(switches);
    // The smart section's heading and line vanish together with the last of its buttons.
    m_ui->label_smartapp->setVisible(anySmart);
    m_ui->line_3->setVisible(anySmart);
    // The add-view button is passed over and keeps the visibility the form gives it.
    for (const NavEntry& entry : kNavEntries) {
        if (entry.button != &Ui::PageControlPanel::pageAddViewButtion)
            (m_ui->*entry.button)->setVisible(ControlPanelRules::IsButtonShown(entry.pageId, switches));
    }
    // The pop-up object exists only when its switch is on, and the panel's destructor destroys it.
    // OnOpenAlarmPopup therefore has to cope with a missing instance.
    if (switches.alarmPopup) {
        AlarmPopup::Create(nullptr);
        connect(m_ui->alarmPopupButton, &NavigationButton::clicked, this,
                &PageControlPanel::OnOpenAlarmPopup);
    }
    // The pop-up's id of -1 fails the test for a positive id, so its button keeps just the
    // connection made above. The video wall button is connected only while its switch is on.
    for (const NavEntry& entry : kNavEntries) {
        NavigationButton* button = m_ui->*entry.button;
        if (entry.button == &Ui::PageControlPanel::pageAddViewButtion)
            connect(button, &NavigationButton::clicked, this, &PageControlPanel::OnAddSubView);
        else if (entry.pageId > 0 && (entry.pageId != PageVideoWallId || switches.videoWall))
            connect(button, &NavigationButton::clicked, this, [this](int page) { OnOpenPage(page, true); });
    }
}

void PageControlPanel::Retranslate()
{
    // retranslateUi puts the form's own texts back, so the captions set from the table have to
    // follow it.
    m_ui->retranslateUi(this);
    m_ui->label_preview->setText(Translate("K0040_Preview"));
    m_ui->label_generalapp->setText(Translate("K0044_GeneralApplication"));
    m_ui->label_smartapp->setText(Translate("K9223_ANPR_Smart"));
    m_ui->label_maintain->setText(Translate("K0454_Maintain"));
    for (const NavEntry& entry : kNavEntries)
        (m_ui->*entry.button)->setMainText(Translate(entry.textKey));
    // Only the main view has a translated title; other views carry names typed by the user. The
    // tile shows the title, so the stored name is kept in the "viewName" property to recognise the
    // main view.
    for (const auto& view : m_previewButtons) {
        if (ControlPanelRules::IsMainViewName(view.second->property("viewName").toString()))
            view.second->setMainText(Translate("K0032_MainView"));
    }
}

void PageControlPanel::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, so captions follow a language
    // change at run time.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    ZODUD::PageBase::changeEvent(event);
}

void PageControlPanel::closeEvent(QCloseEvent* event)
{
    ZODUD::PageBase::closeEvent(event);
}

ZODUD::PageBase* PageControlPanel::GetPage(int pageId) const
{
    // Turns away the negative marker ids. An id nobody registered gives null through value(), and
    // the cast passes null on.
    if (pageId < 0)
        return nullptr;
    return qobject_cast<ZODUD::PageBase*>(m_pages.value(pageId));
}

// Returns -4 for a null page and 0 otherwise, also when the id is already taken. In that case the
// first page stays, and a page refused under all its ids does not get into m_pageSet, so
// OnTeardown will not delete it.
int PageControlPanel::RegisterPage(int pageId, QWidget* page)
{
    if (!page)
        return -4;
    if (m_pages.contains(pageId))
        return 0;
    if (pageId >= PagePreviewBase)
        JXPrintf("==============================>pageid = %d\n", pageId);
    m_pages.insert(pageId, page);
    m_pageSet.insert(page);
    return 0;
}

// Gives null before the settings page exists and after tear-down, which resets m_settings, so
// callers have to test the result.
DevManagerForm* PageControlPanel::DevicePage() const
{
    return m_settings ? qobject_cast<DevManagerForm*>(m_settings->GetHostedPage(HostedPage::Devices))
                      : nullptr;
}

void PageControlPanel::GetDeviceCgiUrl(int deviceId, CJXString& url)
{
    // Without a device page the method returns and leaves url as the caller passed it.
    if (!GetPage(PageDevices) || !m_settings)
        return;
    if (DevManagerForm* devices = DevicePage())
        devices->GetDeviceCgiUrl(deviceId, url);
}

void PageControlPanel::OnOpenPage(int page, bool tip)
{
    ZODUD::PageBase* target = GetPage(page);
    if (!target)
        return;
    // The settings page and the alarm centre each stand behind several ids, so the requested id
    // becomes the sub-page. This must precede CheckPagePermission, which reads the sub id: for
    // PageUsers the settings page is found, its sub id becomes PageUsers, and right 0 is checked.
    if (target->GetId() == PageSettings || target->GetId() == PageAlarmCenter)
        target->SetSubID(page);
    if (CheckPagePermission(target)) {
        emit SignalOpenPage(target);
        return;
    }
    // With tip false a refusal stays silent.
    if (tip)
        NotifyFailure("K4755_ErrNoPri");
}

// Decides whether the current user may open the page at its current sub id. The check can also
// have an effect: for the device tab it may redirect both page and button to the group page.
bool PageControlPanel::CheckPagePermission(ZODUD::PageBase* page)
{
    const int id = page->GetId();
    const int sub = page->GetSubID();
    const int right = ControlPanelRules::PageRight(id, sub);
    if (right == ControlPanelRules::kNoRight)
        return true;
    // Ordinary pages are settled by their one right. Only the settings container at the device
    // right goes on to the fallback below.
    if (id != PageSettings || right != kRightDevices)
        return VerifyUserRolePermission(right);
    // The device tab: without the device right, the group right opens the group page beside it.
    if (VerifyUserRolePermission(kRightDevices))
        return true;
    // OnApplyPermissionRoles enables this button when either the device or the group right is
    // held, so a disabled button ends the matter.
    if (!m_ui->pageDevicemanageButton->isEnabled())
        return false;
    if (!VerifyUserRolePermission(kRightGroups))
        return false;
    // From now on the button asks for PageGroups itself, so later clicks check right 15 directly.
    // The sub id is changed as well, so that the opening in progress lands on the group page too.
    m_ui->pageDevicemanageButton->setButtonID(PageGroups);
    page->SetSubID(PageGroups);
    return true;
}

int PageControlPanel::OnApplyPermissionRoles()
{
    // Buttons whose right is not in this list are left alone, such as the video wall with
    // kNoRight.
    for (int right : kRightOrder) {
        const bool held = VerifyUserPermission(right);
        // The live-view right switches the whole preview area at once, so the loop over single
        // buttons is skipped for it.
        if (right == kRightLiveView) {
            m_ui->widget_preview->setEnabled(held);
            continue;
        }
        for (const NavEntry& entry : kNavEntries) {
            if (entry.right != right || entry.right == kRightLiveView)
                continue;
            bool enabled = held;
            // The device button also opens the group page, so either right enables it: a user
            // without right 1 but with right 15 can still click it, and CheckPagePermission then
            // leads to the groups.
            if (right == kRightDevices)
                enabled = held || VerifyUserPermission(kRightGroups);
            (m_ui->*entry.button)->setEnabled(enabled);
        }
    }
    return ZODUD::PageBase::OnApplyPermissionRoles();
}

void PageControlPanel::OnOpenAlarmPopup()
{
    // There is no instance when the pop-up's switch is off.
    AlarmPopup* popup = AlarmPopup::Instance();
    if (!popup)
        return;
    if (!popup->isVisible())
        popup->show();
    // A pop-up that is already visible may lie behind other windows, so it is raised in either
    // case.
    popup->raise();
}

// Tears down in two rounds: all pages are unloaded first, and only then are they deleted. That way
// no page has been freed yet while another one is still unloading.
void PageControlPanel::OnTeardown()
{
    const bool serverExit = GetIsServerExit();
    // Iterating over a copy keeps the loops valid, since m_pageSet is cleared between them and
    // page code could change it.
    const QSet<QWidget*> pages = m_pageSet;
    for (QWidget* widget : pages) {
        auto* page = qobject_cast<ZODUD::PageBase*>(widget);
        if (!page || page == this)
            continue;
        // The flag is handed over before OnUnload and OnTeardown so that both can already see it.
        page->SetIsServerExit(serverExit);
        page->OnUnload();
        page->OnTeardown();
    }
    // The lookups are emptied before the deletes, so that GetPage or DevicePage called from a
    // page's destructor returns null and not a pointer to a freed page.
    m_previewPages.clear();
    m_pages.clear();
    m_pageSet.clear();
    m_settings = nullptr;
    for (QWidget* page : pages) {
        if (page == this)
            continue;
        VMSDBG_Printf_f(kLogMask, kLogLevel, "PageControlPanel::OnTeardown",
                        "PageControlPanel deleting==> %p", static_cast<void*>(page));
        delete page;
    }
}

// ---- Preview views ----------------------------------------------------------------------------------

int PageControlPanel::OnDataInitEvent(VMSAppEvent* event)
{
    ShowSplash(Translate("K2502_RegisterPreview"));
    LoadPreviewScreens();
    OnApplyPermissionRoles();
    return JXCDispatcher::OnDataInitEvent(event);
}

// Gives the user a tile for each stored view, up to the limit, or creates the main view for a user
// who has none.
void PageControlPanel::LoadPreviewScreens()
{
    IVMSDataUSR* user = ControlPanelContext::GetCurrentUser();
    JXCServer* server = ControlPanelContext::GetServer();
    // A user id of 0 counts as nobody logged in.
    if (!user || user->GetID() == 0 || !server)
        return;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCQueryDataByObj(server, VMS_OBJ_PREVIEW_SCREEN, list.get(), VMS_OBJ_USR, user->GetID(), 1);
    if (list->GetCount() > 0) {
        for (int i = 0; i < qMin(list->GetCount(), kMaxLoadedViews); ++i)
            AddPreViewButton(list->At(i));
        return;
    }
    RefPtr<IVMSDataPreviewScreen> mainView(IVMSDataPreviewScreen::CreateObject());
    mainView->SetUsrID(user->GetID());
    mainView->SetMeta(0);
    // The fixed name is stored in place of a title, so the main view is recognised in any
    // language.
    mainView->SetName(QLatin1String(ControlPanelRules::kMainViewName));
    // Screen numbers start at 1, as in BindScreenWidget, so this is the first screen.
    mainView->SetScreenNo(1);
    // the tile is placed before the main window first shows, not when the store's echo comes back
    if (JXCCreatePreviewScreen(server, mainView.get()) == 0 && mainView->GetID() != 0)
        AddPreViewButton(mainView.get());
    JXPrintf("-------------------> create screen");
}

// Creates the tile and the page of one view and connects them. It serves loading, the first main
// view and add events alike.
void PageControlPanel::AddPreViewButton(IVMSData* screen)
{
    // Null and records of another type are ignored.
    auto* record = dynamic_cast<IVMSDataPreviewScreen*>(screen);
    if (!record)
        return;
    // The same view can arrive twice, once from LoadPreviewScreens and again as an add event, so a
    // screen id that already has a tile is left alone.
    const int screenId = static_cast<int>(record->GetID());
    if (m_previewButtons.count(screenId) != 0)
        return;

    auto* button = new SubPreviewButton(this);
    button->setObjectName(QStringLiteral("previewButton%1").arg(screenId));
    // The tile carries the plain screen id, which is also the key of m_previewButtons and
    // m_previewPages.
    button->setButtonID(screenId);
    button->setProperty("viewName", record->GetName());
    button->setMainText(ControlPanelRules::ShownViewName(record->GetName(), Translate("K0032_MainView")));
    button->setMinimumSize(kViewButtonSize, kViewButtonSize);
    if (QFile::exists(QLatin1String(kViewIcon)))
        button->setIcon(QIcon(QLatin1String(kViewIcon)));
    m_previewButtons[screenId] = button;
    QHBoxLayout* row = m_ui->horizontalLayout_preview;
    // Inserting in front of the add-view button keeps that button behind the tiles.
    row->insertWidget(row->indexOf(m_ui->pageAddViewButtion), button);

    // The page id is the screen id plus PagePreviewBase: screen 3 becomes PagePreviewBase + 3.
    // This is the range for which PageRight answers with the live-view right.
    auto* page = new PagePreview(screenId + PagePreviewBase, nullptr);
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PageControlPanel::AddPreViewButton",
                    "PageControlPanel -register==>previewform: %p", static_cast<void*>(page));
    RegisterPage(page->GetId(), page);
    // Taken from the button and not from the record, so the tab shows the main view's title too.
    page->SetLabelText(button->getText());
    m_previewPages.insert(screenId, page);
    page->SetScreen(record->GetScreenName());
    page->SetBindScreenNo(record->GetScreenNo());
    page->InitData(static_cast<int>(record->GetMeta()));
    page->SetLevel(Secondary);

    // The settings page raises these signals and the panel repeats them, so each view is connected
    // only to the panel.
    connect(this, &PageControlPanel::SignalReconnect, page, &PagePreview::OnReconnect);
    connect(this, &PageControlPanel::SignalDevLogin, page, &PagePreview::OnDevLogin);
    connect(this, &PageControlPanel::SignalChannelStatusChanged, page, &PagePreview::OnChannelStatusChanged,
            Qt::DirectConnection);
    connect(page, &PagePreview::SignalGroupTreeInit, this, &PageControlPanel::SignalPreviewGroupTreeInit);
    // Without a device page the view still works; its updates just do not reach the group list.
    if (DevManagerForm* devices = DevicePage())
        connect(page, &PagePreview::SignalViewUpdate, devices, &DevManagerForm::OnGroupChanged);

    // OnOpenPreview looks its argument up in m_previewPages by screen id, whereas OnOpenPage would
    // take the same number for a page id.
    connect(button, &NavigationButton::clicked, this, &PageControlPanel::OnOpenPreview);
    // This slot and the two after it find their tile through sender(), so they have to be
    // connected directly to the button and not through a lambda or a relay.
    connect(button, &SubPreviewButton::SignalDeletePreview, this, &PageControlPanel::OnDeletePreview);
    connect(button, &SubPreviewButton::SignalSetPreviewScreen, this, &PageControlPanel::OnSetPreviewScreen);
    connect(button, &SubPreviewButton::SignalPreviewRecall, this, &PageControlPanel::OnScreenRecall);
}

SubPreviewButton* PageControlPanel::GetPreviewButton(int screenId) const
{
    const auto it = m_previewButtons.find(screenId);
    return it == m_previewButtons.end() ? nullptr : it->second;
}

void PageControlPanel::OnOpenPreview(int page)
{
    if (PagePreview* preview = m_previewPages.value(page))
        emit SignalOpenPage(preview);
}

void PageControlPanel::OpenMainView()
{
    // Takes the page with the lowest screen id, whatever its name. Without any view nothing
    // happens.
    if (!m_previewPages.isEmpty())
        emit SignalOpenPage(m_previewPages.first());
}

PagePreview* PageControlPanel::GetPreviewPage(int index) const
{
    if (index < 0 || index >= m_previewPages.size())
        return nullptr;
    // The index is a position in ascending order of screen ids, not an id: with views 4 and 9,
    // index 1 gives view 9.
    return (m_previewPages.cbegin() + index).value();
}

void PageControlPanel::ExitAllFullScreen()
{
    // qAsConst keeps the loop from detaching the shared container and copying it.
    for (PagePreview* page : qAsConst(m_previewPages))
        page->ExitFullScreen();
}

// Gives a result only inside a slot started by a button's signal. Otherwise it returns -1, for
// which the callers' lookups find no view.
int PageControlPanel::SenderButtonId() const
{
    const auto* button = qobject_cast<const NavigationButton*>(sender());
    return button ? button->buttonID() : -1;
}

bool PageControlPanel::IsPreviewNameValid(const QString& name) const
{
    if (!name.isEmpty())
        return true;
    NotifyFailure("K0870_PreviewNameEmpty");
    return false;
}

void PageControlPanel::OnAddSubView()
{
    // Checked before the dialog opens, so nobody fills it in for nothing.
    if (static_cast<int>(m_previewButtons.size()) >= kMaxViews) {
        NotifyFailure("K2602_PreviewFull");
        return;
    }
    BindScreenWidget dialog(this, 0);
    // A result of 1 is QDialog::Accepted; anything else means the dialog was cancelled.
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    QString name = dialog.GetName();
    // Looked up after the dialog has closed, so a logout that happened while it was open is
    // noticed here.
    IVMSDataUSR* user = ControlPanelContext::GetCurrentUser();
    JXCServer* server = ControlPanelContext::GetServer();
    if (!user || user->GetID() == 0 || !server)
        return;
    // The same dialog object is shown again, so the entries made so far are kept.
    while (!IsPreviewNameValid(name)) {
        if (dialog.exec(ZODUD::ShowModalWindow) != 1)
            return;
        name = dialog.GetName();
    }
    RefPtr<IVMSDataPreviewScreen> record(IVMSDataPreviewScreen::CreateObject());
    record->SetMeta(0);
    record->SetUsrID(user->GetID());
    record->SetScreenNo(dialog.GetScreenNo());
    record->SetName(name);
    record->SetScreenName(dialog.GetScreenName());
    // The comparison uses the text on the tiles, so the main view's translated title counts as
    // taken too. Case matters: "Gate" and "gate" are two names.
    for (const auto& view : m_previewButtons) {
        if (view.second->getText() == name) {
            NotifyFailure("K0517_AddFail");
            return;
        }
    }
    // Success adds nothing here. The store reports the new record, and OnDataChangeEvent then
    // creates the tile.
    if (JXCCreatePreviewScreen(server, record.get()) != 0)
        NotifyFailure("K0517_AddFail");
}

// Lets the user rename a view or bind it to another screen, starting from the values in the store.
void PageControlPanel::OnSetPreviewScreen()
{
    const int screenId = SenderButtonId();
    SubPreviewButton* button = GetPreviewButton(screenId);
    JXCServer* server = ControlPanelContext::GetServer();
    if (!button || !server)
        return;
    RefPtr<IVMSDataPreviewScreen> record(IVMSDataPreviewScreen::CreateObject());
    // The record is read from the store and then changed, so fields the dialog does not offer,
    // such as the meta value, are written back as they were.
    if (JXCGetPreviewScreen(server, static_cast<uint32_t>(screenId), record.get()) != 0)
        return;
    int row = 0;
    int index = 0;
    // Counts in the same map order in which the dialog fills its table, so the index is the table
    // row: a match on the third screen gives row 2. If no name matches, row 0 is preselected.
    for (const auto& screen : ZODUD::PageMainWindow::GetScreenMgr()->GetScreens()) {
        if (screen.second.name == record->GetScreenName()) {
            row = index;
            break;
        }
        ++index;
    }
    // The main view is offered under its title: its stored name is longer than the dialog takes.
    const QString mainTitle = Translate("K0032_MainView");
    BindScreenWidget dialog(this, row);
    dialog.SetName(ControlPanelRules::ShownViewName(record->GetName(), mainTitle));
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    // A title left as offered turns back into the main view's fixed name here; anything else is
    // stored as typed.
    const QString name = ControlPanelRules::StoredViewName(record->GetName(), dialog.GetName(), mainTitle);
    // Tile and tab are renamed right here, because the modify branch of OnDataChangeEvent takes
    // over only the screen and its number, not the name.
    button->setMainText(ControlPanelRules::ShownViewName(name, mainTitle));
    button->setProperty("viewName", name);
    if (PagePreview* page = m_previewPages.value(screenId))
        page->SetLabelText(button->getText());
    record->SetName(name);
    record->SetScreenNo(dialog.GetScreenNo());
    record->SetScreenName(dialog.GetScreenName());
    RefPtr<IVMSDataPreviewScreen> copy(IVMSDataPreviewScreen::CreateObject());
    copy->Copy(record.get(), 1);
    JXCUpdatePreviewScreen(server, copy.get());
}

void PageControlPanel::OnDeletePreview()
{
    const int screenId = SenderButtonId();
    JXCServer* server = ControlPanelContext::GetServer();
    if (!m_previewPages.contains(screenId) || !server)
        return;
    // The record's content is not used; reading it only shows that the view still exists before
    // the delete is requested.
    RefPtr<IVMSDataPreviewScreen> record(IVMSDataPreviewScreen::CreateObject());
    if (JXCGetPreviewScreen(server, static_cast<uint32_t>(screenId), record.get()) != 0) {
        NotifyFailure("K0515_DeleteFail");
        return;
    }
    // Here a positive result means success, unlike the get and create calls, which return 0. The
    // tile disappears only when the delete event arrives.
    if (JXCDeletePreviewScreen(server, static_cast<uint32_t>(screenId)) <= 0)
        NotifyFailure("K0515_DeleteFail");
}

void PageControlPanel::OnScreenRecall()
{
    PagePreview* page = m_previewPages.value(SenderButtonId());
    if (!page)
        return;
    // A view need not have an auxiliary window, and there is nothing to recall then.
    if (ZODUD::AuxiliaryWindow* window = page->GetAuxiliaryWindow())
        window->OnRecall();
}

// Removes page and tile of a view, each looked up separately, so a view with only one of the two
// is cleared as well. Both are deleted at once, and pointers to them must not be used afterwards.
void PageControlPanel::RemovePreview(int screenId, bool emitRemoved)
{
    if (PagePreview* page = m_previewPages.value(screenId)) {
        // Emitted while the page is still alive and registered, so that receivers can let go of
        // it.
        if (emitRemoved)
            emit SignalPreviewRemoved(page);
        page->setParent(nullptr);
        // The page has to leave all three containers before the delete. If it stayed in m_pageSet,
        // OnTeardown would delete it a second time.
        m_pages.remove(page->GetId());
        m_pageSet.remove(page);
        m_previewPages.remove(screenId);
        delete page;
    }
    const auto it = m_previewButtons.find(screenId);
    if (it != m_previewButtons.end()) {
        SubPreviewButton* button = it->second;
        m_ui->horizontalLayout_preview->removeWidget(button);
        m_previewButtons.erase(it);
        delete button;
    }
}

// Brings the tiles in line with changes in the store. Events that do not concern this panel return
// -1; events that pass the filter return 0, even if nothing had to be done.
int PageControlPanel::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!IsReady() || !event || !event->GetData() || event->GetCategory() != VMS_CAT_VIEW ||
        GetInterest().count(VMS_CAT_VIEW) == 0)
        return -1;
    IVMSDataUSR* user = ControlPanelContext::GetCurrentUser();
    auto* record = dynamic_cast<IVMSDataPreviewScreen*>(event->GetData());
    // Views belong to a user, so changes to another user's views are ignored.
    if (!user || !record || record->GetUsrID() != user->GetID())
        return -1;
    const int screenId = static_cast<int>(record->GetID());
    switch (event->GetOperation()) {
    case VMS_NOTIFY_ADD:
        // For the main view created in LoadPreviewScreens the tile already exists, and this call
        // returns without adding a second one.
        AddPreViewButton(record);
        PostAppEvent(new VMSAppEvent(VMS_EVT_DATA_LOADED));
        break;
    case VMS_NOTIFY_DELETE: {
        // Without a tile the view is unknown here, and its meta data is left alone too.
        if (m_previewButtons.count(screenId) == 0)
            break;
        // The page goes first, so it no longer exists when the meta data behind the view is
        // deleted.
        RemovePreview(screenId, true);
        if (JXCServer* server = ControlPanelContext::GetServer())
            JXCDeletePreviewMeta(server, record->GetMeta());
        break;
    }
    case VMS_NOTIFY_MODIFY:
        if (PagePreview* page = m_previewPages.value(screenId)) {
            page->SetBindScreenNo(record->GetScreenNo());
            page->SetScreen(record->GetScreenName());
        }
        break;
    default:
        break;
    }
    return 0;
}

int PageControlPanel::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // While initialisation is still pending, the reset is answered with 0 and neither the tiles
    // nor the base class are touched.
    if (IsInitPending())
        return 0;
    // The ids are collected first because RemovePreview erases from both maps, which would
    // invalidate an iterator running over them.
    std::vector<int> ids;
    for (const auto& view : m_previewButtons)
        ids.push_back(view.first);
    // Adds pages that have no tile, so each view is removed once: tiles 3 and 5 with pages 3, 5
    // and 8 give the list 3, 5, 8.
    for (int id : m_previewPages.keys()) {
        if (m_previewButtons.count(id) == 0)
            ids.push_back(id);
    }
    for (int id : ids)
        RemovePreview(id, true);
    return JXCDispatcher::OnDataResetEvent(event);
}
