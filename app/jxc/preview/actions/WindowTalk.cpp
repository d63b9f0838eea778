/*
 * Starts, stops and hands over the program's single talk, whose address is held by DAVIrovude and
 * compared with the addresses in the windows' records. Switch refuses or carries out a request;
 * when another talk is current it stops that one, stores the new request in m_waiting and calls
 * Look. Look asks PreviewPageRules::HandOverTalk whether to wait, start or give up, and arms the
 * timer to be called again while it must wait. The counting methods tell whether a talk has other
 * holders, on this page or across the live pages.
 */
#include "preview/actions/WindowTalk.h"

#include "preview/PagePreview.h"
#include "preview/actions/WindowMenu.h"
#include "preview/rules/PreviewPageRules.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "cell/notice/OperationNotices.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The url must not be empty: a window without talk addresses would match an empty one. The callers
// here test for that first, directly or through IsCurrent.
bool Holds(const IVMSDataPanelGrid* grid, const QString& url)
{
    return grid && (grid->TalkURLDev() == url || grid->TalkURLChn() == url);
}
} // namespace

WindowTalk::WindowTalk(PagePreview* page) : QObject(page), m_page(page), m_timer(new QTimer(this))
{
    // Single shot, because Look arms the timer again itself for each further round.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &WindowTalk::Look);
}

WindowTalk::~WindowTalk() = default;

QString WindowTalk::UrlFor(int action, const QString& deviceUrl, const QString& channelUrl)
{
    return action == GRID_ACT_TALK_DEVICE    ? deviceUrl
           : action == GRID_ACT_TALK_CHANNEL ? channelUrl
                                             : QString();
}

bool WindowTalk::IsCurrent(const QString& url)
{
    const QString current = DAVIrovude::GetTalkUrl().first;
    // Without the empty test, a window with no talk address would count as talking whenever no
    // talk is current.
    return !current.isEmpty() && current == url;
}

