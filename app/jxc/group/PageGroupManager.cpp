/*
 * Runs the page that shows channel groups in a tree and the items of the chosen node in a filtered
 * table, and keeps both in step with server notices. SetupForm wires models, delegates and event
 * filters once; LoadGroups then fills m_groups and the tree, and OnDataChangeEvent applies later
 * changes to both. These paths end in ShowNode, which reloads the table, the buttons and the total
 * for one node. A rename spans several events: m_pendingRename, m_editorOpen and
 * m_emptyNameCommitted carry it from the notice that opens the editor, through the editor's
 * closing, to the mouse press that may end it.
 */
#include "group/PageGroupManager.h"

#include "ui_PageGroupManager.h"

#include "base/DataServer.h"
#include "group/GroupDataModel.h"
#include "group/GroupEdits.h"
#include "group/GroupRules.h"
#include "group/JXCGroupTreeView.h"
#include "group/VideoItemEdit.h"

#include "base/AppRequests.h"
#include "base/VMSAppEvent.h"
#include "base/VMSGroupTreeDelegate.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QPointer>
#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTimer>

#include <utility>

namespace {
constexpr int kRowHeight = 20;
constexpr int kColumnCheckWidth = 40;
constexpr int kColumnNameWidth = 400;
constexpr int kColumnAddressWidth = 200;
constexpr int kEntryIconSize = 60;
constexpr int kActionIconSize = 20;
constexpr int kSplashMs = 50;
// Both child nodes have to be requested: NodeKind takes child row 0 as the video node and any
// other child row as the alarm-input node.
constexpr int kTreeItemType = GroupTreeView::kShowVideoNode | GroupTreeView::kShowAlarmNode;

enum RowAction { kActionPreview = 0, kActionEdit = 1, kActionConfigure = 2 };

// Looks the key up in the "QObject" translation context, so a new key must be entered there;
// without a translation the key itself comes back as the text.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Row actions, built once per process.
const QList<ActionInfo>& VideoActions()
{
    // The captions are translated when the list is first asked for and then stay fixed, so a
    // translator installed later does not change them.
    static const QList<ActionInfo> actions{
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"),
                   Tr("K0092_TipPreview"), kActionPreview),
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                   Tr("K0093_TipEdit"), kActionEdit),
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"),
                   Tr("K0094_TipConfig"), kActionConfigure)};
    return actions;
}

const QList<ActionInfo>& AlarmInActions()
{
    // Uses the same action ids as the video list, so an id means the same for either kind of row.
    static const QList<ActionInfo> actions{
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                   Tr("K0093_TipEdit"), kActionEdit),
        ActionInfo(kActionIconSize, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"),
                   Tr("K0094_TipConfig"), kActionConfigure)};
    return actions;
}
} // namespace

// Registers for the group and device categories, the two that OnDataChangeEvent tells apart. The
// form object has to exist before SetupForm, which fills it.
PageGroupManager::PageGroupManager(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("PageGroupManager"), {int(VMS_CAT_GROUP), int(VMS_CAT_DEVICE)}, Main),
      m_groups(IVMSArray::CreateObject()), m_ui(std::make_unique<Ui::PageGroupManager>())
{
    SetupForm();
}

PageGroupManager::~PageGroupManager()
{
    // A name editor still open closes while the widgets go, after the form: its commit must not run then.
    if (QAbstractItemDelegate* delegate = m_ui->treeViewGroup->itemDelegate())
        delegate->disconnect(this);
}

void PageGroupManager::SetServer(JXCServer* server)
{
    m_server = server;
}

JXCServer* PageGroupManager::GetServer() const
{
    // Resolved on each call instead of being stored, so a later SetServer takes effect with the
    // next request.
    return DataServer(m_server);
}

GroupTreeView* PageGroupManager::GetGroupTree() const
{
    return m_ui->treeViewGroup;
}

