/*
 * Builds a preview page around a light cell panel, with a channel tree and a PTZ area on the left
 * and the layout tools at the panel's side. Both constructors run InitPanel, which sets up the
 * form, the panel, the tree, the connections and the layout editor; the picker, the device tree
 * and the PTZ panel come later and are null until then. Layout choices are applied to the panel
 * directly. Drops, closing, full screen and device changes leave as signals for the owner to act
 * on, and RestartWindow is there to reopen a window in place.
 */
#include "preview/light/GroupPanelWidget.h"

#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/light/LightCellPanel.h"
#include "preview/open/PreviewOpenRules.h"
#include "preview/tree/GroupChanWidget.h"
#include "ui_PagePreview.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/panel/CellState.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/FaceSmartDevCreator.h"
#include "ptz/PTZWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kDefaultWindowLimit = 128;
constexpr int kGridSide = 4;
constexpr int kToggleWidth = 6;
constexpr int kToggleHeight = 40;
// Stands for no height limit while the PTZ area takes the tree's room.
constexpr int kPtzUnlimited = 10000;
constexpr int kTabMargin = 10;
// Height of the PTZ area when its panel is folded away and just the bar with the buttons remains.
constexpr int kPtzBarOnly = 35;
constexpr int kDeviceTreeFlags = 4;
constexpr char kSvg[] = ":/res/default/image/svg/";

// Looks the key up in the "QObject" context; the class's own tr() would search under the class
// name and miss these texts.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QIcon SvgIcon(const char* name)
{
    return QIcon(QString::fromLatin1(kSvg) + QLatin1String(name));
}

// A picture of the resource bundle; the drawn one where the bundle has none.
QIcon Picture(const char* path, const QIcon& drawn)
{
    const QString file = QString::fromLatin1(path);
    return QFile::exists(file) ? QIcon(file) : drawn;
}

// The result is a button's whole style sheet, so setting it replaces the picture set before.
QString BorderImage(const char* picture)
{
    return QStringLiteral("border-image:url(:res/default/image/icons/commsettings/%1);")
        .arg(QLatin1String(picture));
}

} // namespace

GroupPanelWidget::GroupPanelWidget(int pageId, QWidget* parent)
    : ZODUD::PageBase(pageId, parent),
      JXCDispatcher(QStringLiteral("GroupPanelWidget#2"), {VMS_CAT_DEVICE}, JXCDispatcher::Main),
      m_ui(new Ui::PagePreview)
{
    GroupPanelWidget::InitPanel();
}

// Without a page id the base gets -1 and the dispatcher another name; the rest is the same as
// above.
GroupPanelWidget::GroupPanelWidget(QWidget* parent)
    : ZODUD::PageBase(-1, parent),
      JXCDispatcher(QStringLiteral("GroupPanelWidget#1"), {VMS_CAT_DEVICE}, JXCDispatcher::Main),
      m_ui(new Ui::PagePreview)
{
    GroupPanelWidget::InitPanel();
}

GroupPanelWidget::~GroupPanelWidget()
{
    // Deleted by hand so that the panel goes while this object's members still exist; as a child
    // it would otherwise go in QWidget's destructor, after them. The form's struct only holds
    // pointers and can go last.
    delete m_panel;
    m_panel = nullptr;
    delete m_ui;
}

