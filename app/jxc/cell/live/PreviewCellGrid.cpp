// The live window as the live view's page drives it (the video grid's calls): stopping and playing again,
// the second player of a replay and its strip, the fisheye views, the error line, the lock of a changed
// password and the page's stitching widget.
#include "cell/live/PreviewCell.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/panel/CellState.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/RenderView.h"

#include <QFileInfo>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;
constexpr int kStitchingInset = 1;
} // namespace

PreviewCellPanel* PreviewCell::GetPanel() const
{
    for (QWidget* holder = parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto* panel = qobject_cast<PreviewCellPanel*>(holder))
            return panel;
    }
    return nullptr;
}

void PreviewCell::StopPlay(bool clear)
{
    // a start still queued would play again what is being stopped; one that runs opens nothing once the
    // controller stopped (none is waited for)
    CancelTasks();
    ResetBars();
    m_ctrl->StopVideo();
    SetState(CELL_STATE_WORKING, false);
    if (clear)
        SetStop(true);
    update();
}

int PreviewCell::PlayLive(const QString& url, void* /*observer*/, void* /*user*/, bool /*again*/)
{
    if (!PreviewCellRules::HasChannel(m_param))
        return CELL_ERR_ARGUMENT;
    if (m_grid && !url.isEmpty())
        m_grid->SetStreamURL(url);
    m_locked = false;
    if (!TestState(CELL_STATE_WORKING))
        StartPreview();
    update();
    return CELL_OK;
}

int PreviewCell::GetRealUrl(const QString& url, QString* realUrl)
{
    if (!realUrl)
        return CELL_ERR_ARGUMENT;
    *realUrl = PreviewCellRules::AddressWithStream(url, GetStream(0));
    return CELL_OK;
}

void PreviewCell::SetZoomPlayer(JXPlayerHandle* player)
{
    // the zoom is the window's own player's; a new player takes it up again
    if (player && player == GetPlayer() && GetZoomState())
        m_ctrl->SetDigitalZoom(true);
}

int PreviewCell::SetFisheyeDewarpMode(int mode, JXPlayerHandle* player)
{
    if (player && player != GetPlayer()) {
        VMSDBG_Printf_f(kLogMask, kLogLevel, "PreviewCell::SetFisheyeDewarpMode",
                        "window %d: no views on another player", GetIndex());
        return CELL_ERR_UNSUPPORTED;
    }
    return m_ctrl->SetFisheyeMode(mode);
}

int PreviewCell::SnapShotFisheyeView(const QString& path, bool bmp)
{
    const QFileInfo snapshot(path);
    const QString views = snapshot.path() + QLatin1Char('/') + snapshot.completeBaseName() +
                          QStringLiteral("_fisheye.") + QLatin1String(bmp ? "bmp" : "jpg");
    return m_ctrl->SnapshotFisheyeViews(views);
}

void PreviewCell::ClearFisheyeView(bool keep, void* /*reserved*/)
{
    m_ctrl->CloseFisheyeView();
    if (keep)
        return;
    DestroyRenderViews(true);
    ResetViewType();
    LayoutRenderViews();
}

QWidget* PreviewCell::CreatePlayerWnd()
{
    if (!GetRenderView(0)) {
        CreateRenderViews(false);
        LayoutRenderViews();
    }
    return GetRenderView(0);
}

QWidget* PreviewCell::GetPlayerWnd() const
{
    return GetRenderView(0);
}

void PreviewCell::DelegatePainting(JXPlayerHandle* player)
{
    m_delegated = player;
    if (player)
        SetStop(false);
}

void PreviewCell::SetInstantBar(InstantPlayCtrlBar* bar)
{
    if (bar == m_instantBar)
        return;
    if (m_instantBar) {
        m_instantBar->StopPlayer();
        m_instantBar->hide();
        m_instantBar->deleteLater();
    }
    m_instantBar = bar;
    if (bar && bar->parentWidget() != this)
        bar->setParent(this);
}

void PreviewCell::SetIsPlayback(bool playback)
{
    m_playback = playback;
    // the window's own replay ends on its controller, which opens the live stream again
    if (!playback && m_ctrl->GetPreviewState()->instantType > 0)
        InstantPlay(0);
    RefreshToolBar();
}

void PreviewCell::SetStop(bool stop)
{
    for (ZODUD::RenderView* view : GetRenderViews())
        view->SetStop(stop);
}

void PreviewCell::SetErr(int code)
{
    if (code == 0) {
        m_display.errorCode = 0;
        m_display.passwordState = 0;
        m_display.errorText.clear();
    } else {
        SetErrorInfo(code);
    }
    update();
}

void PreviewCell::UpdateGrid()
{
    // the record takes the running state as it reads it
    GetGridData();
    RefreshToolBar();
    update();
}

void PreviewCell::OnRefresh(bool start)
{
    if (start && PreviewCellRules::HasChannel(m_param) && !TestState(CELL_STATE_WORKING) &&
        !IsInstantPlaying() && !TestState(CELL_STATE_HIDDEN))
        StartPreview();
    update();
}

void PreviewCell::Enlarge()
{
    if (HasRequestCallback())
        SendRequest(PREVIEW_REQ_ENLARGE, GetIndex());
}

void PreviewCell::setSitichingWidget(QWidget* widget)
{
    m_pageStitching = widget;
    PlaceStitchingWidget();
}

void PreviewCell::PlaceStitchingWidget()
{
    if (!HoldsPageStitching())
        return;
    QWidget* widget = m_pageStitching;
    widget->move(width() / 2 - widget->width() / 2, height() - widget->height() - kStitchingInset);
}

bool PreviewCell::HoldsPageStitching() const
{
    return m_pageStitching && m_pageStitching->parentWidget() == this;
}

StitchingWidget* PreviewCell::StitchingBar() const
{
    if (m_stitchingBar)
        return m_stitchingBar;
    return HoldsPageStitching() ? qobject_cast<StitchingWidget*>(m_pageStitching.data()) : nullptr;
}

void PreviewCell::SetPwdChange(bool changed)
{
    OnDevPwdChanged(changed);
}

void PreviewCell::SetLockState(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    if (locked)
        m_promptDevice = m_param.deviceId;
    update();
}
