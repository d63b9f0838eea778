// The live-view page: construction and set-up, its life as a tab, layouts, opening channels, the view and
// its echo, saved views and tours, as forwards to the session, the tour runner, the tour bar, the settings
// pop-up and the saved views. Window actions, the PTZ area and the device workers are in
// PagePreviewActions.cpp.
#include "preview/PagePreview.h"

#include "preview/LiveNotice.h"
#include "preview/LivePanelWindows.h"
#include "preview/LiveSettingsPopup.h"
#include "preview/actions/SavedViews.h"
#include "preview/actions/WindowMenu.h"
#include "preview/LiveTourBar.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/LayoutIcon.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/session/LiveViewSession.h"
#include "preview/tour/TourRunner.h"
#include "preview/open/PreviewOpenRules.h"
#include "preview/rules/PreviewPageRules.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "ui_PagePreview.h"

#include "base/AppRequests.h"
#include "base/DataServer.h"
#include "base/MessageCenter.h"
#include "base/VMSAppEvent.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/panel/Cell.h"
#include "cell/panel/CellState.h"
#include "cell/video/VideoSettings.h"
#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"
#include "group/JXCGroupTreeView.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"
#include "settings/config/VideoConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSVirtualCruiseTask.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/TreeComboBox.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTreeModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <iterator>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
// The right to watch a channel.
constexpr int kRightPreview = 9;
// Used when the application setting PagePreview/SupportWinNum is absent.
constexpr int kDefaultWindowLimit = 128;
// Pixels added to the video area's width and height when it is first shown; see eventFilter.
constexpr int kFirstShowGrowth = 2;
constexpr int kVideoSettingsKind = 3;
// The light timer: the device workers that ended are deleted this often.
constexpr int kLightTimerMs = 2000;
// Tabs of the side tool box.
constexpr int kGroupTab = 0;
constexpr int kViewTab = 1;
// The groups take two thirds of the box's height, the views one.
constexpr int kGroupStretch = 2;
constexpr int kViewStretch = 1;
// The page's tab icon: 30 by 30 clips of the tab icons, normal and pressed.
constexpr int kTabIconSize = 30;
constexpr int kTabIconNormalX = 30;
constexpr int kTabIconPressedX = 270;
constexpr int kIconStateNormal = 0;
constexpr int kIconStateHover = 2;
constexpr int kIconStatePressed = 5;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void NotifyFailure(const char* text)
{
    ShowLiveNotice("K2356_Fail", text, 1);
}

// The video area lays the panel out again when full screen took it away.
void HoldPanel(QWidget* area, QWidget* panel)
{
    // An area that still has its layout is left alone, so this may be called on each resize.
    // Adding the panel to a new layout also makes it the area's child again.
    if (area->layout())
        return;
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// The side panels' button: retract while they show, expand while hidden.
QIcon SideIcon(bool shown)
{
    return QIcon(shown ? QStringLiteral(":res/default/image/preview/btn_gud_retract.png")
                       : QStringLiteral(":res/default/image/preview/btn_gud_expand.png"));
}

// Every live-view page of the program, for the questions asked over all of them.
QList<PagePreview*>& LivePages()
{
    // Created on first use. A page adds itself at the end of its constructor and removes itself
    // early in its destructor, so the list holds no half-built page.
    static QList<PagePreview*> pages;
    return pages;
}
} // namespace

const QList<PagePreview*>& PagePreview::LivePageList()
{
    return LivePages();
}

// The session gets the server through a lambda because m_server is set later, by SetServer.
// m_state is initialised from the session, so m_session must stay declared before m_state in the
// class: members are initialised in declaration order, whatever the order written here.
PagePreview::PagePreview(int id, QWidget* parent, Qt::WindowFlags flags)
    : ZODUD::PageBase(id, parent, flags),
      JXCDispatcher(QStringLiteral("PagePreview"),
                    {VMS_CAT_VIEW, VMS_CAT_DEVICE, VMS_CAT_GROUP, VMS_CAT_CHANNEL, VMS_CAT_CRUISE}, Main),
      m_ui(new Ui::PagePreview), m_session(new LiveViewSession(
                                     id - kPageIdBase, [this] { return m_server; }, this)),
      m_state(m_session->State())
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::PagePreview", "%s:%d==>PagePreview Creating",
                    __FUNCTION__, __LINE__);
    m_ui->setupUi(this);
    SetLabelText(Tr("K0032_MainView"));
    m_ui->wGraphicsViewCtrl->installEventFilter(this);
    m_ui->btnSelectView->installEventFilter(this);
    installEventFilter(this);
    setObjectName(QStringLiteral("preview"));
    DAVIrovude::setAppStyle(this);
    // The order of these three calls matters. SetupForm makes the panel that the tour's callbacks
    // ask for its layout and selection, SetupTour makes the tour bar, and BuildIntervalMenu is
    // only a forward to that bar.
    SetupForm();
    SetupTour();
    BuildIntervalMenu();
    m_lightTimer = new QTimer(this);
    m_lightTimer->setInterval(kLightTimerMs);
    connect(m_lightTimer, &QTimer::timeout, this, &PagePreview::OnTimerSmartLight);
    m_lightTimer->start();
    const QString tabs = DAVIrovude::GetStyleFolder() + QStringLiteral("/image/common/tabicon.png");
    const QIcon normal = DAVIrovude::clip(kTabIconNormalX, 0, kTabIconSize, kTabIconSize, tabs);
    SetIcon(kIconStateNormal, normal);
    SetIcon(kIconStateHover, normal);
    SetIcon(kIconStatePressed, DAVIrovude::clip(kTabIconPressedX, 0, kTabIconSize, kTabIconSize, tabs));
    setObjectName(QStringLiteral("pagepreview"));
    setProperty("uitype", QStringLiteral("LayeredWidget"));
    m_settingsListener.reset(IJXCallback::Create(
        [this](uint32_t code, intptr_t, IJXRef*, IJXRef*) { return long(OnSettingsChanged(code)); }));
    // m_settingsListener keeps the listener for the page's life and SysConfigPage is given the
    // bare pointer, so the destructor has to detach it while the object still exists.
    SysConfigPage::Attach(m_settingsListener.get());
    m_editor = new CustomizeGrid(this, QStringLiteral("preview_edit_layout"));
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &PagePreview::refreshCustomizedLayout);
    LivePages().append(this);
}

int PagePreview::OnSettingsChanged(uint32_t kind)
{
    // only the video settings touch the windows
    if (int(kind) == kVideoSettingsKind)
        VideoSettings::Apply(m_panel, true);
    return 0;
}

