// The live cell's life: channel, tasks, stream choice, player messages, requests to the panel and its
// drawing. Its bars, the mouse's PTZ steering and instant playback are in PreviewCellControls.cpp.
#include "cell/live/PreviewCell.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/PreviewStatusBar.h"
#include "cell/live/bars/PreviewToolBar.h"
#include "cell/live/bars/StitchingWidget.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/CellState.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/RenderView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QImage>
#include <QPointer>
#include <QTimer>

namespace {
constexpr char kStartTask[] = "OnStartPreview";
constexpr char kShowTask[] = "OnShowVideo";
constexpr int kStartRetryMs = 50;
constexpr int kInfoFontPixels = 12;
constexpr int kInfoFontWeight = 75;
constexpr int kTextColourFactor = 70;
constexpr int kLineLeft = 5;
constexpr int kLineGap = 3;
constexpr int kIconLift = 2;
constexpr int kPromptGap = 3;
constexpr int kHintModeLine = 1;
constexpr int kDeviceType0 = 0;
constexpr int kDeviceType1 = 1;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 1;

// What every live cell shares, on the GUI thread.
struct LiveStatics
{
    int cells = 0;
    QPointer<SubWinToolbar> toolBar; // given or attached last
    PreviewToolBar* ownBar = nullptr; // the live cells' own, while live cells exist
    DeviceWorkerRunner* ownWorkers = nullptr;
    bool loaded = false;
    PreviewCellRules::BackdropSwitches switches;
    int hintMode = 0;
    QColor textColour;
    // images, not pixmaps: the statics outlive the application object
    QImage logo;
    QImage info;
    QImage warn;
    QImage lock;
    // the logo scaled to the sizes the windows have now: a smooth scale per paint costs tens of ms
    QHash<quint64, QImage> scaledLogos;
};
constexpr int kScaledLogoSizes = 8;

LiveStatics& Statics()
{
    static LiveStatics statics;
    return statics;
}

const QImage& ScaledLogo(const QSize& size)
{
    LiveStatics& statics = Statics();
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto found = statics.scaledLogos.constFind(key);
    if (found != statics.scaledLogos.constEnd())
        return found.value();
    // a few layouts' worth; resizing the window leaves old sizes behind
    if (statics.scaledLogos.size() >= kScaledLogoSizes)
        statics.scaledLogos.clear();
    return statics.scaledLogos[key] =
               statics.logo.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString Text(const char* key)
{
    return QCoreApplication::translate("PreviewCell", key);
}

// The text of a key as one line (its translation may hold line breaks).
QString OneLine(const char* key)
{
    QString text = Text(key);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
} // namespace

PreviewCell::PreviewCell(QWidget* parent) : VideoCell(parent)
{
    InitControls();
    setMouseTracking(true);
}

PreviewCell::~PreviewCell()
{
    // the start, show, file and recording tasks use the controller and the channel record
    WithdrawTasks();
    if (m_toolBar && m_toolBar->parentWidget() == this)
        m_toolBar->Detach();
    // a replay of the page's ends before the surface it draws on goes
    if (InstantPlayCtrlBar* bar = InstantBar())
        bar->StopPlayer();
    // the player reports to this cell's observer, which goes with the video cell
    m_ctrl->StopVideo();
    ReleaseStatics();
}

void PreviewCell::InitControls()
{
    m_ctrl = new PreviewActionCtrl(&m_param, this);
    m_statusBar = new PreviewStatusBar(m_ctrl, this);
    BindActionCtrl(m_ctrl);
    InitStatics();
    connect(m_ctrl, &VideoActionCtrl::sigCloseWnd, this, &PreviewCell::OnCloseWnd);
    connect(m_ctrl, &PreviewActionCtrl::sigClearInMeta, this, &PreviewCell::OnClearInMeta);
    connect(m_ctrl, &PreviewActionCtrl::sigInstantPlayStop, this, &PreviewCell::OnInstantPlayStop);
    connect(m_ctrl, &VideoActionCtrl::sigErrorReported, this, &PreviewCell::OnErrorReported);
    connect(m_ctrl, &VideoActionCtrl::sigDevPwdChanged, this, &PreviewCell::OnDevPwdChanged);
    connect(m_ctrl, &PreviewActionCtrl::sigInstantPlayStart, this, &PreviewCell::OnInstantPlayStart);
    connect(m_ctrl, &VideoActionCtrl::sigActionCtrl, this, &PreviewCell::OnActionCtrl);
    connect(m_ctrl, &PreviewActionCtrl::sigPlaybackFile, this, &PreviewCell::OnPlaybackFile);
    connect(m_ctrl, &PreviewActionCtrl::sigInstantPlayClicked, this, &PreviewCell::OnInstantPlayClicked);
    connect(m_ctrl, &PreviewActionCtrl::sigTalkFailed, this, &PreviewCell::OnTalkFailed);
    connect(m_ctrl, &PreviewActionCtrl::sigInstantPlayRequested, this, &PreviewCell::InstantPlay);
    connect(m_ctrl, &PreviewActionCtrl::sigLocalRecordRequested, this, &PreviewCell::SetLocalRecord);
}

void PreviewCell::InitStatics()
{
    LiveStatics& statics = Statics();
    ++statics.cells;
    if (!statics.ownBar) {
        statics.ownBar = new PreviewToolBar;
        statics.ownWorkers = new DeviceWorkerRunner(nullptr);
        statics.ownWorkers->SetToolBar(statics.ownBar);
        statics.ownWorkers->ConnectDefaults();
        statics.ownWorkers->StartReaper();
    }
    if (statics.loaded)
        return;
    statics.loaded = true;
    const ZODUD::Customization custom;
    const int hint = custom.GetVideoGridHintMode();
    statics.hintMode = hint == kHintModeLine ? kHintModeLine : 0;
    statics.switches.noStreamShowsVideoLost = custom.GetNoStreamShowVideoLost() != 0;
    statics.switches.hideLogoShowsError = custom.GetHideLogoShowErrorInfo() != 0;
    statics.switches.cruiseShowsLogo = custom.GetCruiseShowLogo() > 0;
    statics.textColour = custom.GetUxColor(QStringLiteral("UX_Font"), Qt::black).lighter(kTextColourFactor);
    if (!statics.logo.load(QStringLiteral(":res/default/image/logo.jpg")))
        statics.logo.load(QStringLiteral(":res/default/image/logo.png"));
    statics.info.load(QStringLiteral(":res/default/image/common/info.png"));
    statics.warn.load(QStringLiteral(":res/default/image/common/warn.png"));
    statics.lock.load(QStringLiteral(":res/default/image/common/lock.png"));
    qRegisterMetaType<CJXTime>("CJXTime");
    qRegisterMetaType<RecordTimePeriod>("RecordTimePeriod");
    qRegisterMetaType<RecordTimePeriods>("RecordTimePeriods");
}

void PreviewCell::ReleaseStatics()
{
    LiveStatics& statics = Statics();
    if (statics.cells > 0)
        --statics.cells;
    if (statics.cells > 0 || !statics.ownBar)
        return;
    // the last live cell: the bar goes, its workers first (they answer into it)
    delete statics.ownWorkers;
    statics.ownWorkers = nullptr;
    delete statics.ownBar;
    statics.ownBar = nullptr;
}

PreviewToolBar* PreviewCell::OwnToolBar()
{
    return Statics().ownBar;
}

DeviceWorkerRunner* PreviewCell::OwnToolBarWorkers()
{
    return Statics().ownWorkers;
}

SubWinToolbar* PreviewCell::SharedToolBar()
{
    return Statics().toolBar;
}

void PreviewCell::RememberToolBar(SubWinToolbar* toolBar)
{
    Statics().toolBar = toolBar;
}

void PreviewCell::SetToolBar(SubWinToolbar* toolBar)
{
    if (m_toolBar && m_toolBar != toolBar && m_toolBar->parentWidget() == this)
        m_toolBar->Detach();
    m_toolBar = toolBar;
    if (toolBar)
        RememberToolBar(toolBar);
}

// ---- The window as the live view sees it -----------------------------------------------------------------

bool PreviewCell::GetBinded() const
{
    return PreviewCellRules::HasChannel(m_param);
}

IVMSDataPanelGrid* PreviewCell::GetGridData()
{
    if (!PreviewCellRules::HasChannel(m_param)) {
        VideoPanelGrid::SetGridData(nullptr);
        return nullptr;
    }
    IVMSDataPanelGrid* grid = GridRecord();
    if (!grid) {
        // a channel opened without a record: one made from it, with the device's talk addresses
        grid = IVMSDataPanelGrid::CreateObject();
        KeepGridRecord(RefPtr<IVMSDataPanelGrid>(grid));
        grid->SetGroupID(m_param.groupId);
        grid->SetDevID(m_param.deviceId);
        grid->SetChanID(m_param.channelId);
        grid->SetChanIndex(static_cast<int>(m_param.channelIndex));
        grid->SetStream(static_cast<int>(m_param.stream));
        grid->SetEnabled(m_param.enabled != 0);
        grid->SetValid(true);
        if (const RefPtr<IVMSDataDEV> device = m_ctrl->GetDevice()) {
            QString address;
            if (device->GetDeviceURL(address))
                grid->SetDeviceURI(address);
            if (device->GetTalkURL(address, 0))
                grid->SetTalkURLDev(address);
            if (device->GetTalkURL(address, static_cast<int>(m_param.channelIndex)))
                grid->SetTalkURLChn(address);
        }
    }
    grid->SetIndex(GetIndex());
    // the running state is the controller's: the record tells it as it is now
    const PreviewState* state = m_ctrl->GetPreviewState();
    grid->SetRecordStatus(state->recording > 0 ? 1 : 0);
    grid->SetListening(state->audio > 0);
    grid->SetZoomIn(state->digitalZoom > 0);
    grid->SetRealStream(state->streamInUse);
    grid->SetBitRate(static_cast<int>(qMin<uint64_t>(state->Bitrate(), INT32_MAX)));
    const bool recording = state->recording > 0;
    grid->SetRecHandle(recording ? m_ctrl->GetRecHandle() : nullptr);
    grid->SetRecPath(recording ? m_ctrl->GetRecordFolder() : QString());
    grid->SetTalkStatus(state->deviceTalk > 0 ? 1 : state->channelTalk > 0 ? 2 : 0);
    return grid;
}

void PreviewCell::SetGridData(const IVMSDataPanelGrid* record)
{
    TakeGridData(record, false);
}

void PreviewCell::SetCruiseGridData(const IVMSDataPanelGrid* record)
{
    TakeGridData(record, true);
}

void PreviewCell::TakeGridData(const IVMSDataPanelGrid* record, bool cruise)
{
    if (!record)
        return;
    // a tour's window plays what its stepper built; any other record plays the channel's own addresses
    m_ctrl->SetGivenAddresses(
        cruise ? record->StreamURL() : QString(), cruise ? record->GetAccessKey().toUtf8() : QByteArray(),
        cruise ? record->TalkURLDev() : QString(), cruise ? record->TalkURLChn() : QString());
    m_cruiseGrid = cruise;
    m_cruiseLogo = cruise && record->GetIsCruiseShowLogo();
    PreviewParam param;
    param.groupId = record->GetGroupID();
    param.deviceId = record->GetDevID();
    param.channelId = record->GetChanID();
    param.channelIndex = static_cast<uint32_t>(qMax(0, record->GetChanIndex()));
    param.stream = static_cast<uint32_t>(qMax(0, record->GetStream()));
    param.enabled = record->IsEnabled() ? 1 : 0;
    m_keepGiven = true;
    SetChannel(param);
    m_keepGiven = false;
    VideoPanelGrid::SetGridData(record);
}

JXPLAYER PreviewCell::GetPlayer() const
{
    return m_ctrl->GetPlayer();
}

bool PreviewCell::IsPlaying() const
{
    return TestState(CELL_STATE_WORKING) && m_ctrl->HasPlayer();
}

QString PreviewCell::GetUrl() const
{
    return QString::fromUtf8(m_ctrl->StreamAddress());
}

int PreviewCell::GetStream(int stream) const
{
    if (stream != 0)
        return stream;
    const int chosen = HasRequestCallback() ? SendRequest(PREVIEW_REQ_STREAM, GetIndex()).toInt() : 0;
    return chosen > 0 ? chosen : m_ctrl->GetPreviewState()->streamInUse;
}

void PreviewCell::SetErrMsg(const QString& text)
{
    m_display.errorText = text;
    update();
}

void PreviewCell::StopVideo()
{
    CloseVideo();
}

void PreviewCell::SetZoomState(bool on)
{
    if ((m_ctrl->GetPreviewState()->digitalZoom > 0) != on)
        m_ctrl->SetDigitalZoom(on);
}

bool PreviewCell::GetZoomState() const
{
    return m_ctrl->GetPreviewState()->digitalZoom > 0;
}

bool PreviewCell::IsFisheye() const
{
    return m_ctrl->IsFisheyeVideo();
}

int PreviewCell::GetFisheyeDewarpMode() const
{
    return m_ctrl->GetPreviewState()->fisheyeMode;
}

bool PreviewCell::IsPlayback() const
{
    return m_ctrl->GetPreviewState()->instantType > 0 || VideoGrid::IsPlayback();
}

int PreviewCell::StartTalk(const QString& url)
{
    const IVMSDataPanelGrid* grid = GetGridData();
    if (!grid || url.isEmpty())
        return CELL_ERR_ARGUMENT;
    return url == grid->TalkURLDev() ? m_ctrl->SetDeviceTalk(true) : m_ctrl->SetChannelTalk(true);
}

int PreviewCell::StopTalk(const QString& url)
{
    const IVMSDataPanelGrid* grid = GetGridData();
    if (!grid || url.isEmpty())
        return CELL_ERR_ARGUMENT;
    // the talk is this window's when its address is the current one, even when another window of the same
    // device started it (and has closed since)
    if (url == DAVIrovude::GetTalkUrl().first && !m_ctrl->IsTalking())
        return m_ctrl->StopTalkForce(url);
    return url == grid->TalkURLDev() ? m_ctrl->SetDeviceTalk(false) : m_ctrl->SetChannelTalk(false);
}

int PreviewCell::StopTalkForce(const QString& url)
{
    return m_ctrl->StopTalkForce(url);
}

void PreviewCell::OnTalkFailed(bool device, int code)
{
    if (device)
        NotifyTalkResult(code);
    else
        NotifyChannelTalkResult(code);
    if (m_toolBar && m_toolBar->IsAttached() && m_toolBar->parentWidget() == this)
        m_toolBar->RefreshButtons();
}

VideoActionCtrl* PreviewCell::GetActionCtrl()
{
    return m_ctrl;
}

void PreviewCell::SetChannel(const PreviewParam& param)
{
    if (!m_keepGiven && m_cruiseGrid) {
        m_ctrl->SetGivenAddresses(QString(), QByteArray(), QString(), QString());
        m_cruiseGrid = false;
    }
    if (TestState(CELL_STATE_WORKING) && !PreviewCellRules::IsSameChannel(m_param, param))
        CloseVideo();
    // a record handed with another channel goes; SetGridData hands its own after this
    VideoPanelGrid::SetGridData(nullptr);
    m_param = param;
    m_ctrl->GetPreviewState()->streamType = static_cast<int>(param.stream);
    if (PreviewCellRules::HasChannel(param))
        NameChannel();
    // a cell off the current page keeps its channel and starts when its page shows
    ShowCell(!TestState(CELL_STATE_HIDDEN));
}

void PreviewCell::NameChannel()
{
    // kept past the close that empties the channel record: a window that closed on an error still says
    // whose channel it showed
    m_channelLine = PreviewCellRules::ChannelLine(QString::number(m_param.deviceId), m_param.channelIndex,
                                                  m_param.streamLabel);
    for (ZODUD::RenderView* view : GetRenderViews())
        view->SetStatusTitle(m_channelLine);
}

void PreviewCell::ShowCell(bool show)
{
    if (PreviewCellRules::HasChannel(m_param)) {
        if (!m_ctrl->CheckDeviceState(true)) {
            CloseVideo();
        } else if (!show) {
            ShowVideo(false);
        } else if (IsInstantPlaying()) {
            // the replay stays
        } else if (TestState(CELL_STATE_WORKING)) {
            ShowVideo(true);
        } else {
            StartPreview();
        }
    }
    setVisible(show);
}

void PreviewCell::StartPreview()
{
    if (!m_ctrl->CheckDeviceState(true))
        return;
    UpdateStream(false);
    CreateRenderViews(false);
    LayoutRenderViews();
    HideViewsForPrompt();
    SubmitStart(m_ctrl->OpenGeneration());
    SetState(CELL_STATE_WORKING, true);
    update();
}

void PreviewCell::SubmitStart(int generation)
{
    PreviewActionCtrl* ctrl = m_ctrl;
    ZODUD::RenderView* view = GetRenderView(0);
    const bool submitted = SubmitTask(
        QString::fromLatin1(kStartTask),
        [ctrl, view, generation] { return QVariant(ctrl->StartPreview(view, generation)); },
        [this](const QVariant& /*result*/) {
            // the panel reads whether the stream opened from the channel status
            if (HasRequestCallback())
                SendRequest(PREVIEW_REQ_CHANNEL_STATUS, GetIndex());
            update();
        });
    if (submitted)
        return;
    // the start of the channel closed a moment ago still holds the key (it opens nothing): this one
    // follows as soon as it is done, unless the window closed again meanwhile
    QTimer::singleShot(kStartRetryMs, this, [this, generation] {
        if (TestState(CELL_STATE_WORKING) && m_ctrl->OpenGeneration() == generation)
            SubmitStart(generation);
    });
}

void PreviewCell::ShowVideo(bool show)
{
    ZODUD::RenderView* view = GetRenderView(0);
    if (!TestState(CELL_STATE_WORKING) || !view)
        return;
    PreviewActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(kShowTask),
        [ctrl, view, show] { return QVariant(ctrl->ShowVideoIn(view, show)); },
        [this, show](const QVariant& result) {
            if (result.toInt() == CELL_OK && show)
                UpdateStream(true);
        });
}

void PreviewCell::SetVideoVisible(bool show)
{
    m_ctrl->ShowVideo(show);
}

void PreviewCell::UpdateStream(bool switching)
{
    PreviewState* state = m_ctrl->GetPreviewState();
    if (state->streamType != 0) {
        state->streamInUse = state->streamType;
        return;
    }
    const int stream = SendRequest(PREVIEW_REQ_STREAM, GetIndex()).toInt();
    if (stream <= 0)
        return;
    if (!switching)
        state->streamInUse = stream;
    else if (stream != state->streamInUse && m_ctrl->SwitchStream(stream) == 0)
        SendRequest(PREVIEW_REQ_AUTO_STREAM_CHANGED, GetIndex());
}

void PreviewCell::CloseCell()
{
    CloseVideo();
}

void PreviewCell::CloseVideo()
{
    // a start still queued would open the next channel's stream into this one's view: none survives.
    // None is waited for either (a replay's search on a silent device lasts seconds): one that runs
    // finds the controller's open generation ended and opens nothing.
    CancelTasks();
    m_ctrl->CloseVideo();
}

void PreviewCell::OnCloseWnd()
{
    // closed by the controller itself (its close button): the same, and a start that raced the close
    // leaves no player behind
    CancelTasks();
    if (m_ctrl->HasPlayer())
        m_ctrl->StopVideo();
    // a window that closes with image stitching open closes the stitching too
    if (m_stitchingOpen && HasRequestCallback())
        SendRequest(PREVIEW_REQ_STITCHING, QVariantList{GetIndex(), false});
    m_stitchingOpen = false;
    SetState(CELL_STATE_WORKING, false);
    DestroyRenderViews(false);
    ResetBars();
    NotifyClosed();
    ResetViewType();
    update();
}

void PreviewCell::NotifyClosed()
{
    if (HasRequestCallback()) {
        SendRequest(PREVIEW_REQ_CHANNEL_STATUS, GetIndex());
        if (m_param.smart)
            SendRequest(PREVIEW_REQ_SMART_CLOSED, GetIndex());
    }
    const uint32_t label = m_param.streamLabel;
    const uint8_t spare = m_param.spare;
    m_param = PreviewParam();
    VideoPanelGrid::SetGridData(nullptr);
    m_param.streamLabel = label;
    m_param.spare = spare;
    m_param.enabled = 0;
}

void PreviewCell::OnClearInMeta()
{
    SendRequest(PREVIEW_REQ_CLEAR_META, GetIndex());
}

int PreviewCell::GetChannelStatus(ChannelStatusInfo* info)
{
    if (m_param.groupId != 0) {
        info->kind = CHANNEL_KIND_GROUP;
        info->itemId = m_param.groupId;
    } else {
        const RefPtr<IVMSDataDEV> device = m_ctrl->GetDevice();
        if (!device)
            return CELL_ERR_FAILED;
        if (device->GetType() == kDeviceType0)
            info->kind = CHANNEL_KIND_DEVICE_TYPE0;
        else if (device->GetType() == kDeviceType1)
            info->kind = CHANNEL_KIND_DEVICE_TYPE1;
        info->itemId = m_param.deviceId;
    }
    info->channelId = m_param.channelId;
    info->opened = TestState(CELL_STATE_WORKING) && m_ctrl->GetPreviewState()->live > 0 ? 1 : 0;
    return CELL_OK;
}

int PreviewCell::OnPlayerMessage(int /*param1*/, int messageId, const PlayerMessage& message)
{
    if (PreviewCellRules::ApplyPlayerMessage(&m_display, messageId, message.hasMessage, message.value))
        ResumeAfterReconnect();
    // a device that refuses the password: the prompt offers a new log-in; a picture takes it away
    if (messageId == LIVE_MSG_LOGIN_FAILED && message.value == LIVE_ERR_PASSWORD)
        emit m_ctrl->sigDevPwdChanged(true);
    else if (messageId == LIVE_MSG_KEY_FRAME && m_display.passwordChanged)
        emit m_ctrl->sigDevPwdChanged(false);
    update();
    return 0;
}

void PreviewCell::SetErrorInfo(int code)
{
    PreviewCellRules::SetErrorInfo(&m_display, code);
}

void PreviewCell::OnErrorReported(int error, QString name)
{
    m_display.errorCode = error;
    m_display.errorText = PreviewCellRules::CheckErrorText(error, name);
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PreviewCell::OnErrorReported", "cell %d error %d", GetIndex(),
                    error);
    if (error == DEVICE_CHECK_PASSWORD_CHANGED)
        OnDevPwdChanged(true);
    update();
}

