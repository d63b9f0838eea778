/*
 * Shows a server's channel groups as a tree with a text filter, and turns clicks, row icons and
 * menu choices into signals for the page that owns it. Groups are read from the server, copied,
 * stripped of channels the device filter leaves out, and handed to the tree; later group events
 * replace single rows the same way. Channel states are written onto the tree nodes, and the text
 * filter and the online-only filter decide which rows show, in that order. Renames go to the
 * server and not to the tree: a row changes when the group's modify event arrives.
 */
#include "preview/tree/GroupChanWidget.h"

#include "preview/tree/SideTreeRules.h"

#include "base/DataServer.h"
#include "base/DelegateCells.h"
#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"
#include "base/VMSAppEvent.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "group/GroupEdits.h"
#include "group/GroupRules.h"
#include "group/GroupTreeModel.h"
#include "group/JXCGroupTreeView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXBase/JXPrintf.h"
#include "Plimsa/LineEditIgnoreDrop.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageBase.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace {
// A group's rename needs right 15 on its video channels (its alarm inputs are not the tree's).
GroupRights::Coverage VideoRenameCoverage(const IVMSDataGRP* group)
{
    // Refused channels are counted and compared with the total. With 4 channels, 0 refused gives
    // kCoverAll, 1 to 3 give kCoverSome and 4 give kCoverNone. The zero test comes first, so a
    // group without video channels counts as fully covered.
    const int count = group->GetVideoItemCount();
    int refused = 0;
    for (int i = 0; i < count; ++i)
        refused += GroupRights::HoldsOnItem(GroupRights::kRightGroups, group->GetVideoItemByIndex(i)) ? 0 : 1;
    if (refused == 0)
        return GroupRights::kCoverAll;
    return refused == count ? GroupRights::kCoverNone : GroupRights::kCoverSome;
}

constexpr uint32_t kLogMask = 0x7fff;
constexpr int kSpacing = 3;
constexpr int kMargin = 6;
constexpr int kFilterHeight = 32;
constexpr int kFilterMaxLength = 64;
constexpr int kActionSize = 20;
// The bit of QStyle::State_MouseOver, tested against the option's state when a row asks for its
// icons.
constexpr int kMouseOver = 0x2000;
constexpr int kDecoderType = 5;
constexpr int kRtspProtocol = 3;
// Pages whose group menu has no tour entries: face recognition and licence plates.
constexpr int kFacePageId = 110;
constexpr int kPlatePageId = 113;
constexpr int kPlaying = 1;

// The keys are looked up in the "QObject" context, not in one named after this class; a key filed
// under another context, such as the filter's placeholder, needs its own translate call.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

void NotifyFail(const QString& text)
{
    Notify(Tr("K2356_Fail"), text, 1);
}

// The two row icons, shared by every panel.
const QList<ActionInfo>& RowActions()
{
    // Built once, on first use, and kept for the life of the program: the delegate is handed the
    // address of this list, so it must not be a local.
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("preview/more.png", nullptr, kActionSize),
        DelegateCells::Action("preview/preview.png", nullptr, kActionSize),
    };
    return actions;
}

// Gives 0 for a null record, so callers can compare the type in one step without a null check of
// their own.
uint32_t TypeOf(const IVMSData* record)
{
    return record ? record->GetObjectID() : 0;
}

// The stream code travels in the action's data; the menu handlers read it back from there, so an
// entry without it would ask for stream 0.
QAction* AddStream(QMenu* menu, QActionGroup* group, const char* key, int code, bool checkable)
{
    QAction* action = menu->addAction(Tr(key));
    action->setData(code);
    action->setCheckable(checkable);
    group->addAction(action);
    return action;
}
} // namespace

// The group category given to the dispatcher is the one OnDataChangeEvent acts on. The owner is
// needed while the menus are built, since its page id decides whether the tour entries exist.
GroupChanWidget::GroupChanWidget(QWidget* parent, QObject* owner)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("GroupChanWidget"), {VMS_CAT_GROUP}, JXCDispatcher::Secondary)
{
    setObjectName(QStringLiteral("GroupChanWidget"));
    InitUi();
    m_owner = owner;
    InitMenus(owner);
    qDebug() << "GroupChanWidget::GroupChanWidget" << __LINE__ << "==>New GroupWidget:" << this << "->"
             << static_cast<JXCDispatcher*>(this);
}

GroupChanWidget::~GroupChanWidget()
{
    // This menu is created without a parent, so Qt's object tree does not free it; the other two
    // menus are children of the widget and need no delete here.
    delete m_onlineMenu;
}

JXCServer* GroupChanWidget::Server() const
{
    return DataServer(m_server);
}

QLineEdit* GroupChanWidget::GetFilterEdit() const
{
    return m_edtSearch;
}

