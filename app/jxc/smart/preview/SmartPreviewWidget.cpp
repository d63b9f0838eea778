/*
 * Puts live channels into a grid of windows from a tree beside it. Double clicks and drops both
 * arrive as JSON text in OnAddChannelIndex, which splits them by message type: device messages go
 * through OpenDeviceChannel one channel at a time, while group messages are gathered, filtered by
 * right and passed on together by OpenGranted. Both paths end in the cell panel's OpenChannels.
 * The panel also holds the layout and page numbers that the pop-up and the page label show. The
 * constructor builds the panel and the group tree; the device tree needs a separate call to
 * InitDeviceTree.
 */
#include "smart/preview/SmartPreviewWidget.h"

#include "device/tools/FaceSmartDevCreator.h"
#include "smart/preview/SmartOpenRules.h"
#include "ui_SmartPreviewWidget.h"

#include "cell/layout/SplitLayout.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewParam.h"
#include "cell/live/SmartActionCtrl.h"
#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"
#include "device/tools/DeviceChanWidget.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/tree/GroupChanWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DevTreeDragMsg.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace {
constexpr int kGroupTab = 0;
constexpr int kTreeWidth = 276;
constexpr int kToolTipMs = 10000;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogWarning = 2;
constexpr int kToggleWidth = 6;
constexpr int kToggleHeight = 40;
// The layout pop-up: the square (p.x - 145, p.y - 350) to (p.x + 155, p.y - 50) of the button's corner p.
constexpr int kViewSelectLeft = 145;
constexpr int kViewSelectTop = 350;
constexpr int kViewSelectRight = 155;
constexpr int kViewSelectBottom = 50;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QIcon Icon(const char* path)
{
    return QIcon(DAVIrovude::FindImage(QLatin1String(path)));
}

// Fetches one stored record as type T. The first pointer holds the fetched record while Share
// gives the typed pointer a reference of its own, so the record outlives this function. No server,
// or a record of another type, ends in an empty pointer, so callers test the result before use.
template <class T> RefPtr<T> Stored(JXCHandle server, uint32_t type, uint32_t id)
{
    RefPtr<IVMSData> record(server ? JXCGetVMSObject(server, type, id) : nullptr);
    return RefPtr<T>::Share(dynamic_cast<T*>(record.get()));
}

// Builds the play request that both trees use. The index and stream fields are unsigned, so
// negative values are raised to 0 first: a channel index of -1 would otherwise turn into
// 4294967295.
CellPlayInfo ParamOf(uint32_t groupId, uint32_t deviceId, uint32_t channelId, int channelIndex, int stream)
{
    CellPlayInfo param;
    param.groupId = groupId;
    param.deviceId = deviceId;
    param.channelId = channelId;
    param.channelIndex = static_cast<uint32_t>(std::max(0, channelIndex));
    param.stream = static_cast<uint32_t>(std::max(0, stream));
    param.streamLabel = 0;
    param.smart = 1;
    param.enabled = 1;
    return param;
}

// Asks for the preview right on the pair of item and group, not on the item alone, so both ids
// have to come from the same group.
bool MayWatch(uint32_t itemId, uint32_t groupId)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        SmartPreviewWidget::kRightPreview,
        __AolAct{true, static_cast<int>(itemId), static_cast<int>(groupId), 0});
}
} // namespace

// setupUi has to come before InitWidget, which fills the widgets the form creates. The page id
// only goes to the base class here; the owner passes it again to InitDeviceTree to get the device
// tree.
SmartPreviewWidget::SmartPreviewWidget(QWidget* parent, int pageId)
    : ZODUD::PageBase(pageId, parent), JXCDispatcher(QStringLiteral("SmartPreviewWidget"), {}, Main),
      m_ui(new Ui::SmartPreviewWidget)
{
    setObjectName(QStringLiteral("SmartPreviewWidget"));
    m_ui->setupUi(this);
    InitWidget();
    // Watching itself makes eventFilter see key presses sent to this widget before its own
    // handlers do.
    installEventFilter(this);
}

