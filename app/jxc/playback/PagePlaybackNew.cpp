/*
 * Builds the playback page, connects its controls and switches it between recordings and pictures.
 * The constructor loads the customisation first, then makes the two cell grids, the settings
 * pop-up and the remaining controls, and connects the controls last. Each mode has its own grid,
 * control bar and file tree on stacked pages, and changing mode closes the windows of the one
 * being left. The choices the methods share, such as the current split, the window limit and the
 * shown side bars, are kept in m_state. Changes to the playback settings come back through a
 * listener that lives as long as the page.
 */
#include "playback/PagePlaybackNew.h"

#include "playback/calendar/CalendarWnd.h"
#include "playback/calendar/JCalendarWnd.h"
#include "playback/rules/PlaybackCustomSettings.h"
#include "playback/seek/TimeSeekThread.h"
#include "playback/timeline/TimeCtrlLegend.h"
#include "ui_PagePlaybackNew.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
#include "cell/panel/CellState.h"
#include "cell/picture/PictureCellPanel.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/task/AsyncTaskManager.h"
#include "group/JXCGroupTreeView.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Customization.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/PageMainWindow.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStandardItemModel>

namespace {
constexpr int kToolTipMs = 10000;
// The split the record grid starts with.
constexpr int kSmallLayout = 4;
constexpr int kSettingsWidth = 420;
constexpr int kSettingsHideSize = 16;
// Used both to open the settings page and to pick out its change notices, so the two agree.
constexpr int kPlaybackSettingsKind = 2;
// Interval of the timer that calls OnPlayTimer while the page is loaded.
constexpr int kPollMs = 1000;
// Time each picture stays up in the slide show.
constexpr int kSlideMs = 2500;
constexpr int kLegendWidth = 226;
constexpr int kLegendSpacing = 20;
constexpr int kModeButtonHeight = 28;
constexpr int kTreeIndentation = 14;
// Button id of the recording mode in the exclusive mode group; it must differ from kPictureId.
constexpr int kRecordingId = 1;
constexpr int kTabIconX = 90;
constexpr int kTabIconSize = 30;
constexpr int kPictureId = 2;
// File names are appended directly, so the prefix has to end in a slash.
constexpr char kSvg[] = ":/res/default/image/svg/";
constexpr char kRetractIcon[] = ":/res/default/image/preview/btn_gud_retract.png";
constexpr char kExpandIcon[] = ":/res/default/image/preview/btn_gud_expand.png";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The name includes its extension: "next.svg" becomes ":/res/default/image/svg/next.svg".
QIcon SvgIcon(const char* name)
{
    return QIcon(QString::fromLatin1(kSvg) + QLatin1String(name));
}
} // namespace