void GroupChanWidget::InitUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    // a drag let go over the field would put its message there
    m_edtSearch = new LineEditIgnoreDrop(this);
    m_edtSearch->setObjectName(QStringLiteral("edtSearch"));
    m_edtSearch->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    // Equal minimum and maximum heights fix the field's height while its width stays free to grow.
    m_edtSearch->setMinimumSize(0, kFilterHeight);
    m_edtSearch->setMaximumSize(QWIDGETSIZE_MAX, kFilterHeight);
    m_edtSearch->setMaxLength(kFilterMaxLength);
    row->addWidget(m_edtSearch);
    layout->addLayout(row);
    connect(m_edtSearch, &QLineEdit::textChanged, this, &GroupChanWidget::on_edtSearch_textChanged);

    m_treeViewGroup = new JXCGroupTreeView(this);
    m_treeViewGroup->setObjectName(QStringLiteral("treeViewGroup"));
    m_treeViewGroup->SetItemMask(JXCGroupTreeView::kMaskVideo);
    m_model = m_treeViewGroup->GetModel();
    // Renames are typed on the row itself, so the model has to allow editing before BeginRename
    // can open an editor.
    m_model->SetEditable(true);
    // the row icons show on the row under the mouse
    m_treeViewGroup->setMouseTracking(true);
    m_treeViewGroup->viewport()->setAttribute(Qt::WA_Hover);
    layout->addWidget(m_treeViewGroup);
    connect(m_treeViewGroup, &QWidget::customContextMenuRequested, this,
            &GroupChanWidget::OnCustomContextMenuRequested);

    m_onlineMenu = new QMenu();
    m_onlineAction = m_onlineMenu->addAction(Tr("K9386_FR_ShowOnline"));
    connect(m_onlineAction, &QAction::triggered, this, &GroupChanWidget::OnShowOnlineActionTriger);

    m_delegate = new VMSDelegate(m_treeViewGroup, m_treeViewGroup, false);
    // the layer's editor 1 is the line editor that reports SingnalEditItemFinished; its 0 is Qt's default
    // editor, which reports no finished edit, so that no rename would ever be stored
    m_delegate->SetUseEditor(1);
    m_delegate->SetActionAlign(Qt::AlignRight);
    m_delegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem& option, const QModelIndex&) {
            // Asked while a row is drawn: a null list means no icons. Both conditions must hold,
            // the mouse over the row and the icons switched on by SetActionButtonsVisible.
            return (option.state & kMouseOver) && m_actionsShown ? &RowActions() : nullptr;
        });
    m_treeViewGroup->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &GroupChanWidget::OnTreeAction);
    connect(m_delegate, &VMSDelegate::SingnalEditItemFinished, this,
            &GroupChanWidget::OnUpdateGroupOrGroupItemName);
    connect(m_treeViewGroup, &QAbstractItemView::pressed, this,
            qOverload<const QModelIndex&>(&GroupChanWidget::on_treeViewGroup_pressed));
    // The name is shared by this slot, which takes an index, and a signal, which takes a record;
    // qOverload picks the slot.
    connect(m_treeViewGroup, &QAbstractItemView::doubleClicked, this,
            qOverload<const QModelIndex&>(&GroupChanWidget::on_treeViewGroup_doubleClicked));
}

void GroupChanWidget::InitMenus(QObject* owner)
{
    m_channelMenu = new QMenu(this);
    m_channelMenu->setObjectName(QStringLiteral("channelMenu"));
    m_remoteConfig = m_channelMenu->addAction(Tr("K0033_RemoteConfig"));
    m_channelStreams = m_channelMenu->addMenu(Tr("K0637_StreamType"));
    auto* channelGroup = new QActionGroup(m_channelStreams);
    channelGroup->setExclusive(true);
    // The order of these four entries matters: PopupItemMenu uses the code kStreamThird as a
    // position in this menu's action list. An entry put in between would hand the wrong action to
    // the page.
    AddStream(m_channelStreams, channelGroup, "K6920_AutoSelectStream", SideTreeRules::kStreamAuto, true);
    AddStream(m_channelStreams, channelGroup, "K0435_MainStream", SideTreeRules::kStreamMain, true);
    AddStream(m_channelStreams, channelGroup, "K0436_SubStream", SideTreeRules::kStreamSub, true);
    AddStream(m_channelStreams, channelGroup, "K0642_ThirdStream", SideTreeRules::kStreamThird, true);
    m_renameChannel = m_channelMenu->addAction(Tr("K9390_Preview_ModifyChannelName"));
    connect(m_channelMenu, &QMenu::triggered, this, &GroupChanWidget::onMenuTriggered);

    m_groupMenu = new QMenu(this);
    m_groupMenu->setObjectName(QStringLiteral("groupMenu"));
    // An owner that is null or no PageBase gets no tour entries either. The object names set here
    // are what onMenuTriggeredGroup compares to tell the two tours apart, so both places must
    // change together.
    const auto* page = qobject_cast<const ZODUD::PageBase*>(owner);
    if (page && page->GetId() != kFacePageId && page->GetId() != kPlatePageId) {
        m_groupMenu->addAction(Tr("K0856_SingleWindowCruise"))->setObjectName(QStringLiteral("singleCruise"));
        m_groupMenu->addAction(Tr("K0857_Multi-windowCruise"))->setObjectName(QStringLiteral("multiCruise"));
    }
    m_groupStreams = m_groupMenu->addMenu(Tr("K0637_StreamType"));
    auto* groupGroup = new QActionGroup(m_groupStreams);
    groupGroup->setExclusive(true);
    // Entries for a group are not checkable, unlike a channel's: PopupItemMenu marks no current
    // stream for a group.
    AddStream(m_groupStreams, groupGroup, "K6920_AutoSelectStream", SideTreeRules::kStreamAuto, false);
    AddStream(m_groupStreams, groupGroup, "K0435_MainStream", SideTreeRules::kStreamMain, false);
    AddStream(m_groupStreams, groupGroup, "K0436_SubStream", SideTreeRules::kStreamSub, false);
    AddStream(m_groupStreams, groupGroup, "K0642_ThirdStream", SideTreeRules::kStreamThird, false);
    m_renameGroup = m_groupMenu->addAction(Tr("K9389_Preview_ModifyGroupName"));
    connect(m_groupMenu, &QMenu::triggered, this, &GroupChanWidget::onMenuTriggeredGroup);
}