// Only the form object is deleted by hand; the trees, the panel and the pop-ups are child widgets,
// which Qt deletes with their parent. The pointer from GetUi is dead after this.
SmartPreviewWidget::~SmartPreviewWidget()
{
    delete m_ui;
}

void SmartPreviewWidget::InitWidget()
{
    // The panel is made first because the page label and the connections further down use it.
    m_cellPanel = new PreviewCellPanel(m_ui->wGraphicsViewCtrl);
    m_cellPanel->setObjectName(QStringLiteral("smartCellPanel"));
    m_cellPanel->SetSplitLayout(2, 2);
    // windows act with the operator's rights on their channels, as in the live view
    m_cellPanel->SetRightsChecked(true);
    m_cellPanel->installEventFilter(this);
    auto* host = new QHBoxLayout(m_ui->wGraphicsViewCtrl);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_cellPanel);

    m_layoutEditor = new CustomizeGrid(this, QStringLiteral("gp_layout_editor"));
    m_layoutEditor->hide();

    m_toolBox = m_ui->wLeftCtrlBox;
    m_toolBox->SetHeaderAlign(Qt::AlignLeft);
    ZODUD::ToolBoxWidget* groups = m_toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    // the tool box's own column (made with its first tab) is the form's "verticalLayout_2"
    if (QLayout* tabs = m_toolBox->layout()) {
        tabs->setObjectName(QStringLiteral("verticalLayout_2"));
        tabs->setSpacing(0);
        tabs->setContentsMargins(1, 0, 1, 0);
    }
    m_groupTree = new GroupChanWidget(groups, this);
    // A double click in the tree is the gesture that opens channels through OnAddChannel, so it
    // must not also fold or unfold the row.
    m_groupTree->SetExpandsOnDoubleClick(false);
    m_groupTree->SetMode(true);
    m_groupTree->SetOption(true);
    groups->addWidget(m_groupTree);
    groups->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    groups->SetEnableClick(false);
    groups->OnCollapsed(false);
    // the form's tool box holds its tab alone: the spacer the box keeps below its tabs goes, so that the
    // group tree takes the box's whole height
    if (QLayout* tabs = m_toolBox->layout();
        tabs && tabs->count() > 0 && tabs->itemAt(tabs->count() - 1)->spacerItem())
        delete tabs->takeAt(tabs->count() - 1);
    m_ui->wLeftCtrlBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_ui->btnShowOrHide->setFixedSize(kToggleWidth, kToggleHeight);
    m_ui->btnShowOrHide->setStyleSheet(
        QStringLiteral("background-image:url(:res/default/image/preview/btn_gud_retract.png);"));
    m_retractIcon = Icon("image/svg/pre.svg");
    m_expandIcon = Icon("image/svg/next.svg");
    // Read once, when the page is built. SetWindowLimit may replace it later, and ShowViewSelect
    // passes on whatever value is held when the pop-up opens.
    m_windowLimit =
        DAVIrovude::GetAppSetting(QStringLiteral("PagePreview/SupportWinNum"), kDefaultWindowLimit).toInt();

    m_ui->btnCloseAll->setIcon(Icon("image/svg/close.svg"));
    m_ui->btnPreviousScreen->setIcon(Icon("image/svg/pre.svg"));
    m_ui->btnNextScreen->setIcon(Icon("image/svg/next.svg"));
    m_ui->btnSnapshotAll->setIcon(Icon("image/svg/snapshot.svg"));
    m_ui->btnSelectView->setIcon(Icon("image/svg/preview.svg"));
    m_ui->btnFullScreen->setIcon(Icon("image/svg/max.svg"));
    m_ui->btnFaceSnapshot->setIcon(Icon("image/svg/face.svg"));
    m_ui->btnFaceCompare->setIcon(Icon("image/svg/users.svg"));

    // The label takes its numbers from the panel, so this needs the panel with its first layout in
    // place. Mode 0 then hides both face buttons until the owner asks for them.
    UpdatePageLabel();
    SetSnapButtonsMode(0);
    // the tree starts shown: only the toggle's icon follows the flag
    m_ui->btnShowOrHide->setIcon(m_leftShown ? m_retractIcon : m_expandIcon);
    const struct
    {
        QToolButton* button;
        const char* key;
    } tips[] = {{m_ui->btnCloseAll, "K0842_CloseAllWindow"}, {m_ui->btnFullScreen, "K3543_FullScreen"},
                {m_ui->btnSelectView, "K0869_SelectViews"},  {m_ui->btnSnapshotAll, "K9233_ANPR_Snapshotall"},
                {m_ui->btnFaceSnapshot, "K8000_FaceSnap"},   {m_ui->btnFaceCompare, "K6872_FaceCompare"}};
    for (const auto& tip : tips) {
        tip.button->setToolTip(Tr(tip.key));
        tip.button->setToolTipDuration(kToolTipMs);
    }

    // A tree's signal carries only text, so OnAddChannel adds the selected window as the target. A
    // drop on the panel already brings its window index and therefore goes straight to
    // OnAddChannelIndex.
    connect(m_groupTree, &GroupChanWidget::OnAddChannel, this, &SmartPreviewWidget::OnAddChannel);
    connect(m_ui->btnFullScreen, &QToolButton::clicked, this, &SmartPreviewWidget::sigFullScreen);
    connect(m_ui->btnCloseAll, &QToolButton::clicked, this, &SmartPreviewWidget::OnCloseAll);
    connect(m_ui->btnSelectView, &QToolButton::clicked, this, &SmartPreviewWidget::ShowViewSelect);
    connect(m_ui->btnShowOrHide, &QToolButton::clicked, this, &SmartPreviewWidget::ToggleLeftPanel);
    connect(m_ui->btnSnapshotAll, &QToolButton::clicked, m_cellPanel, &PreviewCellPanel::SnapshotAll);
    connect(m_ui->btnPreviousScreen, &QToolButton::clicked, m_cellPanel,
            [this] { m_cellPanel->PreviousPage(); });
    connect(m_ui->btnNextScreen, &QToolButton::clicked, m_cellPanel, [this] { m_cellPanel->NextPage(); });
    connect(m_cellPanel, &CellPanel::sigDataDropped, this, &SmartPreviewWidget::OnAddChannelIndex);
    connect(m_cellPanel, &CellPanel::sigFullScreen, this, &SmartPreviewWidget::sigFullScreen);
    connect(m_cellPanel, &CellPanel::sigCellCloseAll, this, &SmartPreviewWidget::sigClearPanel);
    connect(m_cellPanel, &CellPanel::sigPageInfoChanged, this, &SmartPreviewWidget::UpdatePageLabel);
    connect(m_layoutEditor, &CustomizeGrid::LayoutChanged, this,
            [this](int id) { OnLayoutChanged(static_cast<unsigned>(id)); });
}

