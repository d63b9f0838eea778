/*
 * Shows one detection in full: its scene picture, channel, time and kind, and the short recording
 * that ends at it. SetResult fills the labels, starts the picture decode and runs SearchClip on
 * the busy runner with a ClipJob; the answer goes to PlayClip, which builds a player on the found
 * files. A timer then drives buttons, bar and clock from the player's state and pauses it at the
 * clip's end. A download reuses the job's files and is polled by a second timer. A null m_player
 * or m_download means that nothing is playing or downloading.
 */
#include "smart/detect/RealtimeResultDetails.h"

#include "smart/detect/SmartClipRules.h"
#include "smart/records/ISmartInfo.h"
#include "smart/records/SmartResultAccess.h"
#include "ui_RealtimeResultDetails.h"

#include "cell/live/bars/InstantPlaybackBar.h"
#include "cell/media/MediaLocators.h"
#include "base/DevicesStatusServices.h"
#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/CJXString.h"
#include "JXBase/IJXCallback.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTimerEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Tested against the state word of JXPlayerGetState in timerEvent and OnPlayPause; a word of 0x50
// would carry both the playing and the paused bit.
constexpr uint32_t kPlayingBit = 0x10;
constexpr uint32_t kPausedBit = 0x40;
constexpr uint32_t kEndBit = 0x20;
// Two looks a second at a running download.
constexpr int kDownloadPollMs = 500;
constexpr int kTaskMode = 128;
// the panel holds one window, the clip's
constexpr int kClipWindow = 0;
constexpr int kOverlayBarHeight = 10;
constexpr int kOverlayRowHeight = 30;
constexpr int kOverlayButton = 20;
// The stream numbers go into the search parameters and are kept in ClipJob::stream, from which
// timerEvent picks the label text.
constexpr int kMainStream = 0;
constexpr int kSubStream = 1;
// Marks the file URIs that SearchClip tries to give credentials to; the others stay as the search
// returned them.
constexpr char kCloudIdItem[] = "/cloudid=";

// Gates the picture and the time in SetResult and the whole of SearchClip: another kind ends the
// search at -1 before a device is asked.
bool IsClipKind(int kind)
{
    return kind == SMART_KIND_FACE || kind == SMART_KIND_HUMAN || kind == SMART_KIND_VEHICLE;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

constexpr int kNoticeLevel = 0;
constexpr int kFailureLevel = 2;

// Tells the operator where a snapshot or a clip went, or that it did not.
void NotifySaved(const QString& path)
{
    ZODUD::NotifierManager::instance().notify(
        Tr("K4602_LbTitle"),
        QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), QDir::toNativeSeparators(path)), kNoticeLevel,
        QStringLiteral("#"));
}

void NotifyFailed(const char* key)
{
    ZODUD::NotifierManager::instance().notify(Tr("K4604_LbWarning"), Tr(key), kFailureLevel,
                                              QStringLiteral("#"));
}

QIcon SvgIcon(const char* name)
{
    return QIcon(DAVIrovude::FindImage(QStringLiteral("image/svg/%1.svg").arg(QLatin1String(name))));
}

QToolButton* OverlayButton(QWidget* parent, const char* name, const char* icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kOverlayButton, kOverlayButton);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setIcon(SvgIcon(icon));
    return button;
}
} // namespace

// What the search is given on the GUI thread (the result's own reference and what the clip's grid names), and
// what it reads and finds on the busy runner's thread: the GUI thread's once the search returned.
struct RealtimeResultDetails::ClipJob
{
    RefPtr<ISmartInfo> result;
    // Taken on the GUI thread when the job is made; a null handle makes the search end with -1 at
    // the device read.
    JXCHandle server = nullptr;
    bool hasGrid = false;
    uint32_t deviceId = 0;
    int channel = 0;
    RefPtr<IVMSDataDEV> device; // read by the search, the job's own
    QString deviceUrl;
    QString accessKey;
    // Stays empty when the recorder's URL cannot be had, which switches the third search off.
    QString recorderUrl;
    QString cuid;
    // The stream of the last device search, main first and then sub; the rate label names it.
    int stream = kMainStream;
    CJXFileDescList files{1};
    bool searched = false; // set on the GUI thread once the search returned: files are then the GUI's
};

