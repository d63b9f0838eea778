/*
 * Sets up and tears down the classic playback page and connects its parts: the search panel, the
 * search and display managers, the video panel, the time shaft and the button bars. Construction
 * ends in InitPage, whose steps build on one another: the customisation file gives the window
 * limit, the managers are sized by it, and the panels are then tied to the managers. From there
 * on, signals carry the work between these parts and the page. Destruction closes the windows
 * first and then frees the managers and panels. A device reported offline has its windows closed.
 */
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/axis/TimeShaft.h"
#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/FullScreenToolbar.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "base/VMSAppEvent.h"
#include "download/DownloadRecManager.h"
#include "preview/layout/CustomizeGrid.h"
#include "settings/config/SysConfig.h"

#include "ui_PagePlayback.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"

#include "Plimsa/HelperContainer.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PlainTextGuard.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace ClassicPageText;

namespace {
// The leading slash is needed because the name is appended to the program's folder, which comes
// without one at its end.
const char* const kCustomFile = "/custom.ini";
} // namespace

// setupUi runs early because the later lines reach the widgets through m_ui. InitPage comes last,
// since it uses the widgets and m_timeBar.
PagePlayback::PagePlayback(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PagePlayback"), {}, Main),
      m_ui(new Ui::PagePlayback)
{
    SetLabelText(Tr("K4750_Derarad"));
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("K0026_Playback"));
    DAVIrovude::setAppStyle(this);
    m_configHideButton = new QPushButton();
    m_configHideButton->setObjectName(QStringLiteral("m_btnconfighide"));
    m_timeBar = m_ui->timebar;
    connect(m_timeBar, &TimeBar2::signalGetTime, this, &PagePlayback::OnGetTimeBarTime);
    connect(m_timeBar, &TimeBar2::signalSeekTimeBtnclicked, this, &PagePlayback::OnSeekTimeButton_clicked);
    // Asking for a file and opening one go through function members, so another function can take
    // their place without a change to the code that calls them.
    m_fileAsker = [](QWidget* owner, const QString& folder) {
        return QFileDialog::getOpenFileName(owner, Tr("K4756_OpenFile"), folder, QLatin1String(kOpenFilter));
    };
    m_opener = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    InitPage();
}

// The order matters. The timer stops first so that no tick reaches a page half taken down, and the
// windows close while the managers and the video panel still exist.
PagePlayback::~PagePlayback()
{
    m_timer->stop();
    OnCloseAll(true);
    // the panel stops its runs before the engines it reports to go
    delete m_ui->m_RecordSearchWidget;
    ReleaseManagers();
    // The display manager was given this panel in InitVideoPanel, so the panel has to outlive it.
    delete m_videoPanel;
    m_videoPanel = nullptr;
    // what the search panel and the settings made for the page (a container may have taken its client
    // along already)
    delete m_resultWidget.data();
    // Deleting a null pointer does nothing, which covers parts that were not made or are already
    // gone.
    delete m_resultHelper.data();
    delete m_resultPopup.data();
    delete m_sysConfig.data();
    delete m_settingsHelper.data();
    // Goes last, because the search panel above is reached through it. It is a plain struct of
    // pointers; Qt's parent chain frees the widgets it names.
    delete m_ui;
}

RecordSearch* PagePlayback::Panel() const
{
    return m_ui->m_RecordSearchWidget;
}

WidgetResult* PagePlayback::Results() const
{
    return m_resultWidget.data();
}

// Needs m_maxWndNum, so LoadCustomConfig has to run before it. The display manager is made first
// because the search manager takes it as an argument. The download manager is a shared instance.
void PagePlayback::InitManagers()
{
    m_displayManager = new CDisplayManager(m_maxWndNum);
    m_searchManager = new SearchManager(m_displayManager, m_maxWndNum);
    m_downloadManager = DownloadRecManager::GetInstance();
}

// Takes the managers down in the reverse order of InitManagers, so the search manager is not left
// with a deleted display manager.
void PagePlayback::ReleaseManagers()
{
    delete m_searchManager;
    m_searchManager = nullptr;
    delete m_displayManager;
    m_displayManager = nullptr;
    // The download manager is shared, so the page with the id kPageId is the one that destroys it;
    // a page made with another id leaves it alone.
    if (GetId() == kPageId) {
        DownloadRecManager::DestroyInstance();
        m_downloadManager = nullptr;
    }
}