void GroupChanWidget::SetActionButtonsVisible(bool visible)
{
    // The delegate reads this flag when it draws, so the viewport is repainted for the change to
    // show at once.
    m_actionsShown = visible;
    m_treeViewGroup->viewport()->update();
}

void GroupChanWidget::SetExpandsOnDoubleClick(bool expands)
{
    m_treeViewGroup->setExpandsOnDoubleClick(expands);
}

// ---- Loading and keeping in step ----------------------------------------------------------------------

IVMSData* GroupChanWidget::ListedCopy(const IVMSData* group) const
{
    // Null for a null record or one that is not a group, which is how LoadTree and OnSyncData skip
    // records of other kinds.
    if (!group || group->GetObjectID() != VMS_OBJ_GRP)
        return nullptr;
    // The copy is what loses channels, so the caller's record keeps all of its items. The new
    // object belongs to the caller; both callers put it into a RefPtr straight away.
    IVMSDataGRP* copy = IVMSDataGRP::CreateObject();
    copy->Copy(group, 1);
    RemoveUnsupportedItems(Server(), copy, m_deviceFilter);
    return copy;
}

void GroupChanWidget::LoadTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    // The same choice between the two list calls is made when a new name is checked for
    // duplicates. Keep them alike, or the check would run against other groups than the tree was
    // loaded from.
    if (m_firstList)
        JXCGetGroupList(Server(), groups.get(), 0);
    else
        JXCGetGroupList2(Server(), groups.get(), 0);
    VMSDBG_Printf_f(kLogMask, 2, "GroupChanWidget::InitGroupList", "~~~~~~~~~~~~%s,n=%d",
                    "GroupChanWidget::InitGroupList", groups->GetCount());
    RefPtr<IVMSList> listed(IVMSList::CreateObject());
    for (int i = 0; i < groups->GetCount(); ++i) {
        // Has to come before the copy is taken, since the tree is filled from the copies.
        JXCGroupTreeView::ApplyDisplayName(groups->At(i));
        RefPtr<IVMSData> copy(ListedCopy(groups->At(i)));
        if (copy)
            listed->Add(copy.get());
    }
    m_model->Clear();
    m_treeViewGroup->InitData(listed.get());
    m_treeViewGroup->expandAll();
    // From here on the stream submenus may be used; PopupItemMenu enables or greys them by this
    // flag.
    m_streamSwitch = true;
    // States first, filter second: the online-only filter judges rows by the state stored on their
    // nodes, so filtering fresh rows before their states are set would judge them wrongly.
    RefreshChannelStates();
    FilterTree();
}

void GroupChanWidget::RemoveUnsupportedItems(JXCServer* server, IVMSDataGRP* group, int filter)
{
    if (!group)
        return;
    // One verdict per device, so a group with 16 channels of one recorder reads and judges that
    // device once and uses the answer 16 times.
    std::map<uint32_t, bool> leaveOut;
    // Unwanted items are collected first and deleted together after the loop. Deleting inside the
    // loop would shift the indexes it counts with and skip the item after each deleted one.
    RefPtr<IVMSList> removed(IVMSList::CreateObject());
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        auto verdict = leaveOut.find(item->GetDevId());
        if (verdict == leaveOut.end()) {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            // a device that cannot be read is judged on its empty record: it lacks every capability
            JXCGetDev(server, item->GetDevId(), device.get());
            const bool out = SideTreeRules::LeavesOut(
                device->GetType(), filter, [&](int capability) { return device->IsSupport(capability); });
            verdict = leaveOut.emplace(item->GetDevId(), out).first;
        }
        if (verdict->second)
            removed->Add(item);
    }
    if (removed->GetCount() > 0)
        group->DeleteItem(removed.get());
}

// Like ListedCopy, but independent of a widget's own server and device filter: the server comes
// from DevicesStatusServices and the filter from the caller. With filterZero the copy also passes
// through FilterZeroChannel before the device check. Gives null when the record is no group;
// otherwise the caller owns the copy.
IVMSDataGRP* GroupChanWidget::SupportedCopy(IVMSData* group, bool filterZero, int filter)
{
    auto* source = dynamic_cast<IVMSDataGRP*>(group);
    if (!source)
        return nullptr;
    IVMSDataGRP* copy = IVMSDataGRP::CreateObject();
    copy->Copy(source, 1);
    if (filterZero)
        copy->FilterZeroChannel(true);
    RemoveUnsupportedItems(DevicesStatusServices::Server(), copy, filter);
    return copy;
}