// The order matters: the form comes first, then the panel that is laid out and connected below,
// then the tool box, PTZ area and icons that ShowGroupTree uses.
void GroupPanelWidget::InitPanel()
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("VideoWidget"));
    for (QToolButton* button :
         {m_ui->btnPreviousScreen, m_ui->btnNextScreen, m_ui->btnSaveView, m_ui->btnSelectView,
          m_ui->btnFullScreen, m_ui->btnSet, m_ui->closeAllChannels})
        button->setCursor(Qt::PointingHandCursor);
    m_ui->closeAllChannels->setToolTip(Tr("K0842_CloseAllWindow"));
    m_ui->btnFullScreen->setToolTip(Tr("K3543_FullScreen"));
    m_ui->btnSelectView->setToolTip(Tr("K0869_SelectViews"));
    m_ui->closeAllChannels->setIcon(SvgIcon("close.svg"));
    m_ui->btnSaveView->setIcon(SvgIcon("saveview.svg"));
    m_ui->btnPreviousScreen->setIcon(SvgIcon("pre.svg"));
    m_ui->btnNextScreen->setIcon(SvgIcon("next.svg"));
    m_ui->btnFullScreen->setIcon(SvgIcon("max.svg"));
    m_ui->btnSet->setIcon(SvgIcon("settings.svg"));
    // paging is the owner's: no page count of its own to show
    m_ui->labelPage->clear();
    // the live page's tour bar and its face and plate buttons are the page's own
    for (QWidget* pageOnly : std::initializer_list<QWidget*>{
             m_ui->line, m_ui->cbxMonitorPlan, m_ui->btnMonitorPlay, m_ui->btnMonitoringPlan, m_ui->btnPre,
             m_ui->btnStop, m_ui->btnResume, m_ui->btnNext, m_ui->btnTimeInterval, m_ui->btnFaceSnapshot,
             m_ui->btnFaceCompare, m_ui->btnHumanBody, m_ui->btnFaceSnapshotFile, m_ui->btnLprSnapshot})
        pageOnly->hide();

    CreateDisplayPanel();
    // The page starts with 4 x 4 single windows, 16 in all, until a layout is chosen.
    m_panel->SetGridLayout(kGridSide, kGridSide, -1, -1);

    m_toolBox = m_ui->wLeftCtrlBox;
    m_toolBox->SetHeaderAlign(Qt::AlignLeft);
    ZODUD::ToolBoxWidget* groups = m_toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    m_groupPanel = new GroupChanWidget(groups, this);
    m_groupPanel->SetExpandsOnDoubleClick(false);
    m_groupPanel->SetMode(true);
    m_groupPanel->SetOption(true);
    groups->addWidget(m_groupPanel);
    groups->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // the PTZ buttons without a PTZ panel: an owner that wants them to act provides one
    m_ptzArea = PtzAreaOf(m_ui);

    m_retractIcon = Picture(":res/default/image/btn_gud_retract.bmp", SvgIcon("pre.svg"));
    m_expandIcon = Picture(":res/default/image/btn_gud_expand.bmp", SvgIcon("next.svg"));
    // Needs the tool box, the PTZ area and both icons, all of which are set above; it also puts
    // the first icon on the toggle button.
    ShowGroupTree(true);
    m_ui->btnShowOrHide->setFixedSize(kToggleWidth, kToggleHeight);

    // A channel picked in the tree goes to the selected window, whereas one dragged onto the panel
    // names its window itself through SignalDataDroped below.
    connect(m_groupPanel, &GroupChanWidget::OnAddChannel, this, &GroupPanelWidget::DropToCurrentWindow);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &GroupPanelWidget::OnFullScreen);
    connect(m_ui->closeAllChannels, &QToolButton::clicked, this, &GroupPanelWidget::CloseAllWindows);
    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &GroupPanelWidget::ShowViewSelect);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &GroupPanelWidget::ToggleLeftPanel);
    connect(m_ui->btnNextScreen, &QToolButton::clicked, this, &GroupPanelWidget::OnNextScreen);
    connect(m_ui->btnPreviousScreen, &QToolButton::clicked, this, &GroupPanelWidget::OnPreviousScreen);
    connect(m_ptzArea.ptzButton, &QPushButton::clicked, this, &GroupPanelWidget::TogglePtzPanel);
    connect(m_ptzArea.upButton, &QPushButton::clicked, this, &GroupPanelWidget::TogglePtzArea);
    connect(m_ui->btnSet, &QToolButton::clicked, this, &GroupPanelWidget::OnSettings);
    connect(m_panel, &PreviewCellPanel::SignalDataDroped, this, &GroupPanelWidget::OnDrap);
    connect(m_panel, &PreviewCellPanel::signalPlayStatusChanged, m_groupPanel,
            &GroupChanWidget::onPlayStatusChanged);
    groups->OnCollapsed(false);

    // Read once here and handed to the picker at each opening; 128 without the setting. A change
    // of the setting shows only in a new page.
    m_windowLimit =
        DAVIrovude::GetAppSetting(QStringLiteral("PagePreview/SupportWinNum"), kDefaultWindowLimit).toInt();
    m_ui->btnShowOrHide->setStyleSheet(
        QStringLiteral("background-image:url(:res/default/image/preview/btn_gud_retract.png);"));
    m_panel->installEventFilter(this);
    // The widget filters its own events too, which is how eventFilter gets to see Escape before
    // keyPressEvent does.
    installEventFilter(this);
    connect(m_panel->GetMenu(), &QMenu::triggered, this, &GroupPanelWidget::OnPanelMenuTriggered);
    // Made here rather than on first use, so SetServer can pass the server on without a null
    // check.
    m_editor = new CustomizeGrid(this, QStringLiteral("gp_layout_editor"));
    connect(m_editor, &CustomizeGrid::LayoutChanged, this, &GroupPanelWidget::OnLayoutChanged);
}