int PagePlayback::OnLoad()
{
    // The option is read at each load, so a change takes effect when the page is next loaded. With
    // the option off, the panel's search location is left as it is.
    if (JXCConfiguration::GetJXCConfig()->GetPlaybackOption().recordServerPriority)
        Panel()->SetSearchLocationFromOption(1);
    return ZODUD::PageBase::OnLoad();
}

void PagePlayback::OnUnload()
{
    // The windows close before the base class unloads the page.
    OnCloseAll(false);
    ZODUD::PageBase::OnUnload();
}

// Handles status events whose data is either one device status record or a list of records. Both
// forms are gathered into one list first, so a single loop treats them. The result is 0 on every
// path, also when windows were closed.
int PagePlayback::OnAppEvent(VMSAppEvent* event)
{
    if (event->type() != static_cast<QEvent::Type>(VMS_EVT_STATUS) || !event->GetData())
        return 0;
    QList<IVMSData*> records;
    if (event->GetData()->GetObjectID() == VMS_OBJ_DEV_STATUS) {
        records.append(event->GetData());
    } else if (auto* list = dynamic_cast<IVMSList*>(event->GetData())) {
        for (int i = 0; i < list->GetCount(); ++i)
            records.append(list->At(i));
    }
    for (IVMSData* data : records) {
        // dynamic_cast gives null for a null entry and for a record of another type, and both are
        // skipped with the reports that are not about going offline.
        auto* status = dynamic_cast<IVMSDataEVT*>(data);
        if (!status || status->GetType() != VMS_EVT_OFFLINE)
            continue;
        // every window of the device closes, also past a window without a channel
        for (int i = 0; i < m_maxWndNum; ++i) {
            VMSDataPBGrid* record = m_displayManager->GetWindowData(i);
            if (record && record->GetDevID() == status->GetDevice())
                close(i, true);
        }
    }
    return 0;
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void PagePlayback::InitPage()
{
    // Comes first: InitManagers hands on the window limit read here, and InitControls gives the
    // time bar the colours read here.
    LoadCustomConfig();
    InitManagers();
    ResetControlIcons();
    InitButtonGroups();
    // Needs the display manager, which receives the new panel at the end of this step.
    // ConnectSearchPanel further down needs both managers.
    InitVideoPanel();
    InitControls();
    ConnectSearchPanel();
    InitToolTips();
    RefreshWindowControls();
    InitSettingsPanel();
    m_layoutEditor = new CustomizeGrid(this, QStringLiteral("pb_layout_editor"));
}

void PagePlayback::LoadCustomConfig()
{
    // beside the program, as every other customisation
    QSettings ini(QCoreApplication::applicationDirPath() + QLatin1String(kCustomFile), QSettings::IniFormat);
    // Has to come before the first value is read; without a codec Qt takes bytes outside ASCII as
    // Latin-1.
    ini.setIniCodec("UTF8");
    const QString normal =
        ini.value(QStringLiteral("Color/ColorNormal"), QStringLiteral("#0CBFC2")).toString();
    const QString alarm = ini.value(QStringLiteral("Color/ColorAlarm"), QStringLiteral("#7D0000")).toString();
    const QString smart =
        ini.value(QStringLiteral("Color/ColorIntelligent"), QStringLiteral("#22AC38")).toString();
    // The defaults above stand in for a missing key, not for a bad value: a configured "red" fails
    // ParseColor and leaves the colour invalid.
    m_colorNormal = ClassicPageRules::ParseColor(normal);
    m_colorAlarm = ClassicPageRules::ParseColor(alarm);
    m_colorIntelligent = ClassicPageRules::ParseColor(smart);
    // QColor's own parser is used here, so a colour name such as "red" works for this key, unlike
    // for the three above.
    m_colorDefaultTime =
        QColor(ini.value(QStringLiteral("Color/ColorDefaultTime"), QStringLiteral("#3C3C3C")).toString());
    m_curTimeColor = ClassicPageRules::TimeColor(ini.value(QStringLiteral("Color/PlaybackRecordCurTime")),
                                                 QStringLiteral("#2285CE"));
    m_totalTimeColor = ClassicPageRules::TimeColor(ini.value(QStringLiteral("Color/PlaybackRecordTotalTime")),
                                                   QStringLiteral("#000000"));
    // Missing keys arrive as invalid variants and keep the defaults of 9 windows and 4 synchronous
    // ones. A file that asks for 16 and 20 gets 16 and 16.
    const ClassicPageRules::Limits limits = ClassicPageRules::ClampLimits(
        ini.value(QStringLiteral("Playback/maxWndNum")), ini.value(QStringLiteral("Playback/maxSyncNum")));
    m_maxWndNum = limits.maxWndNum;
    m_maxSyncNum = limits.maxSyncNum;
    m_ui->label_normalColor->setStyleSheet(ClassicPageRules::SwatchStyle(normal));
    m_ui->label_alarmColor->setStyleSheet(ClassicPageRules::SwatchStyle(alarm));
    m_ui->label_intelligentColor->setStyleSheet(ClassicPageRules::SwatchStyle(smart));
}

void PagePlayback::ResetControlIcons()
{
    // the pictures of the bars' buttons
    const std::initializer_list<std::pair<QAbstractButton*, const char*>> icons = {
        {m_ui->m_btnCloseAll, "close.svg"},
        {m_ui->m_btnCloseAll1, "close.svg"},
        {m_ui->m_btnVoice, "audio.svg"},
        {m_ui->m_btnVoice1, "audio.svg"},
        {m_ui->m_btnBackPlay, "play_back.svg"},
        {m_ui->m_btnBackPause, "pause.svg"},
        {m_ui->m_btnPlay, "play.svg"},
        {m_ui->m_btnPlay1, "play.svg"},
        {m_ui->m_btnPause, "pause.svg"},
        {m_ui->m_btnPause1, "pause.svg"},
        {m_ui->m_btnStop, "stop.svg"},
        {m_ui->m_btnStop1, "stop.svg"},
        {m_ui->m_btnNext, "frame_next.svg"},
        {m_ui->m_btnNext1, "frame_next.svg"},
        {m_ui->m_btnFront, "frame_back.svg"},
        {m_ui->m_btnBackward30, "back30.svg"},
        {m_ui->m_btnForward30, "forward30.svg"},
        {m_ui->m_btnSlower, "slower.svg"},
        {m_ui->m_btnSlower1, "slower.svg"},
        {m_ui->m_btnFast, "faster.svg"},
        {m_ui->m_btnFast1, "faster.svg"},
        {m_ui->m_btnRecord, "record.svg"},
        {m_ui->m_btnRecord_2, "record.svg"},
        {m_ui->m_btnCapture, "snapshot.svg"},
        {m_ui->m_btnLock, "lock.svg"},
        {m_ui->m_btnZoom, "zoom.svg"},
        {m_ui->m_btnDwonList, "arrow_down.svg"},
        {m_ui->m_btnSelectView, "ico-4.svg"},
        {m_ui->m_btnFullScreen, "max.svg"},
        {m_ui->m_btnFullScreen1, "max.svg"},
        {m_ui->m_btnSetting, "settings.svg"},
        {m_ui->m_btnOpenFile, "import.svg"},
        {m_ui->m_btnSmartLine, "edit.svg"},
        {m_ui->m_btnSmartArea, "target.svg"},
        {m_ui->m_btnSmartMotion, "zoom.svg"},
        {m_ui->m_btnSmartMotionFull, "max.svg"},
        {m_ui->m_btnSmartFace, "face.svg"},
        {m_ui->m_btnSmartPeds, "body.svg"},
        {m_ui->m_btnSmartVech, "car.svg"},
        {m_ui->m_btnSmartBycy, "bike.svg"},
        {m_ui->m_btnSmartClear, "delete.svg"},
        {m_ui->m_btnSmartSetting, "settings.svg"},
        {m_ui->m_btnSmartSearch, "search.svg"},
        {m_ui->m_btnAsyn, "switch_off.svg"},
        {m_ui->m_btnSync, "switch_on.svg"},
        {m_ui->m_btnLocalSource, "import.svg"},
        {m_ui->m_btnDeviceSource, "playback.svg"},
    };
    // The file names are relative to kSvgFolder. A button without an entry in the table is not
    // touched here; m_btnFisheye, for one, gets its icon in InitToolTips.
    for (const auto& icon : icons)
        icon.first->setIcon(QIcon(QLatin1String(kSvgFolder) + QLatin1String(icon.second)));
    const QIcon retract{QPixmap(QLatin1String(kRetractIcon))};
    m_ui->hidePanelButton->setIcon(retract);
    m_ui->hidePanelButtonSR->setIcon(retract);
    // Clears what a click may have left checked before the play buttons are set, so the bars do
    // not start with a stale mark.
    for (QAbstractButton* button : {m_ui->m_btnPlay, m_ui->m_btnPlay1, m_ui->m_btnPause, m_ui->m_btnPause1,
                                    m_ui->m_btnRecord, m_ui->m_btnRecord_2, m_ui->m_btnZoom})
        button->setChecked(false);
    ShowPlayButton(true);
    ShowBackPlayButton(true);
}

void PagePlayback::InitButtonGroups()
{
    m_timeGroup = new QButtonGroup(this);
    // The ids are what the time shaft receives through idToggled, so they have to agree with what
    // timeBGClickEvent expects. Renumbering the buttons here alone would select the wrong span.
    m_timeGroup->addButton(m_ui->button24H, 0);
    m_timeGroup->addButton(m_ui->button2H, 1);
    m_timeGroup->addButton(m_ui->button1H, 2);
    m_timeGroup->addButton(m_ui->button30M, 3);
    // Checked before idToggled is connected below, so this first choice does not reach the time
    // shaft as an event.
    m_ui->button24H->setChecked(true);
    m_ui->preRowPage->hide();
    m_ui->nextRowPage->hide();
    m_rowPageGroup = new QButtonGroup(this);
    m_syncGroup = new QButtonGroup(this);
    // Exclusive means that checking one of the two buttons unchecks the other. Id 0 is
    // asynchronous play and id 1 synchronous play.
    m_syncGroup->setExclusive(true);
    m_syncGroup->addButton(m_ui->m_btnAsyn, 0);
    m_syncGroup->addButton(m_ui->m_btnSync, 1);
    // idToggled fires for the button that goes off as well as for the one that goes on, so
    // choosing another span calls the time shaft twice, with opposite states.
    connect(m_timeGroup, &QButtonGroup::idToggled, m_ui->timeShaftWidget, &TimeShaft::timeBGClickEvent);
    connect(m_rowPageGroup, &QButtonGroup::idClicked, this, &PagePlayback::rowPageButtonGroupClicked);
    m_fullScreenMenu = new QMenu(this);
    m_fullScreenAction = m_fullScreenMenu->addAction(Tr("K3543_FullScreen"));
    connect(m_fullScreenAction, &QAction::triggered, this, &PagePlayback::SwitchFullScreen);
}

void PagePlayback::InitVideoPanel()
{
    m_videoPanel = new VideoPanelPlayback(m_ui->videoWindowCtrl);
    m_videoPanel->setObjectName(QStringLiteral("classicVideoPanel"));
    // The returned pointer is dereferenced at once, so kDefaultLayout has to name a predefined
    // layout that exists.
    m_layout = *ZODUD::VideoPanelLayout::GetPredefinedLayout(kDefaultLayout);
    // The saved layout and window begin equal to the current ones, so going back to them before
    // any change gives the default layout and window 0.
    m_savedLayout = m_layout;
    m_savedWindow = 0;
    m_videoPanel->SetGridLayout(m_layout, -1, -1);
    m_videoPanel->SetCurrentGrid(0);
    connect(m_videoPanel, &VideoPanelPlayback::SignalDataDroped, this, &PagePlayback::onAddChannel);
    connect(m_videoPanel, &ZODUD::VideoDisplayPanel::SignalGridSelected, this, &PagePlayback::onGridSelected);
    connect(m_videoPanel, &VideoPanelPlayback::SignalGridSizeChanged, this, &PagePlayback::onGridSizeChanged);
    connect(m_videoPanel, &VideoPanelPlayback::SignalGridExchanged, this, &PagePlayback::onGridExchanged);
    // Done after the layout is set, so the display manager gets a panel that already has its
    // grids. Its current window 0 matches the grid chosen above.
    m_displayManager->SetDisplayPanel(m_videoPanel);
    m_displayManager->SetCurrentWindow(0);
}

void PagePlayback::InitControls()
{
    m_timeShaft = m_ui->timeShaftWidget;
    m_timeShaft->hide();
    m_ui->oldOpe->hide();
    m_ui->stackedWidgetPlayCtrl->setCurrentIndex(0);
    m_curWnd = 0;
    m_tab = kRecordTab;
    m_panelSource = kDeviceSource;
    m_smartKind = ClassicPageRules::kSmartNone;
    // findChildren searches nested widgets too, so a button inside a frame of the bar also gets
    // the hand cursor.
    for (QWidget* button : m_ui->pageRemoteCtrl->findChildren<QAbstractButton*>())
        button->setCursor(Qt::PointingHandCursor);
    for (QWidget* button : m_ui->pageLocalCtrl->findChildren<QAbstractButton*>())
        button->setCursor(Qt::PointingHandCursor);
    // Lets the page see the events of the video area before the area itself does. The sliders
    // below get the same filter.
    m_ui->videoWindowCtrl->installEventFilter(this);
    // The range matches SliderValue, which gives the played part in thousandths: a quarter of a
    // file is 250.
    m_ui->m_sliderDlg->setRange(0, ClassicPageRules::kSliderScale);
    m_ui->m_sliderDlg->setValue(0);
    // the label's coloured times are the page's own markup
    m_ui->label_localtime->setProperty(ZODUD::PlainTextGuard::kRichTextProperty, true);
    m_ui->label_localtime->setTextFormat(Qt::RichText);
    ShowPlayTime(0, 0);
    for (QSlider* slider : {m_ui->m_sliderVoice, m_ui->m_sliderVoice1}) {
        // The middle of the volume steps: EngineVolume turns 5 into 50. The tip on the next line
        // reads the value back, so it has to follow.
        slider->setValue(5);
        slider->setToolTip(QString::number(slider->value()));
        slider->setToolTipDuration(kTipMs);
        slider->installEventFilter(this);
    }
    m_ui->m_sliderDlg->installEventFilter(this);
    // setChecked has no effect on a button that is not checkable, so both buttons are made
    // checkable before their state is set.
    m_ui->m_btnSync->setCheckable(true);
    m_ui->m_btnAsyn->setCheckable(true);
    m_ui->m_btnSync->setChecked(false);
    m_ui->m_btnAsyn->setChecked(true);
    m_ui->m_btnLock->hide();
    m_ui->m_btnRecord_2->hide();
    m_ui->m_btnFront->hide();
    m_asyncButton = m_ui->m_btnAsyn;
    m_syncButton = m_ui->m_btnSync;
    m_lockButton = m_ui->m_btnLock;
    // The tables are indexed by window number. ClampLimits holds the window count to 256, the size
    // of these tables; raising that limit means enlarging them too.
    for (auto& table : m_windowTables)
        std::fill(std::begin(table), std::end(table), 0);
    m_timeShaft->SetSeekCallback(&PagePlayback::EmitTimeShaftTime, this);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PagePlayback::OnTimer);
    // Ticks are delivered by the event loop, so starting the timer here does not call OnTimer in
    // the middle of the set-up.
    m_timer->start(kTimerMs);
    m_closeAllTimer = new QTimer(this);
    // This timer is connected but not started here, unlike m_timer.
    connect(m_closeAllTimer, &QTimer::timeout, this, &PagePlayback::OnCloseAllTimer);
    // The page connects two of its own signals to its own slots. Emitted from another thread, such
    // a signal is queued, and the slot then runs in the page's thread, where widgets may be
    // touched.
    connect(this, &PagePlayback::stdStatus, this, &PagePlayback::stdDoStatus);
    connect(this, &PagePlayback::signalPlaybackByTime, this, &PagePlayback::PlayBackByTime);
    // A child of the video area, so it lies over the video and not over the rest of the page.
    m_fullScreenToolbar = new FullScreenToolbar(m_ui->videoWindowCtrl);
    connect(m_fullScreenToolbar, &FullScreenToolbar::mouseLeave, this,
            &PagePlayback::onFullScreenToolBarMouseLeave);
    connect(m_fullScreenToolbar, &FullScreenToolbar::btnClicked, this,
            &PagePlayback::onFullScreenTollBarBtnClicked);
    m_fullScreenToolbar->hide();
    m_isFullScreen = false;
    m_ui->m_btnSmartSetting->hide();
    m_ui->m_btnSmartSearch->hide();
    // Starting values of the smart rules: no skipping, 8 times speed outside the periods and
    // normal speed inside. Taken as BuildSecondMap's advance and delay, 5 and 5 make a period from
    // second 100 to 200 mark 95 to 205.
    m_skipNonFocus = false;
    m_nonFocusSpeed = 8;
    m_focusSpeed = 1;
    m_preAdvanceSec = 5;
    m_preDelaySec = 5;
    m_smartPeriods.clear();
    // DecideSmartStep answers an empty map with its default step, so without smart periods it
    // would ask for neither a speed change nor a seek.
    m_smartSeconds.clear();
    // The slot is named after hidePanelButtonSR in the pattern Qt connects by itself. This button
    // has another name, so it needs an explicit connection to share the slot.
    connect(m_ui->m_btnDwonList, &QAbstractButton::clicked, this,
            &PagePlayback::on_hidePanelButtonSR_clicked);
    connect(m_ui->m_btnSelectView, &QAbstractButton::clicked, this, &PagePlayback::OnCustomizeLayout);
    connect(m_ui->m_btnFisheye, &QAbstractButton::clicked, this, &PagePlayback::OnFisheyeClicked);
    // Two controls this page adds to its bars: nothing else in the frame switches to the local file bar
    // (resetPanel with the local source has no other caller), so without them local files could not be
    // played at all. The device bar's opens the local file bar, the local bar's goes back.
    connect(m_ui->m_btnLocalSource, &QAbstractButton::clicked, this, [this]() {
        // The windows close before the bars change, so device playback does not run on under the
        // controls for local files.
        OnCloseAll();
        resetPanel(kLocalSource);
    });
    connect(m_ui->m_btnDeviceSource, &QAbstractButton::clicked, this, [this]() {
        // The same order for the way back: local playback ends before the device bar returns.
        OnCloseAll();
        resetPanel(kDeviceSource);
    });
    // A checkable button toggles before it emits clicked, so OnZoom can already read the new state
    // from it.
    m_ui->m_btnZoom->setCheckable(true);
    connect(m_ui->m_btnZoom, &QAbstractButton::clicked, this, &PagePlayback::OnZoom);
    // The labels take the colours LoadCustomConfig read, the same ones the legend swatches show,
    // so the time bar and its legend agree.
    m_timeBar->SetLabel(0, Tr("K3503_Normal"), m_colorNormal);
    m_timeBar->SetLabel(1, Tr("K3504_Event"), m_colorAlarm);
    m_timeBar->SetLabel(2, Tr("K3509_Intelligent"), m_colorIntelligent);
    m_timeBar->SetEmptyColor(m_colorDefaultTime);
}