// Builds the form first, because the video panel and the overlay are both parented into its
// widget3. Nothing is searched or played until SetResult is called.
RealtimeResultDetails::RealtimeResultDetails(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::RealtimeResultDetailsClass),
      m_gridData(IVMSDataPanelGrid::CreateObject()), m_sceneLoader(new PictureLoader(this))
{
    m_ui->setupUi(GetMainWidget());
    setObjectName(QStringLiteral("RealtimeResultDetails"));
    SetDefaultButton(NoButton);
    resize(kWidth, kHeight);
    SetTitle(Tr("K9238_ANPR_Details"));
    m_ui->tab1->setWindowIconText(Tr("K9239_ANPR_Picture"));
    m_ui->tab2->setWindowIconText(Tr("K9240_ANPR_Video"));
    m_ui->infoLbl->setText(Tr("K6003_Information"));
    m_ui->chnLbl->setText(Tr("K9234_ANPR_ChannelName"));
    m_ui->timeLbl->setText(Tr("K9777_ANPR_capturetime"));
    m_ui->objLbl->setText(Tr("K10689_Object"));
    m_ui->prevBtn->setText(Tr("K9252_ANPR_Previous"));
    m_ui->nextBtn->setText(Tr("K9253_ANPR_Next"));
    m_ui->cancelBtn->setText(Tr("K9254_ANPR_Cancle"));
    m_ui->playBtn2->setToolTip(Tr("K9245_ANPR_Play"));
    m_ui->prevBtn2->setToolTip(Tr("K9252_ANPR_Previous"));
    m_ui->nextBtn2->setToolTip(Tr("K9253_ANPR_Next"));
    m_ui->chnVal->clear();
    m_ui->timeVal->clear();
    m_ui->objVal->clear();
    const struct
    {
        QToolButton* button;
        const char* icon;
    } icons[] = {{m_ui->downBtn1, "download"}, {m_ui->fullBtn1, "max"},        {m_ui->prevBtn2, "frame_back"},
                 {m_ui->playBtn2, "play"},     {m_ui->nextBtn2, "frame_next"}, {m_ui->downBtn2, "download"},
                 {m_ui->fullBtn2, "max"}};
    for (const auto& icon : icons)
        icon.button->setIcon(SvgIcon(icon.icon));

    m_panel = new ZODUD::VideoDisplayPanel(m_ui->widget3);
    m_panel->setObjectName(QStringLiteral("clipPanel"));
    m_ui->widget3Layout->addWidget(m_panel);
    // One row and one column give a single window, the one kClipWindow names.
    m_panel->SetGridLayout(1, 1, -1, -1);
    BuildOverlay();
    // Made once and kept, because the detach in OnStopVideo has to name the same callback object
    // as the attach in PlayClip.
    m_streamCallback.reset(IJXCallback::Create(this, &RealtimeResultDetails::OnStreamSignal));

    connect(m_ui->downBtn1, &QToolButton::clicked, this, &RealtimeResultDetails::OnDownImage);
    connect(m_ui->fullBtn1, &QToolButton::clicked, this, &RealtimeResultDetails::OnFullImage);
    connect(m_ui->prevBtn2, &QToolButton::clicked, this, &RealtimeResultDetails::OnPrevFrame);
    connect(m_ui->playBtn2, &QToolButton::clicked, this, &RealtimeResultDetails::OnPlayPause);
    connect(m_ui->nextBtn2, &QToolButton::clicked, this, &RealtimeResultDetails::OnNextFrame);
    connect(m_ui->downBtn2, &QToolButton::clicked, this, &RealtimeResultDetails::OnDownVideo);
    connect(m_ui->fullBtn2, &QToolButton::clicked, this, &RealtimeResultDetails::OnFullVideo);
    connect(m_ui->prevBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnShowPrev);
    connect(m_ui->nextBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnShowNext);
    connect(m_ui->cancelBtn, &QPushButton::clicked, this, &RealtimeResultDetails::OnCancel);
}

// The player goes before the task it was created on. OnStopVideo still uses m_panel, which lives
// until the base destructor deletes the child widgets.
RealtimeResultDetails::~RealtimeResultDetails()
{
    OnStopVideo();
    StopDownload();
    if (m_task)
        JXPlayerTaskDelete(m_task);
    delete m_ui;
}

const IVMSDataPanelGrid* RealtimeResultDetails::GetGridData() const
{
    ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(kClipWindow);
    return grid ? grid->GetGridData() : nullptr;
}