void PageGroupManager::SetupForm()
{
    m_ui->setupUi(this);
    setMouseTracking(true);
    m_ui->treeViewGroup->setMouseTracking(true);
    m_ui->tableWidgetGroupItem->setMouseTracking(true);
    m_ui->treeViewAvailable->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui->tableWidgetGroupItem->verticalHeader()->setDefaultSectionSize(kRowHeight);

    // A press inside a scroll area goes to its viewport and not to the view itself, hence the
    // viewports here and the header's below. Together they let eventFilter see presses that should
    // finish a pending rename.
    installEventFilter(this);
    m_ui->treeViewGroup->viewport()->installEventFilter(this);
    m_ui->tableWidgetGroupItem->viewport()->installEventFilter(this);

    QTableView* table = m_ui->tableWidgetGroupItem;
    m_itemHeader = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    m_itemHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_itemHeader->setSortableColumns({GroupDataModel::ColCheck, GroupDataModel::ColOperation},
                                     GroupDataModel::ColCount, true);
    table->setHorizontalHeader(m_itemHeader);
    m_itemHeader->viewport()->installEventFilter(this);
    m_itemModel = new GroupDataModel(nullptr, this);
    m_filterModel = new VMSPagedFilterModel(this);
    // The table works on the filter model, so an index it hands out counts filtered and sorted
    // rows. It has to be mapped to the source before it is used on m_itemModel.
    m_filterModel->setSourceModel(m_itemModel);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->SetFilterColumns({GroupDataModel::ColName, GroupDataModel::ColAddress});
    connect(m_ui->lineEditFilterChn, &QLineEdit::textChanged, this, &PageGroupManager::OnGroupFiltering);
    table->setModel(m_filterModel);
    m_itemDelegate = new VMSTableDelegate(table, this);
    table->setItemDelegate(m_itemDelegate);
    table->verticalHeader()->hide();
    m_itemHeader->setStretchLastSection(true);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    // Widths and the fixed resize mode address sections by number, and the header has no sections
    // until the model is set, so these calls must stay behind setModel.
    table->setColumnWidth(GroupDataModel::ColCheck, kColumnCheckWidth);
    table->setColumnWidth(GroupDataModel::ColName, kColumnNameWidth);
    table->setColumnWidth(GroupDataModel::ColAddress, kColumnAddressWidth);
    m_itemHeader->setSectionResizeMode(GroupDataModel::ColCheck, QHeaderView::Fixed);
    table->setFocusPolicy(Qt::StrongFocus);
    connect(m_itemHeader, &ZODUD::TableHeaderView::checkStausChange, this,
            &PageGroupManager::GroupHeaderCheckChange);
    connect(m_itemDelegate, &VMSDelegate::SignalActionTriggered, this,
            &PageGroupManager::OnsigActionTriggered);
    connect(m_itemDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PageGroupManager::OnsigItemCheckStateChange);
    // Actions in the operation column only: edit and configure for alarm inputs, preview too for channels.
    m_itemDelegate->SetActionButtonRepo([this](QAbstractItemView*, const QStyleOptionViewItem&,
                                               const QModelIndex& index) -> const QList<ActionInfo>* {
        if (index.column() != GroupDataModel::ColOperation)
            return nullptr;
        const IVMSDataGRPItem* item = RowItem(index);
        if (!item)
            return nullptr;
        // Both lists are function-local statics, so the returned pointer outlives this call.
        return item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM ? &VideoActions() : &AlarmInActions();
    });

    BuildMenus();
    m_ui->stackedWidgetGroup->setCurrentIndex(0);
    // No node is shown yet. ShowNode enables the import button for a node with a group, and the
    // delete-group button when that node is the group row itself.
    m_ui->btnDeleteGroup->setEnabled(false);
    m_ui->btnDeleteItem->setEnabled(false);
    m_ui->btnRefresh->setEnabled(false);
    m_ui->btnImportGroup->setEnabled(false);

    // The image paths are appended without a separator, so the folder text has to end with one.
    const QString images = DAVIrovude::GetStyleFolder();
    const struct
    {
        QToolButton* button;
        const char* image;
    } entries[] = {{m_ui->btnEncodeChn, "image/group/icon_encodechannel.png"},
                   {m_ui->btnAlarmIn, "image/group/icon_alarmin.png"},
                   {m_ui->btnImport, "image/group/icon_import.png"}};
    for (const auto& entry : entries) {
        entry.button->setIcon(QIcon(images + QLatin1String(entry.image)));
        entry.button->setIconSize(QSize(kEntryIconSize, kEntryIconSize));
        entry.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    m_ui->labelNoDataIcon->setPixmap(
        QIcon(images + QStringLiteral("image/group/nodata.png")).pixmap(kEntryIconSize));
    m_ui->labelNoDataIcon_2->setPixmap(
        QIcon(images + QStringLiteral("image/group/nodata.png")).pixmap(kEntryIconSize));
    m_ui->toolButtonSearch2->setIcon(
        QIcon(QStringLiteral(":res/default/image/icons/dev/table/search_normal.png")));
    m_ui->btnCollapse->setIcon(
        QIcon(QStringLiteral(":res/default/image/icons/dev/table/search_collapse.png")));
    for (autoFitPushButton* button : {m_ui->btnAddGroup, m_ui->btnDeleteGroup, m_ui->btnCreateGroupByDev,
                                      m_ui->btnImportGroup, m_ui->btnDeleteItem, m_ui->btnRefresh})
        button->SetFulltextWithIcon(true);

    auto* treeDelegate = new VMSGroupTreeDelegate(m_ui->treeViewGroup);
    m_ui->treeViewGroup->setItemDelegate(treeDelegate);
    m_ui->treeViewGroup->setFocusPolicy(Qt::StrongFocus);
    connect(treeDelegate, &VMSDelegate::SignalActionTriggered, this, &PageGroupManager::OnTreeAction);
    // A name edited in the tree is committed when its editor closes (Return, Enter, focus leaving).
    connect(treeDelegate, &QAbstractItemDelegate::closeEditor, this, [this]() {
        m_editorOpen = false;
        // True means that the name was empty and the old one was put back; a usable name leaves
        // the flag alone.
        if (CommitRename()) {
            // The press whose focus change closed the editor is used up, and nothing after it.
            m_emptyNameCommitted = true;
            // The zero timer fires once control is back in the event loop, after the current press
            // has been handled. If Return closed the editor there is no such press, and without
            // the reset the next unrelated click would be swallowed. With the page as context, the
            // call is dropped if the page is deleted first.
            QTimer::singleShot(0, this, [this]() { m_emptyNameCommitted = false; });
        }
    });
    connect(m_ui->treeViewAvailable, &QWidget::customContextMenuRequested, this,
            &PageGroupManager::OntreeAvailableCustomContextMenuRequested);
    UpdateTotal();

    setObjectName(QStringLiteral("groupmanager"));
    DAVIrovude::setAppStyle(this);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->listViewImported->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void PageGroupManager::BuildMenus()
{
    // The actions carry no id: onGroupMenuTriggered compares captions, so a caption set here must
    // come from the same key that is tested there.
    m_groupMenu = new QMenu(this);
    m_groupMenu->addAction(Tr("K0610_ModifyGroup"));
    m_groupMenu->addAction(Tr("K0602_DeleteGroup"));
    m_groupMenu->addSeparator();
    m_groupMenu->addAction(Tr("K0651_DelAllGroups"));
    m_namesMenu = new QMenu(this);
    // The caption is a starting value; the context menu handler rewrites it for the node under the
    // cursor before each popup.
    m_namesMenu->addAction(Tr("K0601_AddGroup"));
    connect(m_groupMenu, &QMenu::triggered, this, &PageGroupManager::onGroupMenuTriggered);
    connect(m_namesMenu, &QMenu::triggered, this, &PageGroupManager::onGroupMenuTriggered);
    m_availableMenu = new QMenu(this);
    m_availableMenu->addAction(Tr("K3758_DrawAll"));
    m_availableMenu->addAction(Tr("K0656_UnselectAll"));
    connect(m_availableMenu, &QMenu::triggered, this, &PageGroupManager::OnAvailableMenuTriggered);
}

// ---- Loading and notices ---------------------------------------------------------------------------------

int PageGroupManager::OnDataSyncEvent(VMSAppEvent* event)
{
    return 0;
}

void PageGroupManager::LoadGroups()
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCGetGroupList2(GetServer(), list.get(), 0);
    m_groups->RemoveAll();
    bool named = false;
    for (int i = 0; i < list->GetCount(); ++i) {
        IVMSData* group = list->At(i);
        // The search for the default group stops at its first match. Its record is renamed before
        // the tree is built, so the tree is created from the display name.
        if (!named && group->GetID() == IVMSDataGRP::kDefaultGroupId) {
            JXCGroupTreeView::ApplyDisplayName(group);
            named = true;
        }
        m_groups->Add(group);
    }
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->setItemType(kTreeItemType);
    tree->setUserRole(Qt::UserRole);
    tree->setDragEnabled(false);
    tree->create(m_groups.get());
    // With no groups this index is invalid, and ShowNode then just leaves the table empty.
    const QModelIndex first = tree->getModel()->index(0, 0);
    tree->setCurrentIndex(first);
    // Called directly because setting the current index does not emit the pressed signal that
    // otherwise leads to ShowNode.
    ShowNode(first);
}

int PageGroupManager::OnDataInitEvent(VMSAppEvent* event)
{
    // Groups are fetched again only when the event covers them; the status query and the total
    // follow in either case.
    if (event && event->HasCategory(VMS_CAT_GROUP))
        LoadGroups();
    // The online state of the items' devices comes back as status records.
    if (JXCServer* server = GetServer())
        JXCQueryDeviceStatus(server, {});
    UpdateTotal();
    // The splash runs the event loop: a closing window may delete this page meanwhile.
    const QPointer<PageGroupManager> alive(this);
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0453_DevGroup")),
                               kSplashMs);
    // Once the page is gone no member may be touched, and the base class call below would do so
    // too.
    if (!alive)
        return 0;
    return JXCDispatcher::OnDataInitEvent(event);
}