// Tears down in order of use: the page leaves the shared list, its message source goes, the
// windows and the tour close while session, panel and tool bar still exist, and only then do the
// workers, the panel and the tool bar end.
PagePreview::~PagePreview()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::~PagePreview", "==>PagePreview destructure");
    LivePages().removeAll(this);
    // Deleted before the windows close, so no batch of alarms reaches OnEventMessage during the
    // teardown. The object is also a child of the page; deleting it here takes it off the child
    // list, so Qt does not delete it a second time.
    delete m_events;
    m_events = nullptr;
    // a running tour ends with its page, and its record goes with it
    OnCloseAllWnd(false);
    SysConfigPage::Detach(m_settingsListener.get());
    delete m_coaxial;
    m_coaxial = nullptr;
    // the workers answer through the page's tool bar: they end before it
    m_session->EndWorkers();
    // Only cleared, not deleted here: ending the workers is the session's job.
    m_workers = nullptr;
    // nothing reaches the windows once the panel goes
    m_session->SetWindows(nullptr);
    delete m_panel;
    m_panel = nullptr;
    m_toolBar->Detach();
    delete m_toolBar;
    PreviewCell::ReleaseTalkThread();
    delete m_ui;
}

int PagePreview::InitData(int meta)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::InitData", "!!page preview init meata=%d,addr=%p",
                    meta, static_cast<void*>(this));
    // Only remembered at this point. OnLoad passes the number to LoadMeta, which reads the view.
    m_state.meta = meta;
    return 0;
}

void PagePreview::SetServer(JXCServer* server)
{
    // These members are used without a null check, so this may be called only after the
    // constructor has finished.
    m_server = server;
    m_editor->SetServer(server);
    m_ptz->SetServer(server);
    m_groupPanel->SetServer(server);
    m_viewPanel->SetServer(server);
    // The picker is made when the layout button is first used and takes m_server then; one that
    // already exists has to be told of the change.
    if (m_picker)
        m_picker->SetServer(server);
}

JXCServer* PagePreview::Server() const
{
    return DataServer(m_server);
}

// ---- Set-up ----------------------------------------------------------------------------------------------

void PagePreview::SetupForm()
{
    m_panel = new PreviewCellPanel(m_ui->wGraphicsViewCtrl);
    m_panel->setObjectName(QStringLiteral("previewPanel"));
    m_panel->SetUsingMenu(true);
    m_panel->SetSupportListen(true);
    HoldPanel(m_ui->wGraphicsViewCtrl, m_panel);
    ZODUD::VideoPanelLayout start;
    MakePanelLayout(&start, PreviewLayoutRules::kDefaultLayoutId, true);
    m_panel->SetGridLayout(start);
    // Comes before SetWindows because it creates m_recordControl, which LivePanelWindows is given
    // below, and before SetupWorkers because the workers answer through the tool bar.
    SetupToolBar();
    // The session works on the windows through this object. Resetting a window and restarting its
    // play come back to the page through the two callbacks.
    m_session->SetWindows(std::make_unique<LivePanelWindows>(
        m_panel, m_recordControl, [this](ZODUD::VideoGrid* window) { ResetWindow(window); },
        [this](ZODUD::VideoGrid* window) { ReopenPlay(window); }));
    SetupWorkers();
    SetupWindowMenu();

    connect(m_panel, &PreviewCellPanel::SignalMenuPopup, this, &PagePreview::OnSlotPopupMenu);
    connect(m_panel, &PreviewCellPanel::SignalGridExchanged, this, &PagePreview::OnExchangeGrid);
    connect(m_panel, &PreviewCellPanel::SignalDataDroped, this, &PagePreview::OnAddChannelIndex);
    connect(m_panel, &PreviewCellPanel::SignalPanelFullScreen, this, &PagePreview::OnSigFullScreen);
    connect(m_panel, &PreviewCellPanel::SignalPanelExitFullScreen, this, &PagePreview::OnExitFullScreen);
    connect(m_panel, &PreviewCellPanel::SignalGridConnected, this, &PagePreview::OnGridConnected);
    connect(m_panel, &PreviewCellPanel::SignalGridReLogin, this, &PagePreview::OnGridReLogin);
    connect(m_panel, &PreviewCellPanel::SignalAutoStreamChanged, this, &PagePreview::OnAutoStreamChanged);
    // Queued, so the press is handled from the event loop after the panel's own handling has
    // returned. The index is the one sent with the signal, which need not be the selected one any
    // more by then.
    connect(m_panel, &PreviewCellPanel::SignalGridSelected, this, &PagePreview::OnPanelGridPressed,
            Qt::QueuedConnection);
    // A step of 0 only rewrites the label and saves nothing, so the panel's own page changes do
    // not lead to another write of the view.
    connect(m_panel, &CellPanel::sigPageInfoChanged, this, [this] { UpdatePageLabel(0); });

    SetupTree();
    SetupPtzPanel();

    ZODUD::VideoPanelLayout four;
    MakePanelLayout(&four, 4, true);
    m_ui->btnSelectView->setIcon(LayoutIcon(four, 24));
    // the face and plate snapshot buttons have nothing to show in the live view; compare and body stay
    // in the bar and do nothing
    m_ui->btnFaceSnapshot->hide();
    m_ui->btnFaceSnapshotFile->hide();
    m_ui->btnLprSnapshot->hide();
    m_state.windowLimit =
        DAVIrovude::GetAppSetting(QStringLiteral("PagePreview/SupportWinNum"), kDefaultWindowLimit).toInt();

    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &PagePreview::OnCustomizeLayout);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &PagePreview::OnFullScreen);
    connect(m_ui->closeAllChannels, &QToolButton::clicked, this, [this] { OnCloseAllWnd(true); });
    connect(m_ui->btnSet, &QToolButton::clicked, this, &PagePreview::OnConfig);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &PagePreview::on_btnShowOrHide);
    connect(m_ui->btn_ptz, &QPushButton::clicked, this, &PagePreview::on_btnptz);
    connect(m_ui->btn_ptz_up, &QPushButton::clicked, this, &PagePreview::onPTZUpOrDown);
    connect(this, &PagePreview::sigGroupTreeFlush, this, &PagePreview::OnGroupTreeFlush);
    m_toolBox->SetCompactMode(false, nullptr);
    UpdatePageLabel(0);
    m_settings = new LiveSettingsPopup(this);
    m_config = m_settings->Panel();
    m_configPopup = m_settings->Popup();

    // the windows' alarms come in batches: the flash of a burst shows together
    m_events = new MessageCenter(true);
    m_events->setParent(this);
    m_events->hide();
    m_state.flashOnEvent = ZODUD::Customization().GetEventTriggerWndFlash() == 1;
    connect(m_events, &MessageCenter::OnMessage, this, &PagePreview::OnEventMessage);
    connect(this, &PagePreview::sigInstantPlayback, this, &PagePreview::OnSearchResult);
    connect(this, &PagePreview::sigStopPreview, this, &PagePreview::OnStopPreview);
}