// The order of the steps matters. The widgets must exist before anything else touches them, the
// custom settings supply the colours and window limit used by the legend and the grids, and InitUi
// comes last because it resets and connects what the earlier steps made.
PagePlaybackNew::PagePlaybackNew(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PagePlaybackNew"), {VMS_CAT_GROUP}, Main),
      m_ui(new Ui::PagePlaybackNew)
{
    setObjectName(QStringLiteral("PagePlaybackNew"));
    m_ui->setupUi(this);
    LoadCustomSettings();
    InitLegend();
    InitComboBoxes();
    InitCellPanels();
    InitSettingsHelper();
    InitUi();
}

// Takes the page down from the outside in: timers, the settings listener and pending tasks first,
// so nothing calls into the page while its parts go, then the worker, the pop-up and the form.
PagePlaybackNew::~PagePlaybackNew()
{
    m_state.pollTimer.stop();
    m_state.slideTimer.stop();
    // The listener's callback captures this page, so it is detached before the members it uses are
    // gone.
    if (m_settingsListener)
        SysConfigPage::Detach(m_settingsListener.get());
    // no wait for a running one: a record-day question lasts until a silent device times out, and each
    // holds its own copies; its dropped callback never reaches this page
    AsyncTaskManager::Instance()->CancelTasksByPrefix(QLatin1String(kTaskPrefix));
    AsyncTaskManager::Instance()->RemoveCallbacks(QLatin1String(kTaskPrefix));
    // the seek worker ends before the grid it seeks goes
    delete m_seek;
    m_seek = nullptr;
    // the pop-up holds the settings frame
    const QPointer<SysConfig> settings(m_settings);
    delete m_settingsPopup;
    // If the pop-up took the settings frame with it, the QPointer is null by now and this delete
    // does nothing; otherwise the frame is freed here. A plain pointer could lead to a second
    // delete.
    delete settings.data();
    // This frees only the struct of pointers; the widgets are children of the page and go with it.
    delete m_ui;
}

JXCServer* PagePlaybackNew::Server() const
{
    return DataServer(m_server);
}

const SplitLayout& PagePlaybackNew::CurrentLayout() const
{
    return m_state.currentLayout;
}

// Copies the customisation into m_state, where the later steps read it. It has to run before
// InitLegend, which takes the colours, and InitCellPanels, which takes the window limit.
void PagePlaybackNew::LoadCustomSettings()
{
    const PlaybackCustomSettings custom = PlaybackCustomSettings::Load(ZODUD::Customization());
    for (int i = 0; i < 3; ++i)
        m_state.colours[i] = custom.colours[i];
    m_state.barColour = custom.barColour;
    m_state.persianCalendar = custom.persianCalendar;
    m_state.maxWndNum = custom.maxWndNum;
    m_state.maxSyncNum = custom.maxSyncNum;
    // The Jalali box is offered only where the customisation asks for the Persian calendar.
    m_ui->cbxJalaliCalendar->setVisible(m_state.persianCalendar);
}

// Caption and colour are paired by index: 0 is normal, 1 event and 2 result. A new entry needs a
// place in both arrays and a higher loop bound.
void PagePlaybackNew::InitLegend()
{
    auto* row = new QHBoxLayout(m_ui->wgtlegend);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(kLegendSpacing);
    const char* captions[] = {"K3503_Normal", "K3504_Event", "K9921_Result"};
    for (int i = 0; i < 3; ++i)
        row->addWidget(new TimeCtrlLegend(Tr(captions[i]), m_state.colours[i], m_ui->wgtlegend));
    m_ui->wgtlegend->setFixedWidth(kLegendWidth);
    m_ui->timebar->SetBarColor(m_state.barColour);
}

// Makes the record grid and the picture grid, places each in its panel and connects them to the
// page and the file trees. ConnectControls later uses both grids as receivers, so they have to
// exist before it runs.
void PagePlaybackNew::InitCellPanels()
{
    // The window limit is handed over at construction, so it must have been loaded by then.
    m_recordGrid = new PlaybackCellPanel(m_state.maxWndNum, m_ui->videopanel);
    m_recordGrid->setObjectName(QStringLiteral("playbackGrid"));
    auto* video = new QHBoxLayout(m_ui->videopanel);
    video->setContentsMargins(0, 0, 0, 0);
    video->addWidget(m_recordGrid);
    // The first split is written to m_state directly, not through ApplySplitLayout. When
    // ResetControls asks for the same split later, that call returns early.
    if (const SplitLayout* four = GetSplitLayout(kSmallLayout))
        m_state.currentLayout = *four;
    m_recordGrid->SetSplitLayout(m_state.currentLayout, -1, -1);
    m_recordGrid->SelectCell(0);
    // The grid only asks for full screen; ToggleFullScreen decides whether to enter or leave.
    connect(m_recordGrid, &CellPanel::sigFullScreen, this, [this] { ToggleFullScreen(false); });
    // Escape on a full-screen grid brings it back by itself
    connect(m_recordGrid, &ZODUD::VideoPanel::SignalPanelExitFullScreen, this,
            [this] { ZODUD::PageBase::ExitFullScreen(); });
    // A cell that starts working and a cell that is clicked share one handler; the flag tells them
    // apart.
    connect(m_recordGrid, &PlaybackCellPanel::sigCellWorking, this,
            [this](int index) { OnCellChanged(index, true); });
    connect(m_recordGrid, &PlaybackCellPanel::sigCellClicked, this,
            [this](int index) { OnCellChanged(index, false); });
    connect(m_recordGrid, &CellPanel::sigSelCellClosed, this, &PagePlaybackNew::OnSelCellClosed);
    // After two cells change places the page follows the destination cell; the source index is not
    // needed.
    connect(m_recordGrid, &CellPanel::sigCellExchanged, this,
            [this](int, int to) { OnCellChanged(to, false); });
    connect(m_recordGrid, &PlaybackCellPanel::sigDownLoadStar, this,
            [this](long devId, uint channel, const QString& locator, const QString& key) {
                // The signal carries bare char pointers into these arrays, so they are named
                // locals that live until the emit returns. A receiver that needs the text later
                // has to copy it.
                const QByteArray target = locator.toUtf8();
                const QByteArray access = key.toUtf8();
                emit signalDownLoadStar(devId, channel, target.constData(), access.constData());
            });
    connect(m_recordGrid, &PlaybackCellPanel::sigGraphSearchDone, this, &PagePlaybackNew::OnGraphSearchDone);
    // Grid and tree inform each other: the grid marks the file being played in the tree, and a
    // file activated in the tree goes to the page to be played.
    connect(m_recordGrid, &PlaybackCellPanel::sigPlayFileDesc, m_ui->treeViewVideo,
            &RecordFileTreeView::MarkPlaying);
    connect(m_ui->treeViewVideo, &RecordFileTreeView::sigPlayFileDesc, this,
            &PagePlaybackNew::OnRecordFileActivated);

    m_pictureGrid = new PictureCellPanel(m_ui->picturepanel);
    m_pictureGrid->setObjectName(QStringLiteral("pictureGrid"));
    auto* picture = new QHBoxLayout(m_ui->picturepanel);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(m_pictureGrid);
    // Pictures are shown one at a time, so this grid gets the single-cell split and stays outside
    // m_state.currentLayout.
    if (const SplitLayout* one = GetSplitLayout(1))
        m_pictureGrid->SetSplitLayout(*one, -1, -1);
    m_pictureGrid->SelectCell(0);
    connect(m_pictureGrid, &PictureCellPanel::sigCellWorking, this, &PagePlaybackNew::OnPictureCellWorking);
    // A picture that can't be shown ends the slide show, so the timer does not go on stepping
    // after a failure.
    connect(m_pictureGrid, &PictureCellPanel::sigPlayFileFail, this, &PagePlaybackNew::StopSlideShow);
    // The tree selection follows the shown picture, also when the slide timer moves it on.
    connect(m_pictureGrid, &PictureCellPanel::sigPlayFileDesc, this,
            [this](int, const QString& uri) { m_ui->treeViewPicture->SelectFile(uri); });
    connect(m_ui->treeViewPicture, &RecordFileTreeView::sigPlayFileDesc2, this,
            &PagePlaybackNew::OnPictureFileActivated);
    connect(m_pictureGrid, &ZODUD::VideoPanel::SignalPanelExitFullScreen, this,
            [this] { ZODUD::PageBase::ExitFullScreen(); });
}

// Embeds the settings frame, cut down to its playback page, in a pop-up docked on the right. It is
// made once and then only shown or dismissed through ShowSettingsHelper.
void PagePlaybackNew::InitSettingsHelper()
{
    // Made without a parent because the frame goes into the pop-up below; the destructor allows
    // for either of them freeing it.
    m_settings = new SysConfig(nullptr);
    m_settings->hide();
    m_settings->HidePageList();
    m_settings->ShowPageByKind(kPlaybackSettingsKind);
    m_settings->setFixedWidth(kSettingsWidth);
    m_settings->SetEmbeddedMargins();
    // Saving closes the pop-up; the new values reach the page separately, through the settings
    // listener.
    connect(m_settings, &SysConfig::sigSave, this, [this] { ShowSettingsHelper(false); });
    m_settingsPopup = ZODUD::HelperWidget::RaiseHelper(this, m_settings, true, Qt::WindowFlags(),
                                                       ZODUD::HelperContainer::DockRight, false);
    auto* hide = new QPushButton(m_settingsPopup);
    hide->setObjectName(QStringLiteral("m_btnconfighide"));
    hide->setFixedSize(kSettingsHideSize, kSettingsHideSize);
    hide->setIcon(SvgIcon("next.svg"));
    hide->setToolTip(Tr("K8548_Hide"));
    hide->setToolTipDuration(kToolTipMs);
    m_settingsPopup->GetTitleBar()->AddButton(hide, Qt::AlignRight);
    connect(hide, &QPushButton::clicked, this, [this] { ShowSettingsHelper(false); });
    // The pop-up starts out of sight until the settings button asks for it.
    m_settingsPopup->hide();
    m_settingsPopup->Dismiss();
}

// Creates the calendars, the mode group, the layout editor and the seek worker, puts the page in
// its start state and connects it. InitCellPanels must have run, since ResetControls works on the
// record grid.
void PagePlaybackNew::InitUi()
{
    SetLabelText(Tr("K4750_Derarad"));
    SetTabIcon(kTabIconX, kTabIconSize);
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->setIndentation(kTreeIndentation);
    tree->setStyleSheet(QStringLiteral("font-size:12px;"));
    // The tree accepts no more ticked channels than there can be windows: with a limit of 16 the
    // seventeenth tick is one too many.
    tree->setMaxChecked(m_state.maxWndNum);
    m_calendar = new CalendarWnd(m_ui->stkcalendar);
    m_calendar->setObjectName(QStringLiteral("calendarWnd"));
    m_jcalendar = new JCalendarWnd(m_ui->stkcalendar);
    m_jcalendar->setObjectName(QStringLiteral("jcalendarWnd"));
    m_ui->stkcalendar->addWidget(m_calendar);
    m_ui->stkcalendar->addWidget(m_jcalendar);
    m_modeGroup = new QButtonGroup(this);
    // Exclusive, so checking one mode button unchecks the other and the resets need to set only
    // one.
    m_modeGroup->setExclusive(true);
    m_modeGroup->addButton(m_ui->btnRecording, kRecordingId);
    m_modeGroup->addButton(m_ui->btnPicture, kPictureId);
    m_ui->btnRecording->setFixedHeight(kModeButtonHeight);
    m_ui->btnPicture->setFixedHeight(kModeButtonHeight);
    // Needs the calendar made above, as it sets the date there.
    ResetFinder();
    ResetControls();
    m_editor = new CustomizeGrid(this, QStringLiteral("pb_layout_editor"));
    // The worker gets its seek as a callback into this page. It is only created here; OnLoad
    // starts it.
    m_seek = new TimeSeekThread([this](const SEEK_TIME& request) { return SeekTo(request); }, this);
    // Only the intervals are set here; the poll timer starts with OnLoad.
    m_state.pollTimer.setInterval(kPollMs);
    m_state.slideTimer.setInterval(kSlideMs);
    // The options are read once by hand, because the listener reports only later changes.
    ReadPlaybackOptions();
    m_settingsListener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        OnSettingsChanged(int(code));
        return 0L;
    }));
    // From here on a saved setting reaches OnSettingsChanged, until the destructor detaches the
    // listener.
    SysConfigPage::Attach(m_settingsListener.get());
    InitTexts();
    // Connected last, so that the resets above, which set combo boxes and clear the search text,
    // don't set off searches on a half-built page.
    ConnectControls();
}