void PreviewCell::OnDevPwdChanged(bool changed)
{
    if (changed == m_display.passwordChanged)
        return;
    m_display.passwordChanged = changed;
    if (changed) {
        m_promptDevice = m_param.deviceId;
    } else {
        m_display.promptShown = false;
        m_display.lockRect = m_display.promptTextRect = QRect();
    }
    if (changed)
        HideViewsForPrompt();
    else
        LayoutRenderViews();
    update();
}

void PreviewCell::HideViewsForPrompt()
{
    // the prompt lies under the video's views: they give way while it is wanted
    if (!m_display.passwordChanged)
        return;
    for (ZODUD::RenderView* view : GetRenderViews())
        view->hide();
}

bool PreviewCell::HitPasswordPrompt(const QPoint& point, uint32_t* deviceId) const
{
    if (deviceId)
        *deviceId = 0;
    if (!m_display.promptShown ||
        !(m_display.lockRect.contains(point) || m_display.promptTextRect.contains(point)))
        return false;
    if (deviceId)
        *deviceId = m_promptDevice;
    return true;
}

void PreviewCell::DrawCell(QPainter& painter, const QRect& frame)
{
    const LiveStatics& statics = Statics();
    const QRect rect = frame.adjusted(1, 1, -1, -1);
    // a locked window asks for the changed password whatever it would show
    if (IsLocked() && !TestState(CELL_STATE_WORKING)) {
        DrawInformation(painter, rect);
        return;
    }
    PreviewCellRules::BackdropSwitches switches = statics.switches;
    // a tour's window shows the logo as its record says
    if (m_cruiseGrid)
        switches.cruiseShowsLogo = m_cruiseLogo;
    switch (PreviewCellRules::Backdrop(switches, !statics.logo.isNull(), TestState(CELL_STATE_WORKING),
                                       m_display.errorCode)) {
    case CellBackdrop::Logo: {
        const QImage logo = ScaledLogo(rect.size());
        painter.drawImage(rect.x() + (rect.width() - logo.width()) / 2,
                          rect.y() + (rect.height() - logo.height()) / 2, logo);
        return;
    }
    case CellBackdrop::Nothing:
        return;
    case CellBackdrop::Information:
        DrawInformation(painter, rect);
        return;
    }
}