void PagePreview::SetupToolBar()
{
    // the page's own window tool bar: its questions come here, its answers go back from here
    m_toolBar = new SubWinToolbar;
    m_toolBar->Detach();
    m_panel->SetToolBar(m_toolBar);
    // Made in this method because SetupForm hands it to the session's windows right afterwards.
    m_recordControl = new PanelGridControl(this);
    connect(m_toolBar, &SubWinToolbar::SignalGridAction, this, &PagePreview::OnSubToolAction);
    connect(m_toolBar, &SubWinToolbar::SingalTalk, this, &PagePreview::OnSubToolTalk);
    connect(m_toolBar, &SubWinToolbar::SingalStitching, this, &PagePreview::OnStitching);
    connect(m_toolBar, &SubWinToolbar::SingalCloseBefore, this, &PagePreview::OnCloseBefore);
    connect(m_toolBar, &SubWinToolbar::SignalSmartLight, this, &PagePreview::OnSmartLight);
    connect(m_toolBar, &SubWinToolbar::SignalGetSmartLightMode, this, &PagePreview::OnSetSmartLightMode);
    connect(m_toolBar, &SubWinToolbar::SignalWarnningLight, this, &PagePreview::OnWarnningLight);
    connect(m_toolBar, &SubWinToolbar::SignalWhistle, this, &PagePreview::OnWhistle);
    connect(m_toolBar, &SubWinToolbar::SignalGetWarnningLightWhistle, this,
            &PagePreview::OnGetWarnningLightWhistle);
    connect(m_toolBar, &SubWinToolbar::SignalGetImageStitchingSupport, this,
            &PagePreview::OnGetImageStitchingSupport);
    connect(m_toolBar, &SubWinToolbar::SignalGetAlarmOutSupport, this, &PagePreview::OnGetAlarmOutSupport);
    connect(m_toolBar, &SubWinToolbar::SignalSetAlarmOut, this, &PagePreview::OnSetAlarmOut);
    connect(m_toolBar, &SubWinToolbar::SignalGetAlarmOutStatus, this, &PagePreview::OnGetAlarmOutStatus);
    connect(m_toolBar, &SubWinToolbar::SignalInstantPlayback, this, &PagePreview::OnInstantPlayback);
    connect(m_toolBar, &SubWinToolbar::SignalGetListenSupport, this, &PagePreview::OnGetListenSupport);
}

void PagePreview::SetupTree()
{
    // the form's side tool box: its tabs go into its own column
    m_toolBox = m_ui->wLeftCtrlBox;
    m_toolBox->SetHeaderAlign(Qt::AlignLeft);

    ZODUD::ToolBoxWidget* groups = m_toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    groups->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // no owner: the live page's group menu offers no tours of the group
    m_groupPanel = new GroupChanWidget(groups, nullptr);
    m_groupPanel->SetGroupListSource(false);
    m_groupPanel->SetOption(true);
    // channels are listed where the operator may watch them
    m_groupPanel->GetTree()->SetItemRight(9);
    groups->addWidget(m_groupPanel);
    groups->OnCollapsed(false);
    m_toolBox->SetTabStretch(kGroupTab, kGroupStretch);
    connect(m_groupPanel, &GroupChanWidget::OnAddChannel, this, &PagePreview::OnAddChannel);
    connect(m_groupPanel, &GroupChanWidget::onSwitchChannelStream, this, &PagePreview::OnSwitchStreamChannel);
    connect(m_groupPanel, &GroupChanWidget::onSwitchGroupStream, this, &PagePreview::OnSwitchStreamGroup);
    connect(m_groupPanel, &GroupChanWidget::onStartSingleWindowCruise, this,
            &PagePreview::OnStartSingleWindowCruise);
    connect(m_groupPanel, &GroupChanWidget::onStartMultiWindowCruise, this,
            &PagePreview::OnStartMultiWindowCruise);
    connect(m_groupPanel, &GroupChanWidget::SignalMenuPopup, this, &PagePreview::OnGroupMenuPopup);
    connect(m_groupPanel, &GroupChanWidget::PopupMenu, this, &PagePreview::OnPopupMenu);
    connect(m_groupPanel, &GroupChanWidget::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    // MarkPlayingChannels emits this signal on the panel as well, so the group tree here and the
    // views panel further down mark channels from the same source.
    connect(m_panel, &PreviewCellPanel::signalPlayStatusChanged, m_groupPanel,
            &GroupChanWidget::onPlayStatusChanged);
    connect(m_panel, &PreviewCellPanel::signalSelectView, m_groupPanel, &GroupChanWidget::onSelectItem);

    ZODUD::ToolBoxWidget* views = m_toolBox->AddTab(kViewTab, Tr("K0834_ViewManager"));
    views->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_viewPanel = new PanelView(views);
    m_viewPanel->SetPreviewPage(this);
    m_viewPanel->SetShowChannelState(true);
    views->addWidget(m_viewPanel);
    m_toolBox->SetTabStretch(kViewTab, kViewStretch);
    connect(m_viewPanel, &PanelView::saveView, this, &PagePreview::SaveView);
    // Both sides need qOverload. The page also has an OnPlayView without arguments, which plays
    // the view selected in the panel, while this connection must carry the view that was
    // double-clicked.
    connect(m_viewPanel, qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked), this,
            qOverload<IVMSData*>(&PagePreview::OnPlayView));
    connect(m_viewPanel, &PanelView::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(this, &PagePreview::sigViewStatusChanged, m_viewPanel, &PanelView::onViewStatusChanged);
    connect(m_toolBox, &ZODUD::ToolBox::SignalCollapsing, this, &PagePreview::OnToolBoxCollpesing);
    connect(m_panel, &PreviewCellPanel::signalPlayStatusChanged, m_viewPanel,
            &PanelView::onPlayStatusChanged);
}

JXCGroupTreeView* PagePreview::GetGroupTree() const
{
    return m_groupPanel->GetTree();
}

int PagePreview::OnDataInitEvent(VMSAppEvent* event)
{
    return JXCDispatcher::OnDataInitEvent(event);
}

bool PagePreview::event(QEvent* event)
{
    // the plain widget's handling: the page base adds nothing the live view wants
    return QWidget::event(event);
}

// ---- Page life -------------------------------------------------------------------------------------------

int PagePreview::OnLoad()
{
    // Set before the view is read, because LoadMeta leads to ApplyGrids, which leaves the windows
    // of a closed page alone.
    m_state.loaded = true;
    OnCbxMonitorPlanLoadItems();
    // a running tour keeps its windows: the page's own view waits for the tour's end
    if (!IsTourRunning()) {
        LoadMeta(m_state.meta);
        ShowWindowsVideo(true);
    }
    // A negative index means no window is selected. Otherwise the selection is handled like a
    // fresh press, now that the windows have been filled.
    if (m_panel->GetSelectedIndex() >= 0)
        OnPanelGridPressed(m_panel->GetSelectedIndex());
    // Paired with Stop in OnUnload: alarm batches are taken only while the page is open.
    m_events->Start();
    return ZODUD::PageBase::OnLoad();
}

void PagePreview::OnUnload()
{
    // StopTour is used here and not EndTour, so closing the page ends the tour in its windows but
    // does not delete the tour's record.
    StopTour(false);
    OnAllStopPlay();
    // The view is written with the page the panel stands on, unless the server has exited and
    // there is nothing to write to.
    if (!GetIsServerExit())
        SaveMetaData(true, true);
    ShowWindowsVideo(false);
    m_events->Stop();
    m_state.loaded = false;
    m_state.unloaded = true;
    ZODUD::PageBase::OnUnload();
}

void PagePreview::OnUISettled()
{
    ShowWindowsVideo(true);
    ZODUD::PageBase::OnUISettled();
}

void PagePreview::OnUIDismissed()
{
    ShowWindowsVideo(false);
}

// The constructor installs this filter on three objects, but it acts only on the video area. It
// swallows nothing: the base filter returns false and each event goes on to its target.
bool PagePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->wGraphicsViewCtrl) {
        if (event->type() == QEvent::Resize) {
            HoldPanel(m_ui->wGraphicsViewCtrl, m_panel);
        } else if (event->type() == QEvent::Show && m_state.firstShow) {
            // Cleared before the resize, so the area grows once in the page's life and not with
            // each show. An area of 800 by 600 becomes 802 by 602, and the resize event this
            // causes takes the HoldPanel branch above.
            m_state.firstShow = false;
            m_ui->wGraphicsViewCtrl->resize(m_ui->wGraphicsViewCtrl->size() +
                                            QSize(kFirstShowGrowth, kFirstShowGrowth));
        }
    }
    return QObject::eventFilter(watched, event);
}

