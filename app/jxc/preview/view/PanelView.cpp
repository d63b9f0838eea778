/*
 * Runs the panel of saved views: it loads them into the tree, keeps the rows in step with server
 * events, sets channel and play states on the nodes, filters, deletes and renames. Deletions and
 * new names go to the server, and the rows follow when its events reach SyncView. A rename spans
 * several events: BeginRename notes the row and its name, the delegate's signal fills a text
 * shared by the panels, and the next mouse press that eventFilter sees commits it.
 */
#include "preview/view/PanelView.h"

#include "preview/PagePreview.h"
#include "preview/tree/SideTreeRules.h"
#include "preview/view/JXCViewTreeView.h"
#include "ui_PanelView.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
#include "base/VMSViewTreeDelegate.h"
#include "group/GroupRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTreeModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The title is a translation key and is translated here, while the text has to come translated
// already.
void Notify(const char* title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), text, level, QStringLiteral("#"));
}

// Gives 0 for null, so that callers test for presence and type in one comparison.
uint32_t TypeOf(const IVMSData* record)
{
    return record ? record->GetObjectID() : 0;
}
} // namespace

PanelView::PanelView(QWidget* parent)
    : IVMSDataWidget(parent),
      JXCDispatcher(QStringLiteral("PanelView"), {VMS_CAT_VIEW}, JXCDispatcher::Secondary),
      m_ui(new Ui::PanelView)
{
    // The tree and the search field come from the form, so this has to run before m_tree and
    // m_model are taken from it.
    m_ui->setupUi(this);
    m_ui->lineEditSearch->setPlaceholderText(QCoreApplication::translate("PanelView", "K0624_Filter"));
    m_tree = m_ui->treeViewView;
    m_model = m_tree->GetModel();
    m_tree->setMouseTracking(true);
    m_tree->viewport()->setAttribute(Qt::WA_Hover);
    m_model->SetEditable(true);
    m_delegate = new VMSViewTreeDelegate(m_tree);
    m_delegate->SetView(m_tree);
    m_delegate->SetActionAlign(Qt::AlignRight);
    m_delegate->SetEditText(true);
    m_tree->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSViewTreeDelegate::SignalEditing, this, &PanelView::OnItemEditing);
    connect(m_delegate, &VMSViewTreeDelegate::SignalEdited, this, &PanelView::OnItemEdited);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &PanelView::OnTreeAction);
    // the form connects it by name too
    connect(m_ui->lineEditSearch, &QLineEdit::textChanged, this, &PanelView::on_lineEditSearch_textChanged);
    // the rename is stored at the next press; Escape drops it, so that the press after it stores nothing
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegate gives this hint on Escape. An empty m_startName is what
                // CommitRename reads as no rename pending.
                if (hint == QAbstractItemDelegate::RevertModelCache)
                    m_startName.clear();
            });
    // A press on the tree, its viewport, the search field, the panel or its parent can finish a
    // rename. The parent is the one given at construction; a later one is not watched.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    m_ui->lineEditSearch->installEventFilter(this);
    installEventFilter(this);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

PanelView::~PanelView()
{
    delete m_ui;
}

// The tree reads the windows' groups by itself, so it needs the same server as the panel.
void PanelView::SetServer(JXCServer* server)
{
    m_server = server;
    m_tree->SetServer(server);
}

JXCServer* PanelView::Server() const
{
    return DataServer(m_server);
}

void PanelView::SetPreviewPage(PagePreview* page)
{
    m_page = page;
}

void PanelView::SetActionButtonsVisible(bool visible)
{
    m_delegate->SetShowAction(visible);
    m_tree->viewport()->update();
}

int PanelView::LoadData()
{
    RefPtr<IVMSList> views(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_VIEW, views.get());
    m_tree->setUserRole(VMSTreeModel::kRecordRole);
    m_tree->setDragEnabled(true);
    // a second delivery would list every view twice
    m_model->Clear();
    m_tree->InitData(views.get());
    // the tree takes the size of what it shows
    m_tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_tree->adjustSize();
    // The states come after InitData because RefreshViewChannelStates looks up each view's row in
    // the tree by its id.
    for (int i = 0; i < views->GetCount(); ++i)
        RefreshViewChannelStates(views->At(i));
    return 0;
}

int PanelView::OnDataInitEvent(VMSAppEvent* event)
{
    LoadData();
    return JXCDispatcher::OnDataInitEvent(event);
}

