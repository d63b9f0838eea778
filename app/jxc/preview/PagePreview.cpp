#include "preview/PagePreview.h"

#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/LayoutIcon.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "ui_PagePreview.h"

#include "base/DataServer.h"
#include "base/MessageCenter.h"
#include "base/VMSAppEvent.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"
#include "cell/video/VideoCell.h"
#include "cell/video/VideoSettings.h"
#include "cruise/CruiseManager.h"
#include "group/JXCGroupTreeView.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"
#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"
#include "settings/config/VideoConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
constexpr int kToolTipMs = 10000;
constexpr int kDefaultWindowLimit = 128;
constexpr int kFirstShowGrowth = 2;
constexpr char kSvg[] = ":/res/default/image/svg/";
constexpr int kRightPreview = 9;
constexpr int kVideoSettingsKind = 3;
constexpr int kConfigWidth = 420;
constexpr int kConfigHideSize = 16;
// Tabs of the side tool box.
constexpr int kGroupTab = 0;
constexpr int kViewTab = 1;
// The groups take two thirds of the box's height, the views one.
constexpr int kGroupStretch = 2;
constexpr int kViewStretch = 1;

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
} // namespace

PagePreview::PagePreview(int id, QWidget* parent, Qt::WindowFlags flags)
    : ZODUD::PageBase(id, parent, flags),
      JXCDispatcher(QStringLiteral("PagePreview"),
                    {VMS_CAT_VIEW, VMS_CAT_DEVICE, VMS_CAT_GROUP, VMS_CAT_CHANNEL, VMS_CAT_CRUISE}, Main),
      m_ui(new Ui::PagePreview), m_screenId(id - kPageIdBase)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::PagePreview", "%s:%d==>PagePreview Creating",
                    __FUNCTION__, __LINE__);
    m_ui->setupUi(this);
    SetLabelText(Tr("K0032_MainView"));
    m_ui->wGraphicsViewCtrl->installEventFilter(this);
    SetupForm();
    SetupTree();
    SetupPtzPanel();
    SetupCoaxialPanel();
    SetupTour();
    SetupWindowActions();
    m_editor = new CustomizeGrid(this, QStringLiteral("preview_edit_layout"));
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &PagePreview::refreshCustomizedLayout);
    setObjectName(QStringLiteral("pagepreview"));
    setProperty("uitype", QStringLiteral("LayeredWidget"));
    m_settingsListener.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        if (int(code) == kVideoSettingsKind)
            VideoSettings::Apply(m_panel, true);
        return 0L;
    }));
    SysConfigPage::Attach(m_settingsListener.get());
}

PagePreview::~PagePreview()
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::~PagePreview", "==>PagePreview destructure");
    SysConfigPage::Detach(m_settingsListener.get());
    // a tour ends with its page; its record stays for the page's next run to replace
    StopTour(true);
    OnCloseAllWnd(false);
    delete m_coaxial;
    m_coaxial = nullptr;
    delete m_panel;
    m_panel = nullptr;
    delete m_ui;
}

int PagePreview::InitData(int meta)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::InitData", "!!page preview init meata=%d,addr=%p",
                    meta, static_cast<void*>(this));
    m_meta = meta;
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

