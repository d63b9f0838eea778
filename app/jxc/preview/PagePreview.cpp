// The live-view page: construction and set-up, its life as a tab, the settings pop-up, and the layout
// choice. Opening and the echo are in PagePreviewView.cpp, window actions in PagePreviewActions.cpp, the
// device workers in PagePreviewWorkers.cpp, tours in PagePreviewTour.cpp, the PTZ area in PagePreviewPtz.cpp.
#include "preview/PagePreview.h"

#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/LayoutIcon.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/session/LiveViewSession.h"
#include "preview/tour/TourRunner.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "ui_PagePreview.h"

#include "base/DataServer.h"
#include "base/MessageCenter.h"
#include "base/VMSAppEvent.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/workers/DeviceWorkerRunner.h"
#include "cell/panel/CellState.h"
#include "cell/video/VideoSettings.h"
#include "base/tour/CruiseManager.h"
#include "group/JXCGroupTreeView.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"
#include "settings/config/VideoConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VMSTreeModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
constexpr int kToolTipMs = 10000;
constexpr int kDefaultWindowLimit = 128;
constexpr int kFirstShowGrowth = 2;
constexpr char kSvg[] = ":/res/default/image/svg/";
constexpr int kVideoSettingsKind = 3;
constexpr int kConfigWidth = 420;
constexpr int kConfigHideSize = 16;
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

QIcon SvgIcon(const char* name)
{
    return QIcon(QString::fromLatin1(kSvg) + QLatin1String(name));
}

void NotifyFailure(const char* text)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr(text), 1, QStringLiteral("#"));
}

// Every live-view page of the program, for the questions asked over all of them.
QList<PagePreview*>& LivePages()
{
    static QList<PagePreview*> pages;
    return pages;
}
} // namespace

const QList<PagePreview*>& PagePreview::LivePageList()
{
    return LivePages();
}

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
    SetupForm();
    SetupTour();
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
    m_settingsListener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        // only the video settings touch the windows
        if (int(code) == kVideoSettingsKind)
            VideoSettings::Apply(m_panel, true);
        return 0L;
    }));
    SysConfigPage::Attach(m_settingsListener.get());
    m_editor = new CustomizeGrid(this, QStringLiteral("preview_edit_layout"));
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &PagePreview::refreshCustomizedLayout);
    LivePages().append(this);
}

PagePreview::~PagePreview()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::~PagePreview", "==>PagePreview destructure");
    LivePages().removeAll(this);
    delete m_events;
    m_events = nullptr;
    // a tour ends with its page; its record stays for the page's next run to replace
    StopTour(true);
    OnCloseAllWnd(false);
    SysConfigPage::Detach(m_settingsListener.get());
    delete m_coaxial;
    m_coaxial = nullptr;
    // the workers answer through the page's tool bar: they end before it
    m_session->EndWorkers();
    m_workers = nullptr;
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
    m_state.meta = meta;
    return 0;
}