void PagePreview::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates are passed because the pop-up does not share the page's coordinate
    // system.
    m_settings->DismissOutside(event->globalPos());
    QWidget::mousePressEvent(event);
}

void PagePreview::OnFullScreen()
{
    // on the monitor the page is bound to; the primary one when it has none or that one is gone
    std::optional<QRect> place;
    // Without a screen manager, or when no monitor bears the bound screen's name, place stays
    // empty.
    if (IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr()) {
        screens->PrepareFullScreen();
        if (const VMSScreen* screen = GetScreen()) {
            for (QScreen* monitor : QGuiApplication::screens()) {
                if (monitor->name() == screen->name)
                    place = monitor->geometry();
            }
        }
    }
    m_panel->FullScreen(place);
    ZODUD::PageBase::OnFullScreen();
    ResetStitchingWidget();
}

void PagePreview::ExitFullScreen()
{
    // Leaving twice does nothing, so the base class is not told again and the stitching widget is
    // not reset for no reason.
    if (!m_panel->IsFullScreen())
        return;
    m_windowMenu->Action(WindowMenu::Entry::RemoteConfig)->setVisible(true);
    m_panel->ExitFullScreen();
    if (m_state.preview)
        m_state.preview->SetFullScreen(false);
    ZODUD::PageBase::ExitFullScreen();
    ResetStitchingWidget();
}

void PagePreview::OnExitFullScreen()
{
    ZODUD::PageBase::ExitFullScreen();
    // Puts the panel back in the video area if its layout went with full screen; otherwise the
    // area would stay empty until its next resize.
    HoldPanel(m_ui->wGraphicsViewCtrl, m_panel);
}

void PagePreview::OnSigFullScreen() {}

void PagePreview::OnReconnect(uint /*nDevId*/) {}

void PagePreview::OnDevLogin(uint /*nDevId*/) {}

// ---- Settings pop-up -------------------------------------------------------------------------------------

void PagePreview::OnConfig()
{
    m_settings->Show();
}

void PagePreview::OnConfigSave()
{
    m_settings->Dismiss();
}

void PagePreview::OnBtnConfigHide()
{
    m_settings->Dismiss();
}

// ---- Layout choice ---------------------------------------------------------------------------------------

void PagePreview::MakePanelLayout(ZODUD::VideoPanelLayout* layout, unsigned id, bool predefined) const
{
    if (!layout)
        return;
    // Only a user-defined layout is looked up on the server; for a predefined one the record stays
    // null and the rules work from the id. A missing record, or one of another class, also reaches
    // the rules as null through the dynamic_cast, which is why RebuildLayout tests IsValidLayout
    // before using the result.
    RefPtr<IVMSData> record;
    if (!predefined)
        record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, id));
    *layout = PreviewLayoutRules::MakePanelLayout(id, predefined,
                                                  dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
}

void PagePreview::OnCustomizeLayout()
{
    // A tour owns the windows and their layout, so the choice is refused before the picker is even
    // made.
    if (RefusedByTour())
        return;
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        m_picker->SetServer(m_server);
        connect(m_picker, &ViewSelectWnd::selectView, this, &PagePreview::OnSelectGridView);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &PagePreview::OnSelectCustomizedGrid);
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &PagePreview::OnCustomizeGrid);
    }
    // The button works as a switch: a click while the picker is open closes it.
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    // The picker marks the current layout, which comes from the view, so without a view it does
    // not open.
    if (!m_state.preview)
        return;
    m_picker->PopUpAbove(m_ui->btnSelectView, m_state.windowLimit, m_state.preview->IsUserDefinedLayout(),
                         m_state.preview->GetLayoutID());
}

// For built-in layouts gv is the layout id itself, and the window count follows from it.
void PagePreview::OnSelectGridView(uint gv)
{
    ApplyChosenLayout(gv, false, PreviewLayoutRules::WindowCount(gv));
}

// Unlike in OnSelectGridView, gv is not used as an id here: CustomizedLayoutAt turns it into the
// id and the window count. A verdict other than these two is dropped without a notice.
void PagePreview::OnSelectCustomizedGrid(uint gv)
{
    uint32_t id = 0;
    int windows = 0;
    const PreviewLayoutRules::Verdict verdict = m_session->CustomizedLayoutAt(gv, &id, &windows);
    if (verdict == PreviewLayoutRules::Verdict::OverCap)
        NotifyFailure("K6881_UpperLimit");
    else if (verdict == PreviewLayoutRules::Verdict::Accepted)
        ApplyChosenLayout(id, true, windows);
}

void PagePreview::OnCustomizeGrid()
{
    m_editor->RefreshLayoutList();
    m_editor->exec(ZODUD::ShowModalApp);
}

// Runs when the layout editor reports a change. The view is written only if the session says it
// has to follow the edited layout; editing a layout the page does not use writes nothing.
void PagePreview::refreshCustomizedLayout(int id)
{
    ZODUD::VideoPanelLayout layout;
    MakePanelLayout(&layout, static_cast<unsigned>(id), false);
    if (m_session->FollowCustomizedLayout(static_cast<uint32_t>(id), layout.IsValid(), layout.GetId(),
                                          layout.IsBuiltIn()))
        SaveMetaData(true, true);
}