// The layout without margins makes the panel fill the form's view area and follow its size.
void GroupPanelWidget::CreateDisplayPanel()
{
    m_panel = new LightCellPanel(m_ui->wGraphicsViewCtrl);
    m_panel->setObjectName(QStringLiteral("lightPanel"));
    auto* area = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_panel);
}

void GroupPanelWidget::SetServer(JXCServer* server)
{
    m_server = server;
    m_groupPanel->SetServer(server);
    m_editor->SetServer(server);
    // The picker is made on first use and takes m_server then; once it exists it has to be told of
    // the change here.
    if (m_picker)
        m_picker->SetServer(server);
}

JXCServer* GroupPanelWidget::Server() const
{
    return DataServer(m_server);
}

void GroupPanelWidget::SetShowViewTab(bool show)
{
    // Acts only to hide: true leaves the tab as it is, and a tab that does not exist is passed
    // over.
    if (ZODUD::ToolBoxWidget* tab = m_toolBox->GetTab(kViewTab); tab && !show)
        tab->hide();
}

void GroupPanelWidget::SetGroupTreeOption(bool option)
{
    m_groupPanel->SetOption(option);
}

void GroupPanelWidget::SetTreeTabClickable(bool clickable)
{
    if (ZODUD::ToolBoxWidget* tab = m_toolBox->GetTab(kGroupTab))
        tab->SetEnableClick(clickable);
}

QLayout* GroupPanelWidget::GetPanelViewLayout() const
{
    return m_ui->panelviewlayout;
}

// ---- Left area ---------------------------------------------------------------------------------------

void GroupPanelWidget::UseDeviceTree(int pageId)
{
    // Swaps the group tree for the device tree once and for good: another page id or a second call
    // does nothing. The group tree stays alive but hidden, together with the PTZ area.
    if (pageId != kDeviceTreePage || m_deviceTree)
        return;
    m_toolBox->hide();
    m_ptzArea.area->hide();
    m_deviceTree = new DeviceChanWidget(m_ui->wLeftCtrlBox);
    auto* creator = new FaceSmartDevCreator();
    creator->SetFlags(kDeviceTreeFlags);
    m_deviceTree->SetNodeCreator(creator);
    connect(m_deviceTree, &DeviceChanWidget::OnAddChannel, this, &GroupPanelWidget::DropToCurrentWindow);
    m_ui->verticalLayout_left->addWidget(m_deviceTree);
    // From here on ToggleLeftPanel shows and hides the device tree; without the flag it would
    // bring the group tree back beside it.
    m_deviceTreeMode = true;
    ShowDeviceTree(true);
}

void GroupPanelWidget::ToggleLeftPanel()
{
    if (m_deviceTreeMode)
        ShowDeviceTree(!m_deviceTree->isVisible());
    else
        ShowGroupTree(!m_toolBox->isVisible());
}

void GroupPanelWidget::ShowGroupTree(bool show)
{
    m_toolBox->setVisible(show);
    // The PTZ area follows the tree, but only where m_showPtz allows it. Its height limit returns
    // to kAreaHeight at each showing, whatever the PTZ buttons had set.
    m_ptzArea.area->setVisible(show && m_showPtz);
    if (show)
        m_ptzArea.area->setMaximumHeight(PtzArea::kAreaHeight);
    // The icon tells what the next click does: retract while the tree shows, expand while it is
    // hidden.
    m_ui->btnShowOrHide->setIcon(show ? m_retractIcon : m_expandIcon);
}

void GroupPanelWidget::ShowDeviceTree(bool show)
{
    m_deviceTree->setVisible(show);
    m_ui->btnShowOrHide->setIcon(show ? m_retractIcon : m_expandIcon);
}

// ---- PTZ area ----------------------------------------------------------------------------------------

void GroupPanelWidget::SetPtzPanel(PTZWidget* panel)
{
    // The first panel stays: null or a second one is ignored. Until one is set, both PTZ buttons
    // do nothing.
    if (m_ptz || !panel)
        return;
    m_ptz = panel;
    m_ptz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ptz->setMaximumWidth(PtzArea::kWidth);
    m_ptz->setMaximumHeight(PtzArea::kPanelHeight);
    // Inserting at a fixed position keeps the panel between the items the form already has in that
    // layout, and makes it a child of the layout's widget.
    m_ptzArea.layout->insertWidget(PtzArea::kPanelPosition, m_ptz);
}