// Appends to the caller's list without emptying it first; without a server or a list it does
// nothing. A group that loses all its channels to the filter is still added, as an empty group.
void GroupChanWidget::ListSupportedGroups(IVMSList* listed, int filter)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server || !listed)
        return;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(server, groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        IVMSData* group = groups->At(i);
        // The default group takes its translated label here, before it is copied, so the listed
        // copy carries the label and the stored group is not written.
        if (auto* stored = dynamic_cast<IVMSDataGRP*>(group);
            stored && stored->GetID() == IVMSDataGRP::kDefaultGroupId)
            stored->SetName(Tr("K6927_DefaultGroup"));
        RefPtr<IVMSDataGRP> copy(SupportedCopy(group, false, filter));
        if (copy)
            listed->Add(copy.get());
    }
}

int GroupChanWidget::OnDataInitEvent(VMSAppEvent* event)
{
    LoadTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

int GroupChanWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Before the dispatcher is ready a change is dropped with 0, and the base class does not see
    // it either; LoadTree reads the whole list when the init event comes.
    if (!IsReady())
        return 0;
    if (event->GetCategory() == VMS_CAT_GROUP)
        OnSyncData(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return JXCDispatcher::OnDataChangeEvent(event);
}

int GroupChanWidget::OnDataResetEvent(VMSAppEvent* event)
{
    if (event)
        m_model->Clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

int GroupChanWidget::OnAppEvent(VMSAppEvent* event)
{
    // a device's status changed: the channels take it once the device page has taken it
    if (event && static_cast<int>(event->type()) == VMS_EVT_STATUS && !m_statePending) {
        // The flag folds a burst of status events into one refresh: ten events before control
        // returns to the event loop start one timer. It is cleared before the refresh, so an event
        // that arrives later schedules a new one.
        m_statePending = true;
        QTimer::singleShot(0, this, [this] {
            m_statePending = false;
            RefreshChannelStates();
        });
    }
    return JXCDispatcher::OnAppEvent(event);
}

// Applies one group event to the tree. The record goes through the same filtering copy as on
// loading, so an event cannot bring back channels the device filter leaves out. A null record or
// one that is not a group ends here.
void GroupChanWidget::OnSyncData(int operation, IVMSData* record, IVMSData* previous)
{
    RefPtr<IVMSData> copy(ListedCopy(record));
    if (!copy)
        return;
    switch (operation) {
    case VMS_NOTIFY_ADD:
        VMSDBG_Printf_f(kLogMask, 2, "GroupChanWidget::OnSyncData", "!!~~~~~~~~~~~~~%s==>add new group:[%s]",
                        "GroupChanWidget::OnSyncData",
                        static_cast<IVMSDataGRP*>(copy.get())->GetName().toUtf8().constData());
        m_treeViewGroup->AddGroup(copy.get());
        break;
    case VMS_NOTIFY_DELETE:
        m_treeViewGroup->RemoveGroup(copy.get());
        break;
    case VMS_NOTIFY_MODIFY: {
        JXPrintf("Client Update Group[%s]\n",
                 static_cast<IVMSDataGRP*>(copy.get())->GetName().toUtf8().constData());
        // the tree holds its own copy of the group: that is the node to replace
        IVMSData* held = m_treeViewGroup->GetRecord(m_treeViewGroup->IndexOfGroup(copy->GetID()));
        // A modified group that the tree does not hold yet is added instead, so a missed add event
        // repairs itself on the next change.
        if (held)
            m_treeViewGroup->UpdateGroup(held, copy.get(), true);
        else
            m_treeViewGroup->AddGroup(copy.get());
        // The row is looked up again by id, because the group was just replaced or added.
        m_treeViewGroup->expand(m_treeViewGroup->IndexOfGroup(copy->GetID()));
        auto* group = static_cast<IVMSDataGRP*>(copy.get());
        // With m_refreshStates off the loop ends before its first pass. Otherwise the channels of
        // the replaced group get their online state again, each by its own device read.
        for (int i = 0; m_refreshStates && i < group->GetVideoItemCount(); ++i)
            RefreshChannelState(group->GetVideoItemByIndex(i));
        break;
    }
    default:
        break;
    }
    Q_UNUSED(previous)
    // the rows a change builds again keep the online-only filter the menu says holds (readme)
    if (m_onlineOnly)
        ApplyOnlineOnly();
}

// ---- Channel states -----------------------------------------------------------------------------------

bool GroupChanWidget::IsChannelOnline(uint32_t deviceId) const
{
    // A device that cannot be read counts as offline, and so does a status other than 1.
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    return JXCGetDev(Server(), deviceId, device.get()) == 0 &&
           DevicesStatusServices::IsOnline(device.get()) == 1;
}

// Here chnId is the id of the group's item, not the channel's index on its device. Together with
// the group id it names one row, so a channel listed in two groups has to be set in each. A pair
// the tree does not hold changes nothing.
void GroupChanWidget::SetChannelStatus(uint32_t groupId, int chnId, int status)
{
    const QModelIndex row =
        m_treeViewGroup->IndexOfItem(groupId, VMS_OBJ_GRP_VIDEO_ITEM, static_cast<uint32_t>(chnId));
    if (IVMSDataHIR* node = m_model->NodeByIndex(row)) {
        node->SetChnStatus(status);
        m_treeViewGroup->viewport()->update();
    }
}

void GroupChanWidget::RefreshChannelState(const IVMSDataGRPVideoItem* item)
{
    if (!item)
        return;
    SetChannelStatus(item->GetGroupId(), static_cast<int>(item->GetID()),
                     IsChannelOnline(item->GetDevId()) ? GroupTreeModel::kStatusOnline : 0);
}

void GroupChanWidget::RefreshChannelStates()
{
    VMSTreeModel* model = m_model;
    // Devices are asked once per pass: 32 rows over 2 devices cost 2 reads. The map lives for this
    // call alone, so the next pass sees fresh states.
    std::map<uint32_t, bool> online;
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int c = 0; c < model->rowCount(group); ++c) {
            const QModelIndex row = model->index(c, 0, group);
            const IVMSData* record = m_treeViewGroup->GetRecord(row);
            if (TypeOf(record) != VMS_OBJ_GRP_VIDEO_ITEM)
                continue;
            const uint32_t device = static_cast<const IVMSDataGRPItem*>(record)->GetDevId();
            auto known = online.find(device);
            if (known == online.end())
                known = online.emplace(device, IsChannelOnline(device)).first;
            model->NodeByIndex(row)->SetChnStatus(known->second ? GroupTreeModel::kStatusOnline : 0);
        }
    }
    // the filter again, online-only last: a channel that came back online shows again
    if (m_onlineOnly)
        FilterTree();
    // The states were set directly on the nodes, so the view is told to draw them.
    m_treeViewGroup->viewport()->update();
}