// Sets the captions, then gives the icon buttons tooltip, icon and cursor from one table. A new
// icon button needs only a row there.
void PagePlaybackNew::InitTexts()
{
    m_ui->btnRecording->setText(Tr("K10516_Recording"));
    m_ui->btnPicture->setText(Tr("K5015_Pic"));
    m_ui->labStorage->setText(Tr("K10517_Playback Source"));
    m_ui->labStream->setText(Tr("K0637_StreamType"));
    m_ui->labCalendar->setText(Tr("K10518_Calendar"));
    m_ui->btnSearch->setText(Tr("K0020_Search"));
    m_ui->edtsearch->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    // One row for each icon button: the translation key of its tooltip and an icon file name that
    // SvgIcon completes.
    struct Tip
    {
        QAbstractButton* button;
        const char* key;
        const char* icon;
    };
    // The calendar button starts with the collapse texts because ResetFinder leaves the calendar
    // open.
    const Tip tips[] = {
        {m_ui->btnCalendar, "K10520_Collapse", "arrow_up.svg"},
        {m_ui->btnSelectView, "K0869_SelectViews", "preview.svg"},
        {m_ui->btnCloseAll, "K0842_CloseAllWindow", "close.svg"},
        {m_ui->btnClosePic, "K0842_CloseAllWindow", "close.svg"},
        {m_ui->btnSnapshotAll, "K9233_ANPR_Snapshotall", "snapshot.svg"},
        {m_ui->btnAsync, "K3529_Async", "unlock.svg"},
        {m_ui->btnSync, "K3528_Sync", "lock.svg"},
        {m_ui->btnPlay, "K3533_Play", "play.svg"},
        {m_ui->btnPlay2, "K3533_Play", "play.svg"},
        {m_ui->btnPause, "K3530_Pause", "pause.svg"},
        {m_ui->btnBackPause, "K3530_Pause", "pause.svg"},
        {m_ui->btnPause2, "K3530_Pause", "pause.svg"},
        {m_ui->btnStop, "K3534_Stop", "stop.svg"},
        {m_ui->btnBackPlay, "K4752_Backward", "play_back.svg"},
        {m_ui->btnPrevFR, "K3535_PreFrame", "frame_back.svg"},
        {m_ui->btnNextFR, "K3536_NextFrame", "frame_next.svg"},
        {m_ui->btnBackward30s, "K1950_ButtonBackward30s", "back30.svg"},
        {m_ui->btnForward30s, "K1949_ButtonForward30s", "forward30.svg"},
        {m_ui->btnSlower, "K3531_Slow", "slower.svg"},
        {m_ui->btnFaster, "K3532_Fast", "faster.svg"},
        {m_ui->btnLocate, "K10526_Quick Locate", "locate.svg"},
        {m_ui->btnDownload, "K10552_DownloadRecording", "download.svg"},
        {m_ui->btnFullScreen, "K3543_FullScreen", "max.svg"},
        {m_ui->btnFullScreen2, "K3543_FullScreen", "max.svg"},
        {m_ui->btnFullArea, "K3543_FullScreen", "max.svg"},
        {m_ui->btnSetting, "K4760_Set", "settings.svg"},
        {m_ui->btnHuman, "K10521_Human", "user.svg"},
        {m_ui->btnVehicle, "K10522_Vehicle", "car.svg"},
        {m_ui->btnBicycle, "K10523_Bike", "bike.svg"},
        {m_ui->btnOpenSmart, "K10505_SmartSearch", "zoom.svg"},
        {m_ui->btnClearArea, "K3756_Clearall", "delete.svg"},
        {m_ui->btnSmartSearch, "K3916_Search", "search.svg"},
        {m_ui->btnExitResult, "K3740_Exit", "restore.svg"},
        {m_ui->btnPrev2, "K9252_ANPR_Previous", "pre.svg"},
        {m_ui->btnNext2, "K9253_ANPR_Next", "next.svg"},
        {m_ui->btnDownload2, "K10553_DownloadPictures", "download.svg"},
    };
    for (const Tip& tip : tips) {
        tip.button->setToolTip(Tr(tip.key));
        tip.button->setToolTipDuration(kToolTipMs);
        tip.button->setIcon(SvgIcon(tip.icon));
        tip.button->setCursor(Qt::PointingHandCursor);
    }
}