void PagePreview::SetupForm()
{
    m_panel = new PreviewCellPanel(m_ui->wGraphicsViewCtrl);
    m_panel->setObjectName(QStringLiteral("previewPanel"));
    auto* area = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_panel);
    m_panel->SetSplitLayout(MakePanelLayout(PreviewLayoutRules::kDefaultLayoutId, true));

    connect(m_panel, &CellPanel::sigDataDropped, this, &PagePreview::OnAddChannelIndex);
    connect(m_panel, &CellPanel::sigCellExchanged, this, &PagePreview::OnExchangeGrid);
    connect(m_panel, &CellPanel::sigCellSelected, this, &PagePreview::OnPanelGridPressed,
            Qt::QueuedConnection);
    connect(m_panel, &PreviewCellPanel::sigClearInMeta, this, &PagePreview::OnClearInMeta);
    connect(m_panel, &CellPanel::sigPageInfoChanged, this, [this] { UpdatePageLabel(0); });

    const std::pair<QToolButton*, const char*> buttons[] = {
        {m_ui->btnSelectView, "K0869_SelectViews"},
        {m_ui->closeAllChannels, "K0842_CloseAllWindow"},
        {m_ui->btnSaveView, "K0855_SaveView"},
        {m_ui->btnPreviousScreen, "K4107_PgPrevious"},
        {m_ui->btnNextScreen, "K4101_PgNext"},
        {m_ui->btnFullScreen, "K3543_FullScreen"},
        {m_ui->btnSet, "K4760_Set"},
    };
    for (const auto& button : buttons) {
        button.first->setCursor(Qt::PointingHandCursor);
        button.first->setToolTip(Tr(button.second));
        button.first->setToolTipDuration(kToolTipMs);
    }
    m_ui->btnSelectView->setIcon(LayoutIcon(MakePanelLayout(4, true), 24));
    m_ui->closeAllChannels->setIcon(SvgIcon("close.svg"));
    m_ui->btnSaveView->setIcon(SvgIcon("saveview.svg"));
    m_ui->btnPreviousScreen->setIcon(SvgIcon("pre.svg"));
    m_ui->btnNextScreen->setIcon(SvgIcon("next.svg"));
    m_ui->btnFullScreen->setIcon(SvgIcon("max.svg"));
    m_ui->btnSet->setIcon(SvgIcon("settings.svg"));
    m_ui->btnShowOrHide->setIcon(SvgIcon("pre.svg"));

    m_windowLimit =
        DAVIrovude::GetAppSetting(QStringLiteral("PagePreview/SupportWinNum"), kDefaultWindowLimit).toInt();
    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &PagePreview::OnCustomizeLayout);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &PagePreview::OnFullScreen);
    connect(m_ui->closeAllChannels, &QToolButton::clicked, this, [this] { OnCloseAllWnd(true); });
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &PagePreview::OnShowOrHide);
    connect(m_ui->btnSet, &QToolButton::clicked, this, &PagePreview::OnConfig);
    UpdatePageLabel(0);
    SetupConfigPopup();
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
    auto* hide = new QPushButton(m_configPopup);
    hide->setObjectName(QStringLiteral("m_btnconfighide"));
    hide->setFixedSize(kConfigHideSize, kConfigHideSize);
    hide->setToolTip(Tr("Hide"));
    hide->setToolTipDuration(kToolTipMs);
    m_configPopup->GetTitleBar()->AddButton(hide, Qt::AlignRight);
    connect(hide, &QPushButton::clicked, this, &PagePreview::OnBtnConfigHide);
    m_configPopup->hide();
    m_configPopup->Dismiss();
}

