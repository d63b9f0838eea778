/*
 * Shows the help page, where a stacked widget switches between a list of categories and the guide
 * pages behind it. Two tables tie the category and guide buttons to their texts and ids; the
 * constructor and the rights update both walk these tables. A category click turns to a guide
 * page, a guide click asks for another page of the program through a signal, and a back button
 * returns to the list. Where an id leads and whether it is enabled is decided by HelpCenterRules.
 */
#include "settings/PageHelpCenter.h"

#include "base/AppRequests.h"
#include "settings/SettingsText.h"
#include "settings/help/HelpCenterRules.h"

#include "ui_PageHelpCenter.h"

#include "Plimsa/DAVIrovude.h"

namespace {
using namespace HelpCenterRules;

constexpr int kTabIconX = 330;
constexpr int kTabIconSize = 30;
// Widths of the stacked widget: narrow for the category list, wide for a guide page. Each change
// of page sets the matching width with it.
constexpr int kNarrowWidth = 280;
constexpr int kWideWidth = 430;
constexpr int kHelpButtonId = 0;

// Holds a pointer to a form member and not to a button, because the table is static while the
// buttons exist only after setupUi. The expression m_form->*guide.button gives the real button.
struct GuideButton
{
    NavigationButton* Ui::PageHelpCenter::*button;
    const char* textKey;
    const char* icon;
    int id;
};

// A row is enough to give a button its text, icon, click and rights update, but its id must also
// be known to TargetOfGuide and IsGuideEnabled.
const GuideButton kGuides[] = {
    {&Ui::PageHelpCenter::btnDevice, "K6824_DeviceWizard", ":res/default/image/helpcenter/btn_device.png",
     GuideDevices},
    {&Ui::PageHelpCenter::btnGroup, "K6862_GroupWizard", ":res/default/image/helpcenter/tipwizard_group.png",
     GuideGroups},
    {&Ui::PageHelpCenter::btnPreview, "K0040_Preview", ":res/default/image/helpcenter/tipwizard_preview.png",
     GuideLiveView},
    {&Ui::PageHelpCenter::btnRecord, "K0042_Playback", ":res/default/image/helpcenter/tipwizard_record.png",
     GuidePlayback},
    {&Ui::PageHelpCenter::smartFace, "K6999_FaceDetection", ":res/default/image/controlpanel/btn_Face.png",
     GuideFaceDetection},
    {&Ui::PageHelpCenter::smartAI, "K3563_IADetect", ":res/default/image/controlpanel/btn_AI.png",
     GuideSmartDetection},
    {&Ui::PageHelpCenter::smartLPR, "K9224_ANPR_ANPR",
     ":res/default/image/controlpanel/btn_VehicleManagement.png", GuidePlates},
    {&Ui::PageHelpCenter::smartFaceSearch, "K3549_FaceSearch",
     ":res/default/image/controlpanel/btn_FaceSearch.png", GuideFaceSearch},
};

struct CategoryButton
{
    NavigationButtonH* Ui::PageHelpCenter::*button;
    const char* textKey;
    int id;
};

const CategoryButton kCategories[] = {
    {&Ui::PageHelpCenter::btnDeviceOperation, "K3510_Device", CategoryDevices},
    {&Ui::PageHelpCenter::btnVideoOperation, "K6332_Video", CategoryVideo},
    {&Ui::PageHelpCenter::btnFaceOperation, "K3509_Intelligent", CategoryIntelligent},
};
} // namespace