// Takes the play status of one channel, or of a group that has no rows to carry it. When the
// channel is not found, the status goes to the group's node if that node has no children; a group
// with children is left as it is.
void GroupChanWidget::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    const QModelIndex row = m_treeViewGroup->IndexOfItem(groupId, VMS_OBJ_GRP_VIDEO_ITEM, chnId);
    VMSTreeModel* model = m_model;
    if (IVMSDataHIR* node = model->NodeByIndex(row)) {
        // A status other than playing also goes to the group's node. Playing, 1, marks the channel
        // alone: one playing channel does not make its group a playing one.
        if (status != kPlaying)
            model->NodeByIndex(row.parent())->SetPlayStatus(status);
        node->SetPlayStatus(status);
    } else if (IVMSDataHIR* group = model->NodeByIndex(m_treeViewGroup->IndexOfGroup(groupId))) {
        if (group->ChildCount() == 0)
            group->SetPlayStatus(status);
    }
    m_treeViewGroup->viewport()->update();
}

void GroupChanWidget::onSelectItem(uint groupId, uint chnId)
{
    // a rename under way is committed before the row moves
    m_treeViewGroup->CloseItemEditor();
    const QModelIndex row = m_treeViewGroup->IndexOfItem(groupId, VMS_OBJ_GRP_VIDEO_ITEM, chnId);
    if (!row.isValid())
        return;
    // Moves the current row without a mouse press, so the view sends no pressed signal and
    // SigDevChnSelected is not emitted back to the page.
    m_treeViewGroup->setCurrentIndex(row);
}

// ---- Filters ------------------------------------------------------------------------------------------

void GroupChanWidget::on_edtSearch_textChanged(const QString& /*text*/)
{
    FilterTree();
}

// Decides for each group and child row whether the search text lets it show, and sets both
// outcomes, hidden and shown. That makes it the way to bring rows back; ApplyOnlineOnly can then
// take more away.
void GroupChanWidget::FilterTree()
{
    VMSTreeModel* model = m_model;
    const QString text = m_edtSearch->text();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        // One entry per child row, in row order. A row that is no video channel adds an empty
        // name, since the answers are read back by the same index: for a channel, another row and
        // a channel the names are "Gate", "" and "Yard", and children[2] still belongs to "Yard".
        QStringList names;
        for (int c = 0; c < model->rowCount(group); ++c) {
            const IVMSData* record = m_treeViewGroup->GetRecord(model->index(c, 0, group));
            names << (TypeOf(record) == VMS_OBJ_GRP_VIDEO_ITEM
                          ? static_cast<const IVMSDataGRPItem*>(record)->GetName()
                          : QString());
        }
        const SideTreeRules::Shown shown = SideTreeRules::Filter(group.data().toString(), names, text);
        m_treeViewGroup->setRowHidden(g, QModelIndex(), !shown.top);
        for (int c = 0; c < model->rowCount(group); ++c)
            m_treeViewGroup->setRowHidden(c, group, !shown.children[static_cast<size_t>(c)]);
    }
    if (m_onlineOnly)
        ApplyOnlineOnly();
}

