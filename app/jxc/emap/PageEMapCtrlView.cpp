/*
 * Joins the group tree, the map canvas and the gallery of maps into one page. A tree click, a hot
 * zone, a gallery node and a data notice all lead to openMap with a binder id, where 0 means that
 * there is no map. m_shownBinder and m_editing together decide which edit buttons are visible, and
 * m_history holds the trail for the back button. Data notices keep the tree, the links between
 * maps and the alarm indexes in step, while alarm messages arrive through m_receiver, which runs
 * from OnLoad to OnUnload.
 */
#include "emap/PageEMapCtrlView.h"

#include "base/DataServer.h"
#include "base/MessageCenter.h"
#include "base/TaskRun.h"
#include "base/VMSAppEvent.h"
#include "emap/AddHotzone.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EmGalleryView.h"
#include "group/JXCGroupTreeViewEmap.h"
#include "ui_PageEMapCtrlView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"
#include "device/tools/PreviewForm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QRegularExpression>

namespace {
// The page's tile in the style folder's tab icons.
constexpr int kTabIconX = 120;
constexpr int kTabIconSize = 30;

// The keys are looked up in the "QObject" context, so a translation filed under the page's class
// name would not be found.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// Subscribes to map, group and channel notices and leaves the page in preview mode with the
// gallery hidden. Signals are connected here, but no map is opened until OnDataInitEvent, and the
// receiver is not started until OnLoad.
PageEMapCtrlView::PageEMapCtrlView(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent),
      JXCDispatcher(QStringLiteral("PageEMapCtrlView"), {VMS_CAT_EMAP, VMS_CAT_GROUP, VMS_CAT_CHANNEL}, Main),
      m_ui(new Ui::PageEMapCtrlView), m_canvas(nullptr), m_receiver(new MessageCenter(false)),
      m_gallery(nullptr), m_groupAdded(new TaskRun()), m_groupDeleted(new TaskRun()),
      m_mapLoader(new MapLoader([this](const MapLoad& load) { onMapLoaded(load); }, this))
{
    m_ui->setupUi(this);
    // the bar's buttons take the room of their whole names: cut, the two delete buttons read alike
    for (autoFitPushButton* button :
         {m_ui->pushButtonModifyMap, m_ui->pushButtonDeleteMap, m_ui->pushButtonAddArea,
          m_ui->pushButtonEditArea, m_ui->pushButtonDelArea, m_ui->btnoverview, m_ui->pushButtonSave})
        button->SetFulltextWithIcon(true);
    SetLabelText(Tr("K0030_EMap"));
    SetTabIcon(kTabIconX, kTabIconSize);
    setObjectName(QStringLiteral("pageemapctrlview"));
    setProperty("uitype", QStringLiteral("LayeredWidget"));
    SetTexts();

    // Needs setupUi first, since the canvas lives in widgetMap and joins its layout.
    m_canvas = new EMapImageCtrl(m_ui->widgetMap);
    m_canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_canvas->setPage(this);
    m_ui->horizontalLayout_7->addWidget(m_canvas);

    m_ui->treeView->setItemDelegate(new VMSDelegate(m_ui->treeView, m_ui->treeView, true));
    m_ui->treeView->setDragEnabled(true);
    connect(m_ui->treeView, &QTreeView::clicked, this, &PageEMapCtrlView::selectGroup);
    connect(m_ui->pushButtonDeleteMap, &QPushButton::clicked, this, &PageEMapCtrlView::DeletePic);
    connect(m_ui->pushButtonModifyMap, &QPushButton::clicked, this, &PageEMapCtrlView::EditPic);
    connect(m_ui->pushButtonSave, &QPushButton::clicked, this, &PageEMapCtrlView::OnSave);
    connect(m_ui->pushButtonAddArea, &QPushButton::clicked, this, &PageEMapCtrlView::OnAddHotZone);
    connect(m_ui->pushButtonDelArea, &QPushButton::clicked, this, &PageEMapCtrlView::DeleteHotZone);
    connect(m_ui->pushButtonMapPreview, &QPushButton::clicked, this, &PageEMapCtrlView::enterPreviewMode);
    connect(m_ui->pushButtonMapEdit, &QPushButton::clicked, this, &PageEMapCtrlView::enterEditMode);
    connect(m_ui->lineEdit, &QLineEdit::textChanged, this, &PageEMapCtrlView::OnTextChanged);
    connect(m_ui->btnoverview, &QPushButton::clicked, this, &PageEMapCtrlView::OnOverview);
    connect(m_canvas, &EMapImageCtrl::showPreview, this, &PageEMapCtrlView::showPreview);
    connect(m_canvas, &EMapImageCtrl::showMap, this, &PageEMapCtrlView::showMapSlot);
    connect(m_canvas, &EMapImageCtrl::onBacktolastMap, this, &PageEMapCtrlView::BacktolastMap);
    connect(m_canvas, &EMapImageCtrl::SignalClearItems, this, &PageEMapCtrlView::OnClearItems);

    m_ui->widgetoverview->hide();
    // Stays empty until showGallery builds it on first opening.
    m_gallery = new EmGalleryWidget(m_ui->widgetoverview);
    connect(m_gallery->View(), &EmGalleryView::SignalItemClicked, this, &PageEMapCtrlView::OnOverviewNav);
    connect(m_gallery->View(), &EmGalleryView::SignalOnSceneRefresh, this,
            &PageEMapCtrlView::OnOverviewRefresh);

    // Nothing here ties the two buttons together, so enterEditMode and enterPreviewMode set both
    // of them to keep exactly one checked.
    m_ui->pushButtonMapPreview->setCheckable(true);
    m_ui->pushButtonMapEdit->setCheckable(true);
    m_ui->pushButtonMapPreview->setChecked(true);
    m_ui->pushButtonMapEdit->setChecked(false);
    m_ui->pushButtonEditArea->hide();
    showEditButtons(false);
    installEventFilter(this);

    connect(m_receiver, &MessageCenter::OnMessage, this, &PageEMapCtrlView::OnVMSEvent);
    // Added and deleted groups both lead to OnDoTask, which rebuilds the alarm indexes for the
    // whole set of groups.
    connect(m_groupAdded, &TaskRun::SignalDoTask, this, &PageEMapCtrlView::OnDoTask);
    connect(m_groupDeleted, &TaskRun::SignalDoTask, this, &PageEMapCtrlView::OnDoTask);
}

PageEMapCtrlView::~PageEMapCtrlView()
{
    closePreviews();
    delete m_hotzone;
    delete m_receiver;
    delete m_groupAdded;
    delete m_groupDeleted;
    // Frees only the struct of widget pointers; the widgets are children of the page and go with
    // it.
    delete m_ui;
}

void PageEMapCtrlView::SetServer(JXCServer* server)
{
    m_server = server;
    m_ui->treeView->SetServer(server);
}

// Queries in the page go through this accessor rather than m_server, so that DataServer decides
// which server answers.
JXCServer* PageEMapCtrlView::Server() const
{
    return DataServer(m_server);
}

JXCGroupTreeViewEmap* PageEMapCtrlView::tree() const
{
    return m_ui->treeView;
}

void PageEMapCtrlView::SetTexts()
{
    m_ui->pushButtonDevice->setText(Tr("K0453_DevGroup"));
    m_ui->lineEdit->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    m_ui->pushButtonMapPreview->setText(Tr("K5202_PreviewMode"));
    m_ui->pushButtonMapEdit->setText(Tr("K5203_EditMode"));
    m_ui->pushButtonModifyMap->setText(Tr("K5204_ModifyMap"));
    m_ui->pushButtonDeleteMap->setText(Tr("K5205_DeleteMap"));
    m_ui->pushButtonAddArea->setText(Tr("K5206_AddArea"));
    m_ui->pushButtonEditArea->setText(Tr("K5212_ModifyItem"));
    m_ui->pushButtonDelArea->setText(Tr("K5211_DeleteItem"));
    // Follows the gallery's state, so a language change while it is open keeps the closing text.
    // In the constructor the page is not yet shown, isVisible is false and the opening text is
    // chosen.
    m_ui->btnoverview->setText(
        Tr(m_ui->widgetoverview->isVisible() ? "K0121_EMClsOverview" : "K0120_EmOverview"));
    m_ui->pushButtonSave->setText(Tr("K2350_Save"));
}

// ---- Modes ----------------------------------------------------------------------------------------------

void PageEMapCtrlView::showEditButtons(bool show)
{
    for (QWidget* button : {m_ui->pushButtonModifyMap, m_ui->pushButtonDeleteMap, m_ui->pushButtonAddArea,
                            m_ui->pushButtonDelArea, m_ui->pushButtonSave})
        button->setVisible(show);
}

void PageEMapCtrlView::enterEditMode()
{
    m_ui->pushButtonMapPreview->setChecked(false);
    m_ui->pushButtonMapEdit->setChecked(true);
    m_editing = true;
    applyMode();
}

void PageEMapCtrlView::enterPreviewMode()
{
    m_ui->pushButtonMapPreview->setChecked(true);
    m_ui->pushButtonMapEdit->setChecked(false);
    m_editing = false;
    applyMode();
}

// Preview opens the target map again, while edit mode keeps the one on the canvas and only lets
// its items be moved.
void PageEMapCtrlView::applyMode()
{
    if (!m_editing)
        openMap(targetBinder(), false);
    // Read after openMap, so that the buttons go by the binder shown now. Without a map there is
    // nothing to edit and they stay hidden.
    showEditButtons(m_editing && m_shownBinder > 0);
    m_canvas->setItemsMovable(m_editing);
}

// The argument is ignored and the tree's current index is used, so callers must set that first.
// Movability is applied again after the open, for the items then on the canvas.
void PageEMapCtrlView::selectGroup(QModelIndex)
{
    openMap(currentTreeGroupBinder(), true);
    m_canvas->setItemsMovable(m_editing);
}

// A group row gives its own id and a member row that of its parent, so a camera under group 12
// gives 12. The result is -1 when no row is current or the row has no record, and 0 when there is
// no model or the parent is not a group.
int PageEMapCtrlView::currentTreeGroupId() const
{
    const QModelIndex index = m_ui->treeView->currentIndex();
    if (!index.isValid())
        return -1;
    if (!m_ui->treeView->model())
        return 0;
    IVMSData* record = m_ui->treeView->GetRecord(index);
    if (!record)
        return -1;
    if (record->GetObjectID() != VMS_OBJ_GRP) {
        record = m_ui->treeView->GetRecord(index.parent());
        if (!record || record->GetObjectID() != VMS_OBJ_GRP)
            return 0;
    }
    return static_cast<int>(record->GetID());
}

// 0 covers both a group without a map and a group that could not be read.
uint32_t PageEMapCtrlView::currentTreeGroupBinder() const
{
    const int group = currentTreeGroupId();
    if (group == 0)
        return 0;
    RefPtr<IVMSDataGRP> record(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), static_cast<uint32_t>(group), record.get()) != 0)
        return 0;
    return record->GetEMapBinderID();
}