PageHelpCenter::PageHelpCenter(QWidget* parent)
    : ZODUD::PageBase(kPageId, parent), JXCDispatcher(QStringLiteral("PageHelpCenter"), {}, Secondary),
      m_form(new Ui::PageHelpCenter)
{
    setObjectName(QStringLiteral("PageHelpCenter"));
    SetLabelText(SettingsText("K2507_HelpTitle"));
    setMouseTracking(true);
    SetTabIcon(kTabIconX, kTabIconSize);

    // Creates the buttons, so it has to run before the loops below follow the table's member
    // pointers.
    m_form->setupUi(this);
    m_form->btnPlayer->setMainText(SettingsText("K2510_Player"));
    m_form->btnPlayer->setIcon(QIcon(QStringLiteral(":res/default/image/helpcenter/btn_player.png")));
    m_form->btnHelp->setMainText(SettingsText("K0067_Help"));
    m_form->btnHelp->setIcon(QIcon(QStringLiteral(":res/default/image/helpcenter/btn_data.png")));
    m_form->btnHelp->setButtonID(kHelpButtonId);
    m_form->label_help_title->hide();
    m_form->btnHelp->hide();
    for (const GuideButton& guide : kGuides) {
        NavigationButton* button = m_form->*guide.button;
        button->setMainText(SettingsText(guide.textKey));
        button->setIcon(QIcon(QLatin1String(guide.icon)));
        button->setButtonID(guide.id);
        connect(button, &NavigationButton::clicked, this, &PageHelpCenter::OnOperation);
    }
    for (const CategoryButton& category : kCategories) {
        NavigationButtonH* button = m_form->*category.button;
        button->setMainText(SettingsText(category.textKey));
        button->setButtonID(category.id);
        connect(button, &NavigationButton::clicked, this, &PageHelpCenter::OnShowOperation);
    }
    for (NavigationButton* button : {m_form->btnHelp, m_form->btnPlayer})
        button->setCursor(Qt::PointingHandCursor);
    m_form->stackedWidget->setCurrentIndex(PageCategories);
    m_form->stackedWidget->setFixedWidth(kNarrowWidth);
    // The back buttons share one slot, since they all lead to the category list.
    for (autoFitPushButton* back : {m_form->btnReturn, m_form->btnReturn2, m_form->btnReturn3})
        connect(back, &QPushButton::clicked, this, &PageHelpCenter::OnReturn);
    connect(m_form->btnPlayer, &NavigationButton::clicked, this, &PageHelpCenter::OnOpenPlayer);
    m_form->btnFaceOperation->hide();
}

PageHelpCenter::~PageHelpCenter()
{
    // Frees only the form structure; the widgets it points to are children of this page and are
    // deleted by Qt with it.
    delete m_form;
}

void PageHelpCenter::OnShowOperation(int id)
{
    const int page = PageOfCategory(id);
    // An id without a page leaves both the current page and the width unchanged.
    if (page == kNoPage)
        return;
    m_form->stackedWidget->setCurrentIndex(page);
    m_form->stackedWidget->setFixedWidth(kWideWidth);
}

void PageHelpCenter::OnReturn()
{
    m_form->stackedWidget->setCurrentIndex(PageCategories);
    m_form->stackedWidget->setFixedWidth(kNarrowWidth);
}

void PageHelpCenter::OnOperation(int id)
{
    // The result is a page id or one of two markers: kMainView has a signal of its own that
    // carries no page id, and kNoPage emits nothing.
    const int target = TargetOfGuide(id);
    if (target == kMainView)
        emit SignalOpenMainView();
    else if (target != kNoPage)
        emit SignalOpenPage(target);
}

void PageHelpCenter::OnOpenPlayer(int id)
{
    // One way to the player program: the main window's tool entry.
    emit AppRequests::Instance().sigOpenPlayerTool();
}

int PageHelpCenter::OnApplyPermissionRoles()
{
    // The right check is handed to the rules as a function, so they need not know where the rights
    // come from.
    const auto hasRight = [](int right) { return VerifyUserPermission(right); };
    // Buttons without the right are disabled, not hidden, so the layout stays the same. The player
    // button is in neither table and is not affected.
    for (const CategoryButton& category : kCategories)
        (m_form->*category.button)->setEnabled(IsCategoryEnabled(category.id, hasRight));
    for (const GuideButton& guide : kGuides)
        (m_form->*guide.button)->setEnabled(IsGuideEnabled(guide.id, hasRight));
    return 0;
}

int PageHelpCenter::OnDataInitEvent(VMSAppEvent* event)
{
    // Sets the buttons by the operator's rights before the base class handles the event.
    OnApplyPermissionRoles();
    return JXCDispatcher::OnDataInitEvent(event);
}