void GroupChanWidget::OnShowOnlineActionTriger(bool /*checked*/)
{
    // The flag flips before either filter runs, because FilterTree reads it at its end: with the
    // old value it would hide the offline rows again.
    m_onlineOnly = !m_onlineOnly;
    // showing all again gives the filter's rows back
    if (m_onlineOnly)
        ApplyOnlineOnly();
    else
        FilterTree();
    // The label names what the next click does, not the present state: while just online channels
    // show, the entry offers to show all.
    m_onlineAction->setText(Tr(m_onlineOnly ? "K9387_FR_ShowAll" : "K9386_FR_ShowOnline"));
}

void GroupChanWidget::ApplyOnlineOnly()
{
    // Hides rows and never shows one, so a channel hidden by the text filter stays hidden. To
    // bring back a channel that came online, FilterTree must run first. Group rows are not
    // touched, so a group whose channels are all offline stays as an empty heading.
    VMSTreeModel* model = m_model;
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        for (int c = 0; c < model->rowCount(group); ++c) {
            const IVMSDataHIR* node = model->NodeByIndex(model->index(c, 0, group));
            if (node && node->GetChnStatus() != GroupTreeModel::kStatusOnline)
                m_treeViewGroup->setRowHidden(c, group, true);
        }
    }
}

void GroupChanWidget::OnCustomContextMenuRequested(const QPoint& /*pos*/)
{
    m_onlineMenu->exec(QCursor::pos());
}

// ---- Opening ------------------------------------------------------------------------------------------

void GroupChanWidget::on_treeViewGroup_pressed(const QModelIndex& index)
{
    // A press on a group row, or on no row, sends nothing; a channel reports its device, its index
    // there and its item id.
    const IVMSData* record = m_treeViewGroup->GetRecord(index);
    if (TypeOf(record) == VMS_OBJ_GRP_VIDEO_ITEM) {
        const auto* item = static_cast<const IVMSDataGRPItem*>(record);
        emit SigDevChnSelected(static_cast<int>(item->GetDevId()), item->GetChnIndex(),
                               static_cast<int>(item->GetID()));
    }
}

void GroupChanWidget::on_treeViewGroup_doubleClicked(const QModelIndex& index)
{
    IVMSData* record = m_treeViewGroup->GetRecord(index);
    if (!record)
        return;
    // This is the signal of the same name, carrying the record instead of the index; it goes out
    // for groups and channels alike, before the rules on opening are applied.
    emit on_treeViewGroup_doubleClicked(record);
    if (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM) {
        const auto* item = static_cast<const IVMSDataGRPItem*>(record);
        emit SigDevChnSelected(static_cast<int>(item->GetDevId()), item->GetChnIndex(),
                               static_cast<int>(item->GetID()));
    }
    // Channels go on to be opened in every case, groups just where m_openGroups allows it.
    if (record->GetObjectID() != VMS_OBJ_GRP || m_openGroups)
        OnTreeDoubleClicked(index);
}

void GroupChanWidget::OnTreeDoubleClicked(const QModelIndex& index)
{
    // Opening uses the same message a drag of the row would carry, so the page receives one format
    // for both. Without a valid message or a record nothing is sent.
    RefPtr<JXCDragDropMessage> message(m_treeViewGroup->GenerateDragMessage(index));
    const IVMSData* record = m_treeViewGroup->GetRecord(index);
    if (!message || !message->IsValid() || !record)
        return;
    // A device that cannot be read is not taken for a decoder, so its channels can still be
    // opened.
    const auto isDecoder = [this](uint32_t deviceId) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        return JXCGetDev(Server(), deviceId, device.get()) == 0 && device->GetType() == kDecoderType;
    };
    if (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM) {
        if (isDecoder(static_cast<const IVMSDataGRPItem*>(record)->GetDevId()))
            return;
    } else if (record->GetObjectID() == VMS_OBJ_GRP) {
        const auto* group = static_cast<const IVMSDataGRP*>(record);
        if (group->GetVideoItemCount() == 0)
            return;
        // One decoder channel holds back the whole group: with 8 channels of which 1 is on a
        // decoder, no signal goes out, not one for the other 7.
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            if (isDecoder(group->GetVideoItemByIndex(i)->GetDevId()))
                return;
        }
    }
    emit OnAddChannel(QString::fromUtf8(message->ToJsonString()));
}

// ---- Row icons and menus ------------------------------------------------------------------------------

void GroupChanWidget::OnTreeAction(QAbstractItemView* /*view*/, const QModelIndex& index, int action)
{
    // The open icon goes straight to OnTreeDoubleClicked, past the m_openGroups test of the double
    // click, so a group can be opened by its icon even where a double click does not open it.
    if (action == kActionMenu)
        PopupItemMenu(index);
    else if (action == kActionOpen)
        OnTreeDoubleClicked(index);
}