// Returns -1 when the binder or its group no longer exists. A group that has no row in the tree
// still gives 0, but then no map is opened.
int PageEMapCtrlView::navigateToBinder(uint32_t binderId)
{
    RefPtr<IVMSData> binder(JXCGetVMSObject(Server(), VMS_OBJ_EMAP_BINDER, binderId));
    if (!binder)
        return -1;
    RefPtr<IVMSData> group(
        JXCGetVMSObject(Server(), VMS_OBJ_GRP, static_cast<IVMSDataEMAPBinder*>(binder.get())->GetGroupId()));
    if (!group)
        return -1;
    const QModelIndex index = m_ui->treeView->IndexOfGroup(group->GetID());
    if (index.isValid()) {
        openMap(binderId, false);
        // setCurrentIndex does not emit clicked, so selectGroup does not run and the map is not
        // opened a second time.
        m_ui->treeView->setCurrentIndex(index);
    }
    return 0;
}

// Reached from a hot zone on the canvas. The back button needs at least two entries in the
// history: the map shown and one to return to.
void PageEMapCtrlView::showMapSlot(int binderid)
{
    if (navigateToBinder(static_cast<uint32_t>(binderid)) != -1) {
        m_backWanted = true;
        m_canvas->showBackButton(m_history.size() > 1);
    }
}