// Finds the top-level row by the id of the record it holds, not by its text, since the default
// group's caption is replaced and names can change. Rows without a record are passed over; null
// means that the group is not in the tree.
QStandardItem* PageGroupManager::GroupRow(uint32_t groupId) const
{
    QStandardItemModel* model = m_ui->treeViewGroup->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const IVMSData* group = m_ui->treeViewGroup->getItemData(model->item(row));
        if (group && group->GetID() == groupId)
            return model->item(row);
    }
    return nullptr;
}

void PageGroupManager::ListRemove(uint32_t groupId)
{
    for (int i = 0; i < m_groups->GetCount(); ++i) {
        if (m_groups->At(i)->GetID() == groupId) {
            m_groups->DelAt(i);
            return;
        }
    }
}

// The record moves to the end of m_groups, so the list's order is not the tree's order after a
// change. A group that was not in the list is added.
void PageGroupManager::ListReplace(IVMSData* record)
{
    ListRemove(record->GetID());
    m_groups->Add(record);
}

void PageGroupManager::ReplaceGroupRecord(IVMSData* oldRecord, IVMSData* newRecord)
{
    // Looked up by the old record's id; when the group has no row, nothing is changed.
    QStandardItem* row = GroupRow(oldRecord->GetID());
    if (!row)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    // The group row and its two child nodes all carry the group.
    tree->setItemData(row, newRecord);
    for (int child = 0; child < row->rowCount(); ++child) {
        // The child's caption is read before the record is set and written back after it, so it
        // stays the same whatever setItemData does to the text. The group row, in contrast, takes
        // the new name.
        const QString text = row->child(child)->text();
        tree->setItemData(row->child(child), newRecord);
        row->child(child)->setText(text);
    }
    row->setText(static_cast<IVMSDataGRP*>(newRecord)->GetName());
}