// The overlay is a sibling of the panel in widget3 but is added to no layout there, so
// PlaceOverlay sets its geometry by hand. It starts hidden; eventFilter shows it while the pointer
// is over the video or over the overlay itself.
void RealtimeResultDetails::BuildOverlay()
{
    m_overlay = new QWidget(m_ui->widget3);
    m_overlay->setObjectName(QStringLiteral("widget"));
    auto* column = new QVBoxLayout(m_overlay);
    column->setContentsMargins(2, 0, 2, 1);
    column->setSpacing(0);
    m_clipBar = new InstantPlaybackBar(m_overlay);
    m_clipBar->setObjectName(QStringLiteral("widget5"));
    m_clipBar->setFixedHeight(kOverlayBarHeight);
    column->addWidget(m_clipBar);
    auto* row = new QWidget(m_overlay);
    row->setObjectName(QStringLiteral("widget6"));
    row->setFixedHeight(kOverlayRowHeight);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_playBtn = OverlayButton(row, "playBtn", "play", true);
    m_playBtn->setToolTip(Tr("K9245_ANPR_Play"));
    m_timeLbl2 = new QLabel(QStringLiteral("00:00/00:00"), row);
    m_timeLbl2->setObjectName(QStringLiteral("timeLbl2"));
    m_rateLbl = new QLabel(SmartClipRules::RateText(Tr("K0435_MainStream"), 0, 0, 0), row);
    m_rateLbl->setObjectName(QStringLiteral("rateLbl"));
    m_muteBtn = OverlayButton(row, "muteBtn", "audio", true);
    m_muteBtn->setToolTip(Tr("K9244_ANPR_Mute"));
    m_snapBtn = OverlayButton(row, "snapBtn", "snapshot", false);
    m_snapBtn->setToolTip(Tr("K7034_SnapShot"));
    m_zoomBtn = OverlayButton(row, "zoomBtn", "zoom", true);
    m_zoomBtn->setToolTip(Tr("K6918_DigitalZoom"));
    buttons->addWidget(m_playBtn);
    buttons->addWidget(m_timeLbl2);
    buttons->addStretch(1);
    buttons->addWidget(m_rateLbl);
    buttons->addWidget(m_muteBtn);
    buttons->addWidget(m_snapBtn);
    buttons->addWidget(m_zoomBtn);
    column->addWidget(row);
    connect(m_playBtn, &QToolButton::clicked, this, &RealtimeResultDetails::OnPlayVideo);
    connect(m_muteBtn, &QToolButton::clicked, this, &RealtimeResultDetails::OnMuteVideo);
    connect(m_snapBtn, &QToolButton::clicked, this, &RealtimeResultDetails::OnSnapVideo);
    connect(m_zoomBtn, &QToolButton::clicked, this, &RealtimeResultDetails::OnZoomVideo);
    m_panel->installEventFilter(this);
    m_overlay->installEventFilter(this);
    m_overlay->hide();
    m_overlay->raise();
}

void RealtimeResultDetails::PlaceOverlay()
{
    // 10 for the bar, 30 for the button row and 1 for the column's bottom margin: 41 pixels at the
    // foot of widget3.
    const int height = kOverlayBarHeight + kOverlayRowHeight + 1;
    m_overlay->setGeometry(0, m_ui->widget3->height() - height, m_ui->widget3->width(), height);
    m_overlay->raise();
}

void RealtimeResultDetails::resizeEvent(QResizeEvent* event)
{
    ZODUD::FrameLessDialog::resizeEvent(event);
    PlaceOverlay();
}

// Can be called again while the search for the last result still runs: replacing m_job makes the
// earlier answer void. A null result only moves the place, which the previous and next buttons
// count from, and leaves the rest as shown.
void RealtimeResultDetails::SetResult(int place, ISmartInfo* result)
{
    m_place = place;
    if (!result)
        return;
    // This reference keeps the record alive while the dialog shows it; the job takes another one
    // for the search thread.
    m_result = RefPtr<ISmartInfo>::Share(result);
    const int kind = result->GetKind();
    const bool known = IsClipKind(kind);
    if (kind == SMART_KIND_FACE)
        m_ui->objVal->setText(Tr("Face"));
    else if (kind == SMART_KIND_HUMAN)
        m_ui->objVal->setText(Tr("Human"));
    else if (kind == SMART_KIND_VEHICLE)
        m_ui->objVal->setText(Tr("Vehicle"));
    m_ui->chnVal->setText(result->GetChnName());
    if (known) {
        // The picture of this result or none: the last result's picture would stand beside this one's channel
        // and time (and be saved under its name) until a decode lands, or for good when it has no scene.
        m_sceneLoader->Cancel();
        m_ui->imgLbl->clear();
        if (CPacket* scene = SmartResultAccess::ScenePicture(result)) {
            const QSize box(kPictureWidth, kPictureHeight);
            // The bytes and the box are captured by value, so the decode itself needs neither the
            // dialog nor the result. A decode that fails returns its null image without scaling
            // it.
            m_sceneLoader->Run(
                [bytes = scene->FrameGetBuffer(), box] {
                    // fitted into the box either way, a small scene enlarged too
                    const QImage picture = OutsidePicture::Decode(bytes);
                    return picture.isNull()
                               ? picture
                               : picture.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
                },
                [this](const QImage& picture) { m_ui->imgLbl->setPixmap(QPixmap::fromImage(picture)); });
        }
        CJXTime detection;
        if (SmartResultAccess::DetectionTime(result, &detection)) {
            m_ui->timeVal->setText(SmartResultAccess::TimeText(detection));
            // The clip is measured from here: PlayClip seeks to it, the timer and the bar count
            // from it, and a download is cut and named by it.
            m_clipStart = SmartClipRules::ClipStart(detection);
        }
    }

    // A fresh job for this result. The lambdas below share it, so it lives until the search has
    // returned even when m_job has moved on to another.
    auto job = std::make_shared<ClipJob>();
    job->result = m_result;
    job->server = DevicesStatusServices::Server();
    m_job = job;
    ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(kClipWindow);
    if (!grid)
        return;
    // the window shows the result's own channel
    m_gridData->SetIndex(grid->Index());
    m_gridData->SetDevID(static_cast<uint32_t>(result->GetDevID()));
    m_gridData->SetChanIndex(result->GetChnIndex());
    grid->SetGridData(m_gridData.get());
    // the search reads the grid's device and channel through copies: the grid is the GUI thread's
    job->hasGrid = true;
    job->deviceId = m_gridData->GetDevID();
    job->channel = m_gridData->GetChanIndex();
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [job] { return SearchClip(job.get()); }, "SearchClip");
    if (busy)
        connect(busy, &ZODUD::BusyLoading::returned, this, [this, job](int found) {
            // an answer of an earlier search plays nothing
            job->searched = true;
            // If a second SetResult comes before the first search has returned, the first answer's
            // job no longer equals m_job, and only the second answer reaches PlayClip.
            if (job == m_job)
                PlayClip(found);
        });
}