void PagePreview::ApplyChosenLayout(uint32_t id, bool userDefined, int windows)
{
    switch (m_session->ChooseLayout(id, userDefined, windows)) {
    case LiveViewSession::LayoutChoice::OverCap:
        NotifyFailure("K6881_UpperLimit");
        break;
    case LiveViewSession::LayoutChoice::Shown:
        // Shown at once from the view the page holds, with nothing written to the server.
        RebuildLayout();
        break;
    case LiveViewSession::LayoutChoice::Stored:
        // The windows do not change yet. The server echoes the view as OwnView in
        // OnDataChangeEvent, and OnMetaUpdated and ApplyGrids then lead to RebuildLayout.
        SaveMetaData(true, true);
        break;
    case LiveViewSession::LayoutChoice::Refused:
        break;
    }
}

void PagePreview::OnExchangeGrid(int from, int to)
{
    // A refused or pointless exchange returns false and writes nothing.
    if (m_session->ExchangeWindows(from, to))
        SaveMetaData(true, true);
}

void PagePreview::OnChannelStatusChanged(void* list)
{
    if (const auto* records = static_cast<const ChannelStatusList*>(list)) {
        // Each record is group id, channel id and status, the same order UpdateChannelState uses:
        // {5, 12, 1} gives channel 12 of group 5 the status 1 in both trees.
        for (const std::array<int, 3>& record : *records) {
            m_groupPanel->SetChannelStatus(static_cast<uint32_t>(record[0]), record[1], record[2]);
            m_viewPanel->SetChannelStatus(static_cast<uint32_t>(record[0]), record[1], record[2]);
        }
    }
    // Sent once after the whole list, so the trees repaint once per batch and not once per
    // channel.
    emit sigGroupTreeFlush();
}

void PagePreview::OnGroupTreeFlush()
{
    m_groupPanel->GetTree()->viewport()->update();
    m_viewPanel->GetTree()->viewport()->update();
    m_panel->RefreshPages();
}

// ---- Tours -----------------------------------------------------------------------------------------------

namespace {
// The control panel's monitor-project page.
constexpr int kMonitorProjectPage = 103;
} // namespace

void PagePreview::SetupTour()
{
    // The session owns the cruise manager. The page keeps the pointer, and the runner below is
    // built on the same one, so all three work on one tour.
    m_cruise = m_session->Cruise();
    // The layout and the selection are passed as functions, so the tour asks for them when it
    // needs them and does not keep values from set-up time.
    m_session->BindTour(
        &PagePreview::MayWatch, [this] { return m_panel->GetSplitLayout().GetCellCount(); },
        [this] { return m_panel->GetSelectedIndex(); });
    m_tour = new TourRunner(
        m_cruise, [this] { return Server(); }, &PagePreview::MayWatch,
        [this](uint32_t id, bool predefined) {
            ZODUD::VideoPanelLayout layout;
            MakePanelLayout(&layout, id, predefined);
            return layout.GetGridCount();
        });
    // The runner stops a tour through the page, so that the windows are closed and the bar is
    // reset along with the runtime.
    m_tour->SetTourStop([this] { StopTour(false); });
    m_session->SetTour(m_tour);
    connect(m_tour, &TourRunner::sigPlanTick, this, &PagePreview::OnScheduleTimeOut);
    // Needs the finished form and must exist before the first load of the plan list, which is a
    // forward to this bar.
    m_tourBar = new LiveTourBar(this);
    connect(m_tourBar->MonitorMenu(), &QMenu::triggered, this, &PagePreview::On_MonitorMenuTriggered);
    connect(m_ui->btnPre, &QToolButton::clicked, this, &PagePreview::OnBtnPreClicked);
    connect(m_ui->btnNext, &QToolButton::clicked, this, &PagePreview::OnBtnNextClicked);
    connect(m_ui->btnStop, &QToolButton::clicked, this, &PagePreview::OnBtnStopClicked);
    connect(m_ui->btnResume, &QToolButton::clicked, this, &PagePreview::OnBtnResumeClicked);
    connect(m_ui->btnTimeInterval, &QPushButton::clicked, this, &PagePreview::OnBtnTimeintervalClicked);
    connect(m_ui->btnMonitorPlay, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlayClicked);
    connect(m_ui->btnMonitoringPlan, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlanClicked);
    // Starts in the state without a tour: screen paging visible, step buttons and interval button
    // hidden.
    m_tourBar->SetTourBar(false, false);
    // the plans as the server has them now (a page made before its server loads them with the page)
    if (Server())
        OnCbxMonitorPlanLoadItems();
}

QTimer* PagePreview::GetPlanTimer() const
{
    return m_tour->PlanTimer();
}

bool PagePreview::IsTourRunning() const
{
    return m_session->IsTourRunning();
}

// Shows the notice with each call made while a tour runs, so one action should ask only once.
// Where calls are nested, as in OnPlayView, the inner one is reached only after the outer one
// found no tour, and the operator still sees one notice.
bool PagePreview::RefusedByTour() const
{
    if (IsTourRunning())
        ShowLiveNotice("K2356_Fail", "K5327_StopCruize", 1);
    return IsTourRunning();
}

void PagePreview::OnStartSingleWindowCruise(int grpid, int gridindex)
{
    // Marks the tour as not belonging to a plan; LiveTourBar::TakeEcho announces a start only when
    // planId is 0.
    m_cruise->Record().planId = 0;
    // A negative gridindex stands for the selected window, and for window 0 when none is selected.
    // The index passed on is therefore never negative, which keeps it apart from the -1 of a
    // multi-window tour.
    StartGroupTour(static_cast<uint32_t>(grpid),
                   gridindex < 0 ? qMax(0, m_panel->GetSelectedIndex()) : gridindex);
}

void PagePreview::OnStartMultiWindowCruise(int grpid)
{
    m_cruise->Record().planId = 0;
    // The -1 takes the place of a window index and asks for a tour over several windows.
    StartGroupTour(static_cast<uint32_t>(grpid), -1);
}

int PagePreview::StartGroupTour(uint32_t groupId, int window)
{
    // the length the interval button shows is the tour's channels' own
    const int seconds = TimeIntervalData::Of(m_ui->btnTimeInterval);
    // A button without a stored interval gives 0, and the cruise manager then keeps the default it
    // has.
    if (seconds > 0)
        m_cruise->SetDefaultInterval(seconds);
    return LiveTourBar::Tell(m_session->StartGroupTour(groupId, window)) ? 0 : -1;
}

void PagePreview::SetTourBar(bool running, bool showInterval)
{
    m_tourBar->SetTourBar(running, showInterval);
}