void PagePreview::OnConfig()
{
    m_config->OnSwitchPage(SysConfig::RowVideo);
    // A dewarped fisheye window keeps its own scale and shows no smart rules.
    auto* cell = dynamic_cast<VideoCell*>(m_panel->GetSelectedCell());
    const bool dewarped = cell && cell->TestState(CELL_STATE_WORKING) && cell->IsFisheyeOn();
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
    m_groupPanel->GetTree()->SetItemRight(kRightPreview);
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
    connect(m_groupPanel, &GroupChanWidget::SignalMenuPopup, this,
            [this] { m_groupPanel->SetStreamMenuEnabled(m_preview && !m_cruise->IsCruiseRunning()); });
    connect(m_groupPanel, &GroupChanWidget::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(this, &PagePreview::signalPlayStatusChanged, m_groupPanel, &GroupChanWidget::onPlayStatusChanged);

    ZODUD::ToolBoxWidget* views = m_toolBox->AddTab(kViewTab, Tr("K0834_ViewManager"));
    views->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_viewPanel = new PanelView(views);
    m_viewPanel->SetPreviewPage(this);
    m_viewPanel->SetShowChannelState(true);
    views->addWidget(m_viewPanel);
    m_toolBox->SetTabStretch(kViewTab, kViewStretch);
    connect(m_viewPanel, &PanelView::saveView, this, &PagePreview::SaveView);
    connect(m_viewPanel, &PanelView::on_treeViewView_doubleClicked, this, &PagePreview::OnPlayView);
    connect(m_viewPanel, &PanelView::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(this, &PagePreview::sigViewStatusChanged, m_viewPanel, &PanelView::onViewStatusChanged);
    connect(this, &PagePreview::signalPlayStatusChanged, m_viewPanel, &PanelView::onPlayStatusChanged);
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

// ---- Page life ---------------------------------------------------------------------------------------

int PagePreview::OnLoad()
{
    m_loaded = true;
    m_events->Start();
    OnCbxMonitorPlanLoadItems();
    LoadMeta(m_meta);
    m_panel->ShowPageVideos(true);
    return ZODUD::PageBase::OnLoad();
}

void PagePreview::OnUnload()
{
    m_loaded = false;
    m_events->Stop();
    StopTour(false);
    OnCloseAllWnd(false);
    if (!GetIsServerExit())
        SaveMetaData(true, true);
    m_panel->ShowPageVideos(false);
    ZODUD::PageBase::OnUnload();
}

void PagePreview::OnUISettled()
{
    m_panel->ShowPageVideos(true);
    ZODUD::PageBase::OnUISettled();
}

void PagePreview::OnUIDismissed()
{
    m_panel->ShowPageVideos(false);
}

bool PagePreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->wGraphicsViewCtrl && event->type() == QEvent::Show && m_firstShow) {
        m_firstShow = false;
        m_ui->wGraphicsViewCtrl->resize(m_ui->wGraphicsViewCtrl->size() +
                                        QSize(kFirstShowGrowth, kFirstShowGrowth));
    }
    return ZODUD::PageBase::eventFilter(watched, event);
}

void PagePreview::OnFullScreen()
{
    m_panel->EnterPanelFullScreen();
    ZODUD::PageBase::OnFullScreen();
}

void PagePreview::ExitFullScreen()
{
    if (!m_panel->IsFullScreen())
        return;
    m_panel->ExitPanelFullScreen();
    if (m_preview)
        m_preview->SetFullScreen(false);
    ZODUD::PageBase::ExitFullScreen();
}

void PagePreview::OnShowOrHide()
{
    const bool show = !m_ui->wLeftCtrlBox->isVisible();
    m_ui->wLeftCtrlBox->setVisible(show);
    m_ui->btnShowOrHide->setIcon(SvgIcon(show ? "pre.svg" : "next.svg"));
    if (m_preview)
        m_preview->SetShowControl(show);
}

void PagePreview::OnReconnect(uint /*nDevId*/) {}

void PagePreview::OnDevLogin(uint /*nDevId*/) {}

void PagePreview::OnChannelStatusChanged(void* /*list*/)
{
    emit sigGroupTreeFlush();
}

void PagePreview::OnGroupTreeFlush()
{
    m_groupPanel->GetTree()->viewport()->update();
    m_viewPanel->GetTree()->viewport()->update();
}

// ---- Layout choice -----------------------------------------------------------------------------------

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
    if (!m_preview)
        return;
    m_picker->PopUpAbove(m_ui->btnSelectView, m_windowLimit, m_preview->IsUserDefinedLayout(),
                         m_preview->GetLayoutID());
}

void PagePreview::OnSelectGridView(uint id)
{
    ApplyChosenLayout(id, false, PreviewLayoutRules::WindowCount(id));
}

void PagePreview::OnSelectCustomizedGrid(uint position)
{
    // the server's list now, not the one shown when the picker opened
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    if (position < 1 || static_cast<int>(position) > layouts->GetCount())
        return;
    const auto* layout =
        dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(position) - 1));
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
    if (!m_preview || !m_preview->IsUserDefinedLayout() ||
        m_preview->GetLayoutID() != static_cast<uint32_t>(id))
        return;
    const SplitLayout layout = MakePanelLayout(static_cast<uint32_t>(id), false);
    if (!layout.IsValid()) {
        // the layout was deleted: the page goes back to the default rather than keep a shape nobody has
        m_preview->SetLayoutID(PreviewLayoutRules::kDefaultLayoutId);
        m_preview->SetUserDefinedLayout(false);
    } else if (layout.GetId() != id) {
        m_preview->SetLayoutID(static_cast<uint32_t>(layout.GetId()));
        m_preview->SetUserDefinedLayout(!layout.IsBuiltIn());
    }
    SaveMetaData(true, true);
}

void PagePreview::ApplyChosenLayout(uint32_t id, bool userDefined, int windows)
{
    if (!m_preview)
        return;
    if (!userDefined) {
        switch (
            PreviewLayoutRules::CheckPredefined(id, qMin(m_windowLimit, PreviewLayoutRules::kWindowCap))) {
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
    m_preview->SetLayoutID(id);
    m_preview->SetUserDefinedLayout(userDefined);
    SaveMetaData(true, true);
}

void PagePreview::OnExchangeGrid(int from, int to)
{
    if (!m_preview)
        return;
    IVMSDataPanelGrid* first = m_preview->GetGridByIndex(from);
    IVMSDataPanelGrid* second = m_preview->GetGridByIndex(to);
    if (first)
        first->SetIndex(to);
    if (second)
        second->SetIndex(from);
    SaveMetaData(true, true);
}