// Runs on the busy runner's thread and works on the job alone, without touching a widget or a
// member of the dialog. It tries the device's main stream, then its sub stream, then the recorder,
// and stops at the first search that returns 0; the files are then in job->files. Otherwise it
// returns -1 or the code of the last call that failed.
int RealtimeResultDetails::SearchClip(ClipJob* job)
{
    ISmartInfo* result = job ? job->result.get() : nullptr;
    if (!result || !IsClipKind(result->GetKind()) || !job->hasGrid)
        return -1;
    // the device record of the grid's device, the client library's answer when it has none
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // Without a server handle the read counts as failed and the search ends here.
    const int read = job->server ? JXCGetDev(job->server, job->deviceId, device.get()) : -1;
    if (read != 0)
        return read;
    // Stored only after a good read, so a non-null device tells PlayClip and OnDownVideo that the
    // record is filled.
    job->device = device;
    device->GetDeviceURL(job->deviceUrl);
    job->accessKey = device->GetAccessKey();
    device->GetCUID(job->cuid, job->channel);
    CJXString recorder;
    if (JXCRECGetDeviceURL(job->server, device->GetID(), recorder) == 0)
        job->recorderUrl = QString::fromUtf8(recorder.c_str());
    CJXTime detection;
    SmartResultAccess::DetectionTime(result, &detection);
    job->files.RemoveAll();
    IJXFSSearchParam param(1);
    SmartClipRules::FillSearch(&param, detection, job->channel, kMainStream);
    const QByteArray key = job->accessKey.toUtf8();
    job->stream = kMainStream;
    int rc = JXMediaSearch(job->deviceUrl.toUtf8().constData(), &param, &job->files, 0, key.constData(),
                           key.constData());
    // Any answer but 0 moves on to the sub stream: param is filled again with the same detection
    // time and channel, and only the stream differs.
    if (rc != 0) {
        job->stream = kSubStream;
        SmartClipRules::FillSearch(&param, detection, job->channel, kSubStream);
        rc = JXMediaSearch(job->deviceUrl.toUtf8().constData(), &param, &job->files, 0, key.constData(),
                           key.constData());
    }
    // The recorder is asked last, and only when its URL is known. param still carries the sub
    // stream's values here; the channel's CUID, cut to kMaxCuidLength characters, is added to
    // them, and the two keys are passed empty.
    if (rc != 0 && !job->recorderUrl.isEmpty()) {
        param.AddCUID(job->cuid.left(IJXFSSearchParam::kMaxCuidLength).toUtf8().constData());
        rc = JXMediaSearch(job->recorderUrl.toUtf8().constData(), &param, &job->files, 0, "", "");
    }
    // cloud files carry the credentials the device's sub-device or cloud log-in needs
    for (CJXFileDesc* file : job->files) {
        const QString uri = QString::fromUtf8(file->GetUri().ToByteArray());
        if (!uri.contains(QLatin1String(kCloudIdItem)))
            continue;
        QString password;
        // There are two sources for the password: a device with a sub-device password looks it up
        // by channel, a cloud tunnel uses the device's own. With neither, the URI stays as it is.
        if (!device->GetSubDevPwd().isEmpty()) {
            // The lookup takes the channel number plus one, so channel 0 asks for 1. A failed
            // lookup or an empty password leaves this file's URI unchanged and goes on to the next
            // file.
            if (!device->CheckSubDevList(file->GetChannelNum() + 1, password) || password.isEmpty())
                continue;
        } else if (device->IsCloudTunnel()) {
            password = device->GetPwd();
        } else {
            continue;
        }
        file->SetUri(AddCloudAuthentication(uri, device->GetUser(), password));
    }
    return rc;
}