void PagePreview::SetTourPlayButton(bool running)
{
    m_tourBar->SetTourPlayButton(running);
}

void PagePreview::BuildIntervalMenu()
{
    m_tourBar->BuildIntervalMenu();
}

void PagePreview::StartTourRuntime(IVMSVirtualCruiseTask* record)
{
    m_tourBar->StartTourRuntime(record);
}

void PagePreview::ApplyTourTask(IVMSVirtualCruiseTask* task)
{
    m_tourBar->ApplyTourTask(task);
}

int PagePreview::StartMonitorTask(const IVMSDataCruiseTask* task)
{
    // The conditional operator binds last, so this reads as (no task, or told of a success) ? 0 :
    // -1. A null task therefore counts as success and starts nothing.
    return !task || LiveTourBar::Tell(m_session->StartMonitorTask(task)) ? 0 : -1;
}

int PagePreview::OnCruizeMetaChangedEvent(VMSAppEvent* event)
{
    return m_tourBar->TakeEcho(event);
}

// With keepButtons set, the bar keeps its tour buttons; otherwise it goes back to screen paging.
// The windows stop before the session ends the runtime.
void PagePreview::StopTour(bool keepButtons)
{
    if (!m_cruise)
        return;
    OnAllStopPlay();
    m_session->StopTour();
    if (!keepButtons)
        m_tourBar->SetTourBar(false, false);
}

void PagePreview::EndTour()
{
    // Taken before StopTour, because the id is still needed once the runtime has been stopped.
    // Without a cruise manager it is 0.
    const int64_t record = m_cruise ? m_cruise->Record().recordId : 0;
    StopTour(false);
    m_session->DeleteTourRecord(record);
}

void PagePreview::OnBtnMonitorPlayClicked()
{
    m_tourBar->Play();
}

void PagePreview::OnCbxMonitorPlanLoadItems()
{
    m_tourBar->LoadPlans();
}

void PagePreview::OnBtnMonitorPlanClicked()
{
    // the control panel opens it (PageControlPanel::OnOpenPage with the notice when it may not)
    emit AppRequests::Instance().sigOpenPage(kMonitorProjectPage, true);
}

void PagePreview::OnBtnStopClicked()
{
    m_tourBar->Pause();
}

void PagePreview::OnBtnResumeClicked()
{
    m_tourBar->Resume();
}

void PagePreview::On_MonitorMenuTriggered(QAction* /*action*/) {}

void PagePreview::OnScheduleTimeOut()
{
    // Each due task is started in turn and its result is not looked at, so one that fails does not
    // hold back those after it.
    for (const RefPtr<IVMSDataCruiseTask>& task : m_tour->DueTasks())
        StartMonitorTask(task.get());
}

void PagePreview::OnBtnPreClicked()
{
    m_cruise->PreviousChannel(m_panel->GetSelectedIndex());
}

void PagePreview::OnBtnNextClicked()
{
    m_cruise->NextChannel(m_panel->GetSelectedIndex());
}

void PagePreview::OnBtnTimeintervalClicked()
{
    m_tourBar->PopIntervalMenu();
}

void PagePreview::On_TimeIntervalMenuTriggered(QAction* action)
{
    m_tourBar->TakeInterval(action);
}

void PagePreview::OnSelectGridViewChanged(int indexs)
{
    m_tourBar->FollowWindow(indexs);
}

// ---- Opening channels and the view -----------------------------------------------------------------------

bool PagePreview::MayWatch(uint32_t channelId, uint32_t groupId)
{
    // Given as a plain function to the session's tour, to the tour runner and to PlanOpening, so
    // tours and opened channels are held to the same right.
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        kRightPreview, __AolAct{true, static_cast<int>(channelId), static_cast<int>(groupId), 0});
}

void PagePreview::OnAddChannel(const QString& info)
{
    // With no window selected the channel goes to window 0.
    const int index = qMax(0, m_panel->GetSelectedIndex());
    // The session decides from the target window whether the request opens or closes it, so a
    // request on the same window can mean either.
    switch (m_session->OpeningAt(index)) {
    case LiveViewSession::BoundWindow::RefusedByTour:
        ShowLiveNotice("K2356_Fail", "K5327_StopCruize", 1);
        break;
    case LiveViewSession::BoundWindow::Closes:
        OnCloseWnd();
        break;
    case LiveViewSession::BoundWindow::Opens:
        // an opening that went through reads the message once more, which logs one it cannot read
        if (OnAddChannelIndex(index, info) == 0)
            LiveViewSession::ReadDrop(info);
        break;
    }
}

// Entry for both a drop on a window and a choice in the tree. It returns 0 once something was
// opened or a saved view was handed on, and -1 for a running tour, an empty id list, an unknown
// source or an opening that failed.
int PagePreview::OnAddChannelIndex(int index, const QString& info)
{
    if (RefusedByTour())
        return -1;
    const LiveViewSession::Drop drop = LiveViewSession::ReadDrop(info);
    switch (drop.source) {
    case PreviewDragDropMSg::Group:
        return drop.ids.empty() ? -1 : OpenGroup(drop.ids, index);
    case PreviewDragDropMSg::VideoItems:
        return drop.ids.empty() ? -1 : OpenGroupChannels(drop.groupId, drop.ids, index);
    case PreviewDragDropMSg::SavedView:
        // the views panel's selected view: the drag started on it
        OnPlayView();
        return 0;
    default:
        VMSDBG_Printf_f(kLogMask, 2, "PagePreview::OnAddChannelIndex", "!OnAddChannel- error data[2]\n");
        return -1;
    }
}

int PagePreview::OpenGroup(const std::vector<uint32_t>& ids, int start)
{
    // each listed group in turn, the next one's channels after the last one's
    int result = -1;
    // The result is 0 as soon as one group opens; groups that cannot be read are skipped and take
    // up no windows.
    for (const uint32_t id : ids) {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(Server(), id, group.get()) != 0)
            continue;
        std::vector<uint32_t> items;
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            items.push_back(group->GetVideoItemByIndex(i)->GetID());
        if (OpenItems(group.get(), items, start, true) == 0)
            result = 0;
        // Moves on by the group's full item count, also when some or all of its channels were
        // refused. Groups of 3 and 2 channels dropped on window 4 start at windows 4 and 7.
        start += static_cast<int>(items.size());
    }
    return result;
}

int PagePreview::OpenGroupChannels(uint32_t groupId, const std::vector<uint32_t>& ids, int start)
{
    // The false at the end of the call keeps the online filter out: channels named one by one are
    // opened whether or not the tree shows them as online.
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    return JXCGetGroup(Server(), groupId, group.get()) == 0 ? OpenItems(group.get(), ids, start, false) : -1;
}

bool PagePreview::IsSameStreamPlaying(int window, const IVMSDataGRP* group, uint32_t itemId, int* stream)
{
    return m_session->IsSameStreamPlaying(window, group, itemId, stream);
}