// GetData gives the record as it is now and GetObject the one before the change. A null event
// returns -1; the other paths return 0, including those for records that are not groups.
int PageGroupManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    GroupTreeView* tree = m_ui->treeViewGroup;
    IVMSData* record = event->GetData();
    if (event->GetCategory() == VMS_CAT_DEVICE) {
        // The shown items may belong to the changed device, so the table is reloaded for any
        // device notice, whatever its operation.
        ShowNode(tree->currentIndex());
        auto* device = dynamic_cast<IVMSDataDEV*>(record);
        auto* before = dynamic_cast<IVMSDataDEV*>(event->GetObject());
        if (event->GetOperation() == VMS_NOTIFY_MODIFY && device && before) {
            // An open video editor is told only when the access data differ; a plain rename of the
            // device does not reach it.
            if (!device->IsAccessConfidentialEqual(before) && m_videoEditor)
                emit m_videoEditor->SignalDeviceKeyChanged(static_cast<int>(device->GetID()));
            // an open preview of the device reloads its sub-devices when their password changed
            if (!device->GetSubDevPwd().isEmpty() && device->GetSubDevPwd() != before->GetSubDevPwd())
                emit AppRequests::Instance().sigDevicePreviewChanged(this, device, true);
        }
        return 0;
    }
    // Other records of the group category leave the tree as it is; only the filter and the total
    // are brought up to date.
    if (!record || record->GetObjectID() != VMS_OBJ_GRP) {
        m_filterModel->invalidate();
        UpdateTotal();
        return 0;
    }
    auto* group = static_cast<IVMSDataGRP*>(record);
    switch (event->GetOperation()) {
    case VMS_NOTIFY_ADD: {
        JXCGroupTreeView::ApplyDisplayName(group);
        // A second notice for a group already in the tree ends here, before a duplicate row or
        // list entry is made.
        if (GroupRow(group->GetID()))
            break;
        QStandardItem* row = tree->addItem(group);
        if (!row)
            break;
        tree->setCurrentIndex(row->index());
        tree->collapse(row->index());
        // The selection was set by code, so the table has to be loaded by hand here as well.
        ShowNode(row->index());
        m_groups->Add(group);
        if (group->GetVideoItemCount() + group->GetAlarmInItemCount() == 0) {
            // Set even when no editor opens below, for example for a group with another owner. The
            // next press or Return then still runs CommitRename.
            m_pendingRename = row->text();
            const uint32_t user = JXCGetLoginUserID(GetServer());
            // A user id of 0 is excluded explicitly, otherwise it would match a group whose owner
            // is 0.
            if (user != 0 && group->GetID() != IVMSDataGRP::kDefaultGroupId && group->GetOwner() == user) {
                // The view refuses to edit an item that lacks the editable flag, so the flag has
                // to be set before edit().
                row->setEditable(true);
                m_editorOpen = true;
                tree->edit(row->index());
            }
        }
        break;
    }
    case VMS_NOTIFY_DELETE: {
        tree->deleteItem(group);
        ListRemove(group->GetID());
        // Shown again also when the shown group went: its table must not offer items of a group that is gone.
        ShowNode(tree->currentIndex());
        break;
    }
    case VMS_NOTIFY_MODIFY: {
        // May be null. The new record's id then finds the row, and the table is reloaded if this
        // group is shown, since there is nothing to compare with. With a previous record, an equal
        // one spares the reload.
        auto* before = dynamic_cast<IVMSData*>(event->GetObject());
        JXCGroupTreeView::ApplyDisplayName(group);
        ListReplace(group);
        const IVMSDataGRP* shown = NodeGroup(tree->currentIndex());
        ReplaceGroupRecord(before ? before : group, group);
        if (shown && shown->GetID() == group->GetID() && !(before && before->Equals(group)))
            ShowNode(tree->currentIndex());
        break;
    }
    default:
        break;
    }
    m_filterModel->invalidate();
    UpdateTotal();
    return 0;
}