int PanelView::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // The event's object serves as the previous record. When it is missing or of another type the
    // cast gives null, and SyncView then ignores a modification.
    SyncView(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return 0;
}

int PanelView::OnDataResetEvent(VMSAppEvent* event)
{
    return JXCDispatcher::OnDataResetEvent(event);
}

// Applies one server notification to the tree. Deletions, unknown operations and records that are
// no views return early; an added or modified view goes on to the steps after the switch, because
// its newly built branch has no channel or play states yet.
void PanelView::SyncView(int operation, IVMSData* record, IVMSData* previous)
{
    if (TypeOf(record) != VMS_OBJ_PANEL_VIEW)
        return;
    switch (operation) {
    case VMS_NOTIFY_DELETE:
        m_tree->RemoveViewNode(record);
        return;
    case VMS_NOTIFY_MODIFY:
        // The shown row is found by the previous record, so without it there is nothing to
        // replace.
        if (!previous)
            return;
        m_tree->ReplaceViewNode(previous, record);
        break;
    case VMS_NOTIFY_ADD:
        m_tree->AddViewNode(record);
        m_tree->collapse(m_tree->IndexOfView(record->GetID()));
        break;
    default:
        return;
    }
    if (m_page)
        m_page->MarkPlayingChannels();
    RefreshViewChannelStates(record);
}

void PanelView::RefreshViewChannelStates(const IVMSData* view)
{
    const QModelIndex row = view ? m_tree->IndexOfView(view->GetID()) : QModelIndex();
    VMSTreeModel* model = m_model;
    // Nothing is read from the server when channel states are switched off or the view has no row.
    if (!m_showChannelState || !row.isValid())
        return;
    for (int c = 0; c < model->rowCount(row); ++c) {
        const QModelIndex child = model->index(c, 0, row);
        const IVMSData* record = m_tree->GetRecord(child);
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        // The row's record id is used as the channel id. The stored status is one higher than the
        // node's, so a stored 2 is set as 1 and a stored 1 as 0. When the channel can't be read,
        // the node keeps the status it had.
        if (record && JXCGetChn(Server(), record->GetID(), channel.get()) == 0)
            model->NodeByIndex(child)->SetChnStatus(channel->GetStatus() - 1);
    }
}

IVMSData* PanelView::GetCurrentData() const
{
    if (m_model->rowCount() == 0)
        return nullptr;
    return m_tree->GetRecord(m_tree->currentIndex());
}

// Visits the window rows of every view and marks each match, so a channel shown in several views
// or windows is marked in all of them. The marks go straight to the nodes, and one repaint after
// the loops shows them together.
void PanelView::MarkWindowRows(const std::function<bool(const IVMSDataGRPItem*)>& match,
                               const std::function<void(IVMSDataHIR*)>& mark)
{
    VMSTreeModel* model = m_model;
    for (int v = 0; v < model->rowCount(); ++v) {
        const QModelIndex view = model->index(v, 0);
        for (int c = 0; c < model->rowCount(view); ++c) {
            const QModelIndex child = model->index(c, 0, view);
            const auto* item = dynamic_cast<const IVMSDataGRPItem*>(m_tree->GetRecord(child));
            if (item && match(item))
                mark(model->NodeByIndex(child));
        }
    }
    m_tree->viewport()->update();
}

// Here chnId is the id of an item in the group, not a channel index. The stored group translates
// it, and rows are then matched by group and index: if item 41 of group 7 has index 3, each row
// with group 7 and index 3 is marked, whatever its own id. An unknown group or item marks nothing.
void PanelView::MarkChannelRows(uint32_t groupId, uint32_t chnId,
                                const std::function<void(IVMSDataHIR*)>& mark)
{
    RefPtr<IVMSData> stored(JXCGetVMSObject(Server(), VMS_OBJ_GRP, groupId));
    const auto* group = dynamic_cast<const IVMSDataGRP*>(stored.get());
    const IVMSDataGRPItem* target = group ? group->GetItem(VMS_OBJ_GRP_VIDEO_ITEM, chnId) : nullptr;
    if (!target)
        return;
    const int channel = target->GetChnIndex();
    MarkWindowRows(
        [groupId, channel](const IVMSDataGRPItem* item) {
            return item->GetGroupId() == groupId && item->GetChnIndex() == channel;
        },
        mark);
}