void PagePlayback::ConnectSearchPanel()
{
    RecordSearch* panel = Panel();
    // The panel gets both managers before its tree is filled and its signals are connected, so
    // nothing it reports can come from a panel without them.
    panel->Init(m_displayManager, m_searchManager);
    panel->FillGroupTree();
    panel->setFixedWidth(kSearchPanelWidth);
    connect(panel, &RecordSearch::channelChanged, this, &PagePlayback::onResultChnChanged);
    // QOverload picks the form with four arguments. The signal is joined to the page's own signal
    // of that name, which the frame relays in turn, so a download request passes panel, page and
    // frame without a slot between.
    connect(panel, QOverload<long, uint, const char*, const char*>::of(&RecordSearch::signalDownLoadStar),
            this, &PagePlayback::signalDownLoadStar);
    connect(panel, &RecordSearch::closeAll, this, QOverload<bool>::of(&PagePlayback::OnCloseAll));
    connect(panel, &RecordSearch::playbackStart, this, &PagePlayback::playbackStart);
    connect(panel, &RecordSearch::BtnHidePanelSRState, this, &PagePlayback::BtnHidePanelSRState);
    // Play state goes from the display manager straight to the panel. The start and end of a
    // search, connected below, come to the page instead.
    connect(m_displayManager, &CDisplayManager::signalPlayStatusChanged, panel,
            &RecordSearch::onPlayStatusChanged);
    connect(m_searchManager, &SearchManager::signalSearchEnd, this, &PagePlayback::search_end);
    connect(m_searchManager, &SearchManager::signalSearchStart, this, &PagePlayback::search_start);
}