// On other pages m_deviceTree stays null, and that null is what SetDeviceTreeVisible and
// ToggleLeftPanel go by to pick the panel they act on. Each call on the face page makes a new
// tree, so call it once.
void SmartPreviewWidget::InitDeviceTree(int pageId)
{
    if (pageId != kFaceSmartPage)
        return;
    m_ui->wLeftCtrlBox->hide();
    m_deviceTree = new DeviceChanWidget(this);
    m_deviceTree->setFixedWidth(kTreeWidth);
    m_deviceTree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* creator = new FaceSmartDevCreator;
    creator->SetFlags(DevNodeCreator::VideoChannels);
    m_deviceTree->SetNodeCreator(creator);
    connect(m_deviceTree, &DeviceChanWidget::OnAddChannel, this, &SmartPreviewWidget::OnAddChannel);
    m_ui->verticalLayout_left->addWidget(m_deviceTree);
}

QVBoxLayout* SmartPreviewWidget::GetPanelViewLayout() const
{
    return m_ui->panelviewlayout;
}

// The smart control is created inside the panel around this callback, so the callback has to stay
// valid until StopSmartStreams has detached the streams.
void SmartPreviewWidget::SetSmartCallback(IJXCallback* callback)
{
    m_cellPanel->CreateSmartCtrl(callback);
}