void GroupChanWidget::PopupItemMenu(const QModelIndex& index)
{
    IVMSData* record = m_treeViewGroup->GetRecord(index);
    if (!record)
        return;
    const QPoint at = QCursor::pos();
    // The menu opens with popup(), which returns at once, and the choice arrives later. Until then
    // the tree may drop or replace the row; this shared reference keeps the record alive, so the
    // address stored in the menu's property stays valid.
    m_menuRecord = RefPtr<IVMSData>::Share(record);
    const auto address = QVariant::fromValue(reinterpret_cast<qint64>(record));
    if (record->GetObjectID() == VMS_OBJ_GRP) {
        m_groupMenu->setProperty("data", address);
        m_groupMenu->popup(at);
        emit SignalMenuPopup();
        m_groupStreams->setEnabled(m_streamSwitch);
        return;
    }
    if (record->GetObjectID() != VMS_OBJ_GRP_VIDEO_ITEM)
        return;
    const auto* item = static_cast<const IVMSDataGRPVideoItem*>(record);
    // The page gets the third stream's action before the menu opens and can adjust it for this
    // channel. The stream code serves as the position in the list; value() gives null if the list
    // is too short.
    const QList<QAction*> streams = m_channelStreams->actions();
    emit PopupMenu(static_cast<int>(item->GetDevId()), item->GetChnIndex(),
                   streams.value(SideTreeRules::kStreamThird));
    // The current stream is marked afresh each time, since one menu serves all channels. A stream
    // type that matches no entry leaves none marked.
    for (QAction* stream : streams)
        stream->setChecked(stream->data().toInt() == item->GetStreamType());
    m_channelMenu->setProperty("data", address);
    m_channelMenu->popup(at);
    emit SignalMenuPopup();
    m_channelStreams->setEnabled(m_streamSwitch);
    // an RTSP channel has neither a device to configure nor streams to choose
    const bool rtsp = item->GetProtocolType() == kRtspProtocol;
    // Set both ways on every popup, or an RTSP channel would leave the entry grey for the next
    // channel. The streams are greyed after the line that follows m_streamSwitch, so RTSP wins
    // over it.
    m_remoteConfig->setEnabled(!rtsp);
    if (rtsp)
        m_channelStreams->setEnabled(false);
}

void GroupChanWidget::onMenuTriggered(QAction* act)
{
    // The record the menu was opened on, kept alive by m_menuRecord. Choices of the stream submenu
    // arrive here as well, because QMenu reports them to the menu it was opened from.
    auto* record = reinterpret_cast<IVMSData*>(m_channelMenu->property("data").value<qint64>());
    if (!act || TypeOf(record) != VMS_OBJ_GRP_VIDEO_ITEM)
        return;
    auto* item = static_cast<IVMSDataGRPVideoItem*>(record);
    if (act == m_remoteConfig) {
        // Remote configuration is judged by a right on the device; the entries after it are judged
        // by the preview right on this channel. That is why this branch stands before the preview
        // check and returns on its own.
        if (!GroupRights::HoldsOnDevice(GroupRights::kRightRemoteConfig, item->GetDevId())) {
            NotifyFail(Tr("K4755_ErrNoPri"));
            return;
        }
        RemoteConfigurationDialog::Run(this, static_cast<int>(item->GetDevId()));
        return;
    }
    if (!GroupRights::HoldsOnItem(GroupRights::kRightPreview, item)) {
        NotifyFail(Tr("K4755_ErrNoPri"));
        return;
    }
    if (act->parent() == m_channelStreams || m_channelStreams->actions().contains(act)) {
        // The stream is not changed here: the signal carries group, item and stream code to the
        // page, which does the switch.
        emit onSwitchChannelStream(static_cast<int>(item->GetGroupId()), item->GetID(), act->data().toInt(),
                                   -1);
        return;
    }
    if (act == m_renameChannel) {
        // The row is searched by its ids instead of being remembered from the popup, since the
        // tree may have changed while the menu was open.
        const QModelIndex row =
            m_treeViewGroup->IndexOfItem(item->GetGroupId(), VMS_OBJ_GRP_VIDEO_ITEM, item->GetID());
        BeginRename(row);
    }
}

void GroupChanWidget::onMenuTriggeredGroup(QAction* act)
{
    auto* record = reinterpret_cast<IVMSData*>(m_groupMenu->property("data").value<qint64>());
    if (!act || TypeOf(record) != VMS_OBJ_GRP)
        return;
    const int groupId = static_cast<int>(record->GetID());
    // Streams are tested first: their actions have no object name, while the tour entries are
    // known by theirs alone.
    if (m_groupStreams->actions().contains(act))
        emit onSwitchGroupStream(groupId, act->data().toInt());
    else if (act->objectName() == QLatin1String("singleCruise"))
        emit onStartSingleWindowCruise(groupId, -1);
    else if (act->objectName() == QLatin1String("multiCruise"))
        emit onStartMultiWindowCruise(groupId);
    else if (act == m_renameGroup)
        BeginRename(m_treeViewGroup->IndexOfGroup(record->GetID()));
}

// ---- Renames ------------------------------------------------------------------------------------------

