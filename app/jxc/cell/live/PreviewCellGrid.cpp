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
    return qobject_cast<PreviewCellPanel*>(VideoGrid::GetPanel());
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

int PreviewCell::PlayLive(const QString& url, IJXCallback* /*observer*/, JXStreamFunc /*function*/,
                          bool /*again*/)
{
    if (!PreviewCellRules::HasChannel(m_param))
        return CELL_ERR_ARGUMENT;
    if (GridRecord() && !url.isEmpty())
        GridRecord()->SetStreamURL(url);
    VideoGrid::SetLockState(false);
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

void PreviewCell::SetZoomPlayer(JXPLAYER player)
{
    VideoGrid::SetZoomPlayer(player);
    // the zoom is the window's own player's; a new player takes it up again
    if (player && player == GetPlayer() && GetZoomState())
        m_ctrl->SetDigitalZoom(true);
}

int PreviewCell::SetFisheyeDewarpMode(int mode, JXPLAYER player)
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

void PreviewCell::DelegatePainting(JXPLAYER player)
{
    SetDelegatedPlayer(player);
    if (player)
        SetStop(false);
}

void PreviewCell::SetInstantBar(QWidget* given)
{
    auto* bar = qobject_cast<InstantPlayCtrlBar*>(given);
    InstantPlayCtrlBar* previous = InstantBar();
    if (bar == previous)
        return;
    if (previous) {
        previous->StopPlayer();
        previous->hide();
        previous->deleteLater();
    }
    VideoGrid::SetInstantBar(bar);
}

InstantPlayCtrlBar* PreviewCell::InstantBar() const
{
    return qobject_cast<InstantPlayCtrlBar*>(GetInstantBar());
}

void PreviewCell::SetIsPlayback(bool playback)
{
    VideoGrid::SetIsPlayback(playback);
    // the window's own replay ends on its controller, which opens the live stream again
    if (!playback && m_ctrl->GetPreviewState()->instantType > 0)
        InstantPlay(0);
    RefreshToolBar();
}

void PreviewCell::SetStop(bool stop)
{
    VideoGrid::SetStop(stop);
    for (ZODUD::RenderView* view : GetRenderViews())
        view->SetStop(stop);
}

void PreviewCell::SetErr(int code)
{
    VideoGrid::SetErr(code);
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
    VideoGrid::setSitichingWidget(widget);
    PlaceStitchingWidget();
}

void PreviewCell::PlaceStitchingWidget()
{
    if (!HoldsPageStitching())
        return;
    QWidget* widget = GetStitchingWidget();
    widget->move(width() / 2 - widget->width() / 2, height() - widget->height() - kStitchingInset);
}

bool PreviewCell::HoldsPageStitching() const
{
    return GetStitchingWidget() && GetStitchingWidget()->parentWidget() == this;
}

StitchingWidget* PreviewCell::StitchingBar() const
{
    if (m_stitchingBar)
        return m_stitchingBar;
    return HoldsPageStitching() ? qobject_cast<StitchingWidget*>(GetStitchingWidget()) : nullptr;
}

void PreviewCell::SetPwdChange(bool changed)
{
    OnDevPwdChanged(changed);
}

void PreviewCell::SetLockState(bool locked)
{
    if (IsLocked() == locked)
        return;
    if (locked)
        m_promptDevice = m_param.deviceId;
    VideoGrid::SetLockState(locked);
}