void PagePreview::SetServer(JXCServer* server)
{
    m_server = server;
    m_editor->SetServer(server);
    m_ptz->SetServer(server);
    m_groupPanel->SetServer(server);
    m_viewPanel->SetServer(server);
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
    auto* area = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_panel);
    m_panel->SetSplitLayout(MakePanelLayout(PreviewLayoutRules::kDefaultLayoutId, true));
    SetupToolBar();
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
    connect(m_panel, &PreviewCellPanel::SignalGridSelected, this, &PagePreview::OnPanelGridPressed,
            Qt::QueuedConnection);
    connect(m_panel, &CellPanel::sigPageInfoChanged, this, [this] { UpdatePageLabel(0); });

    SetupTree();
    SetupPtzPanel();

    const std::pair<QToolButton*, const char*> buttons[] = {
        {m_ui->closeAllChannels, "K0842_CloseAllWindow"},
        {m_ui->btnFullScreen, "K3543_FullScreen"},
        {m_ui->btnSelectView, "K0869_SelectViews"},
        {m_ui->btnSet, "K4760_Set"},
        {m_ui->btnMonitoringPlan, "K0029_MonitorProject"},
        {m_ui->btnMonitorPlay, "K10466_StartTour"},
        {m_ui->btnNext, "K4101_PgNext"},
        {m_ui->btnPre, "K4107_PgPrevious"},
        {m_ui->btnResume, "K3533_Play"},
        {m_ui->btnSaveView, "K0855_SaveView"},
        {m_ui->btnStop, "K3534_Stop"},
        {m_ui->btnNextScreen, "K4101_PgNext"},
        {m_ui->btnPreviousScreen, "K4107_PgPrevious"},
    };
    for (const auto& button : buttons) {
        button.first->setToolTip(Tr(button.second));
        button.first->setToolTipDuration(kToolTipMs);
    }
    for (QToolButton* button :
         {m_ui->btnPreviousScreen, m_ui->btnNextScreen, m_ui->btnSaveView, m_ui->btnSelectView,
          m_ui->btnFullScreen, m_ui->btnSet, m_ui->closeAllChannels})
        button->setCursor(Qt::PointingHandCursor);
    m_ui->btnSelectView->setIcon(LayoutIcon(MakePanelLayout(4, true), 24));
    m_ui->closeAllChannels->setIcon(SvgIcon("close.svg"));
    m_ui->btnSaveView->setIcon(SvgIcon("saveview.svg"));
    m_ui->btnPreviousScreen->setIcon(SvgIcon("pre.svg"));
    m_ui->btnNextScreen->setIcon(SvgIcon("next.svg"));
    m_ui->btnFullScreen->setIcon(SvgIcon("max.svg"));
    m_ui->btnSet->setIcon(SvgIcon("settings.svg"));
    m_ui->btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    m_ui->btn_ptz->setText(Tr("K0027_PtzConfig"));
    m_ui->btn_ptz_up->setFixedSize(30, 30);
    m_ui->btn_ptz_up->setIconSize(QSize(30, 30));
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
    SetupConfigPopup();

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
    m_toolBox = new ZODUD::ToolBox(m_ui->wLeftCtrlBox);
    m_toolBox->setObjectName(QStringLiteral("previewToolBox"));
    m_toolBox->SetHeaderAlign(Qt::AlignLeft);
    m_ui->verticalLayout_2->addWidget(m_toolBox);

    ZODUD::ToolBoxWidget* groups = m_toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    groups->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // the page as owner: the group menu offers its tours
    m_groupPanel = new GroupChanWidget(groups, this);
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
    connect(m_viewPanel, &PanelView::on_treeViewView_doubleClicked, this,
            qOverload<IVMSData*>(&PagePreview::OnPlayView));
    connect(m_viewPanel, &PanelView::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(this, &PagePreview::sigViewStatusChanged, m_viewPanel, &PanelView::onViewStatusChanged);
    connect(m_toolBox, &ZODUD::ToolBox::SignalCollapsing, this, &PagePreview::OnToolBoxCollpesing);
    connect(m_panel, &PreviewCellPanel::signalPlayStatusChanged, m_viewPanel,
            &PanelView::onPlayStatusChanged);
}

void PagePreview::SetupConfigPopup()
{
    m_config = new SysConfig(nullptr);
    m_config->hide();
    m_config->HidePageList();
    m_config->ShowPageByKind(kVideoSettingsKind);
    m_config->setFixedWidth(kConfigWidth);
    m_config->SetEmbeddedMargins();
    connect(m_config, &SysConfig::sigSave, this, &PagePreview::OnConfigSave);
    m_configPopup = ZODUD::HelperWidget::RaiseHelper(this, m_config, true, Qt::WindowFlags(),
                                                     ZODUD::HelperContainer::DockRight, false);
    m_configHide = new QPushButton(m_configPopup);
    m_configHide->setObjectName(QStringLiteral("m_btnconfighide"));
    m_configHide->setFixedSize(kConfigHideSize, kConfigHideSize);
    m_configHide->setToolTip(Tr("Hide"));
    m_configHide->setToolTipDuration(kToolTipMs);
    m_configPopup->GetTitleBar()->AddButton(m_configHide, Qt::AlignRight);
    connect(m_configHide, &QPushButton::clicked, this, &PagePreview::OnBtnConfigHide);
    m_configPopup->hide();
    m_configPopup->Dismiss();
}

JXCGroupTreeView* PagePreview::GetGroupTree() const
{
    return m_groupPanel->GetTree();
}

int PagePreview::OnDataInitEvent(VMSAppEvent* event)
{
    emit SignalGroupTreeInit();
    return JXCDispatcher::OnDataInitEvent(event);
}

// ---- Page life -------------------------------------------------------------------------------------------