// The last entry of the history stands for the map being left, so it is dropped and the one before
// it opened: from [3, 5, 9], 9 goes and 5 is opened. With one entry or none there is nowhere to go
// back to.
void PageEMapCtrlView::BacktolastMap()
{
    qDebug() << "PageEMapCtrlView::BacktolastMap"
             << "+++++++++++++++++++++==>" << m_history;
    if (m_history.size() <= 1)
        return;
    m_history.removeLast();
    const uint32_t last = m_history.last();
    RefPtr<IVMSData> binder(JXCGetVMSObject(Server(), VMS_OBJ_EMAP_BINDER, last));
    if (!binder)
        return;
    const QModelIndex index =
        m_ui->treeView->IndexOfGroup(static_cast<IVMSDataEMAPBinder*>(binder.get())->GetGroupId());
    if (!index.isValid())
        return;
    openMap(last, false);
    m_backWanted = true;
    m_ui->treeView->setCurrentIndex(index);
    if (m_history.size() > 1)
        m_canvas->showBackButton(true);
}

// ---- Gallery --------------------------------------------------------------------------------------------

void PageEMapCtrlView::showMapView()
{
    m_ui->widgetoverview->hide();
    m_ui->widgetMap->show();
    m_ui->pushButtonMapPreview->show();
    m_ui->pushButtonMapEdit->show();
    // showGallery hid these whatever the mode was, so they are worked out again by the same rule
    // as in applyMode.
    showEditButtons(m_editing && m_shownBinder > 0);
    m_ui->btnoverview->setText(Tr("K0120_EmOverview"));
}