void GroupChanWidget::BeginRename(const QModelIndex& index)
{
    const IVMSData* record = m_treeViewGroup->GetRecord(index);
    if (!record)
        return;
    // Refused before an editor opens. The test needs both type and id, as a channel's item may
    // have the same id as the default group.
    if (record->GetObjectID() == VMS_OBJ_GRP && record->GetID() == IVMSDataGRP::kDefaultGroupId) {
        NotifyFail(Tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    // Nothing is stored here; the typed name comes back through the delegate's finished signal to
    // OnUpdateGroupOrGroupItemName.
    m_treeViewGroup->setCurrentIndex(index);
    m_treeViewGroup->edit(index);
}

void GroupChanWidget::OnUpdateGroupOrGroupItemName(const QString& text, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Counted in QString units, so a character outside the basic plane counts as two. A name of
    // exactly the maximum passes; a longer one is refused with a notice, not cut.
    if (text.size() > GroupRules::kGroupNameMax) {
        NotifyFail(Tr("K8688_NameLength").arg(GroupRules::kGroupNameMax));
        return;
    }
    IVMSData* record = m_treeViewGroup->GetRecord(index);
    // an emptied name is not stored: a group or channel without a name could not be told from another
    if (!record || text.isEmpty())
        return;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    if (m_firstList)
        JXCGetGroupList(Server(), groups.get(), 0);
    else
        JXCGetGroupList2(Server(), groups.get(), 0);
    // a channel may not take a group's name either
    const IVMSDataGRP* named = GroupRules::FindGroupByName(groups.get(), text);
    // A group may keep its own name: finding itself is no clash. The type is compared as well as
    // the id, so a channel whose id equals the id of the group found is still refused. Names of
    // other channels are not compared.
    if (named && !(record->GetObjectID() == VMS_OBJ_GRP && named->GetID() == record->GetID())) {
        NotifyFail(GroupRules::FailureText(text, Tr("K0635_ModifyGroupFailed"), Tr("K0613_GroupNameExist"),
                                           Tr("K0074_ErrorCode"), 1));
        return;
    }
    if (record->GetObjectID() == VMS_OBJ_GRP)
        RenameGroup(static_cast<IVMSDataGRP*>(record), text);
    else if (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM)
        RenameChannel(index, text);
}

// Gives 0 when the name was stored or is unchanged, and -1 otherwise. A refusal by rights or by
// the server is told to the operator; a group that cannot be read ends without a notice.
int GroupChanWidget::RenameGroup(IVMSDataGRP* shown, const QString& text)
{
    if (text == shown->GetName())
        return 0;
    // the stored group, with the items this tree leaves out
    RefPtr<IVMSData> stored(JXCGetVMSObject(Server(), VMS_OBJ_GRP, shown->GetID()));
    auto* group = dynamic_cast<IVMSDataGRP*>(stored.get());
    if (!group)
        return -1;
    // Judged on the stored group, so a channel that the device filter keeps out of the tree counts
    // too: the operator may be refused although every channel in view is permitted.
    switch (VideoRenameCoverage(group)) {
    case GroupRights::kCoverNone:
        NotifyFail(Tr("K4755_ErrNoPri"));
        return -1;
    case GroupRights::kCoverSome:
        NotifyFail(Tr("K0215_TheresChannelNoAuth"));
        return -1;
    default:
        break;
    }
    // The name is set on a copy so that the record read keeps the old one, which the failure
    // notice below still needs. The copy is made from the stored group because the tree's record
    // would send the group without its left-out channels.
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(group);
    copy->SetName(text);
    const int result = JXCModifyGroup(Server(), copy.get());
    if (result != 0) {
        NotifyFail(GroupRules::FailureText(group->GetName(), Tr("K0635_ModifyGroupFailed"), QString(),
                                           Tr("K0074_ErrorCode"), result));
        return -1;
    }
    Notify(Tr("K4712_Success"), Tr("K0634_ModifyGroupSuccess"), 0);
    return 0;
}

// A channel's name is kept in its group's item, so the whole group is read, changed in one item
// and written back. The same channel in another group keeps its name there.
int GroupChanWidget::RenameChannel(const QModelIndex& index, const QString& text)
{
    // The cast relies on the caller, which has checked that the row holds a video channel; a
    // group's index must not be passed in.
    const auto* item = static_cast<const IVMSDataGRPItem*>(m_treeViewGroup->GetRecord(index));
    if (text == item->GetName())
        return 0;
    // The group is found through the parent row, so the index has to be that of the channel's row
    // in this tree.
    const IVMSData* parent = m_treeViewGroup->GetRecord(index.parent());
    if (TypeOf(parent) != VMS_OBJ_GRP)
        return -1;
    RefPtr<IVMSData> stored(JXCGetVMSObject(Server(), VMS_OBJ_GRP, parent->GetID()));
    auto* group = dynamic_cast<IVMSDataGRP*>(stored.get());
    if (!group)
        return -1;
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(group);
    // Matched by item id, not by position: the stored group can hold channels the tree leaves out,
    // so row 2 here may be the fifth item there.
    if (IVMSDataGRPVideoItem* renamed = copy->GetVideoItem(item->GetID()))
        renamed->SetName(text);
    if (JXCModifyGroup(Server(), copy.get()) != 0) {
        Notify(Tr("K2356_Fail"), Tr("K0645_SaveFailed"), 1);
        return -1;
    }
    Notify(Tr("K2354_Success"), Tr("K0646_SaveSuccess"), 0);
    return 0;
}