int PagePreview::OpenItems(const IVMSDataGRP* group, const std::vector<uint32_t>& items, int start,
                           bool readChannels)
{
    // the tree that shows online channels only opens only those of a whole group
    const LiveViewSession::OnlineFn online = [this](uint32_t device) {
        return !m_groupPanel->IsOnlineOnly() || m_groupPanel->IsChannelOnline(device);
    };
    // Only the plan is made here; nothing has changed yet, so the refusal below can return without
    // undoing anything.
    const LiveViewSession::Opening opening =
        m_session->PlanOpening(group, items, start, readChannels ? online : nullptr, &PagePreview::MayWatch);
    if (opening.result.notice == PreviewOpenRules::Notice::AllDenied) {
        ShowLiveNotice("K2356_Fail", "K4755_ErrNoPri", 1);
        return -1;
    }
    if (opening.result.notice == PreviewOpenRules::Notice::SomeDenied)
        ShowLiveNotice("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
    // items past the window limit are not opened, and nothing is said of them; listed channels go on to
    // the window after the last one whatever it is
    const int next = opening.result.next;
    // For a whole group on a panel of 9 cells, next 5 selects window 5, while next 9 is past the
    // end and goes back to window 0.
    m_panel->SelectCell(!readChannels || next < m_panel->GetCellCount() ? next : 0);
    MergeGridsIntoView(opening.grids.get());
    return 0;
}

int PagePreview::FillGridData(JXCServer* server, IVMSDataPanelGrid* grid, int stream)
{
    return LiveViewSession::FillGrid(server, grid, stream);
}

void PagePreview::MergeGridsIntoView(IVMSList* grids)
{
    // Nothing plays from here. The channels are merged into the page's view, the view is written,
    // and the windows open when the server echoes it. If the merge changed nothing, nothing is
    // written.
    if (m_session->MergeGrids(grids))
        SaveMetaData(true, true);
}

// With withPage set, the view takes the page the panel stands on. Callers that have already put a
// page into the view, or that want to leave it alone, pass false, or the panel's page would
// replace it.
void PagePreview::SaveMetaData(bool withPage, bool dirty)
{
    m_session->WriteView(withPage, m_panel->GetCurrentPage(), dirty);
}

void PagePreview::LoadMeta(int meta)
{
    bool created = false;
    const RefPtr<IVMSDataPRE> view = m_session->ReadView(meta, &created);
    if (view) {
        OnMetaUpdated(view.get());
        ApplyPanelState();
    } else if (created) {
        // A view that was only just created has no panel state to restore, so the PTZ area starts
        // out shown.
        SetPtzPanelState(PreviewPageRules::kPtzShown);
    }
}

int PagePreview::OnDataChangeEvent(VMSAppEvent* event)
{
    // Events that arrive before the page is ready are turned away with -1, as is a null event.
    if (!IsReady() || !event)
        return -1;
    const LiveViewSession::Echo echo = m_session->Classify(event);
    switch (echo.kind) {
    case LiveViewSession::EchoKind::Device:
        OnDeviceUpdated(echo.record, echo.previous);
        break;
    case LiveViewSession::EchoKind::GroupDeleted:
    case LiveViewSession::EchoKind::GroupChanged:
        // The views panel's saved views are brought into line first, then the page's own windows;
        // both need the old record as well as the new one.
        PruneSavedViews(echo.record, echo.previous);
        RefreshGroupWindows(echo.record, echo.previous);
        break;
    case LiveViewSession::EchoKind::ChannelState:
        UpdateChannelState(echo.record);
        // a channel that came back online opens in the windows that wait for it
        ApplyGrids();
        break;
    case LiveViewSession::EchoKind::Tour:
        // The tour echo's own result is returned, so an echo that cannot be read gives -1 here
        // too.
        return OnCruizeMetaChangedEvent(event);
    case LiveViewSession::EchoKind::OwnView:
        // the page's own view came back: a tour gives the windows back to it (its record stays)
        if (IsTourRunning())
            StopTour(false);
        OnMetaUpdated(echo.view);
        break;
    case LiveViewSession::EchoKind::None:
        break;
    }
    return 0;
}

int PagePreview::OnDeviceUpdated(IVMSData* record, IVMSData* previous)
{
    const LiveViewSession::DeviceEcho echo = m_session->ReopenDeviceWindows(record, previous);
    // No new view came with the device. The null record has the page apply the view it already
    // holds, which opens the windows again.
    if (echo == LiveViewSession::DeviceEcho::Reopened)
        OnMetaUpdated(nullptr);
    return echo == LiveViewSession::DeviceEcho::Invalid ? -1 : 0;
}

void PagePreview::ReopenPlay(ZODUD::VideoGrid* window)
{
    if (!window || !window->IsPlaying())
        return;
    // The window is stopped first and then plays again from its own record. If that record is
    // missing, disabled or invalid, the window stays stopped.
    window->StopPlay(false);
    const IVMSDataPanelGrid* grid = window->GetGridData();
    if (grid && grid->IsEnabled() && grid->IsValid())
        window->PlayLive(grid->StreamURL(), nullptr, nullptr, true);
}

void PagePreview::PruneSavedViews(IVMSData* record, IVMSData* previous)
{
    m_session->PruneSavedViews(record, previous);
}

void PagePreview::RefreshGroupWindows(IVMSData* record, IVMSData* previous)
{
    // A changed view is written and the windows follow its echo; an unchanged one is applied
    // straight away. The view keeps its own page number, hence the false.
    if (m_session->RefreshGroupWindows(record, previous))
        SaveMetaData(false, true);
    else
        ApplyGrids();
}

void PagePreview::UpdateChannelState(IVMSData* record)
{
    const auto* channel = dynamic_cast<const IVMSDataCHN*>(record);
    if (!channel)
        return;
    const int id = static_cast<int>(channel->GetID());
    // A channel can sit in several groups, and the trees keep its status per group, so each one is
    // told. The repaint follows once after the loop.
    for (uint32_t group : m_session->GroupsOfChannel(channel->GetID())) {
        m_groupPanel->SetChannelStatus(group, id, channel->GetStatus());
        m_viewPanel->SetChannelStatus(group, id, channel->GetStatus());
    }
    emit sigGroupTreeFlush();
}

int PagePreview::OnAppEvent(VMSAppEvent* event)
{
    // a device's status changed: windows that could not reach it take their channel again, once the
    // device page has taken the new status
    if (!event || static_cast<int>(event->type()) != VMS_EVT_STATUS || !m_state.loaded || !m_state.preview ||
        m_state.reapplyPending)
        return 0;
    // Merges a burst: ten status events before the event loop runs again lead to a single
    // ApplyGrids.
    m_state.reapplyPending = true;
    // With the page as context, Qt drops the call if the page is destroyed before it runs.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the view is applied, so a status event that arrives meanwhile can
        // schedule another round. The page may also have been closed since the event, hence the
        // second test of loaded.
        m_state.reapplyPending = false;
        if (m_state.loaded)
            ApplyGrids();
    });
    return 0;
}