int PageGroupManager::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // While an initial load is still pending the reset is skipped as a whole, base class included.
    if (IsInitPending())
        return 0;
    m_itemModel->Clear();
    m_ui->treeViewGroup->clearModel();
    m_groups->RemoveAll();
    UpdateTotal();
    return JXCDispatcher::OnDataResetEvent(event);
}

// ---- Showing a node
// ----------------------------------------------------------------------------------------

int PageGroupManager::NodeKind(const QModelIndex& index) const
{
    // An index without a record counts as no node, so callers need no separate check for empty
    // space in the tree.
    if (!index.isValid() || !m_ui->treeViewGroup->getItemData(index))
        return GroupRules::kNodeNone;
    if (!index.parent().isValid())
        return GroupRules::kNodeGroup;
    return index.row() == 0 ? GroupRules::kNodeVideo : GroupRules::kNodeAlarmIn;
}

IVMSDataGRP* PageGroupManager::NodeGroup(const QModelIndex& index) const
{
    return dynamic_cast<IVMSDataGRP*>(m_ui->treeViewGroup->getItemData(index));
}

void PageGroupManager::on_treeViewGroup_pressed(const QModelIndex& index)
{
    ShowNode(index);
}

void PageGroupManager::ShowNode(const QModelIndex& index)
{
    // Both lists are emptied before the node is checked, so an invalid index leaves no items of
    // the previous node behind.
    m_ui->listViewImported->setModel(nullptr);
    m_itemModel->Clear();
    const int kind = NodeKind(index);
    IVMSDataGRP* group = NodeGroup(index);
    if (kind == GroupRules::kNodeNone || !group) {
        UpdateTotal();
        return;
    }
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    // The two flags select videos and alarm inputs. A group node passes true and true, the video
    // node true and false, the alarm-input node false and true.
    GroupEdits::ListItems(GetServer(), group, kind != GroupRules::kNodeAlarmIn,
                          kind != GroupRules::kNodeVideo, items.get(), Tr("K6060_ChannelZero"));
    m_itemModel->SetupModelData(items.get());
    const bool empty = items->GetCount() == 0;
    // The table and the import panel exclude each other: a node without items offers the import in
    // the table's place.
    m_ui->tableWidgetGroupItem->setVisible(!empty);
    m_ui->widgetImport->setVisible(empty);
    // Takes back a tick left in the header from the previous node, which would not fit the new
    // rows.
    m_itemHeader->setChecked(0);
    PrepareImportPage(index);

    const bool groupNode = kind == GroupRules::kNodeGroup;
    m_ui->btnDeleteGroup->setEnabled(groupNode);
    m_ui->btnRefresh->setVisible(!groupNode);
    m_ui->btnDeleteItem->setEnabled(false);
    m_ui->btnImportGroup->setEnabled(true);
    m_ui->btnRefresh->setEnabled(false);
    // The button renames either cameras or alarm inputs. For a group node it is hidden above, so
    // its text stays empty.
    m_ui->btnRefresh->setText(kind == GroupRules::kNodeVideo     ? Tr("K0605_UpdateCameraName")
                              : kind == GroupRules::kNodeAlarmIn ? Tr("K0606_UpdateAlarmInName")
                                                                 : QString());
    UpdateTotal();
}