// Works in a fixed order: old player out, task, window, player, stream callback, file, key, start,
// seek, timer. A step that fails ends it there, and once the new player exists a failure goes
// through OnStopVideo, which releases it. sigClipSearched is sent before the checks, so a failed
// search is announced too.
void RealtimeResultDetails::PlayClip(int result)
{
    emit sigClipSearched(result);
    if (result != 0 || !m_job)
        return;
    OnStopVideo();
    ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(kClipWindow);
    if (!grid || !m_job->device)
        return;
    // The task is made for the first clip and reused by later players; the destructor deletes it.
    // It is set back to null on failure, so the next clip tries again.
    if (!m_task && JXPlayerTaskCreate(&m_task, kTaskMode) != 0) {
        m_task = nullptr;
        return;
    }
    // the clip draws into the player window of the grid the search named
    m_panel->CreatePlayerWnd(m_gridData->GetIndex());
    QObject* window = m_panel->GetPlayerWnd(m_gridData->GetIndex());
    if (!window)
        return;
    if (JXPlayerCreate(&m_player, window, m_task) != 0) {
        m_player = nullptr;
        return;
    }
    // Attached before the file is opened, so that OnStreamSignal can catch the first key frame and
    // the rate label gets the picture size from it.
    JXPlayerAttachStream(m_player, m_streamCallback.get(), &IJXCallback::OnSignal);
    grid->SetStop(false);
    grid->SetIsPlayback(true);
    const QByteArray key = m_job->accessKey.toUtf8();
    // The chain stops at the first call that does not return 0, so the player is not started
    // without its file and its key.
    if (JXPlayerOpenFile(m_player, &m_job->files) != 0 ||
        JXPlayerSetKey(m_player, key.constData(), key.constData(), key.constData()) != 0 ||
        JXPlayerStart(m_player) != 0) {
        OnStopVideo();
        return;
    }
    // With no start time there is nothing to seek to or to measure from: the player runs on
    // without the timer, the bar or the automatic end.
    if (m_clipStart.IsEmpty())
        return;
    // a player that cannot go to the clip's start plays no clip
    if (JXPlayerSeekTime(m_player, m_clipStart) != 0 || JXPlayerSetPlayBackMode(m_player, 1) != 0) {
        OnStopVideo();
        return;
    }
    // a new player runs forward: the step direction is its
    m_stepDirection = 1;
    // Runs until OnStopVideo kills it. Coarse timing is enough, as the clock and the bar move in
    // whole seconds.
    m_clipTimer = startTimer(kTimerMs, Qt::CoarseTimer);
    InitClipBar();
}

// Puts the bar and the end flag back for a new clip. A flag left over from the last clip would
// make OnPlayPause jump to the start on the first resume.
void RealtimeResultDetails::InitClipBar()
{
    m_clipBar->ClearSegments();
    m_clipBar->SetValue(0);
    m_clipEnded = false;
    if (!m_job)
        return;
    // the bar is the clip's 20 seconds, whatever the found files hold around them
    for (const CJXFileDesc* file : m_job->files) {
        const SmartClipRules::BarSegment segment =
            SmartClipRules::ClipBarSegment(m_clipStart, file->GetTimeS(), file->GetTimeE());
        // A file whose span on the bar is empty, for example 20 to 20, adds no segment.
        if (segment.first < segment.second)
            m_clipBar->AddSegment(segment.first, segment.second, 0);
    }
}

// Serves two timers. The download's tick only goes to WatchDownload; the clip's tick carries the
// player's state over to the buttons, the rate label, the bar and the clock. An idle timer's id is
// -1, which matches no running timer.
void RealtimeResultDetails::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_downloadTimer) {
        WatchDownload();
        return;
    }
    if (event->timerId() != m_clipTimer || !m_player)
        return;
    uint32_t state = 0;
    JXPlayerGetState(m_player, &state);
    // setChecked does not emit clicked, so following the player's state here does not call
    // OnPlayVideo or OnPlayPause.
    if (state & kPlayingBit) {
        m_playBtn->setChecked(true);
        m_ui->playBtn2->setChecked(true);
    }
    if (state & kPausedBit) {
        m_playBtn->setChecked(false);
        m_ui->playBtn2->setChecked(false);
    }
    uint64_t rate = 0;
    JXPlayerGetBitrate(m_player, &rate);
    // Shown in place of a stream name when there is no job to tell which stream was found.
    QString stream = QStringLiteral("--");
    if (m_job && m_job->stream == kMainStream)
        stream = Tr("K0435_MainStream");
    else if (m_job && m_job->stream == kSubStream)
        stream = Tr("K0436_SubStream");
    m_rateLbl->setText(SmartClipRules::RateText(stream, rate, s_frameWidth.load(), s_frameHeight.load()));
    CJXTime now;
    JXPlayerGetPlaybackTime(m_player, &now);
    // Whole seconds since the clip's start: 7500 ticks past it give 7. A player that has no time
    // yet gives -1.
    const int64_t elapsed = now.IsEmpty() ? -1 : (now.GetTicks() - m_clipStart.GetTicks()) / 1000;
    if (state & kPlayingBit) {
        if (elapsed < 0)
            return;
        // the clip ends at the detection: the recording goes on, the clip does not
        if (SmartClipRules::ClipEnded(elapsed) && JXPlayerPause(m_player) == 0) {
            // Set only when the pause succeeded, so a failed pause is tried again at the next
            // tick. OnPlayPause reads the flag to start the clip over.
            m_clipEnded = true;
            m_playBtn->setChecked(false);
            m_ui->playBtn2->setChecked(false);
        }
        m_clipBar->SetValue(static_cast<int>(SmartClipRules::ClipSecondsShown(elapsed)));
    }
    // When the stream has ended short of the bar's end, the clock keeps its last text.
    if ((state & kEndBit) && elapsed < m_clipBar->GetEnd())
        return;
    m_timeLbl2->setText(SmartClipRules::ClockText(SmartClipRules::ClipSecondsShown(elapsed)));
    update();
}