// Joins the form's controls to the page and the grids. It must run exactly once, since Qt would
// call a slot twice for a connection made twice, and after both grids and the calendar exist.
void PagePlaybackNew::ConnectControls()
{
    Ui::PagePlaybackNew* ui = m_ui;
    connect(&m_state.pollTimer, &QTimer::timeout, this, &PagePlaybackNew::OnPlayTimer);
    // The slide timer drives the picture grid directly; the page only starts and stops it.
    connect(&m_state.slideTimer, &QTimer::timeout, m_pictureGrid, &PictureCellPanel::PlayNextPic);
    connect(ui->edtsearch, &QLineEdit::textChanged, this, &PagePlaybackNew::OnFilterTextChanged);
    // The lambdas pass a fixed argument. Connected directly, the button's checked state, which
    // clicked carries, would arrive as the parameter.
    connect(ui->btnRecording, &QPushButton::clicked, this, [this] { SwitchSourceMode(false); });
    connect(ui->btnPicture, &QPushButton::clicked, this, [this] { SwitchSourceMode(true); });
    connect(ui->btnCalendar, &QPushButton::clicked, this, &PagePlaybackNew::OnCalendarToggled);
    connect(ui->btnSearch, &QPushButton::clicked, this, &PagePlaybackNew::OnSearchClicked);
    connect(ui->btnHideLeft, &QPushButton::clicked, this, [this] { ToggleFinder(ToggleSwitch); });
    connect(ui->btnHideRight, &QPushButton::clicked, this, [this] { ToggleFileBar(ToggleSwitch); });
    connect(ui->btnSetting, &QPushButton::clicked, this, [this] { ShowSettingsHelper(true); });
    connect(ui->btnSelectView, &QPushButton::clicked, this, &PagePlaybackNew::OnSelectViewClicked);
    connect(ui->btnCloseAll, &QPushButton::clicked, this, &PagePlaybackNew::CloseAllRecordWindows);
    connect(ui->btnClosePic, &QPushButton::clicked, this, &PagePlaybackNew::CloseAllPictures);
    connect(ui->btnSnapshotAll, &QPushButton::clicked, m_recordGrid, &PlaybackCellPanel::SnapshotAll);
    connect(ui->btnAsync, &QPushButton::clicked, this, &PagePlaybackNew::OnAsyncClicked);
    connect(ui->btnSync, &QPushButton::clicked, this, &PagePlaybackNew::OnSyncClicked);
    connect(ui->btnPlay, &QPushButton::clicked, this, [this] { Play(1); });
    connect(ui->btnBackPlay, &QPushButton::clicked, this, [this] { Play(-1); });
    connect(ui->btnPause, &QPushButton::clicked, this, [this] { Pause(1); });
    connect(ui->btnBackPause, &QPushButton::clicked, this, [this] { Pause(-1); });
    connect(ui->btnStop, &QPushButton::clicked, this, &PagePlaybackNew::OnStopClicked);
    connect(ui->btnPrevFR, &QPushButton::clicked, this, &PagePlaybackNew::OnPrevFrameClicked);
    connect(ui->btnNextFR, &QPushButton::clicked, this, &PagePlaybackNew::OnNextFrameClicked);
    connect(ui->btnBackward30s, &QPushButton::clicked, this, &PagePlaybackNew::OnBackward30sClicked);
    connect(ui->btnForward30s, &QPushButton::clicked, this, &PagePlaybackNew::OnForward30sClicked);
    connect(ui->btnSlower, &QPushButton::clicked, this, &PagePlaybackNew::OnSlowerClicked);
    connect(ui->btnFaster, &QPushButton::clicked, this, &PagePlaybackNew::OnFasterClicked);
    connect(ui->btnLocate, &QPushButton::clicked, this, &PagePlaybackNew::OnLocateClicked);
    connect(ui->btnDownload, &QPushButton::clicked, m_recordGrid, &PlaybackCellPanel::DownloadRecords);
    connect(ui->btnFullScreen, &QPushButton::clicked, this, [this] { ToggleFullScreen(false); });
    connect(ui->btnFullScreen2, &QPushButton::clicked, this, [this] { ToggleFullScreen(true); });
    connect(ui->btnPlay2, &QPushButton::clicked, this, &PagePlaybackNew::StartSlideShow);
    connect(ui->btnPause2, &QPushButton::clicked, this, &PagePlaybackNew::StopSlideShow);
    connect(ui->btnPrev2, &QPushButton::clicked, this, &PagePlaybackNew::OnPrevPictureClicked);
    connect(ui->btnNext2, &QPushButton::clicked, this, &PagePlaybackNew::OnNextPictureClicked);
    connect(ui->btnDownload2, &QPushButton::clicked, m_pictureGrid, &PictureCellPanel::DownloadPictures);
    connect(ui->timebar, &TimeControlBar::sigSelectTime, this, &PagePlaybackNew::OnTimeSelected);
    // In Qt 5 currentIndexChanged also has a QString form, so the int one has to be named.
    connect(ui->comboRecType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::OnRecordTypeChanged);
    // Which days hold recordings depends on the source and the stream, so a change of either asks
    // for them again.
    connect(ui->comboSource, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::RefreshRecordDays);
    connect(ui->comboStream, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::RefreshRecordDays);
    // Uses clicked, which setChecked does not emit, so a reset of the box from code does not run
    // the handler.
    connect(ui->cbxJalaliCalendar, &QCheckBox::clicked, this, &PagePlaybackNew::OnJalaliToggled);
    connect(ui->treeViewGroup, &VMSTreeView::itemChecked, this, &PagePlaybackNew::OnChannelChecked);
    connect(ui->treeViewGroup, &VMSTreeView::sigMaxChecked, this, &PagePlaybackNew::OnMaxChecked);
    // the marks follow the shown month
    connect(m_calendar, &CalendarWnd::SignalFlipingCalendar, this, &PagePlaybackNew::RefreshRecordDays);
    connect(m_calendar, &CalendarWnd::SignalSelectDateChanged, this, &PagePlaybackNew::RefreshRecordDays);
    // The three target buttons share one handler, which is not told which of them was pressed.
    for (QPushButton* target : {ui->btnHuman, ui->btnVehicle, ui->btnBicycle})
        connect(target, &QPushButton::clicked, this, &PagePlaybackNew::OnTargetFilterClicked);
    connect(ui->btnOpenSmart, &QPushButton::clicked, this, &PagePlaybackNew::OnOpenSmartClicked);
    connect(ui->btnSmartSearch, &QPushButton::clicked, this, &PagePlaybackNew::OnSmartSearchClicked);
    connect(ui->btnExitResult, &QPushButton::clicked, this, &PagePlaybackNew::OnExitResultClicked);
    connect(ui->btnFullArea, &QPushButton::clicked, this, &PagePlaybackNew::OnFullAreaClicked);
    connect(ui->btnClearArea, &QPushButton::clicked, m_recordGrid, &PlaybackCellPanel::StopDrawGraph);
}