QString PageGroupManager::TotalText() const
{
    // The filter model's rows come first, then those of the full list: 3 rows left by the filter
    // out of 10 fill the text with 3 and 10.
    return Tr("K0446_TotalSelection").arg(m_filterModel->rowCount()).arg(m_itemModel->GetRowCount());
}

void PageGroupManager::UpdateTotal()
{
    m_ui->labelTotal->setText(TotalText());
}

void PageGroupManager::OnGroupFiltering(const QString& text)
{
    m_filterModel->setFilterRegExp(
        QRegExp(GroupRules::ItemFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    UpdateTotal();
}

void PageGroupManager::on_lineEditSearchGroup_textChanged(const QString& text)
{
    const QString wanted = text.trimmed();
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        // A group stays visible if its own text or a child's caption contains the trimmed text,
        // case included: " lob " finds "Global", while "LOB" does not. A blank search shows all
        // groups.
        bool hit = wanted.isEmpty() || group->text().contains(wanted, Qt::CaseSensitive);
        for (int child = 0; !hit && child < group->rowCount(); ++child)
            hit = group->child(child)->text().contains(wanted, Qt::CaseSensitive);
        // Children are always unhidden; the search hides whole groups, not single nodes.
        for (int child = 0; child < group->rowCount(); ++child)
            tree->setRowHidden(child, group->index(), false);
        tree->setRowHidden(row, QModelIndex(), !hit);
    }
    qDebug() << "FFFFFFFFFFFFFFFFFF=======>"
             << "PageGroupManager::OnFilterWidget" << __LINE__;
}

void PageGroupManager::on_treeViewGroup_entered(const QModelIndex& index) {}

void PageGroupManager::on_treeViewGroup_activated(const QModelIndex& index) {}

// ---- Menus
// -------------------------------------------------------------------------------------------------

void PageGroupManager::on_treeViewGroup_customContextMenuRequested(const QPoint& pos)
{
    const QModelIndex index = m_ui->treeViewGroup->indexAt(pos);
    const QPoint where = m_ui->treeViewGroup->viewport()->mapToGlobal(pos);
    // A click on empty space gives an invalid index, which falls to the default case and opens no
    // menu.
    switch (NodeKind(index)) {
    case GroupRules::kNodeGroup:
        m_groupMenu->popup(where);
        break;
    case GroupRules::kNodeVideo:
        m_namesMenu->actions().first()->setText(Tr("K0605_UpdateCameraName"));
        m_namesMenu->popup(where);
        break;
    case GroupRules::kNodeAlarmIn:
        m_namesMenu->actions().first()->setText(Tr("K0606_UpdateAlarmInName"));
        m_namesMenu->popup(where);
        break;
    default:
        break;
    }
}

void PageGroupManager::onGroupMenuTriggered(QAction* action)
{
    // A null action gives an empty text, which none of the captions is meant to match. If two
    // captions were translated alike, the first comparison that fits would win.
    const QString text = action ? action->text() : QString();
    if (text == Tr("K0651_DelAllGroups"))
        DeleteAllGroups();
    else if (text == Tr("K0601_AddGroup"))
        AddGroup();
    else if (text == Tr("K0610_ModifyGroup"))
        StartRename(m_ui->treeViewGroup->currentIndex());
    else if (text == Tr("K0602_DeleteGroup"))
        DeleteGroup();
    else if (text == Tr("K0605_UpdateCameraName"))
        RefreshChannelNames(1, true);
    else if (text == Tr("K0606_UpdateAlarmInName"))
        RefreshChannelNames(2, true);
}

void PageGroupManager::OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action)
{
    // These numbers are the tree delegate's, not those of RowAction: here 0 deletes and 1 starts a
    // rename.
    if (action == 0)
        DeleteGroup();
    else if (action == 1)
        StartRename(index);
}