// Receives the player's stream messages and keeps just the picture size, taken from video key
// frames with a width above 0. The size is stored in s_frameWidth and s_frameHeight, which
// timerEvent loads for the rate label; no widget is touched here.
long RealtimeResultDetails::OnStreamSignal(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    if (code != JXPLAYER_MSG_PACKET)
        return 0;
    const auto* message = dynamic_cast<CJXMsg*>(data);
    // Either cast gives null for a message that carries no packet, and the test below then skips
    // it.
    const auto* packet = message ? dynamic_cast<CPacket*>(message->GetObject()) : nullptr;
    if (packet && packet->FrameIsVideo() && packet->FrameIsKey() && packet->FrameGetWidth() > 0) {
        s_frameWidth.store(packet->FrameGetWidth());
        s_frameHeight.store(packet->FrameGetHeight());
    }
    return 0;
}

// Ends playback; without a player it returns at once, so a repeated call does no harm. The timer
// and the callback go first, so that neither works on a player that is being stopped, and the
// pointer is cleared after the delete so that PlayClip can build a new one. The task is kept for
// the next clip.
void RealtimeResultDetails::OnStopVideo()
{
    if (!m_player)
        return;
    if (m_clipTimer >= 0)
        killTimer(m_clipTimer);
    m_clipTimer = -1;
    JXPlayerDetachStream(m_player, m_streamCallback.get(), &IJXCallback::OnSignal);
    JXPlayerStop(m_player);
    JXPlayerDelete(m_player);
    m_player = nullptr;
    if (ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(kClipWindow)) {
        grid->SetIsPlayback(false);
        grid->SetStop(true);
    }
}

void RealtimeResultDetails::hideEvent(QHideEvent* event)
{
    // a closed dialog plays (and listens to) nothing, and leaves no window of it on the whole screen
    OnStopVideo();
    if (m_panel->IsFullScreen())
        m_panel->ExitFullScreen();
    ZODUD::FrameLessDialog::hideEvent(event);
}

// One click either pauses or resumes. The state is read once, before both tests, so a pause made
// by the first is not undone by the second.
void RealtimeResultDetails::OnPlayPause()
{
    if (!m_player)
        return;
    uint32_t state = 0;
    JXPlayerGetState(m_player, &state);
    if (state & kPlayingBit)
        JXPlayerPause(m_player);
    if (state & kPausedBit) {
        // played to its end: the clip starts again
        if (m_clipEnded && JXPlayerSeekTime(m_player, m_clipStart) == 0)
            m_clipEnded = false;
        JXPlayerResume(m_player);
    }
}

void RealtimeResultDetails::OnPlayVideo()
{
    // The overlay's button is checkable and flips itself on a click; the following timer ticks set
    // it to what the player reports.
    OnPlayPause();
}

// Steps in forward mode. The mode is switched only when the player was last set backward, and
// m_stepDirection follows only a successful switch, so a failed one is tried again at the next
// click.
void RealtimeResultDetails::OnNextFrame()
{
    if (!m_player)
        return;
    if (m_stepDirection != 1 && JXPlayerSetPlayBackMode(m_player, 1) == 0)
        m_stepDirection = 1;
    JXPlayerStepI(m_player);
}

// The mirror of OnNextFrame with mode -1. On a new player, previous, previous, next switches the
// mode at the first and the third click and steps at all three.
void RealtimeResultDetails::OnPrevFrame()
{
    if (!m_player)
        return;
    if (m_stepDirection != -1 && JXPlayerSetPlayBackMode(m_player, -1) == 0)
        m_stepDirection = -1;
    JXPlayerStepI(m_player);
}

void RealtimeResultDetails::OnMuteVideo()
{
    if (m_player)
        JXPlayerListen(m_player, m_muteBtn->isChecked() ? 1 : 0);
}