// Puts the search side into its start state: panel open, recordings chosen, first source and
// stream, no filter text, no ticks, calendar open on today.
void PagePlaybackNew::ResetFinder()
{
    m_state.finderShown = true;
    m_ui->wgtrecfinder->show();
    m_ui->btnHideLeft->setIcon(QIcon(QLatin1String(kRetractIcon)));
    // The mode group is exclusive, so this also releases the picture button.
    m_ui->btnRecording->setChecked(true);
    m_ui->comboSource->setCurrentIndex(0);
    m_ui->comboStream->setCurrentIndex(0);
    m_ui->edtsearch->clear();
    m_ui->treeViewGroup->SetCheckVisible(true, Qt::Unchecked);
    m_ui->treeViewGroup->clearSelection();
    m_ui->treeViewGroup->collapseAll();
    if (m_state.persianCalendar)
        m_ui->cbxJalaliCalendar->setChecked(false);
    m_ui->btnCalendar->setChecked(false);
    m_ui->stkcalendar->show();
    m_ui->stkcalendar->setCurrentIndex(0);
    m_ui->btnCalendar->setToolTip(Tr("K10520_Collapse"));
    m_calendar->SetSelectedDate(QDate::currentDate());
    // The ticks were cleared above, so there is no channel whose record days could be marked.
    m_calendar->SetRecordDays(0, 0, 0);
}