int PagePreview::OnLoad()
{
    m_state.loaded = true;
    OnCbxMonitorPlanLoadItems();
    // a running tour keeps its windows: the page's own view waits for the tour's end
    if (!IsTourRunning()) {
        LoadMeta(m_state.meta);
        ShowWindowsVideo(true);
    }
    if (m_panel->GetSelectedIndex() >= 0)
        OnPanelGridPressed(m_panel->GetSelectedIndex());
    m_events->Start();
    return ZODUD::PageBase::OnLoad();
}

void PagePreview::OnUnload()
{
    StopTour(false);
    OnAllStopPlay();
    if (!GetIsServerExit())
        SaveMetaData(true, true);
    ShowWindowsVideo(false);
    m_events->Stop();
    m_state.loaded = false;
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

bool PagePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->wGraphicsViewCtrl) {
        if (event->type() == QEvent::Resize && !m_ui->wGraphicsViewCtrl->layout()) {
            auto* area = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
            area->setContentsMargins(0, 0, 0, 0);
            area->addWidget(m_panel);
        } else if (event->type() == QEvent::Show && m_state.firstShow) {
            m_state.firstShow = false;
            m_ui->wGraphicsViewCtrl->resize(m_ui->wGraphicsViewCtrl->size() +
                                            QSize(kFirstShowGrowth, kFirstShowGrowth));
        }
    }
    return QObject::eventFilter(watched, event);
}

void PagePreview::mousePressEvent(QMouseEvent* event)
{
    // A press beside an anchored pop-up closes it; its right and bottom edge plus one pixel count as inside.
    if (m_configPopup && m_configPopup->IsAnchored()) {
        const QRect area(m_configPopup->mapToGlobal(QPoint(0, 0)), m_configPopup->size() + QSize(1, 1));
        if (!area.contains(event->globalPos()))
            m_configPopup->Dismiss();
    }
    QWidget::mousePressEvent(event);
}

void PagePreview::OnFullScreen()
{
    m_panel->EnterPanelFullScreen();
    ZODUD::PageBase::OnFullScreen();
    ResetStitchingWidget();
}

void PagePreview::ExitFullScreen()
{
    if (!m_panel->IsFullScreen())
        return;
    m_panel->ExitPanelFullScreen();
    if (m_state.preview)
        m_state.preview->SetFullScreen(false);
    ZODUD::PageBase::ExitFullScreen();
    ResetStitchingWidget();
}

void PagePreview::OnExitFullScreen()
{
    ZODUD::PageBase::ExitFullScreen();
    if (!m_ui->wGraphicsViewCtrl->layout()) {
        auto* area = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
        area->setContentsMargins(0, 0, 0, 0);
        area->addWidget(m_panel);
    }
}

void PagePreview::OnSigFullScreen() {}

void PagePreview::OnReconnect(uint /*nDevId*/) {}

void PagePreview::OnDevLogin(uint /*nDevId*/) {}

// ---- Settings pop-up -------------------------------------------------------------------------------------

void PagePreview::OnConfig()
{
    m_config->OnSwitchPage(SysConfig::RowVideo);
    // a dewarped fisheye window keeps its own scale and shows no smart rules
    PreviewCell* window = CurrentWindow();
    const bool dewarped = window && window->TestState(CELL_STATE_WORKING) && window->IsFisheye() &&
                          (window->GetFisheyeDewarpMode() & 0xF) != 0;
    if (VideoConfig* video = m_config->GetVideoConfig())
        video->SetFisheyeMode(dewarped);
    m_configPopup->Ajust2Fit(true);
}

void PagePreview::OnConfigSave()
{
    if (m_configPopup)
        m_configPopup->Dismiss();
}

void PagePreview::OnBtnConfigHide()
{
    if (m_configPopup)
        m_configPopup->Dismiss();
}

// ---- Layout choice ---------------------------------------------------------------------------------------

SplitLayout PagePreview::MakePanelLayout(uint32_t id, bool predefined) const
{
    RefPtr<IVMSData> record;
    if (!predefined)
        record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, id));
    return PreviewLayoutRules::MakePanelLayout(id, predefined,
                                               dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
}