void WindowTalk::Switch(ZODUD::VideoGrid* window, bool open, int action)
{
    if (!window)
        return;
    // While a broadcast is on, any answer but OK abandons the request, whether it opens or closes
    // a talk.
    if (DAVIrovude::GetBroadcast() &&
        ZODUD::MessageBox::Warning(m_page, Tr("warn"), Tr("Broadcast is in use. Stop now?"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Comes before the listening and busy tests, so letting go of a talk is not refused by them;
    // open plays no part here.
    if (action == GRID_ACT_CLOSE) {
        StopIfOnlyHolder(window);
        return;
    }
    // Only opening is refused while a window on some live page is listening; closing passes.
    if (open && IsAnyPageListening()) {
        ZODUD::MessageBox::Information(nullptr, Tr("K4602_LbTitle"), Tr("K6874_OpenTalkFail"));
        return;
    }
    const IVMSDataPanelGrid* grid = window->GetGridData();
    // IsBusy also shows its notice, so it is asked only once the window is known to have a record.
    if (!grid || IsBusy())
        return;
    const QString url = UrlFor(action, grid->TalkURLDev(), grid->TalkURLChn());
    if (url.isEmpty())
        return;
    if (!open) {
        window->StopTalk(url);
        return;
    }
    // the current talk lets go first (its holder stops it; the address may be this one's too), and the new
    // one starts once the talk thread ended it; the GUI thread does not wait meanwhile
    const QString current = DAVIrovude::GetTalkUrl().first;
    // A newer request replaces one still waiting. If the old timer fires in between, Look finds
    // nothing waiting and returns.
    m_waiting.reset();
    if (!current.isEmpty()) {
        // Only this page's windows are searched. When the talk is held on another page, the
        // requesting window itself is told to stop that address.
        ZODUD::VideoGrid* holder = window;
        for (ZODUD::VideoGrid* other : m_page->GetVideoPanel()->GetAllViews()) {
            if (Holds(other->GetGridData(), current)) {
                holder = other;
                break;
            }
        }
        holder->StopTalkForce(current);
        m_waiting = std::make_unique<HandOver>(HandOver{window, url, current, 0});
        // The first look is immediate, so a talk that has already ended is followed by the new one
        // without a timer round.
        Look();
        return;
    }
    Start(window, url);
}

void WindowTalk::Look()
{
    if (!m_waiting)
        return;
    HandOver& waiting = *m_waiting;
    // The QPointer turns null if the window is destroyed during the wait, which cancels the
    // hand-over.
    if (!waiting.window) {
        m_waiting.reset();
        return;
    }
    switch (PreviewPageRules::HandOverTalk(ZODUD::VideoGrid::GetTalkState(), DAVIrovude::GetTalkUrl().first,
                                           waiting.oldUrl, waiting.round)) {
    case PreviewPageRules::TalkHandOver::Wait:
        // Counts the rounds waited, which lets HandOverTalk decide when to give up.
        ++waiting.round;
        m_timer->start(PreviewPageRules::kTalkWaitMs);
        return;
    case PreviewPageRules::TalkHandOver::Start: {
        // Copies are needed because waiting refers into the object that reset destroys. Resetting
        // before Start also means IsHandingOver is already false while the new talk opens.
        const QPointer<ZODUD::VideoGrid> window = waiting.window;
        const QString url = waiting.url;
        m_waiting.reset();
        Start(window, url);
        return;
    }
    case PreviewPageRules::TalkHandOver::GiveUp:
        m_waiting.reset();
        // the old talk did not end: no talk is current, and nothing shows one
        IsBusy();
        // IsBusy above is called for its notice and its result is not used. The address is cleared
        // before the tool bar and menu are refreshed, so IsCurrent is false for any address by
        // then.
        DAVIrovude::SetTalkUrl(QString(), QString());
        m_page->GetToolBar()->update();
        m_page->GetToolBar()->RefreshButtons();
        m_page->GetWindowMenu()->UncheckTalk();
        return;
    }
}

void WindowTalk::Start(ZODUD::VideoGrid* window, const QString& url)
{
    if (!window)
        return;
    const int rc = window->StartTalk(url);
    if (rc != 0)
        NotifyTalkResult(rc);
}

void WindowTalk::StopIfOnlyHolder(ZODUD::VideoGrid* window)
{
    // a talk another window of some page also holds goes on
    if (!IsOnlyHolder(window))
        return;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::StopTalk",
                    "---------------> stop talk <--------------------------");
    window->StopTalkForce(DAVIrovude::GetTalkUrl().first);
}

// Asking has a side effect: a busy state also shows the refusal notice. A null notice means the
// talk is idle.
bool WindowTalk::IsBusy()
{
    const char* notice = PreviewPageRules::TalkBusyNotice(ZODUD::VideoGrid::GetTalkState());
    if (!notice)
        return false;
    NotifyRefusal("K2356_Fail", notice);
    return true;
}

bool WindowTalk::IsAnyWindowListening() const
{
    for (ZODUD::VideoGrid* window : m_page->GetVideoPanel()->GetAllViews()) {
        const IVMSDataPanelGrid* grid = window->GetGridData();
        if (grid && grid->IsListening())
            return true;
    }
    return false;
}

int WindowTalk::CountChannelWindows(int channelId) const
{
    // Must come before the cast below: -1 would turn into 4294967295 and be compared as a channel
    // id.
    if (channelId < 0)
        return 0;
    int count = 0;
    for (ZODUD::VideoGrid* window : m_page->GetVideoPanel()->GetAllViews()) {
        const IVMSDataPanelGrid* grid = window->GetGridData();
        if (window->GetPlayer() && grid && grid->GetChanID() == static_cast<uint32_t>(channelId))
            ++count;
    }
    return count;
}

int WindowTalk::CountTalkWindows(const QString& talkUrl) const
{
    if (!IsCurrent(talkUrl))
        return 0;
    int count = 0;
    // A window counts once even if both its device and channel address match.
    for (ZODUD::VideoGrid* window : m_page->GetVideoPanel()->GetAllViews())
        count += Holds(window->GetGridData(), talkUrl) ? 1 : 0;
    return count;
}

bool WindowTalk::IsAnyPageListening()
{
    for (PagePreview* page : PagePreview::LivePageList()) {
        if (page->IsAnyWindowListening())
            return true;
    }
    return false;
}

bool WindowTalk::IsOnlyHolder(ZODUD::VideoGrid* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    const QString current = DAVIrovude::GetTalkUrl().first;
    if (!grid || current.isEmpty() || !Holds(grid, current))
        return false;
    int count = 0;
    for (PagePreview* page : PagePreview::LivePageList())
        count += page->CountTalkWindows(current);
    // The window itself is known to hold the talk, so on a live page it accounts for one; a count
    // of 2 means another window holds it too, perhaps on another page.
    return count == 1;
}