// Puts the control bars into the state for a page with nothing playing: play and sync are offered,
// their counterparts are hidden, and both bars are disabled.
void PagePlaybackNew::ResetControls()
{
    m_ui->btnRecording->setChecked(true);
    m_ui->comboRecType->setEnabled(false);
    ToggleFileBar(Collapse);
    m_ui->timeEdit->setTime(QTime(0, 0));
    // Async and sync are two faces of one switch, so one is hidden while the other shows.
    m_ui->btnAsync->hide();
    m_ui->btnSync->show();
    // Each pause button belongs to a play direction and stays hidden while nothing runs.
    m_ui->btnPause->hide();
    m_ui->btnBackPause->hide();
    m_ui->btnPrevFR->hide();
    ShowSlideShowButtons(false);
    m_ui->btnExitResult->setEnabled(false);
    m_ui->btnOpenSmart->setChecked(false);
    m_ui->btnOpenSmart->setEnabled(false);
    if (const SplitLayout* four = GetSplitLayout(kSmallLayout))
        ApplySplitLayout(*four, 0);
    // ApplySplitLayout returns before selecting when the four split is already current, as it is
    // at start-up, so the first cell is selected here in any case.
    m_recordGrid->SelectCell(0);
    m_ui->btnSnapshotAll->setEnabled(false);
    UpdateRecordTypeControls(PlaybackPageState::kAllRecords);
    EnableControls(RecordBar, false);
    EnableControls(PictureBar, false);
}