void PageEMapCtrlView::showGallery()
{
    m_ui->widgetMap->hide();
    m_gallery->move(0, 0);
    m_ui->widgetoverview->show();
    // The gallery is placed and sized by hand, here and in resizeEvent.
    m_gallery->resize(m_ui->widgetoverview->size());
    showEditButtons(false);
    m_ui->pushButtonMapPreview->hide();
    m_ui->pushButtonMapEdit->hide();
    // The first opening pays for the build; later ones reuse the nodes and only move the current
    // mark. After that the gallery is rebuilt when its view asks for a refresh.
    if (!m_galleryBuilt) {
        m_galleryBuilt = true;
        rebuildGallery();
    }
    markGalleryCurrent();
    m_ui->btnoverview->setText(Tr("K0121_EMClsOverview"));
}

void PageEMapCtrlView::OnOverview()
{
    if (m_ui->widgetoverview->isVisible())
        showMapView();
    else
        showGallery();
}

void PageEMapCtrlView::rebuildGallery()
{
    // flashes of the old nodes end with them
    m_flashing.clear();
    m_gallery->View()->Build(m_links, [this](uint32_t binder) {
        RefPtr<IVMSDataEMAPBinder> record(IVMSDataEMAPBinder::CreateObject());
        if (JXCGetEMapBinder(Server(), binder, record.get()) != 0)
            return QString();
        // A negative map id is raised to 0 before the cast, as -1 would otherwise become
        // 4294967295. A binder that cannot be read gets an empty name.
        return mapNameById(static_cast<uint32_t>(std::max(0, record->GetMapId())));
    });
    // The build makes new nodes, so the shown map has to be marked again.
    markGalleryCurrent();
}

void PageEMapCtrlView::markGalleryCurrent()
{
    m_gallery->View()->MarkCurrent(m_shownBinder);
}

void PageEMapCtrlView::OnOverviewRefresh()
{
    rebuildGallery();
}

void PageEMapCtrlView::OnOverviewNav(EmGalleryItem* Emgitm)
{
    if (!Emgitm)
        return;
    const uint32_t binder = Emgitm->data(EmGalleryItem::kBinderKey).toUInt();
    // A jump from the gallery begins a new trail, so the back button does not lead to maps visited
    // before it. The clearing must come before navigateToBinder, which opens the map.
    m_history.clear();
    navigateToBinder(binder);
}

// ---- Tree filter ----------------------------------------------------------------------------------------

void PageEMapCtrlView::OnTextChanged(QString text)
{
    // Rows are hidden, not removed, so the model and its indexes stay as they are. A group remains
    // visible when its own name or at least one member matches, as a matching member could not be
    // seen under a hidden parent. An empty text is contained in every name and so brings all rows
    // back.
    VMSTreeModel* model = m_ui->treeView->GetModel();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        const bool groupMatches = group.data().toString().contains(text, Qt::CaseInsensitive);
        bool anyChild = false;
        for (int child = 0; child < model->rowCount(group); ++child) {
            const QModelIndex member = model->index(child, 0, group);
            const bool matches = member.data().toString().contains(text, Qt::CaseSensitive);
            anyChild = anyChild || matches;
            m_ui->treeView->setRowHidden(child, group, !matches);
        }
        m_ui->treeView->setRowHidden(row, QModelIndex(), !(groupMatches || anyChild));
    }
}