void PagePlayback::InitToolTips()
{
    const std::initializer_list<std::pair<QAbstractButton*, const char*>> tips = {
        {m_ui->m_btnSync, "K3528_Sync"},
        {m_ui->m_btnAsyn, "K3529_Async"},
        {m_ui->m_btnBackPlay, "K4752_Backward"},
        {m_ui->m_btnPlay, "K3533_Play"},
        {m_ui->m_btnPlay1, "K3533_Play"},
        {m_ui->m_btnPause, "K3530_Pause"},
        {m_ui->m_btnPause1, "K3530_Pause"},
        {m_ui->m_btnStop, "K3534_Stop"},
        {m_ui->m_btnStop1, "K3534_Stop"},
        {m_ui->m_btnFront, "K3535_PreFrame"},
        {m_ui->m_btnNext, "K3536_NextFrame"},
        {m_ui->m_btnNext1, "K3536_NextFrame"},
        {m_ui->m_btnRecord, "K3539_Cut"},
        {m_ui->m_btnRecord_2, "K3539_Cut"},
        {m_ui->m_btnCapture, "K3540_Snapshot"},
        {m_ui->m_btnCloseAll, "K3541_CloseAll"},
        {m_ui->m_btnCloseAll1, "K3541_CloseAll"},
        {m_ui->m_btnLock, "K3542_RecordLock"},
        {m_ui->m_btnFullScreen, "K3543_FullScreen"},
        {m_ui->m_btnFullScreen1, "K3543_FullScreen"},
        {m_ui->m_btnOpenFile, "K3538_OpenFile"},
        {m_ui->m_btnLocalSource, "K3538_OpenFile"},
        {m_ui->m_btnDeviceSource, "K3574_RecordPlayback"},
        {m_ui->m_btnVoice, "K3544_Audio"},
        {m_ui->m_btnVoice1, "K3544_Audio"},
        {m_ui->m_btnFast, "K3532_Fast"},
        {m_ui->m_btnFast1, "K3532_Fast"},
        {m_ui->m_btnForward30, "K1949_ButtonForward30s"},
        {m_ui->m_btnBackward30, "K1950_ButtonBackward30s"},
        {m_ui->m_btnSlower, "K3531_Slow"},
        {m_ui->m_btnSlower1, "K3531_Slow"},
        {m_ui->m_btnSmartLine, "K3545_DrawLine"},
        {m_ui->m_btnSmartArea, "K3546_DrawArea"},
        {m_ui->m_btnSmartMotion, "K3547_DrawMotionRect"},
        {m_ui->m_btnSmartMotionFull, "K3548_DrawMotionRectFull"},
        {m_ui->m_btnSmartFace, "K3549_FaceSearch"},
        {m_ui->m_btnSmartPeds, "K8730_HumanDetection"},
        {m_ui->m_btnSmartVech, "K8034_VehicleShapeDetection"},
        {m_ui->m_btnSmartBycy, "K8780_Bike"},
        {m_ui->m_btnSmartClear, "K3550_Clear"},
        {m_ui->m_btnSmartSetting, "K3551_Set"},
        {m_ui->m_btnSmartSearch, "K0020_Search"},
        {m_ui->m_btnZoom, "K6918_DigitalZoom"},
        {m_ui->m_btnFisheye, "K9171_Fisheye"},
    };
    for (const auto& tip : tips) {
        // Tr is called while the page is built, so a tip keeps the language of that moment until
        // it is set again.
        tip.first->setToolTip(Tr(tip.second));
        tip.first->setToolTipDuration(kTipMs);
    }
    // These two buttons are not in the table, so their tips keep Qt's default duration instead of
    // kTipMs.
    m_ui->m_btnSetting->setToolTip(Tr("K4760_Set"));
    m_ui->m_btnSelectView->setToolTip(Tr("K0869_SelectViews"));
    m_ui->label_normal->setText(Tr("K3503_Normal"));
    m_ui->label_alarm->setText(Tr("K3504_Event"));
    m_ui->label_intelligent->setText(Tr("K3509_Intelligent"));
    // The fisheye button starts with its "off" picture, taken from its own constant and not from
    // the SVG folder.
    m_ui->m_btnFisheye->setIcon(QIcon(QLatin1String(kFisheyeOffIcon)));
}

// The time is made from the date alone, the same way ClassicPageRules makes the midnight it counts
// seconds from.
void PagePlayback::SetPlaybackDay(int year, int month, int day)
{
    m_day = CJXTime(year, month, day);
}

// The title is a translation key and is translated here, while the text is passed on as given, so
// callers hand over finished wording. The UTF-8 copy of the key lives until the end of the whole
// statement, long enough for Tr to read it.
void PagePlayback::Notify(const QString& titleKey, const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey.toUtf8().constData()), text, 1,
                                              QStringLiteral("#"));
}