// Enables or disables one bar as a whole. The pause buttons and the previous-frame button are not
// in the list, so their state is left alone.
void PagePlaybackNew::EnableControls(Bar bar, bool enable)
{
    if (bar == RecordBar) {
        // The casts give the braced list a single element type; with mixed widget classes it would
        // not compile. The picture list below holds one class and needs none.
        for (QWidget* control :
             {static_cast<QWidget*>(m_ui->btnAsync), static_cast<QWidget*>(m_ui->btnSync),
              static_cast<QWidget*>(m_ui->btnPlay), static_cast<QWidget*>(m_ui->btnStop),
              static_cast<QWidget*>(m_ui->btnBackPlay), static_cast<QWidget*>(m_ui->btnBackward30s),
              static_cast<QWidget*>(m_ui->btnForward30s), static_cast<QWidget*>(m_ui->btnSlower),
              static_cast<QWidget*>(m_ui->btnFaster), static_cast<QWidget*>(m_ui->labPlaySpeed),
              static_cast<QWidget*>(m_ui->timeEdit), static_cast<QWidget*>(m_ui->btnLocate),
              static_cast<QWidget*>(m_ui->btnDownload)})
            control->setEnabled(enable);
        // Single-frame stepping is not offered while the windows run in sync: enabling the bar
        // with syncOn set still leaves this button disabled.
        m_ui->btnNextFR->setEnabled(enable && !m_state.syncOn);
        return;
    }
    for (QWidget* control :
         {m_ui->btnClosePic, m_ui->btnPrev2, m_ui->btnPlay2, m_ui->btnNext2, m_ui->btnDownload2})
        control->setEnabled(enable);
}

// Swaps the page between recordings and pictures. Controls that make sense only for recordings are
// hidden in picture mode, and the windows of the mode being left are closed.
void PagePlaybackNew::SwitchSourceMode(bool picture)
{
    for (QWidget* recordOnly :
         {static_cast<QWidget*>(m_ui->labStorage), static_cast<QWidget*>(m_ui->comboSource),
          static_cast<QWidget*>(m_ui->labStream), static_cast<QWidget*>(m_ui->comboStream),
          static_cast<QWidget*>(m_ui->lineH3), static_cast<QWidget*>(m_ui->timebar),
          static_cast<QWidget*>(m_ui->wgtsmartbar)})
        recordOnly->setVisible(!picture);
    // One index drives all three stacks, so each must hold its record page at 0 and its picture
    // page at 1.
    const int page = picture ? 1 : 0;
    m_ui->stkdispanel->setCurrentIndex(page);
    m_ui->stkctrlbar->setCurrentIndex(page);
    m_ui->stkfiletree->setCurrentIndex(page);
    ToggleFileBar(Collapse);
    // Record-day marks belong to recordings, so the calendar drops them in picture mode.
    m_calendar->EnableRecordDays(!picture);
    // Entering picture mode closes the record windows, which also returns that grid to its four
    // split; going back closes the pictures.
    if (picture)
        CloseAllRecordWindows();
    else
        CloseAllPictures();
}