void SmartPreviewWidget::StopSmartStreams()
{
    // The test covers a panel that has no smart control, as on a page that never called
    // SetSmartCallback.
    if (SmartActionCtrl* smart = m_cellPanel->GetSmartCtrl())
        smart->DetachAll();
}

void SmartPreviewWidget::SetPanelFullScreen(bool fullScreen)
{
    m_cellPanel->SetFullScreenFlag(fullScreen);
}

// This switches the group tool box, not the device tree. SetDeviceTreeVisible hides that box
// again, so a page with a device tree calls it after this one.
void SmartPreviewWidget::ShowFullScreenControls(bool show, bool leftPanel)
{
    m_ui->btnFullScreen->setVisible(show);
    m_ui->wLeftCtrlBox->setVisible(show && leftPanel);
    m_ui->btnShowOrHide->setVisible(show);
}

void SmartPreviewWidget::SetDeviceTreeVisible(bool visible)
{
    // Without a device tree the call does nothing, which keeps the group tool box in view on the
    // other pages.
    if (!m_deviceTree)
        return;
    m_ui->wLeftCtrlBox->hide();
    m_deviceTree->setVisible(visible);
}

void SmartPreviewWidget::SetGroupTreeOption(int option)
{
    m_groupTree->SetOption(option != 0);
}

void SmartPreviewWidget::SetSnapButtonsMode(int mode)
{
    switch (mode) {
    case 1:
        m_ui->btnFaceSnapshot->show();
        break;
    case 2:
        m_ui->btnFaceSnapshot->show();
        m_ui->btnFaceCompare->show();
        break;
    default:
        m_ui->btnFaceSnapshot->hide();
        m_ui->btnFaceCompare->hide();
        break;
    }
}

// Works as a toggle on the selected window: if window 2 is selected and playing, the call closes
// it and drops the text; if window 2 is idle, the text is opened there. With no selection the
// negative index is passed on, and OnAddChannelIndex starts at window 0.
void SmartPreviewWidget::OnAddChannel(const QString& text)
{
    const int selected = m_cellPanel->GetSelectedIndex();
    // a double click in a tree while the selected window plays empties that window
    if (selected >= 0 && m_cellPanel->IsCellWorking(selected)) {
        m_cellPanel->CloseSelectedCell();
        return;
    }
    OnAddChannelIndex(selected, text);
}