void PreviewCell::DrawPasswordPrompt(QPainter& painter, const QRect& rect, const QString& text, bool withLock)
{
    const QFontMetrics metrics(painter.font());
    const int lines = metrics.horizontalAdvance(text) / qMax(1, rect.width()) + 1;
    const int bandHeight = lines * metrics.height();
    const int centre = rect.y() + rect.height() / 2;
    if (!withLock) {
        painter.drawText(QRect(rect.x(), centre - bandHeight, rect.width(), bandHeight),
                         Qt::AlignHCenter | Qt::TextWordWrap, text);
        return;
    }
    const QImage& lock = Statics().lock;
    const QRect lockRect(rect.x() + (rect.width() - lock.width()) / 2, centre - lock.height(), lock.width(),
                         lock.height());
    painter.drawImage(lockRect.topLeft(), lock);
    const QRect textRect(rect.x(), centre + kPromptGap, rect.width(), bandHeight);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::TextWordWrap, text);
    m_display.promptShown = true;
    m_display.lockRect = lockRect;
    m_display.promptTextRect = textRect;
}

void PreviewCell::DrawInformation(QPainter& painter, const QRect& rect)
{
    const LiveStatics& statics = Statics();
    QFont font = painter.font();
    font.setPixelSize(kInfoFontPixels);
    font.setWeight(kInfoFontWeight);
    painter.setFont(font);
    painter.setPen(statics.textColour);
    if (m_display.passwordState == LIVE_ERR_CAMERA_PASSWORD) {
        DrawPasswordPrompt(painter, rect, OneLine("K8985_PasswordIncorrecCamera"), false);
        return;
    }
    if (m_display.passwordChanged || IsLocked()) {
        DrawPasswordPrompt(painter, rect, OneLine("K8982_EnterPassword"), true);
        return;
    }
    m_display.lockRect = m_display.promptTextRect = QRect();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    const QRegion& repainted = PaintRegion();
    // a centred text with its icon in front, on a line from x = 5; a line a playing video covers is not
    // repainted, so a new picture costs no text work
    const auto drawLine = [&](ElidedLine& cut, int top, const QString& text, const QImage* icon) {
        const QRect line(rect.x() + kLineLeft, top, rect.width() - kLineLeft, lineHeight);
        const int iconWidth = icon && !icon->isNull() ? icon->width() : 0;
        const QString& shown = cut.Shown(text, font, line.width() - iconWidth);
        const QRect iconRect(rect.x() + (rect.width() - cut.ShownWidth()) / 2 - iconWidth, top - kIconLift,
                             iconWidth, iconWidth);
        if (!repainted.isEmpty() && !repainted.intersects(line) &&
            !(iconWidth && repainted.intersects(iconRect)))
            return;
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, shown);
        if (iconWidth && iconRect.left() > 0 && iconRect.top() > 0)
            painter.drawImage(iconRect, *icon);
    };
    const int code = m_display.errorCode;
    if (statics.hintMode == kHintModeLine && (code == 0 || code == LIVE_ERR_HOST_NOT_FOUND2)) {
        const bool offline = code == LIVE_ERR_HOST_NOT_FOUND2;
        drawLine(m_infoLines[0], rect.y() + (rect.height() - lineHeight) / 2,
                 Text(offline ? "K8629_118_HintDeviceOffline" : "K8628_118_HintVideoSearch"),
                 offline ? &statics.warn : &statics.info);
        return;
    }
    const bool threeLines = rect.height() >= 3 * lineHeight + 2 * kLineGap;
    const int top = rect.y() + (threeLines ? (rect.height() - 3 * lineHeight - 2 * kLineGap) / 2
                                           : (rect.height() - 2 * lineHeight - kLineGap) / 2);
    const QString first = m_channelLine.isEmpty()
                              ? PreviewCellRules::ChannelLine(QString::number(m_param.deviceId),
                                                              m_param.channelIndex, m_param.streamLabel)
                              : m_channelLine;
    drawLine(m_infoLines[0], top, first, code != 0 ? &statics.warn : &statics.info);
    const QString second =
        code != 0
            ? QStringLiteral("%1: %2,%3").arg(Text("K0074_ErrorCode")).arg(code).arg(m_display.errorText)
            : Text("K0217_VLost");
    drawLine(m_infoLines[1], top + lineHeight + kLineGap, second, nullptr);
}