void GroupPanelWidget::TogglePtzPanel()
{
    if (!m_ptz)
        return;
    // Folding leaves the area 35 high, just its bar, and turns the up button off, since there is
    // no panel to enlarge. Unfolding restores kAreaHeight and the button.
    const bool show = !m_ptz->isVisible();
    m_ptz->setVisible(show);
    m_ptzArea.upButton->setEnabled(show);
    m_ptzArea.spacing->setVisible(show);
    m_ptzArea.area->setMaximumHeight(show ? PtzArea::kAreaHeight : kPtzBarOnly);
    m_ptzArea.upButton->setStyleSheet(BorderImage(show ? "expand_normal.png" : "null.png"));
}

void GroupPanelWidget::TogglePtzArea()
{
    if (!m_ptz)
        return;
    // The tool box tells the state: visible means the PTZ area is at its normal size and is to be
    // enlarged, hidden means it goes back.
    const bool maximise = m_toolBox->isVisible();
    m_toolBox->setVisible(!maximise);
    const QSizePolicy::Policy vertical = maximise ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    // Size policy and height limit have to change together, for the area and for the panel in it:
    // a fixed policy would keep them from growing, and so would the old limit.
    m_ptzArea.area->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, vertical);
    m_ptzArea.area->setMaximumHeight(maximise ? kPtzUnlimited : PtzArea::kAreaHeight);
    m_ptz->setMaximumHeight(maximise ? kPtzUnlimited : PtzArea::kPanelHeight);
    m_ptz->ShowControlPanel(maximise);
    m_ptz->SetControlPanelShown(maximise);
    // Off while enlarged, so the panel cannot be folded away while the tree is hidden too.
    m_ptzArea.ptzButton->setEnabled(!maximise);
    m_ptzArea.upButton->setStyleSheet(BorderImage(maximise ? "collapse_normal.png" : "expand_normal.png"));
}

// ---- Layouts -----------------------------------------------------------------------------------------

void GroupPanelWidget::ShowViewSelect()
{
    if (!m_picker) {
        m_picker = new ViewSelectWnd(this);
        m_picker->SetServer(m_server);
        connect(m_picker, &ViewSelectWnd::selectView, this, &GroupPanelWidget::SetPredefinedLayout);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this,
                [this](uint position) { SetCustomLayout(static_cast<int>(position)); });
        connect(m_picker, &ViewSelectWnd::editCustomizeGrid, this, &GroupPanelWidget::ShowLayoutEditor);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    // The picker marks the layout shown now. For a layout that is not built in the id is its
    // record id, which the picker looks up in the server's list.
    const SplitLayout& shown = m_panel->GetBaseLayout();
    m_picker->PopUpAbove(m_ui->btnSelectView, m_windowLimit, !shown.IsBuiltIn(),
                         static_cast<uint32_t>(shown.GetId()));
}

void GroupPanelWidget::SetPredefinedLayout(unsigned id)
{
    const SplitLayout* layout = GetSplitLayout(static_cast<int>(id));
    // An id without a layout leaves the windows as they are.
    if (!layout)
        return;
    m_panel->SetSplitLayout(*layout);
}

void GroupPanelWidget::SetCustomLayout(int n)
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    // Here n counts from 1, as the picker sends it: with three layouts 3 takes the entry at 2,
    // while 0 and 4 are refused. The list is read anew, so a layout deleted in the meantime cannot
    // lead past its end.
    if (n < 1 || n > layouts->GetCount())
        return;
    const SplitLayout layout =
        PreviewLayoutRules::FromRecord(dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(n - 1)));
    if (layout.IsValid())
        m_panel->SetSplitLayout(layout);
}

void GroupPanelWidget::ShowLayoutEditor()
{
    // The list is read anew before each opening, so the editor shows the layouts the server has
    // now.
    m_editor->RefreshLayoutList();
    m_editor->exec(ZODUD::ShowModalApp);
}

void GroupPanelWidget::OnLayoutChanged(int id)
{
    const SplitLayout& shown = m_panel->GetBaseLayout();
    // The id alone is not enough: built-in ids and record ids are numbered separately, so a
    // changed record 4 must not replace the built-in layout of four windows.
    if (shown.IsBuiltIn() || shown.GetId() != id)
        return;
    // Read again from the server, because the signal brings only the id; the windows take the new
    // division at once.
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, static_cast<uint32_t>(id)));
    const SplitLayout layout =
        PreviewLayoutRules::FromRecord(dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
    // a deleted layout leaves the windows as they are
    if (layout.IsValid())
        m_panel->SetSplitLayout(layout);
}

// ---- Windows -----------------------------------------------------------------------------------------