// The text may be in either of two message formats, and they are tried in turn. The device format
// comes first; once it loads and is valid, the method ends in that branch, even for a source type
// it does not open. Only a text that fails there is read as a group message.
void SmartPreviewWidget::OnAddChannelIndex(int index, const QString& text)
{
    JXCHandle server = DevicesStatusServices::Server();
    const int start = std::max(0, index);
    RefPtr<DevTreeDragMsg> device(new DevTreeDragMsg);
    if (device->LoadJsonString(text.toUtf8()) == 0 && device->IsValid()) {
        const int source = device->GetSoruceType();
        if (source != DevTreeDragMsg::Device && source != DevTreeDragMsg::VideoChannel)
            return;
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        // Without a server the list stays empty and the loop below opens nothing.
        if (server)
            JXCGetVideoChnList(server, device->GetDevId(), channels.get());
        for (int i = 0; i < channels->GetCount(); ++i) {
            auto* channel = dynamic_cast<IVMSDataCHN*>(channels->At(i));
            if (!channel)
                continue;
            // A whole device is spread over consecutive windows by list position: from start 4,
            // the entry at i = 2 goes to window 6. An entry that is skipped or refused leaves its
            // window untouched, because i still advances. A single channel is found by its channel
            // index, goes to start itself and ends the search.
            if (source == DevTreeDragMsg::Device) {
                OpenDeviceChannel(channel, start + i);
            } else if (channel->GetChnIndex() == device->GetChnIndex()) {
                OpenDeviceChannel(channel, start);
                break;
            }
        }
        return;
    }
    RefPtr<PreviewDragDropMSg> group(new PreviewDragDropMSg);
    // a text that is no message is logged; what the message then holds opens nothing
    if (group->LoadJsonString(text.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, kLogWarning, "SmartPreviewWidget::OnAddChannelIndex",
                        "!OnAddChannel- error data\n");
    switch (group->GetSoruceType()) {
    case PreviewDragDropMSg::Group:
        // Only the first id is used, so one message opens one group; an empty id list opens
        // nothing.
        if (!group->GetIDs().isEmpty())
            OpenGroup(group->GetIDs().first(), start);
        break;
    case PreviewDragDropMSg::VideoItems:
        OpenGroupChannels(group->GetGroupId(), group->GetIDs(), start);
        break;
    default:
        VMSDBG_Printf_f(kLogMask, kLogWarning, "SmartPreviewWidget::OnAddChannelIndex",
                        "!OnAddChannel- error data[2]\n");
        break;
    }
}

// Opens one device-tree channel. The owning device must still be in the store, or the call ends
// without a notice. A refusal is reported here for each channel, whereas the group paths pool
// theirs into one notice in OpenGranted.
void SmartPreviewWidget::OpenDeviceChannel(IVMSDataCHN* channel, int index)
{
    if (!channel)
        return;
    const RefPtr<IVMSDataDEV> device =
        Stored<IVMSDataDEV>(DevicesStatusServices::Server(), VMS_OBJ_DEV, channel->GetDeviceId());
    if (!device)
        return;
    // rights are granted per group item: a device-tree channel may be watched where one of its items may
    if (!GroupRights::HoldsOnChannel(kRightPreview, channel->GetID(), DevicesStatusServices::Server())) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    // A device-tree channel comes without a group item, so the group id is 0 and the stream is 0,
    // where the group paths take the stream type from the item.
    const CellPlayInfo param = ParamOf(0, device->GetID(), channel->GetID(), channel->GetChnIndex(), 0);
    emit sigCellPlayInfo(static_cast<int>(param.deviceId), static_cast<int>(param.channelId),
                         static_cast<int>(param.channelIndex));
    m_cellPanel->OpenChannels(index, {param});
}

// Collects the items the operator may watch and keeps two tallies for the verdict. Refused items
// are left out of the list, so with A, B and C and only B refused, the panel receives A and C as
// neighbours.
void SmartPreviewWidget::OpenGroup(uint32_t groupId, int start)
{
    const RefPtr<IVMSDataGRP> group =
        Stored<IVMSDataGRP>(DevicesStatusServices::Server(), VMS_OBJ_GRP, groupId);
    if (!group)
        return;
    QVector<CellPlayInfo> params;
    int counted = 0;
    int denied = 0;
    for (int j = 0; j < group->GetVideoItemCount(); ++j) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(j);
        if (!item)
            continue;
        // Counted after the null test, so that missing entries cannot hide a full refusal: of 4
        // entries with 1 null and 3 refused, 3 counted and 3 denied still give AllDenied.
        ++counted;
        if (!MayWatch(item->GetID(), item->GetGroupId())) {
            ++denied;
            continue;
        }
        params.append(
            ParamOf(groupId, item->GetDevId(), item->GetID(), item->GetChnIndex(), item->GetStreamType()));
    }
    OpenGranted(params, counted, denied, start);
}