void PagePreview::OnCustomizeLayout()
{
    if (RefusedByTour())
        return;
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        m_picker->SetServer(m_server);
        connect(m_picker, &ViewSelectWnd::selectView, this, &PagePreview::OnSelectGridView);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &PagePreview::OnSelectCustomizedGrid);
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &PagePreview::OnCustomizeGrid);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    if (!m_state.preview)
        return;
    m_picker->PopUpAbove(m_ui->btnSelectView, m_state.windowLimit, m_state.preview->IsUserDefinedLayout(),
                         m_state.preview->GetLayoutID());
}

void PagePreview::OnSelectGridView(uint gv)
{
    ApplyChosenLayout(gv, false, PreviewLayoutRules::WindowCount(gv));
}

void PagePreview::OnSelectCustomizedGrid(uint gv)
{
    // the server's list now, not the one shown when the picker opened
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    if (gv < 1 || static_cast<int>(gv) > layouts->GetCount())
        return;
    const auto* layout = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(gv) - 1));
    if (!layout)
        return;
    if (PreviewLayoutRules::CheckCustomized(layout) == PreviewLayoutRules::Verdict::OverCap) {
        NotifyFailure("K6881_UpperLimit");
        return;
    }
    ApplyChosenLayout(layout->GetID(), true, layout->GetSplit());
}

void PagePreview::OnCustomizeGrid()
{
    m_editor->RefreshLayoutList();
    m_editor->exec(ZODUD::ShowModalApp);
}

void PagePreview::refreshCustomizedLayout(int id)
{
    if (!m_state.preview || !m_state.preview->IsUserDefinedLayout() ||
        m_state.preview->GetLayoutID() != static_cast<uint32_t>(id))
        return;
    const SplitLayout layout = MakePanelLayout(static_cast<uint32_t>(id), false);
    if (!layout.IsValid()) {
        // the layout was deleted: the page goes back to the default rather than keep a shape nobody has
        m_state.preview->SetLayoutID(PreviewLayoutRules::kDefaultLayoutId);
        m_state.preview->SetUserDefinedLayout(false);
    } else if (layout.GetId() != id) {
        m_state.preview->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
        m_state.preview->SetUserDefinedLayout(!layout.IsBuiltIn());
    }
    SaveMetaData(true, true);
}

void PagePreview::ApplyChosenLayout(uint32_t id, bool userDefined, int windows)
{
    if (!m_state.preview)
        return;
    if (!userDefined) {
        switch (PreviewLayoutRules::CheckPredefined(
            id, qMin(m_state.windowLimit, PreviewLayoutRules::kWindowCap))) {
        case PreviewLayoutRules::Verdict::Unknown:
            return;
        case PreviewLayoutRules::Verdict::OverCap:
            NotifyFailure("K6881_UpperLimit");
            return;
        case PreviewLayoutRules::Verdict::Accepted:
            break;
        }
    }
    VMSDBG_Printf_f(kLogMask, 1, "PagePreview::ApplyChosenLayout", "layout %u (%d windows) user=%d", id,
                    windows, userDefined ? 1 : 0);
    m_state.preview->SetLayoutID(id);
    m_state.preview->SetUserDefinedLayout(userDefined);
    // during a tour the layout shows at once and is not stored: the stored one comes back after the tour
    if (IsTourRunning()) {
        RebuildLayout();
        return;
    }
    SaveMetaData(true, true);
}

void PagePreview::OnExchangeGrid(int from, int to)
{
    if (!m_state.preview)
        return;
    IVMSDataPanelGrid* first = m_state.preview->GetGridByIndex(from);
    IVMSDataPanelGrid* second = m_state.preview->GetGridByIndex(to);
    if (first)
        first->SetIndex(to);
    if (second)
        second->SetIndex(from);
    // during a tour the swap stays in memory: the tour owns the windows
    if (!IsTourRunning())
        SaveMetaData(true, true);
}

void PagePreview::OnChannelStatusChanged(void* list)
{
    if (const auto* records = static_cast<const ChannelStatusList*>(list)) {
        for (const std::array<int, 3>& record : *records) {
            m_groupPanel->SetChannelStatus(static_cast<uint32_t>(record[0]), record[1], record[2]);
            m_viewPanel->SetChannelStatus(static_cast<uint32_t>(record[0]), record[1], record[2]);
        }
    }
    emit sigGroupTreeFlush();
}

void PagePreview::OnGroupTreeFlush()
{
    m_groupPanel->GetTree()->viewport()->update();
    m_viewPanel->GetTree()->viewport()->update();
    m_panel->RefreshPages();
}