// ---- Notices --------------------------------------------------------------------------------------------

void PageEMapCtrlView::LoadGroups()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        // Names and the zero channel filter are applied before InitData, so that the tree is
        // filled from records already in their shown form.
        JXCGroupTreeView::ApplyDisplayName(groups->At(i));
        if (auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i)))
            group->FilterZeroChannel(true);
    }
    // A reload starts from an empty tree, or the groups would be added to the old rows.
    m_ui->treeView->GetModel()->Clear();
    m_ui->treeView->InitData(groups.get());
    // Gives OnDataInitEvent a current group from which to take the first map.
    if (m_ui->treeView->GetModel()->rowCount() > 0)
        m_ui->treeView->setCurrentIndex(m_ui->treeView->GetModel()->index(0, 0));
}

// The order matters: the groups must be in the tree before the current binder can be read from it,
// and m_shownBinder must be set before applyMode decides on the edit buttons. OnDoTask then
// indexes the members for alarms.
int PageEMapCtrlView::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroups();
    rebuildLinks();
    m_shownBinder = currentTreeGroupBinder();
    applyMode();
    OnDoTask();
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageEMapCtrlView::OnDataResetEvent(VMSAppEvent* event)
{
    if (event)
        m_ui->treeView->GetModel()->Clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

// Returns 0 for a notice that was handled or needs no work, and -1 for one it cannot use, such as
// a missing or unexpected record.
int PageEMapCtrlView::OnDataChangeEvent(VMSAppEvent* event)
{
    // Earlier notices can be passed over, because OnDataInitEvent reads the full lists.
    if (!IsReady() || !event)
        return 0;
    const int operation = event->GetOperation();
    IVMSData* record = event->GetData();
    // Relies on the order of the notice codes: everything from ADD to MODIFY refreshes the hot
    // zone window, whatever the category.
    if (m_hotzone && operation >= static_cast<int>(VMS_NOTIFY_ADD) &&
        operation <= static_cast<int>(VMS_NOTIFY_MODIFY))
        m_hotzone->SetData(m_shownBinder);
    const int category = event->GetCategory();
    const bool mapRecord =
        record && (record->GetObjectID() == VMS_OBJ_EMAP || record->GetObjectID() == VMS_OBJ_EMAP_BINDER);
    // Group records can also arrive under the map category. There, anything that is neither a map
    // nor a binder is taken for a group, and the cast below rejects what is not.
    if (category == VMS_CAT_GROUP || (category == VMS_CAT_EMAP && record && !mapRecord)) {
        auto* group = dynamic_cast<IVMSDataGRP*>(record);
        if (!group)
            return -1;
        // The filter and the display name alter the record, so they are applied to a clone and the
        // event's own record stays as it came.
        RefPtr<IVMSDataGRP> shown(static_cast<IVMSDataGRP*>(group->Clone()));
        shown->FilterZeroChannel(true);
        JXCGroupTreeView::ApplyDisplayName(shown.get());
        switch (operation) {
        case VMS_NOTIFY_ADD:
            m_ui->treeView->AddGroup(shown.get());
            m_groupAdded->Trigger();
            return 0;
        case VMS_NOTIFY_MODIFY: {
            // The event carries the record from before the change, which the tree needs to find
            // the row to update.
            auto* before = dynamic_cast<IVMSData*>(event->GetObject());
            if (!before)
                return -1;
            OnDoTask();
            // Both are taken before the tree is updated, since replacing rows can move or clear
            // the current index.
            const QModelIndex current = m_ui->treeView->currentIndex();
            const bool wasCurrent = currentTreeGroupId() == static_cast<int>(group->GetID());
            if (m_ui->treeView->ContainsGroup(before))
                m_ui->treeView->UpdateGroup(before, shown.get(), true);
            else
                m_ui->treeView->AddGroup(shown.get());
            m_ui->treeView->expand(m_ui->treeView->IndexOfGroup(group->GetID()));
            if (wasCurrent || !current.isValid())
                m_ui->treeView->setCurrentIndex(m_ui->treeView->IndexOfGroup(group->GetID()));
            openMap(group->GetEMapBinderID(), false);
            // Comes after the open above, so the page ends on the map of the current tree group
            // even when another group was modified.
            selectGroup(m_ui->treeView->currentIndex());
            refreshChannelStates(shown.get());
            refreshItemStates(shown.get());
            return 0;
        }
        case VMS_NOTIFY_DELETE:
            // The row goes first, so that the binder read below belongs to the group that is
            // current after the removal.
            m_ui->treeView->RemoveGroup(group);
            m_groupDeleted->Trigger();
            openMap(currentTreeGroupBinder(), true);
            enterPreviewMode();
            return 0;
        default:
            return 0;
        }
    }
    if (category == VMS_CAT_CHANNEL)
        return 0;
    if (category != VMS_CAT_EMAP)
        return -1;
    if (!record)
        return -1;
    if (record->GetObjectID() == VMS_OBJ_EMAP)
        return 0;
    // By now the record can only be a binder: null and map records have returned, and other types
    // took the group branch.
    auto* binder = static_cast<IVMSDataEMAPBinder*>(record);
    switch (operation) {
    case VMS_NOTIFY_ADD: {
        if (binder->GetID() == 0)
            return -1;
        rebuildLinks();
        // Without its group the new binder cannot be linked, so the notice ends with -1.
        RefPtr<IVMSData> group(JXCGetVMSObject(Server(), VMS_OBJ_GRP, binder->GetGroupId()));
        if (!group)
            return -1;
        // the data service made the binder with the map; the group now names it
        RefPtr<IVMSDataGRP> linked(static_cast<IVMSDataGRP*>(group->Clone()));
        linked->SetEMapBinderID(binder->GetID());
        JXCModifyGroup(Server(), linked.get());
        return 0;
    }
    case VMS_NOTIFY_MODIFY:
        rebuildLinks();
        openMap(targetBinder(), true);
        // Sets the edit buttons and movability for the map just reopened.
        applyMode();
        return 0;
    case VMS_NOTIFY_DELETE:
        rebuildLinks();
        return 0;
    default:
        return 0;
    }
}

// Reads all binders anew instead of patching one link. An open gallery does not change at once; it
// takes the new links at its next rebuildGallery.
void PageEMapCtrlView::rebuildLinks()
{
    RefPtr<IVMSList> binders(IVMSList::CreateObject());
    JXCGetEMapBinderList(Server(), binders.get());
    m_links.Rebuild(binders.get());
}

// ---- Page life ------------------------------------------------------------------------------------------

int PageEMapCtrlView::OnLoad()
{
    if (!m_receiver)
        return -1;
    m_receiver->Start();
    return ZODUD::PageBase::OnLoad();
}

void PageEMapCtrlView::OnUnload()
{
    // Stopped before the rest, so that no further alarm arms a blink after the table is cleared
    // and the timer killed.
    m_receiver->Stop();
    m_blinks.Clear();
    if (m_timerRunning && m_timerId > 0)
        killTimer(m_timerId);
    m_timerRunning = false;
    m_timerId = -1;
    closePreviews();
    ZODUD::PageBase::OnUnload();
}

// Brings back the previews that OnUIDismissed hid, but not those the user closed, and raises them
// above the page.
void PageEMapCtrlView::OnUISettled()
{
    for (PreviewForm* form : m_previews) {
        if (form->isHidden() && !form->IsClosed())
            form->show();
        form->raise();
    }
}

// Hides the previews without closing them, so that OnUISettled can show them again.
void PageEMapCtrlView::OnUIDismissed()
{
    for (PreviewForm* form : m_previews) {
        if (form->isVisible())
            form->hide();
    }
}

// The page is installed as its own filter, to catch its window becoming active and bring the
// previews forward. The event still goes on to the base class.
bool PageEMapCtrlView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowActivate)
        OnUISettled();
    return ZODUD::PageBase::eventFilter(watched, event);
}

void PageEMapCtrlView::paintEvent(QPaintEvent* event)
{
    ZODUD::PageBase::paintEvent(event);
}

void PageEMapCtrlView::resizeEvent(QResizeEvent* event)
{
    ZODUD::PageBase::resizeEvent(event);
    // m_gallery is null until the constructor reaches it, and a resize may come earlier.
    if (m_gallery)
        m_gallery->resize(m_ui->widgetoverview->size());
}

void PageEMapCtrlView::changeEvent(QEvent* event)
{
    // Texts set in code do not follow a language change by themselves, so they are looked up
    // again.
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
    ZODUD::PageBase::changeEvent(event);
}