// Opens chosen items of one group, in the order of the ids. The group is read from the server into
// a fresh object, and a failed read ends the call without a notice.
void SmartPreviewWidget::OpenGroupChannels(uint32_t groupId, const QList<uint32_t>& ids, int start)
{
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (!server || JXCGetGroup(server, groupId, group.get()) != 0)
        return;
    QVector<CellPlayInfo> params;
    int denied = 0;
    for (uint32_t id : ids) {
        // The right is checked before the lookup. An allowed id that the group does not hold is
        // passed over silently, yet it still counts in ids.size(): 3 ids with 1 refused and 1 not
        // found give SomeDenied and open one channel.
        if (!MayWatch(id, groupId)) {
            ++denied;
            continue;
        }
        if (const IVMSDataGRPVideoItem* item = group->GetVideoItem(id))
            params.append(ParamOf(groupId, item->GetDevId(), item->GetID(), item->GetChnIndex(),
                                  item->GetStreamType()));
    }
    OpenGranted(params, ids.size(), denied, start);
}

// Common end of both group paths. The notice comes first and does not stop the allowed channels
// from opening, unless everything was refused.
void SmartPreviewWidget::OpenGranted(const QVector<CellPlayInfo>& params, int counted, int denied, int start)
{
    const SmartOpenRules::Notice notice = SmartOpenRules::Verdict(counted, denied);
    if (notice != SmartOpenRules::Notice::None)
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr(SmartOpenRules::NoticeKey(notice)), 1,
                                                  QStringLiteral("#"));
    // The list can be empty without AllDenied: an empty group gives None, and 2 ids with one
    // refused and the other not found give SomeDenied with nothing to open.
    if (notice == SmartOpenRules::Notice::AllDenied || params.isEmpty())
        return;
    for (const CellPlayInfo& param : params)
        emit sigCellPlayInfo(static_cast<int>(param.deviceId), static_cast<int>(param.channelId),
                             static_cast<int>(param.channelIndex));
    m_cellPanel->OpenChannels(start, params);
}

void SmartPreviewWidget::OnCloseAll()
{
    m_cellPanel->CloseAllCells();
}

void SmartPreviewWidget::ShowViewSelect()
{
    // Made on the first click and then kept, so the connections are made once; repeating them
    // would run the slots several times for one choice.
    if (!m_viewSelect) {
        m_viewSelect = new ViewSelectWnd(this);
        m_viewSelect->setObjectName(QStringLiteral("smartViewSelect"));
        connect(m_viewSelect, &ViewSelectWnd::selectView, this,
                [this](uint count) { OnSelectView(int(count)); });
        connect(m_viewSelect, &ViewSelectWnd::selectCustomizedGrid, this,
                [this](uint position) { OnSelectCustomizedGrid(int(position)); });
        connect(m_viewSelect, &ViewSelectWnd::editCustomizeGrid, this,
                &SmartPreviewWidget::OnEditCustomizeGrid);
    }
    // A second click on the button closes the open pop-up instead of placing it again.
    if (m_viewSelect->isVisible()) {
        m_viewSelect->hide();
        return;
    }
    const SplitLayout& current = m_cellPanel->GetBaseLayout();
    m_viewSelect->PopUpAbove(m_ui->btnSelectView, m_windowLimit, !current.IsBuiltIn(),
                             static_cast<uint32_t>(current.GetId()));
    // this page's pop-up keeps its own square above the button, both corners included
    const QPoint corner = m_ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    // Set after PopUpAbove so that this position is the one that stays. With the button's corner
    // at (500, 800) the square runs from (355, 450) to (655, 750), which is 301 by 301 pixels with
    // both corners included.
    m_viewSelect->setGeometry(QRect(corner + QPoint(-kViewSelectLeft, -kViewSelectTop),
                                    corner + QPoint(kViewSelectRight, -kViewSelectBottom)));
}

// Every layout change made after construction comes through here, so the page label is refreshed
// along with the grid.
void SmartPreviewWidget::ApplyLayout(const SplitLayout& layout)
{
    m_cellPanel->SetSplitLayout(layout, -1, -1);
    UpdatePageLabel();
}