int PagePreview::OnMetaUpdated(IVMSData* record)
{
    // Callers pass null when no new record came and the current view only has to be applied again.
    m_session->TakeView(record);
    if (!m_state.preview)
        return -1;
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::OnMetaUpdated", ">>>>>>>>>>>>>>>>page: %d",
                    m_state.preview->GetCurPage());
    // The grids' records are refilled before they are applied, so the windows open from current
    // data. The steps after ApplyGrids work on what the windows then show, and they also run when
    // ApplyGrids held back because of a tour.
    RefillGridRecords(m_state.preview.get());
    ApplyGrids();
    MarkPlayingChannels();
    StopOnvifThirdStreams();
    RefreshPtzBinding();
    return 0;
}

void PagePreview::RefillGridRecords(IVMSDataPRE* view)
{
    LiveViewSession::RefillGrids(Server(), view);
}

void PagePreview::StopOnvifThirdStreams()
{
    m_session->RefuseOnvifThirdStreams();
}

void PagePreview::ApplyGrids()
{
    // a closed page keeps no windows (it applies its view when it opens); the windows are a tour's until
    // it ends
    if (!m_state.preview || !m_state.KeepsWindows() || IsTourRunning())
        return;
    m_session->ApplyView();
    RebuildLayout();
}

void PagePreview::MarkPlayingChannels()
{
    const LiveViewSession::PlayMarks marks = m_session->MarkPlaying();
    // The off marks go out before the on marks, so a channel found in both lists ends up marked as
    // playing.
    for (const auto& channel : marks.off)
        emit m_panel->signalPlayStatusChanged(channel.first, channel.second, 0);
    for (const auto& channel : marks.on)
        emit m_panel->signalPlayStatusChanged(channel.first, channel.second, 1);
}

void PagePreview::RebuildLayout()
{
    if (!m_state.preview)
        return;
    ZODUD::VideoPanelLayout layout;
    MakePanelLayout(&layout, m_state.preview->GetLayoutID(), !m_state.preview->IsUserDefinedLayout());
    // The session is told of the layout before it is known to be valid. An invalid one leaves the
    // panel's layout alone, while the page label and the selection below are still brought up to
    // date.
    m_session->TakeLayout(layout.GetLayoutID(), layout.IsSysLayout());
    if (layout.IsValidLayout()) {
        VMSDBG_Printf_f(kLogMask, 1, "PagePreview::RebuildLayout", "goto: %d", m_state.preview->GetCurPage());
        // Window indexes count from 0, so a highest used index of 10 asks the panel for room for
        // 11 windows, even if the layout shows fewer at once.
        m_panel->SetGridLayout(layout, m_state.preview->GetCurPage(), m_state.preview->MaxGridIndex() + 1);
    }
    UpdatePageLabel(0);
    if (m_panel->GetSelectedIndex() >= 0)
        OnPanelGridPressed(m_panel->GetSelectedIndex());
}

void PagePreview::UpdatePageLabel(int step)
{
    // The destructor clears m_panel, and a late call must not reach a deleted panel.
    if (!m_panel)
        return;
    const int target = m_panel->GetCurrentPage() + step;
    // A step outside the pages is ignored: on page 3 of 3 a step of 1 gives 4 and changes neither
    // the label nor the view.
    if (target <= 0 || target > m_panel->GetPageCount())
        return;
    m_ui->labelPage->setText(QStringLiteral("%1/%2").arg(target).arg(m_panel->GetPageCount()));
    if (step != 0 && m_state.preview) {
        // the panel turns when the server echoes the page
        m_state.preview->SetCurPage(target);
        // The false matters: the panel still stands on the old page, and writing that one would
        // undo the target set just above.
        SaveMetaData(false, true);
    }
}

// ---- Saved views -----------------------------------------------------------------------------------------

int PagePreview::BuildViewFromPage(IVMSDataPanelVIEW* target)
{
    return m_views->BuildFromPage(target) ? 0 : -1;
}

void PagePreview::SaveView()
{
    if (!RefusedByTour())
        m_views->SaveOverSelected();
}

void PagePreview::OnPlayView(IVMSData* data)
{
    if (!RefusedByTour())
        m_views->Play(data);
}

void PagePreview::on_btnSaveView_clicked()
{
    if (!RefusedByTour())
        m_views->SaveAs();
}

// Plays the view selected in the views panel; a view dragged onto a window also comes through
// here.
void PagePreview::OnPlayView()
{
    if (!RefusedByTour())
        OnPlayView(m_viewPanel->GetCurrentData());
}

// ---- Side panels -----------------------------------------------------------------------------------------

void PagePreview::on_btnShowOrHide()
{
    const bool show = !m_ui->wLeftCtrlBox->isVisible();
    m_ui->wLeftCtrlBox->setVisible(show);
    m_ui->widget_ptz->setVisible(show);
    // Gives the PTZ area its usual height limit again each time the side panels are shown.
    if (show)
        m_ui->widget_ptz->setMaximumHeight(PreviewPageRules::kPtzAreaHeight);
    m_ui->btnShowOrHide->setIcon(SideIcon(show));
    // Only noted in the view the page holds. It reaches the server with the next write of the
    // view, at the latest when the page is closed.
    if (m_state.preview)
        m_state.preview->SetShowControl(show);
}

void PagePreview::OnToolBoxCollpesing(int index, bool collapse)
{
    // The indexes are those of the side tool box's tabs, 0 for the groups and 1 for the views;
    // others are ignored, as is a collapse before the page has a view.
    if (m_state.preview && index == 0)
        m_state.preview->SetGroupCollapsed(collapse);
    else if (m_state.preview && index == 1)
        m_state.preview->SetViewCollapsed(collapse);
}

void PagePreview::ApplyPanelState()
{
    if (!m_state.preview)
        return;
    const int ptz = m_state.preview->GetPtzCollapsed();
    SetPtzPanelState(ptz);
    // the tabs as they were, group first; a collapse told back is already in the record
    m_toolBox->SetCollapse(0, m_state.preview->GetGroupCollapsed());
    m_toolBox->SetCollapse(1, m_state.preview->GetViewCollapsed());
    const bool shown = m_state.preview->GetShowControl();
    // A maximised PTZ area takes the tool box's place. With shown true and the PTZ area maximised,
    // the tool box is hidden, yet the PTZ area is visible and the button still offers to retract.
    m_ui->wLeftCtrlBox->setVisible(shown && ptz != PreviewPageRules::kPtzMaximised);
    m_ui->widget_ptz->setVisible(shown);
    m_ui->btnShowOrHide->setIcon(SideIcon(shown));
}