void RealtimeResultDetails::OnZoomVideo()
{
    ZODUD::VideoGrid* grid = m_panel->GetIndexGrid(kClipWindow);
    if (!grid)
        return;
    // The zoom flag is set both on the grid and in its data, and the data is handed over again so
    // that the two agree.
    grid->SetZoomState(m_zoomBtn->isChecked());
    m_gridData->SetZoomIn(m_zoomBtn->isChecked());
    grid->SetGridData(m_gridData.get());
}

// The screen manager prepares before the panel goes to full screen. If the dialog is hidden
// meanwhile, hideEvent takes the panel out of full screen again.
void RealtimeResultDetails::OnFullVideo()
{
    if (IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr())
        screens->PrepareFullScreen();
    // the screen of the main window that holds the dialog; none leaves it to the window system
    QScreen* screen = nullptr;
    if (ZODUD::PageMainWindow* window = ZODUD::PageMainWindow::GetWidgetAncestor(this)) {
        if (QWindow* handle = window->windowHandle())
            screen = handle->screen();
    }
    m_panel->FullScreen(screen ? std::optional<QRect>(screen->geometry()) : std::nullopt);
}

// The viewer is made at the first use, owned by the dialog and reused. It gets the label's
// picture, which is the one scaled for the dialog and not the scene at its full size. The focus is
// set so that Escape reaches the viewer.
void RealtimeResultDetails::OnFullImage()
{
    if (!m_viewer) {
        m_viewer = new PictureViewer(this);
        m_viewer->setObjectName(QStringLiteral("pictureViewer"));
    }
    m_viewer->SetPicture(m_ui->imgLbl->pixmap(Qt::ReturnByValue));
    m_viewer->showFullScreen();
    m_viewer->setFocus();
}

// m_chooseFolder, when set, answers in place of the file dialog. An empty string means that no
// folder was chosen, and both download methods then stop.
QString RealtimeResultDetails::ChooseFolder()
{
    if (m_chooseFolder)
        return m_chooseFolder();
    return QFileDialog::getExistingDirectory(this, QString(), QDir::homePath(), QFileDialog::ShowDirsOnly);
}

void RealtimeResultDetails::OnDownImage()
{
    const QString folder = ChooseFolder();
    const QPixmap picture = m_ui->imgLbl->pixmap(Qt::ReturnByValue);
    if (folder.isEmpty() || picture.isNull())
        return;
    // Saves the picture as shown, at the label's scaled size, under a name made from the time text
    // beside it.
    picture.save(QDir(folder).filePath(SmartClipRules::PictureFileName(m_ui->timeVal->text())), "PNG");
}

// Runs one download at a time. m_download is both the handle and the busy flag, so the failure
// paths below set it back to null; otherwise the next try would be refused as still running.
void RealtimeResultDetails::OnDownVideo()
{
    if (m_download) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K0498_UpgDownloding"));
        return;
    }
    // the device record is the search's, read once it returned
    if (!m_job || !m_job->searched || !m_job->device || !m_panel->GetIndexGrid(kClipWindow))
        return;
    // asked even when no clip was found: the failure is then said, not swallowed
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // named after the clip's own span, not the recording files it is cut from
    const QString name = SmartClipRules::ClipFileName(m_clipStart);
    const QByteArray locator = "filew://local/type=rec&format=mp4&merge=true&pathname=" + folder.toUtf8() +
                               "&filename=" + name.toUtf8();
    CJXFileDescList clip(1);
    // For a clip that starts at 10:00:00 the end is 10:00:20, and a recording from 09:55 to 10:05
    // is cut to that span.
    CJXTime end = m_clipStart;
    end += SmartClipRules::kClipSeconds;
    // The clip's files cut to the 20 seconds: a download fetches no more than the clip.
    if (m_job->searched)
        clip.AddClipped(m_job->files, m_clipStart, end);
    const QByteArray key = m_job->accessKey.toUtf8();
    // An empty list is caught before the open call, and both cases end in the same warning.
    if (clip.GetCount() == 0 || JXDownloadOpenFile(&m_download, locator.constData(), &clip) != 0) {
        m_download = nullptr;
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
        return;
    }
    JXDownloadSetKey(m_download, key.constData(), key.constData(), key.constData());
    if (JXDownloadStart(m_download) != 0) {
        // The handle is open but not running; it is closed here because StopDownload does nothing
        // once the pointer is null.
        JXDownloadClose(m_download);
        m_download = nullptr;
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
        return;
    }
    m_downloadFolder = folder;
    m_downloadFile = QDir(folder).filePath(name + QStringLiteral(".mp4"));
    // watched from the dialog's own timer: nothing outlives the dialog
    WatchDownload();
    // The look just taken may already have ended the download and cleared the handle, so the timer
    // starts only for one that is still running.
    if (m_download)
        m_downloadTimer = startTimer(kDownloadPollMs);
}