// ---- Input
// --------------------------------------------------------------------------------------------------

bool PageGroupManager::eventFilter(QObject* watched, QEvent* event)
{
    // The order of the two tests matters: exchange is reached for a press alone, so moves and
    // repaints leave the flag set, and the press that reads it clears it too.
    if (event->type() == QEvent::MouseButtonPress && std::exchange(m_emptyNameCommitted, false))
        return true;
    if (event->type() == QEvent::MouseButtonPress && !m_pendingRename.isEmpty()) {
        // An open editor hands its text over when it loses the focus, and its closing commits; a press that
        // committed an empty name is used up as below.
        if (m_editorOpen) {
            // Taking the focus closes the editor within this call, so the closeEditor lambda has
            // already run CommitRename when the next line reads the flag.
            m_ui->treeViewGroup->setFocus(Qt::MouseFocusReason);
            // After a usable name this is false and the press goes on to its target; after an
            // empty one it is true and the press ends here.
            return std::exchange(m_emptyNameCommitted, false);
        }
        // A press that commits an empty name is used up by putting the old name back.
        if (CommitRename())
            return true;
    }
    return ZODUD::VMSPermWidget::eventFilter(watched, event);
}

void PageGroupManager::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_pendingRename.isEmpty())
        CommitRename();
    // Accepts all keys, not just Return and Enter, so none that arrives here travels on to the
    // parent widget.
    event->accept();
}