void PanelView::SetChannelStatus(uint32_t groupId, int chnId, int status)
{
    // The status is already in the node's numbering and is passed on unshifted, unlike in
    // SetItemChannelState.
    MarkChannelRows(groupId, static_cast<uint32_t>(chnId),
                    [status](IVMSDataHIR* node) { node->SetChnStatus(status); });
}

void PanelView::SetItemChannelState(const IVMSDataGRPItem* item, int state)
{
    if (!item)
        return;
    const uint32_t id = item->GetID();
    // Matches by the item's own id, with no lookup on the server. The state uses the stored
    // numbering, so 2 reaches the node as 1.
    MarkWindowRows([id](const IVMSDataGRPItem* shown) { return shown->GetID() == id; },
                   [state](IVMSDataHIR* node) { node->SetChnStatus(state - 1); });
}

void PanelView::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    MarkChannelRows(groupId, chnId, [status](IVMSDataHIR* node) { node->SetPlayStatus(status); });
}

void PanelView::onViewStatusChanged(bool clearstatus)
{
    const QModelIndex current = m_tree->currentIndex();
    VMSTreeModel* model = m_model;
    if (!current.isValid())
        return;
    // All view rows are cleared first, so at most one of them carries the mark afterwards. Without
    // a current row the method has already returned and earlier marks stay.
    for (int v = 0; v < model->rowCount(); ++v)
        model->NodeByIndex(model->index(v, 0))->SetViewStatus(0);
    if (!clearstatus)
        model->NodeByIndex(current)->SetViewStatus(1);
    m_tree->viewport()->update();
}

// Passes the press on through the signal of the same name, which the compiler picks by the
// argument type: it takes the record instead of the index. An invalid index is sent as a null
// record.
void PanelView::on_treeViewView_pressed(const QModelIndex& index)
{
    emit on_treeViewView_pressed(m_tree->GetRecord(index));
}

void PanelView::on_treeViewView_doubleClicked(const QModelIndex& index)
{
    emit on_treeViewView_doubleClicked(m_tree->GetRecord(index));
}

void PanelView::OnTreeAction(QAbstractItemView* /*view*/, const QModelIndex& index, int action)
{
    switch (action) {
    case kActionDelete:
        // Deleting and saving work on the current view, so the row whose icon was clicked has to
        // become current first.
        m_tree->setCurrentIndex(index);
        DeleteCurrentView();
        break;
    case kActionRename:
        BeginRename(index);
        break;
    case kActionSave:
        m_tree->setCurrentIndex(index);
        emit saveView();
        break;
    default:
        break;
    }
}

// The text is returned by reference: BeginRename empties it, OnItemEditing overwrites it and
// CommitRename reads it.
QString& PanelView::EditedText()
{
    // one text for every panel of the program: there is one rename editor at a time
    static QString edited;
    return edited;
}

void PanelView::on_lineEditSearch_textChanged(const QString& text)
{
    FilterTree(text.trimmed());
}

void PanelView::FilterTree(const QString& text)
{
    VMSTreeModel* model = m_model;
    for (int v = 0; v < model->rowCount(); ++v) {
        const QModelIndex view = model->index(v, 0);
        QStringList names;
        for (int c = 0; c < model->rowCount(view); ++c) {
            const auto* item =
                dynamic_cast<const IVMSDataGRPItem*>(m_tree->GetRecord(model->index(c, 0, view)));
            // A row without a group item still adds an empty name, because the positions in this
            // list have to match the row numbers used for shown.children below.
            names << (item ? item->GetName() : QString());
        }
        const SideTreeRules::Shown shown = SideTreeRules::Filter(view.data().toString(), names, text);
        // The hidden flag is set in both directions, so a shorter or empty text brings rows back
        // without a reload.
        m_tree->setRowHidden(v, QModelIndex(), !shown.top);
        for (int c = 0; c < model->rowCount(view); ++c)
            m_tree->setRowHidden(c, view, !shown.children[static_cast<size_t>(c)]);
    }
}

// ---- Deleting and renaming ----------------------------------------------------------------------------