void SmartPreviewWidget::OnSelectView(int count)
{
    // A count with no matching layout leaves the current grid as it is.
    if (const SplitLayout* layout = GetSplitLayoutByCount(count))
        ApplyLayout(*layout);
}

namespace {
// Converts a stored layout record into the panel's form. The record's id is kept as the layout's
// id and the built-in mark is cleared, because OnLayoutChanged relies on both to recognise the
// layout in use after an edit.
SplitLayout LayoutOf(const IVMSDataPanelLayout* record)
{
    std::vector<CellRect> rects;
    for (const PanelGridRect& cell : record->GetLayout())
        rects.push_back({cell.x, cell.y, cell.width, cell.height});
    SplitLayout layout(static_cast<int>(record->GetID()), record->GetWidth(), record->GetHeight(),
                       std::move(rects));
    layout.SetBuiltIn(false);
    return layout;
}
} // namespace

void SmartPreviewWidget::OnSelectCustomizedGrid(int position)
{
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    // Positions count from 1, so position 3 reads element 2 of the stored list; 0 or less is
    // turned away before it could become a negative index.
    if (!server || position < 1)
        return;
    JXCGetVMSObjectAll(server, VMS_OBJ_PANEL_LAYOUT, layouts.get());
    if (const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(position - 1)))
        ApplyLayout(LayoutOf(record));
}

void SmartPreviewWidget::OnEditCustomizeGrid()
{
    // The editor is made once in InitWidget and reused, so its list is refreshed before each
    // showing.
    m_layoutEditor->RefreshLayoutList();
    m_layoutEditor->exec(ZODUD::ShowModalApp);
}

// Reapplies an edited layout only if the panel is using it now. The built-in test keeps a built-in
// layout with the same number from being mistaken for the edited record. The new shape is read
// from the store, and if the record is no longer found the present grid stays.
void SmartPreviewWidget::OnLayoutChanged(unsigned layoutId)
{
    const SplitLayout& current = m_cellPanel->GetBaseLayout();
    if (current.IsBuiltIn() || static_cast<unsigned>(current.GetId()) != layoutId)
        return;
    const RefPtr<IVMSDataPanelLayout> record =
        Stored<IVMSDataPanelLayout>(DevicesStatusServices::Server(), VMS_OBJ_PANEL_LAYOUT, layoutId);
    if (record)
        ApplyLayout(LayoutOf(record.get()));
}

void SmartPreviewWidget::UpdatePageLabel()
{
    m_ui->labelPage->setText(
        QStringLiteral("%1/%2").arg(m_cellPanel->GetCurrentPage()).arg(m_cellPanel->GetPageCount()));
}

// Hides the panel only when the flag and the widget agree that it is shown. If the flag is true
// but SetDeviceTreeVisible(false) has hidden the tree, the result is true again, so one click
// brings the tree back rather than seeming to do nothing.
void SmartPreviewWidget::ToggleLeftPanel()
{
    QWidget* panel = m_deviceTree ? static_cast<QWidget*>(m_deviceTree) : m_ui->wLeftCtrlBox;
    // the flag, not the visibility: a page not yet shown has no visible children
    m_leftShown = !(m_leftShown && panel->isVisibleTo(this));
    panel->setVisible(m_leftShown);
    m_ui->btnShowOrHide->setIcon(m_leftShown ? m_retractIcon : m_expandIcon);
}

// Escape is reported whether or not the page is in full screen, so the receiver has to check its
// own state. The event still goes on to the base filter, whose answer decides if it is consumed.
bool SmartPreviewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        (watched == this || watched == m_ui->wGraphicsViewCtrl))
        emit sigExitFullScreen();
    return ZODUD::PageBase::eventFilter(watched, event);
}

void SmartPreviewWidget::resizeEvent(QResizeEvent* event)
{
    ZODUD::PageBase::resizeEvent(event);
}
