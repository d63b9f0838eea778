/*
 * Builds the classic playback frame from two pages and puts four tabs in front of them. Three tabs
 * show the one playback page and the fourth shows the picture viewer, yet the clicks of all four
 * go to the playback page, which learns from them which tab was chosen. The pages are made before
 * the tabs, since AddTab binds and connects to them. Loading and unloading reach the playback page
 * first and the base class after it.
 */
#include "playback/classic/frame/PagePlaybackFrame.h"

#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/picture/PageImageViewer.h"

#include "Dovrel/VMSDBG.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/CommonInfoTile.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MenuButton.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxNavigator2.h"
#include "Plimsa/ToolBoxWidget.h"

using namespace ClassicPageText;

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
constexpr int kTabIconX = 90;
constexpr int kTabIconSize = 30;
} // namespace

PagePlaybackFrame::PagePlaybackFrame(int id, QWidget* parent) : CombineWidget(id, parent)
{
    setObjectName(QStringLiteral("PagePlaybackFrame"));
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePlaybackFrame::PagePlaybackFrame", "==>PagePreview Creating");
    m_pictureViewer = new PageImageViewer(kPicturePageId, this);
    m_pictureViewer->hide();
    m_playbackPage = new PagePlayback(kPlaybackPageId, this);
    m_playbackPage->hide();
    SetLabelText(Tr("K3576_PagePlayback"));
    connect(m_playbackPage, &PagePlayback::signalDownLoadStar, this, &PagePlaybackFrame::signalDownLoadStar);
    // The calls run in the order of the tab numbers 0 to 3, since AddTab appends an item and then
    // looks up its tile by that number.
    AddTab(kRecordTab, "image/playback/playback.png", "K3574_RecordPlayback", m_playbackPage);
    AddTab(kEventTab, "image/playback/eventplay.png", "K3572_EventPlayback", m_playbackPage);
    AddTab(kSmartTab, "image/playback/smartplay.png", "K3573_SmartPlayback", m_playbackPage);
    AddTab(kPictureTab, "image/playback/picplay.png", "K3575_PicturePlayback", m_pictureViewer);
    SetTabIcon(kTabIconX, kTabIconSize);
    GetNavigationBox()->SetCurrentTab(kRecordTab, 0);
    GetNavigationBox()->GetToolBox()->SetTabAlign(Qt::AlignLeft);
}

PagePlaybackFrame::~PagePlaybackFrame()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePlaybackFrame::~PagePlaybackFrame",
                    "==>PagePreview destructure");
    // Deleted here, while the frame's own members still exist, instead of being left to Qt's child
    // clean-up. The picture viewer goes later, as a child of the frame.
    delete m_playbackPage;
    m_playbackPage = nullptr;
}

void PagePlaybackFrame::AddTab(int tab, const char* icon, const char* title, QWidget* client)
{
    // The icon is a path below the style folder. The title is a translation key and serves both
    // the item and its menu entry.
    ZODUD::ToolBoxWidget* item =
        GetNavigationBox()->AddItem(DAVIrovude::GetStyleFolder() + QLatin1String(icon), Tr(title));
    ZODUD::CommonInfoTile* tile = GetNavigationBox()->GetIconBtn(tab);
    ZODUD::ToolBoxNavigator2::BindClient(item->GetHeader(), client);
    tile->SetIconSubnum(0);
    ZODUD::MenuButton* entry = tile->addmainitem(Tr(title));
    entry->SetTabIndex(tab);
    entry->SetSubIndex(-1);
    connect(entry, &ZODUD::MenuButton::clicked, m_playbackPage, &PagePlayback::onChooseTab);
    connect(item, &ZODUD::ToolBoxWidget::nosubHeaderClicked, m_playbackPage, &PagePlayback::onHeaderClicked);
    connect(entry, &ZODUD::MenuButton::clicked, GetNavigationBox(), &CombineToolBox::SetCurrentTab);
}

void PagePlaybackFrame::SetCurrentPage(int tab, int sub)
{
    GetNavigationBox()->SetCurrentTab(tab, sub);
}

int PagePlaybackFrame::OnLoad()
{
    m_playbackPage->OnLoad();
    return CombineWidget::OnLoad();
}

void PagePlaybackFrame::OnUnload()
{
    m_playbackPage->OnUnload();
    CombineWidget::OnUnload();
}