void PanelView::DeleteCurrentView()
{
    IVMSData* view = GetCurrentData();
    // A window row or a missing selection ends here, before the operator is asked anything.
    if (TypeOf(view) != VMS_OBJ_PANEL_VIEW)
        return;
    if (ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K0833_DeleteView"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // the row goes when the server tells of the deletion
    if (JXCDeleteView(Server(), view->GetID()) > 0)
        Notify("K2354_Success", Tr("K0832_DeleteViewSuccess"), 0);
    else
        Notify("K2356_Fail", Tr("K0831_DeleteViewFailed"), 1);
}

void PanelView::BeginRename(const QModelIndex& index)
{
    if (TypeOf(m_tree->GetRecord(index)) != VMS_OBJ_PANEL_VIEW)
        return;
    // A start name that is not empty marks a rename as pending until CommitRename or Escape clears
    // it.
    m_startName = m_tree->ItemText(index);
    m_renamed = index;
    // Emptied so that a rename without typed text does not pick up the text of an earlier one;
    // CheckViewRename treats an empty name as nothing to do. Opening the editor comes last, when
    // this state is ready for its signals.
    EditedText().clear();
    m_tree->setCurrentIndex(index);
    m_tree->edit(index);
}

// Keeps the latest text from the delegate; nothing reaches the server until CommitRename.
void PanelView::OnItemEditing(const QString& text)
{
    EditedText() = text;
}

void PanelView::OnItemEdited()
{
    qDebug() << "PanelView::OnItemEdited" << EditedText();
}

bool PanelView::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only observed. It goes on to the base class afterwards, so the click keeps its
    // usual effect.
    if (event->type() == QEvent::MouseButtonPress)
        CommitRename();
    return IVMSDataWidget::eventFilter(watched, event);
}

void PanelView::CommitRename()
{
    // Every press on a watched widget leads here, mostly with no rename pending.
    if (m_startName.isEmpty())
        return;
    const QString start = m_startName;
    // Cleared before the server is called or a message shown, so that a further press can't commit
    // the same rename twice.
    m_startName.clear();
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    JXCGetViewList(Server(), all.get());
    const IVMSData* renamed = m_tree->GetRecord(m_renamed);
    QStringList others;
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* view = static_cast<const IVMSDataPanelVIEW*>(all->At(i));
        // The renamed view is left out by id, so its own stored name does not count as taken. If
        // its row no longer has a record, all names count.
        if (!renamed || view->GetID() != renamed->GetID())
            others << view->GetName();
    }
    const QString text = EditedText().trimmed();
    // The check trims the text itself. For a view "Hall" edited to " Yard ", the result is Taken
    // if another view is called "Yard"; otherwise "Yard" is stored without the spaces.
    switch (SideTreeRules::CheckViewRename(EditedText(), start, others)) {
    case SideTreeRules::ViewRename::Nothing:
        return;
    case SideTreeRules::ViewRename::Taken:
        Notify("K2356_Fail",
               GroupRules::FailureText(text, Tr("K0635_ModifyGroupFailed"), Tr("K0613_GroupNameExist"),
                                       Tr("K0074_ErrorCode"), 1),
               1);
        return;
    case SideTreeRules::ViewRename::TooLong:
        Notify("K2356_Fail", Tr("K8688_NameLength").arg(SideTreeRules::kNameMax), 1);
        return;
    case SideTreeRules::ViewRename::Store:
        RenameView(text);
        return;
    }
}

void PanelView::RenameView(const QString& text)
{
    const IVMSData* record = m_tree->GetRecord(m_renamed);
    if (TypeOf(record) != VMS_OBJ_PANEL_VIEW)
        return;
    const auto* view = static_cast<const IVMSDataPanelVIEW*>(record);
    const QString oldName = view->GetName();
    // The new name is set on a copy, so the record behind the row keeps the old one if the server
    // refuses the change.
    RefPtr<IVMSDataPanelVIEW> copy(IVMSDataPanelVIEW::CreateObject());
    copy->Copy(view, 1);
    copy->SetName(text);
    // the row shows the new name when the server tells of the change
    const int result = JXCUpdateView(Server(), copy.get());
    // Here 0 means success, whereas JXCDeleteView reports it by a positive value. The failure
    // message is given the old name, which the row still shows.
    if (result != 0)
        Notify("K2356_Fail",
               GroupRules::FailureText(oldName, Tr("K0845_ModifyViewFailed"), QString(),
                                       Tr("K0074_ErrorCode"), result),
               1);
    else
        Notify("K2354_Success", Tr("K0844_ModifyViewSuccess"), 0);
}