// Ends the download when the progress call fails, when the error is below 0, or when the done or
// the failed bit is set; until then it returns and waits for the next tick.
void RealtimeResultDetails::WatchDownload()
{
    if (!m_download)
        return;
    int state = 0;
    int error = 0;
    int64_t position = 0;
    const int rc = JXDownloadGetProgress(m_download, &state, &error, &position);
    if (rc == 0 && error >= 0 && !(state & JXDOWNLOAD_STATUS_DONE) && !(state & JXDOWNLOAD_STATUS_FAILED))
        return;
    // Handle and timer are released before the operator is told, whatever the outcome; the verdict
    // below rests on the local values read above.
    StopDownload();
    const bool done =
        rc == 0 && error >= 0 && (state & JXDOWNLOAD_STATUS_DONE) && !(state & JXDOWNLOAD_STATUS_FAILED);
    // A state with both bits set counts as failed. On success the notice names the file, or its
    // folder when no file is found at the expected path.
    if (done)
        NotifySaved(QFile::exists(m_downloadFile) ? m_downloadFile : m_downloadFolder);
    else
        NotifyFailed("K3522_MsgDownloadFileErr");
}

// Ends a finished download as well as a running one, and the destructor calls it too. The timer is
// killed even when there is no handle, and -1 marks it as not running, so a second call does
// nothing.
void RealtimeResultDetails::StopDownload()
{
    if (m_downloadTimer >= 0)
        killTimer(m_downloadTimer);
    m_downloadTimer = -1;
    if (!m_download)
        return;
    JXDownloadStop(m_download);
    JXDownloadClose(m_download);
    m_download = nullptr;
}

// Takes a still of the playing clip into the snapshot folder and opens it. Without a configuration
// it falls back to the Pictures folder and to JPEG.
void RealtimeResultDetails::OnSnapVideo()
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    // joined by this platform's separator ("\" is a letter of a file name here); no folder set: the
    // desktop's Pictures, not the working folder (smart/readme.md)
    QString pictures = config ? config->GetFileOption().pictureFolder : QString();
    if (pictures.isEmpty())
        pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString folder = QDir(pictures).filePath(DAVIrovude::GetSnapshotPath(2, 0, 0));
    const bool bmp = config && config->GetVideoOption().pictureFormat == 1;
    QDir().mkpath(folder);
    // the media layer writes only named pictures: the moment taken names it (a taken name gets the next)
    const QByteArray name =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toUtf8();
    const QByteArray locator = "filew://local/type=pic&format=" + QByteArray(bmp ? "bmp" : "jpg") +
                               "&pathname=" + folder.toUtf8() + "&filename=" + name;
    QString saved;
    // The player is tested first, so without one the snapshot call is skipped and the same warning
    // is shown.
    if (!m_player || JXPlayerSnapshot(m_player, 0, locator.constData(), &saved,
                                      bmp ? kSnapshotFlagsBmp : kSnapshotFlagsJpg) != 0) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K0805_CaptureFailed"));
        return;
    }
    // the desktop's picture program, by URL: no shell sees the name
    DesktopOpener::OpenLocal(saved);
}

// The dialog holds no list of results; it asks for a neighbour by its place. No range is checked
// here: from place 0 it asks for -1, so the receiver of the signal has to know the bounds.
void RealtimeResultDetails::OnShowPrev()
{
    emit signalShowDetails(m_place - 1);
}

void RealtimeResultDetails::OnShowNext()
{
    emit signalShowDetails(m_place + 1);
}

// Keeps one flag for the panel and one for the overlay, since the overlay lies over the panel and
// the pointer can leave one for the other. A Leave hides the overlay only when both flags are
// clear. Enter and Leave of these two widgets are consumed here; other events go to the base
// class.
bool RealtimeResultDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel || watched == m_overlay) {
        bool& hover = watched == m_panel ? m_overVideo : m_overOverlay;
        if (event->type() == QEvent::Enter) {
            hover = true;
            // Placed again at each Enter, so it fits widget3 even if that changed its size without
            // a resize of the dialog.
            PlaceOverlay();
            m_overlay->show();
            return true;
        }
        if (event->type() == QEvent::Leave) {
            hover = false;
            if (!m_overVideo && !m_overOverlay)
                m_overlay->hide();
            return true;
        }
    }
    return ZODUD::FrameLessDialog::eventFilter(watched, event);
}

void RealtimeResultDetails::keyPressEvent(QKeyEvent* event)
{
    // not the frameless dialog's Enter and Escape
    QWidget::keyPressEvent(event);
}

// The flags make it a top-level window without a frame, while the dialog stays its parent and so
// deletes it.
PictureViewer::PictureViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this))
{
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A click can move the focus to the label; a plain QLabel leaves Escape unhandled, so the key
    // still arrives at the viewer.
    m_label->setFocusPolicy(Qt::ClickFocus);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
}

void PictureViewer::SetPicture(const QPixmap& picture)
{
    m_label->setPixmap(picture);
}

// Escape hides the viewer and keeps it for the next OnFullImage. Other keys end here, because the
// base class is not called to pass them on to the parent.
void PictureViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
}