void GroupPanelWidget::OnDrap(int gindex, const QString& data)
{
    emit SignalDataDroped(gindex, data);
}

void GroupPanelWidget::DropToCurrentWindow(const QString& text)
{
    // With no window selected the text is dropped. Otherwise it takes the same signal as a drag,
    // so the owner handles both in one way.
    if (Cell* cell = m_panel->GetSelectedCell())
        emit SignalDataDroped(cell->GetIndex(), text);
}

void GroupPanelWidget::CloseCurrentWindow()
{
    emit SignalCloseWnd();
}

void GroupPanelWidget::CloseAllWindows()
{
    emit SignalCloseAllWnd();
}

void GroupPanelWidget::OnFullScreen()
{
    emit SignalFullScreen(GetScreen());
}

void GroupPanelWidget::RestartWindow(ZODUD::VideoGrid* grid)
{
    const PreviewCell* cell = PreviewCell::Of(grid);
    // Only a working window is restarted; an idle or closed one must not start to play because its
    // device was changed.
    if (!cell || !cell->TestState(CELL_STATE_WORKING))
        return;
    // the window keeps its channel: it opens again with the device's credentials as they are now
    grid->StopPlay(false);
    const IVMSDataPanelGrid* record = grid->GetGridData();
    // A channel that has been disabled or is no longer valid is not opened again, and its window
    // stays stopped.
    if (record && record->IsEnabled() && record->IsValid())
        grid->PlayLive(record->StreamURL(), nullptr, nullptr, true);
}

// Turns the panel's window indices into cells, leaving out those for which it has no live cell.
// The list is a copy of its own, so windows may close while a caller goes through it.
QList<ZODUD::VideoGrid*> GroupPanelWidget::CellsOfDevice(uint32_t deviceId) const
{
    QList<ZODUD::VideoGrid*> cells;
    for (int index : m_panel->WindowsOfDevice(deviceId)) {
        if (ZODUD::VideoGrid* cell = m_panel->LiveCell(index))
            cells << cell;
    }
    return cells;
}

// Returns -1 for an event it cannot use, one of another category or without the device records it
// needs, and 0 for one it has dealt with, even if no window was concerned.
int GroupPanelWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetCategory() != VMS_CAT_DEVICE)
        return -1;
    const auto* device = dynamic_cast<const IVMSDataDEV*>(event->GetData());
    switch (event->GetOperation()) {
    case VMS_NOTIFY_DELETE:
        if (!device)
            return -1;
        // The cells are gathered before the first signal, so closing one window does not upset the
        // loop over the others.
        for (ZODUD::VideoGrid* cell : CellsOfDevice(device->GetID()))
            emit SignalCloseWnd2(cell);
        return 0;
    case VMS_NOTIFY_MODIFY: {
        const auto* before = dynamic_cast<const IVMSDataDEV*>(event->GetObject());
        if (!device || !before)
            return -1;
        // Both records are needed, the device as it is now and as it was before: only a change
        // that calls for reopening disturbs the windows, and others leave the video running.
        if (!PreviewOpenRules::DeviceReopens(*device, *before))
            return 0;
        // This only asks for the restart; the window is stopped and played again when
        // RestartWindow is called for it.
        for (ZODUD::VideoGrid* cell : CellsOfDevice(device->GetID()))
            emit SignalRestartWnd(cell);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Events ------------------------------------------------------------------------------------------

bool GroupPanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The panel is filtered too, but only this widget's own key presses count. An Escape the panel
    // does not accept is passed up by Qt and arrives here as the widget's own, so the signal is
    // sent once.
    if (watched == this && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        emit SignalExitFullScreen();
    return ZODUD::PageBase::eventFilter(watched, event);
}

// Accepting the key ends its way here; QWidget's own handler would ignore it and pass it on to the
// parent. Escape has already been seen by the event filter.
void GroupPanelWidget::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void GroupPanelWidget::resizeEvent(QResizeEvent* event)
{
    qDebug() << "^^^^^^^^^^^^^^^^^^^^^^^^^^^^" << height();
    // the side box never grows past the widget; the layout keeps the PTZ area under it
    m_toolBox->setMaximumHeight(height());
    // The tab stays 10 below the box: a height of 600 gives 600 for the box and 590 for the tab.
    // Below 10 the difference would be negative, which Qt does not take as a maximum, hence the 0.
    if (ZODUD::ToolBoxWidget* tab = m_toolBox->GetTab(kGroupTab))
        tab->setMaximumHeight(qMax(0, height() - kTabMargin));
    ZODUD::PageBase::resizeEvent(event);
}