// Expand opens the panel, ToggleSwitch turns the remembered state round, and any other value
// closes it. With the panel shown, ToggleSwitch gives false, so it closes and the expand icon
// appears.
void PagePlaybackNew::ToggleFinder(int how)
{
    const bool expand = how == Expand || (how == ToggleSwitch && !m_state.finderShown);
    // The wish is remembered in m_state, not read back from the widget, whose isVisible is also
    // false while a parent is hidden.
    m_state.finderShown = expand;
    m_ui->wgtrecfinder->setVisible(expand);
    m_ui->btnHideLeft->setIcon(QIcon(QLatin1String(expand ? kRetractIcon : kExpandIcon)));
}

// Follows the same rule as ToggleFinder for the file bar.
void PagePlaybackNew::ToggleFileBar(int how)
{
    const bool expand = how == Expand || (how == ToggleSwitch && !m_state.fileBarShown);
    m_state.fileBarShown = expand;
    m_ui->wgtfilebar->setVisible(expand);
    // The icons are used the other way round than in ToggleFinder: an open file bar shows the
    // expand image.
    m_ui->btnHideRight->setIcon(QIcon(QLatin1String(expand ? kExpandIcon : kRetractIcon)));
}

// Enters or leaves full screen for one grid, going by the grid's own state. Grid and page change
// together, the grid first, both on the way in and on the way out.
void PagePlaybackNew::ToggleFullScreen(bool pictures)
{
    // Both grids are handled through CellPanel; the cast gives the two branches a common type.
    CellPanel* grid = pictures ? static_cast<CellPanel*>(m_pictureGrid) : m_recordGrid;
    if (grid->IsFullScreen()) {
        grid->ExitPanelFullScreen();
        ZODUD::PageBase::ExitFullScreen();
        return;
    }
    // on the monitor the page is bound to, the primary one when it has none
    std::optional<QRect> area;
    // Without a screen manager, a bound screen or a monitor of the same name the area stays empty,
    // and the grid is given no rectangle.
    if (IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr()) {
        screens->PrepareFullScreen();
        if (const VMSScreen* screen = GetScreen()) {
            // The bound screen is matched to Qt's by name, because the geometry is taken from the
            // QScreen.
            for (QScreen* candidate : QGuiApplication::screens())
                if (candidate->name() == screen->name)
                    area = candidate->geometry();
        }
    }
    grid->EnterPanelFullScreen(area);
    ZODUD::PageBase::OnFullScreen();
}

// Dismisses the pop-up or brings it up. The hide button, the settings button and a save all come
// through here.
void PagePlaybackNew::ShowSettingsHelper(bool show)
{
    if (!show) {
        m_settingsPopup->Dismiss();
        return;
    }
    // The playback row is chosen on every opening, before the pop-up is fitted around the frame.
    m_settings->OnSwitchPage(SysConfig::RowPlayback);
    m_settingsPopup->Ajust2Fit(true);
}

// Copies the speeds and the skip choice into m_state, so playback code reads them there. Runs at
// start-up and again after each change of the playback settings.
void PagePlaybackNew::ReadPlaybackOptions()
{
    const JXC::PlaybackOption& options = JXCConfiguration::GetJXCConfig()->GetPlaybackOption();
    m_state.concernedSpeed = options.focusedSpeed;
    m_state.nonConcernedSpeed = options.unfocusedSpeed;
    m_state.skipNonFocus = options.skipUnfocused;
}

// Notices about other settings pages are dropped. For the playback page the options are read again
// and the source box follows the chosen search location.
void PagePlaybackNew::OnSettingsChanged(int kind)
{
    if (kind != kPlaybackSettingsKind)
        return;
    ReadPlaybackOptions();
    const bool device = JXCConfiguration::GetJXCConfig()->GetPlaybackOption().searchLocation == 1;
    // Search location 1 selects entry 0, the device; any other value selects entry 1. If that
    // changes the entry, the box's signal also refreshes the record days.
    m_ui->comboSource->setCurrentIndex(device ? 0 : 1);
}
