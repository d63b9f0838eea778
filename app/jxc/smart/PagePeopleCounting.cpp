/*
 * Lets the operator tick channels in a group tree, queries their entered and exited counts, and
 * shows the answers as a chart and a table that can be saved as CSV. A tick passes the rights
 * check and CheckTick before it joins the selection of the current display mode; each mode keeps
 * its own. A search copies the permitted channels into m_searchChannels and a PeopleCountingJob,
 * which runs through BusyLoading; its return fills the chart, and the table is built from the
 * chart. While code itself changes ticks, m_syncing is set so that the tick handlers do nothing.
 */
#include "smart/PagePeopleCounting.h"

#include "smart/people/PeopleCountingModel.h"
#include "smart/people/PeopleCountingRules.h"
#include "ui_PagePeopleCounting.h"

#include "base/DevicesStatusServices.h"
#include "base/ProtocolTables.h"
#include "preview/tree/GroupChanWidget.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "ZOZizIRI/JXCGIPeopleCounting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QStyledItemDelegate>
#include <QPointer>
#include <QStandardItemModel>
#include <QTextStream>

using namespace PeopleCountingRules;

namespace {
constexpr int kCategoryGroups = 3;
constexpr int kTimeColumnWidth = 150;
constexpr int kSecondColumnWidth = 250;
constexpr int kItemType = 16;
constexpr int kUserRole = 256;
constexpr int kFailure = 1;
constexpr int kSuccess = 0;
// Monday is index 0 and Sunday index 6, so QDate::dayOfWeek() minus one finds the day: Wednesday
// is 3 there and 2 here.
const char* const kWeekdayKeys[] = {"K3749_Monday", "K3750_Tuesday",  "K3751_Wednesday", "K3752_Thursday",
                                    "K3753_Friday", "K3754_Saturday", "K3748_Sunday"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The start's weekday table, its seven keys translated again into it before the page uses them.
QStringList Weekdays()
{
    // The loop writes through this pointer without a bound check, so the table must hold at least
    // seven strings.
    QString* table = WeekdayNames();
    QStringList names;
    for (int day = 0; day < 7; ++day) {
        table[day] = Tr(kWeekdayKeys[day]);
        names.append(table[day]);
    }
    return names;
}

// Builds one translated row for each key, in the order given. Standard items are used because a
// single row can then be disabled, which OnReportTypeChanged does with the second period.
QStandardItemModel* ListModel(const QStringList& keys, QObject* owner)
{
    // a combo box does not own the model it is given
    auto* model = new QStandardItemModel(owner);
    for (const QString& key : keys) {
        auto* item = new QStandardItem(Tr(key.toLatin1().constData()));
        item->setToolTip(item->text());
        model->appendRow(item);
    }
    return model;
}

// Asks whether the current operator holds the people counting right for one channel in one group.
// Ticking, filtering and searching all go through here, so they give the same answer for the same
// channel.
bool MayCount(uint32_t itemId, uint32_t groupId)
{
    return ZODUD::VMSPermWidget::VerifyUserPermission(
        kRightPeopleCounting, __AolAct{true, static_cast<int>(itemId), static_cast<int>(groupId), 0});
}
} // namespace

PagePeopleCounting::PagePeopleCounting(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PagePeopleCounting"), {1, 3, 5}, Main),
      m_ui(new Ui::PagePeopleCounting)
{
    // setupUi runs before InitPage, which uses the widgets straight away.
    setObjectName(QStringLiteral("PagePeopleCounting"));
    m_ui->setupUi(this);
    const QIcon icon(
        DAVIrovude::FindImage(DAVIrovude::GetStyleFolder() + QStringLiteral("image/peoplecnt.png")));
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    SetLabelText(Tr("K9530_PeopleCounting"));
    InitPage();
}

PagePeopleCounting::~PagePeopleCounting()
{
    // This frees only the struct of pointers; the widgets belong to the page's object tree and go
    // with it.
    delete m_ui;
}

// Sets up the models, texts and starting choices, and connects the signals last. Because of that
// order, setting the first indexes here does not run the handlers, which would touch the
// selections and the tree.
void PagePeopleCounting::InitPage()
{
    // This list holds the rows the table shows. It starts empty, and the export button does
    // nothing until RefreshTable has filled it.
    m_rows.reset(IVMSList::CreateObject());
    m_model = new PeopleCountingModel(this);
    m_delegate = new PeopleCountingDelegate(m_ui->tableView, this);
    m_model->SetTitles({Tr("K4759_Time"), Tr("K9570_PeopleCounting_Data"), Tr("K9570_PeopleCounting_Data")});
    m_ui->tableView->setItemDelegate(m_delegate);
    m_ui->tableView->setModel(m_model);
    m_ui->tableView->setAlternatingRowColors(true);
    m_ui->tableView->horizontalHeader()->setStretchLastSection(true);
    m_ui->tableView->setColumnWidth(0, kTimeColumnWidth);
    m_ui->tableView->setColumnWidth(2, kSecondColumnWidth);
    m_model->SetupModelData(nullptr);

    m_ui->cbreporttype->clear();
    // The row order carries meaning: currentIndex() is compared directly with Daily, Annual and
    // Custom, so moving a key changes which report is run. The period box below depends on its
    // order in the same way.
    m_ui->cbreporttype->setModel(ListModel({"K9516_PeopleCounting_Daily", "K9517_PeopleCounting_Weekly",
                                            "K9518_PeopleCounting_Monthly", "K9519_PeopleCounting_Annual",
                                            "K9520_PeopleCounting_Custom"},
                                           m_ui->cbreporttype));
    m_ui->cbperiodtype->clear();
    m_ui->cbperiodtype->setModel(ListModel(
        {"K9522_PeopleCounting_OnePeriod", "K9523_PeopleCounting_MultiplePeriod"}, m_ui->cbperiodtype));
    for (QComboBox* box : {m_ui->cbreporttype, m_ui->cbperiodtype})
        box->setItemDelegate(new QStyledItemDelegate(box));
    // These two rows must stay in step with ByCamera and ByDevice, since the current index is used
    // as the mode.
    m_ui->cbdisplaymode->addItem(Tr("K9514_PeopleCounting_byCamera"));
    m_ui->cbdisplaymode->addItem(Tr("K9513_PeopleCounting_byDevice"));
    m_ui->label_4->setText(Tr("K9512_PeopleCounting_StatisticsType"));
    m_ui->label_2->setText(Tr("K9515_PeopleCounting_ReportType"));
    m_ui->label_3->setText(Tr("K9521_PeopleCounting_Search"));
    m_ui->labdetail->setText(Tr("K9238_ANPR_Details"));
    m_ui->dateEdit1->SetEditMode(ZODUD::DateEdit2::Day);
    m_ui->dateEdit2->SetEditMode(ZODUD::DateEdit2::Day);
    m_ui->dateEdit2->hide();
    m_ui->cbreporttype->setCurrentIndex(0);
    m_ui->cbperiodtype->setCurrentIndex(0);
    m_ui->cbdisplaymode->setCurrentIndex(0);
    // The limit shown is the one for a single period, matching the period chosen just above;
    // OnPeriodTypeChanged replaces it when the choice changes.
    m_ui->label->setText(Tr("K9528_PeopleCounting_most1channel").arg(kLimitOnePeriod));
    m_ui->checkBoxEntered->setChecked(true);
    m_ui->checkBoxExited->setChecked(true);

    // An axis is drawn before any search has been made. No day is chosen yet, so the daily ticks
    // are asked for with null dates.
    const Ticks daily = ChartTicks(Daily, QDate(), QDate(), QDate(), Weekdays());
    m_ui->chart->SetYLabel(Tr("K9569_PeopleCounting_Number"));
    m_ui->chart->SetXLabel(Tr("K4759_Time"));
    m_ui->chart->SetTicks(daily.positions, daily.labels, true);
    m_ui->chart->SetXTickLabelRotation(0);
    // Both directions are shown at first, in agreement with the two boxes ticked above. From here
    // on OnEnterOrExited keeps the mask and the boxes together.
    m_ui->chart->SetGroupMask(kEnteredMask | kExitedMask);

    m_ui->btnCount->setText(Tr("K9521_PeopleCounting_Search"));
    m_ui->btnExport->setText(Tr("K3723_Export"));
    m_ui->checkBoxEntered->setText(Tr("K9524_PeopleCounting_PeopleEnter"));
    m_ui->checkBoxExited->setText(Tr("K9525_PeopleCounting_PeopleExit"));

    connect(m_ui->cbreporttype, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PagePeopleCounting::OnReportTypeChanged);
    connect(m_ui->cbperiodtype, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PagePeopleCounting::OnPeriodTypeChanged);
    connect(m_ui->cbdisplaymode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &PagePeopleCounting::OnDisplayModeChanged);
    connect(m_ui->btnCount, &QPushButton::clicked, this, &PagePeopleCounting::OnSearchReport);
    // clicked is sent for the operator's own clicks and not for setChecked(), so ticking a box
    // from code would leave the chart mask as it was.
    connect(m_ui->checkBoxEntered, &QCheckBox::clicked, this, &PagePeopleCounting::OnEnterOrExited);
    connect(m_ui->checkBoxExited, &QCheckBox::clicked, this, &PagePeopleCounting::OnEnterOrExited);
    connect(m_ui->treeViewGroup, &VMSTreeView::itemClicked, this, &PagePeopleCounting::OnItemClicked);
    connect(m_ui->btnExport, &QPushButton::clicked, this, &PagePeopleCounting::OnBtnExportClicked);
}

// Loads the tree when the event's categories include the groups, then passes the event on to the
// dispatcher, whose result is returned. A null event skips the load but is still passed on.
int PagePeopleCounting::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasCategory(kCategoryGroups))
        LoadGroupTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

int PagePeopleCounting::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Only an event about groups and nothing else is acted on. Other events also return 0; -1 is
    // kept for a null event.
    if (event->GetCategories().size() == 1 && event->GetCategory() == kCategoryGroups)
        OnGroupChanged(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return 0;
}

// Gives a copy of the group cut down by kTreeFilter. It can be null, and the caller takes
// ownership of it through a RefPtr.
IVMSDataGRP* PagePeopleCounting::PrunedCopy(IVMSData* group, bool filterZero) const
{
    return GroupChanWidget::SupportedCopy(group, filterZero, kTreeFilter);
}

void PagePeopleCounting::LoadGroupTree()
{
    // Without a server there is nothing to list, so the tree is left as it stands.
    if (!DevicesStatusServices::Server())
        return;
    RefPtr<IVMSList> listed(IVMSList::CreateObject());
    GroupChanWidget::ListSupportedGroups(listed.get(), kTreeFilter);
    GroupTreeView* tree = m_ui->treeViewGroup;
    tree->SetCheckVisible(true, Qt::Unchecked);
    tree->CreateCheckedVideo(listed.get(), kItemType, kUserRole, true);
    tree->setExpandsOnDoubleClick(true);
    tree->setDragGroupEnabled(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Brings one changed group into the tree. Adding and deleting are finished by
// ApplyGroupAddOrDelete; only operation 2 goes on to rebuild the row, then trims both selections
// and sets the ticks again.
void PagePeopleCounting::OnGroupChanged(int operation, IVMSData* group, IVMSData* previous)
{
    if (!group)
        return;
    RefPtr<IVMSDataGRP> copy(PrunedCopy(group, true));
    if (!copy)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (tree->ApplyGroupAddOrDelete(operation, group, copy.get()) || operation != 2)
        return;
    // The tree's row is looked up by the object it was bound to, which is the previous one when
    // the event carries it.
    IVMSData* bound = previous ? previous : group;
    QStandardItem* row = tree->getItem(bound);
    if (!row)
        return;
    // the copy comes with the group's new channels: the row is made again, in its place
    const int position = row->row();
    // The position is read before this call because the row item is gone afterwards. For a group
    // at row 2 of five, the old row is deleted, the new one is added wherever addItem puts it, and
    // it is then taken out and inserted at row 2 again.
    tree->deleteItem(bound);
    QStandardItemModel* model = tree->getModel();
    if (QStandardItem* made = tree->addItem(copy.get()))
        model->insertRow(position, model->takeRow(made->row()));
    // channels the group no longer holds leave the selections; the kept ones are ticked again
    QList<uint32_t> held;
    for (int i = 0; i < copy->GetVideoItemCount(); ++i) {
        if (const IVMSDataGRPVideoItem* item = copy->GetVideoItemByIndex(i))
            held.append(item->GetID());
    }
    // Both modes are trimmed, not just the one on show, because the hidden selection comes back
    // when the operator switches mode.
    for (int mode : {ByCamera, ByDevice})
        Selection(mode) = KeptAfterGroupChange(Selection(mode), copy->GetID(), held);
    SyncTreeCheckStates(m_ui->cbdisplaymode->currentIndex(), false);
}

// Hides the tree rows that do not contain the typed text. No connect() here names this slot: its
// name follows the on_object_signal pattern that setupUi links by itself, so renaming the slot or
// the edit would break the link.
void PagePeopleCounting::on_edtSearch_textChanged(const QString& text)
{
    const QString filter = text.trimmed();
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool anyChild = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            // An empty filter shows everything, so clearing the edit brings all rows back. Case
            // matters: "gate" does not find "Gate 1".
            const bool shown =
                filter.isEmpty() || group->child(child)->text().contains(filter, Qt::CaseSensitive);
            tree->setRowHidden(child, group->index(), !shown);
            anyChild = anyChild || shown;
        }
        // A group stays visible when its own name or one of its channels matches, because a hidden
        // parent would hide the matching channel too.
        const bool shown = filter.isEmpty() || anyChild ||
                           tree->getItemText(group->index()).contains(filter, Qt::CaseSensitive);
        tree->setRowHidden(row, QModelIndex(), !shown);
    }
}

// Fits the date edits to the report type and decides whether a second period may be chosen. A
// custom report already takes a start and an end from the first edit, so it is limited to one
// period.
void PagePeopleCounting::OnReportTypeChanged(int idx)
{
    auto* periods = qobject_cast<QStandardItemModel*>(m_ui->cbperiodtype->model());
    QStandardItem* second = periods ? periods->item(1) : nullptr;
    auto* view = qobject_cast<QListView*>(m_ui->cbperiodtype->view());
    if (idx >= Daily && idx <= Annual) {
        m_ui->dateEdit1->SetEditMode(idx);
        m_ui->dateEdit2->SetEditMode(idx);
        if (view)
            view->setRowHidden(1, false);
        if (second)
            second->setEnabled(true);
    } else if (idx == Custom) {
        m_ui->dateEdit1->SetEditMode(ZODUD::DateEdit2::Range);
        m_ui->dateEdit2->hide();
        // If two periods were chosen, this change runs OnPeriodTypeChanged, which also empties the
        // selection of the current mode. If one period was already chosen, no signal is sent and
        // the ticks stay.
        m_ui->cbperiodtype->setCurrentIndex(OnePeriod);
        if (view)
            view->setRowHidden(1, true);
        // Hiding the row takes it out of the popup, while disabling the item also keeps the
        // keyboard and the wheel from reaching it.
        if (second)
            second->setEnabled(false);
    }
}

// Shows the second date edit for two periods and starts the current mode's selection afresh, since
// the number of cameras allowed depends on the period type and the old ticks may exceed it.
void PagePeopleCounting::OnPeriodTypeChanged(int idx)
{
    m_ui->dateEdit2->setVisible(idx != OnePeriod);
    // The camera limit is named only in camera mode; in device mode the label keeps its
    // same-device hint.
    if (m_ui->cbdisplaymode->currentIndex() == ByCamera)
        m_ui->label->setText(Tr("K9528_PeopleCounting_most1channel").arg(CameraLimit(idx)));
    SyncTreeCheckStates(m_ui->cbdisplaymode->currentIndex(), true);
}

void PagePeopleCounting::OnDisplayModeChanged(int idx)
{
    if (idx != ByCamera)
        m_ui->label->setText(Tr("K9529_PeopleCounting_samedevice"));
    else
        m_ui->label->setText(
            Tr("K9528_PeopleCounting_most1channel").arg(CameraLimit(m_ui->cbperiodtype->currentIndex())));
    // The selection is not emptied here: the ticks made earlier in this mode are put back, and
    // those of the other mode stay stored.
    SyncTreeCheckStates(idx, false);
}

// Returns the stored list itself and not a copy, so the callers change the page's selection
// through it.
QList<PeopleCountingChannel>& PagePeopleCounting::Selection(int mode)
{
    return mode == ByCamera ? m_cameraSelection : m_deviceSelection;
}

const QList<PeopleCountingChannel>& PagePeopleCounting::ActiveSelection() const
{
    return m_ui->cbdisplaymode->currentIndex() == ByCamera ? m_cameraSelection : m_deviceSelection;
}

// Turns a clicked row into channels: all channels of a group row, or the one channel of a video
// row. The group is read from the server again and not from the tree. The result is empty when
// there is no server, the group cannot be read, or the row is of another kind.
QList<PeopleCountingChannel> PagePeopleCounting::Collect(int type, uint32_t groupId, uint32_t chnId) const
{
    QList<PeopleCountingChannel> collected;
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> record(server ? JXCGetVMSObject(server, VMS_OBJ_GRP, groupId) : nullptr);
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
    if (!group)
        return collected;
    const auto add = [&](const IVMSDataGRPVideoItem* item) {
        if (item)
            collected.append(
                {groupId, item->GetDevId(), static_cast<uint32_t>(item->GetChnIndex()), item->GetID()});
    };
    if (type == VMSTreeView::KindGroup) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            add(group->GetVideoItemByIndex(i));
    } else if (type == VMSTreeView::KindVideo) {
        add(group->GetVideoItem(chnId));
    }
    return collected;
}

// Handles a click on a tree row. Unticking removes the row's channels and ends there. Ticking
// first corrects the tree for missing rights, then drops the refused channels, then asks CheckTick
// whether the rest may join; the selection grows only if it agrees.
void PagePeopleCounting::OnItemClicked(int type, uint groupId, uint chnId, int state)
{
    if (m_syncing)
        return;
    QList<PeopleCountingChannel> collected = Collect(type, groupId, chnId);
    const int mode = m_ui->cbdisplaymode->currentIndex();
    QList<PeopleCountingChannel>& selection = Selection(mode);
    if (state == Qt::Unchecked) {
        // No right is asked for here, so a channel can still be removed after its right has been
        // withdrawn.
        for (const PeopleCountingChannel& channel : collected)
            selection.removeOne(channel);
        return;
    }
    // the ticked row's rights first: refused channels are unticked and the operator told
    QStandardItem* row = nullptr;
    if (type == VMSTreeView::KindVideo) {
        row = m_ui->treeViewGroup->getItemByObjId(groupId, chnId, VMS_OBJ_GRP_VIDEO_ITEM);
    } else {
        // Group rows are found by walking the top level and comparing the bound group's id; the
        // loop stops at the first match. If none matches, row stays null and OnTreeItemChanged
        // returns at once.
        QStandardItemModel* model = m_ui->treeViewGroup->getModel();
        for (int i = 0; i < model->rowCount() && !row; ++i) {
            const IVMSData* group = m_ui->treeViewGroup->GetItemBindingData(model->item(i));
            if (group && group->GetID() == groupId)
                row = model->item(i);
        }
    }
    OnTreeItemChanged(row);
    // channels the operator may not count never join
    collected.erase(
        std::remove_if(collected.begin(), collected.end(),
                       [](const PeopleCountingChannel& c) { return !MayCount(c.itemId, c.groupId); }),
        collected.end());
    // The verdict depends on the mode, the period type and what is already selected. It also gives
    // the channels to add, so those are appended below and not the whole collected list.
    const TickVerdict verdict = CheckTick(mode, m_ui->cbperiodtype->currentIndex(), selection, collected);
    if (verdict.refusal != Refusal::None) {
        UncheckRow(groupId, chnId, type);
        // A refused group tick may have ticked child rows as well. Setting the whole tree from the
        // unchanged selection takes those back and keeps the earlier ticks.
        SyncTreeCheckStates(mode, false);
        if (verdict.refusal == Refusal::Limit)
            Fail("K9528_PeopleCounting_most1channel", QString::number(verdict.limit));
        else
            Fail("K9529_PeopleCounting_samedevice");
        return;
    }
    selection.append(verdict.added);
}

// Clears the tick of one row without changing the selection. m_syncing is raised around it so that
// the change is not taken for a click by the operator.
void PagePeopleCounting::UncheckRow(uint32_t groupId, uint32_t chnId, int type)
{
    m_syncing = true;
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (type == VMSTreeView::KindVideo) {
        tree->setItemCheckState(groupId, chnId, Qt::Unchecked);
    } else {
        QStandardItemModel* model = tree->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const IVMSData* group = tree->GetItemBindingData(model->item(row));
            if (group && group->GetID() == groupId)
                model->item(row)->setCheckState(Qt::Unchecked);
        }
    }
    m_syncing = false;
}

// Checks the rights behind a freshly ticked row and corrects the ticks shown. It works on the tree
// only; OnItemClicked filters the channels themselves. Rows that are null or not fully ticked are
// left alone.
void PagePeopleCounting::OnTreeItemChanged(QStandardItem* item)
{
    if (m_syncing || !item || item->checkState() != Qt::Checked)
        return;
    GroupTreeView* tree = m_ui->treeViewGroup;
    m_syncing = true;
    if (tree->getItemType(item->index()) == VMSTreeView::KindVideo) {
        const auto* video = dynamic_cast<const IVMSDataGRPVideoItem*>(tree->GetItemBindingData(item));
        if (video && !MayCount(video->GetID(), video->GetGroupId())) {
            item->setCheckState(Qt::Unchecked);
            // keeps the group row's state in step
            if (QStandardItem* group = item->parent()) {
                // The group's state follows from its children: with three channels, no tick gives
                // unchecked, one or two give partially checked, and three give checked.
                int ticked = 0;
                for (int child = 0; child < group->rowCount(); ++child)
                    ticked += group->child(child)->checkState() == Qt::Checked ? 1 : 0;
                group->setCheckState(ticked == 0                   ? Qt::Unchecked
                                     : ticked == group->rowCount() ? Qt::Checked
                                                                   : Qt::PartiallyChecked);
            }
            Fail("K4755_ErrNoPri");
        }
    } else {
        // Counting starts from all children and each refusal takes one off. With four channels and
        // one refused, allowed ends at 3, so the group is partly ticked and the operator is
        // warned; at 0 the group is unticked.
        int allowed = item->rowCount();
        for (int child = 0; child < item->rowCount(); ++child) {
            const auto* video =
                dynamic_cast<const IVMSDataGRPVideoItem*>(tree->GetItemBindingData(item->child(child)));
            if (!video)
                continue;
            const bool may = MayCount(video->GetID(), video->GetGroupId());
            item->child(child)->setCheckState(may ? Qt::Checked : Qt::Unchecked);
            allowed -= may ? 0 : 1;
        }
        if (allowed == 0) {
            item->setCheckState(Qt::Unchecked);
            Fail("K4755_ErrNoPri");
        } else if (allowed < item->rowCount()) {
            item->setCheckState(Qt::PartiallyChecked);
            Fail("K0215_TheresChannelNoAuth");
        }
    }
    m_syncing = false;
}

// Sets every tick in the tree from the stored selection of a mode, after emptying that selection
// if asked. The selection is the source and the tree only shows it, so a ticked row missing from
// the selection is unticked here.
void PagePeopleCounting::SyncTreeCheckStates(int mode, bool empty)
{
    QList<PeopleCountingChannel>& selection = Selection(mode);
    if (empty)
        selection.clear();
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    m_syncing = true;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        int ticked = 0;
        for (int child = 0; child < group->rowCount(); ++child) {
            const auto* video =
                dynamic_cast<const IVMSDataGRPVideoItem*>(tree->GetItemBindingData(group->child(child)));
            if (!video)
                continue;
            // The channel is built with the same four values, in the same order, as in Collect, so
            // that contains() can find it in the selection.
            const PeopleCountingChannel channel{video->GetGroupId(), video->GetDevId(),
                                                static_cast<uint32_t>(video->GetChnIndex()), video->GetID()};
            const bool held = selection.contains(channel);
            group->child(child)->setCheckState(held ? Qt::Checked : Qt::Unchecked);
            ticked += held ? 1 : 0;
            group->setCheckState(ticked == 0                   ? Qt::Unchecked
                                 : ticked == group->rowCount() ? Qt::Checked
                                                               : Qt::PartiallyChecked);
        }
        // A group without channels never reaches the state set inside the loop, so an old tick on
        // it is cleared here.
        if (group->rowCount() == 0)
            group->setCheckState(Qt::Unchecked);
    }
    m_syncing = false;
}

void PagePeopleCounting::OnEnterOrExited()
{
    // The mask is set before the table is refreshed, because RefreshTable reads it back from the
    // chart to choose its columns. No new query is needed: the chart already holds both
    // directions.
    m_ui->chart->SetGroupMask(
        GroupMask(m_ui->checkBoxEntered->isChecked(), m_ui->checkBoxExited->isChecked()));
    RefreshTable();
}

// Gives the text the tree shows for a channel, or an empty string when its row is no longer there.
QString PagePeopleCounting::ChannelText(const PeopleCountingChannel& channel) const
{
    QStandardItem* item =
        m_ui->treeViewGroup->getItemByObjId(channel.groupId, channel.itemId, VMS_OBJ_GRP_VIDEO_ITEM);
    return item ? item->data(Qt::DisplayRole).toString() : QString();
}

// Gathers in the job what the query needs from the widgets, the tree and the server: the choices,
// both requests, the channel names and the device details. The query is then given only the job
// and a notify function.
void PagePeopleCounting::FillJob(PeopleCountingJob* job) const
{
    job->statistics = m_ui->cbdisplaymode->currentIndex();
    job->periodType = m_ui->cbperiodtype->currentIndex();
    job->reportType = m_ui->cbreporttype->currentIndex();
    // Both requests are filled even for a single period; periodType tells the query which case it
    // has.
    for (int period = 0; period < 2; ++period)
        FillRequest(&job->requests[period], period);
    job->channels = m_searchChannels;
    JXCHandle server = DevicesStatusServices::Server();
    for (const PeopleCountingChannel& channel : m_searchChannels) {
        job->channelNames.insert(channel.itemId, ChannelText(channel));
        // Several channels can share a device, which is then read only once. With no server, no
        // device is entered at all.
        if (job->devices.contains(channel.devId) || !server)
            continue;
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        PeopleCountingJob::Device info;
        if (JXCGetDev(server, channel.devId, device.get()) == 0) {
            info.online = DevicesStatusServices::IsOnline(device.get()) == 1;
            info.cgiUrl = DevicesStatusServices::CgiUrl(device.get());
        }
        // A device that could not be read is entered too, with the default values of Device, so it
        // is not asked for again for the next channel.
        job->devices.insert(channel.devId, info);
    }
}

// Reads the first or the second date edit into a request. Both use the one report type, so two
// periods are compared by the same kind of report.
void PagePeopleCounting::FillRequest(PeopleFlowCountingRequest* request, int period) const
{
    const ZODUD::DateEdit2* edit = period == 0 ? m_ui->dateEdit1 : m_ui->dateEdit2;
    QDate start;
    QDate end;
    ZODUD::DateEdit2::GetDate(edit, start, end);
    // The namespace is written out because this method has the same name and hides the free
    // function.
    PeopleCountingRules::FillRequest(request, m_ui->cbreporttype->currentIndex(), edit->GetDate(), start,
                                     end);
}

// Runs the query on the job alone and uses no page member, so it does not depend on the page still
// being there.
int PagePeopleCounting::QueryPeopleCounting(PeopleCountingJob* job, const PeopleCountingNotify& notify)
{
    return RunPeopleCountingQuery(job, notify);
}

// Starts a search: empties the chart, checks the rights, fills a job and runs it. The answer comes
// back later through OnQueryReturned.
void PagePeopleCounting::OnSearchReport()
{
    m_ui->chart->SetEmptyChart(true);
    RefreshTable();
    // the rights are asked again: a right taken away since the tick counts no more
    m_searchChannels.clear();
    for (const PeopleCountingChannel& channel : ActiveSelection()) {
        if (MayCount(channel.itemId, channel.groupId))
            m_searchChannels.append(channel);
    }
    // The chart has already been put in its empty state at this point, so a search with no
    // permitted channel leaves it empty.
    if (m_searchChannels.isEmpty()) {
        Fail("K0649_PleaseSelectChannels");
        return;
    }
    auto job = std::make_shared<PeopleCountingJob>();
    FillJob(job.get());
    // Remembers the newest job. The callbacks hold their own shared pointers, so an older job
    // stays alive until its query ends even when a new search replaces it here.
    m_job = job;
    QPointer<PagePeopleCounting> page(this);
    const auto notify = [page](const QString& text) {
        // The message is queued to the application object's thread, since widgets may be used only
        // there. The page is tested when the message is handled and not when it is sent, because
        // it may be closed in between.
        QMetaObject::invokeMethod(
            qApp,
            [page, text] {
                if (!page)
                    return;
                ZODUD::MultiMessageBox::Instance();
                ZODUD::MultiMessageBox::Notify(Tr("K2356_Fail"), text, kFailure);
            },
            Qt::QueuedConnection);
    };
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [job, notify] { return QueryPeopleCounting(job.get(), notify); }, "QueryPeopleCounting");
    if (busy)
        connect(busy, &ZODUD::BusyLoading::returned, this, [this, job](int code) {
            // An answer to an older search is dropped: if search A is still running when B starts,
            // m_job is B and the return of A does nothing.
            if (job == m_job)
                OnQueryReturned(code);
        });
}

// Shows the answers and then reports how many channels answered. The return code is not used; what
// counts is whether the job holds any answers. With none, the chart stays in the empty state set
// by the search.
void PagePeopleCounting::OnQueryReturned(int)
{
    if (m_job && !m_job->answered.isEmpty()) {
        UpdateChartTicks();
        UpdateChartSeries();
    }
    // The count is taken before the lists are cleared, or the signal would always carry 0.
    const int answered = m_job ? m_job->answered.size() : 0;
    if (m_job) {
        m_job->answered.clear();
        m_job->results.clear();
    }
    emit sigReportShown(answered);
}

void PagePeopleCounting::UpdateChartTicks()
{
    QDate start;
    QDate end;
    // The axis comes from the first date edit alone, also when two periods are compared: both
    // series are drawn over the same ticks.
    ZODUD::DateEdit2::GetDate(m_ui->dateEdit1, start, end);
    const Ticks ticks =
        ChartTicks(m_ui->cbreporttype->currentIndex(), m_ui->dateEdit1->GetDate(), start, end, Weekdays());
    m_ui->chart->SetTicks(ticks.positions, ticks.labels, ticks.dense);
    m_ui->chart->SetXLabel(Tr("K4759_Time"));
    m_ui->chart->SetXTickLabelRotation(0);
}

// Chooses one label for each series and hands labels and results to the chart. Two periods are
// labelled by their dates, a device report by the device's name, and a camera report by the
// channels that answered, in the order of their answers.
void PagePeopleCounting::UpdateChartSeries()
{
    m_seriesLabels.clear();
    const int statistics = m_ui->cbdisplaymode->currentIndex();
    if (m_ui->cbperiodtype->currentIndex() == TwoPeriods) {
        m_seriesLabels << m_ui->dateEdit1->text() << m_ui->dateEdit2->text();
    } else if (statistics == ByDevice) {
        JXCHandle server = DevicesStatusServices::Server();
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        if (server && !m_searchChannels.isEmpty() &&
            JXCGetDev(server, m_searchChannels.first().devId, device.get()) == 0)
            m_seriesLabels << device->GetName();
        else
            m_seriesLabels << QString();
    } else {
        for (const PeopleCountingChannel& channel : m_job->answered)
            m_seriesLabels << ChannelText(channel);
    }
    m_ui->chart->SetGroupItems(Series(m_seriesLabels, m_job->results, Tr("K9524_PeopleCounting_PeopleEnter"),
                                      Tr("K9525_PeopleCounting_PeopleExit")));
    // This ends the empty state set by OnSearchReport. The table comes last because it is built
    // from the series just given to the chart.
    m_ui->chart->SetEmptyChart(false);
    RefreshTable();
}

// Rebuilds the table from the chart's ticks, series and mask, so the two show the same figures.
// The old rows are removed first; without any series the table keeps only its default titles and
// m_rows stays empty, which turns the export off.
void PagePeopleCounting::RefreshTable()
{
    // the chart keeps its last series in its empty state: the table shows them until new ones come
    const QList<ZODUD::GroupItem> series = m_ui->chart->GetGroupItems();
    const Table table = BuildTable(m_ui->cbreporttype->currentIndex(), m_ui->chart->GetTickLablels(), series,
                                   m_ui->chart->GetGroupMask(), Tr("K4759_Time"));
    m_rows->RemoveAll();
    m_model->SetupModelData(nullptr);
    if (series.isEmpty()) {
        m_model->SetTitles(
            {Tr("K4759_Time"), Tr("K9570_PeopleCounting_Data"), Tr("K9570_PeopleCounting_Data")});
        return;
    }
    for (int i = 0; i < table.labels.size(); ++i) {
        RefPtr<PeopleCountingItem> item(new PeopleCountingItem);
        // Labels and counts run in parallel, so counts must have an entry for every label.
        item->label = table.labels.at(i);
        item->counts = table.counts.at(i);
        m_rows->Add(item.get());
    }
    m_model->SetTitles(table.titles);
    m_model->SetupModelData(m_rows.get());
    // The width is shared out evenly: 900 pixels and three titles give 300 each. The lower bound
    // of 1 prevents a division by zero when there are no titles.
    const int width = m_ui->tableView->width() / std::max(1, table.titles.size());
    for (int column = 0; column < table.titles.size(); ++column)
        m_ui->tableView->setColumnWidth(column, width);
    update();
}

// Builds the file name from the direction, the period type, the dates and a third part: the first
// searched channel in camera mode, or its device's name otherwise. That part stays empty when
// nothing was searched or the device cannot be read.
QString PagePeopleCounting::SuggestedFileName() const
{
    QString third;
    if (!m_searchChannels.isEmpty()) {
        if (m_ui->cbdisplaymode->currentIndex() == ByCamera) {
            third = ChannelText(m_searchChannels.first());
        } else {
            JXCHandle server = DevicesStatusServices::Server();
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            if (server && JXCGetDev(server, m_searchChannels.first().devId, device.get()) == 0) {
                third = device->GetName();
                // Device names are free text, so the special characters are replaced before the
                // name becomes part of a file name.
                DAVIrovude::ReplaceSpecialCharacters(third);
            }
        }
    }
    return SuggestedName(Direction(m_ui->checkBoxEntered->isChecked(), m_ui->checkBoxExited->isChecked()),
                         m_ui->cbperiodtype->currentIndex(), m_ui->dateEdit1->text(), m_ui->dateEdit2->text(),
                         third);
}

void PagePeopleCounting::OnBtnExportClicked()
{
    if (m_rows->GetCount() == 0)
        return;
    ExportCsv(SuggestedFileName());
}

// Reads titles and cells back through the model's display role, so the file holds the same text as
// the table. The titles form the first row.
QList<QStringList> PagePeopleCounting::CsvRows() const
{
    QList<QStringList> rows;
    QStringList titles;
    for (int column = 0; column < m_model->columnCount(); ++column)
        titles.append(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    rows.append(titles);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_model->columnCount(); ++column)
            cells.append(m_model->data(m_model->index(row, column), Qt::DisplayRole).toString());
        rows.append(cells);
    }
    return rows;
}

int PagePeopleCounting::WriteCsv(const QString& path) const
{
    return WriteCsv(path, CsvRows());
}

int PagePeopleCounting::WriteCsv(const QString& path, const QList<QStringList>& rows)
{
    QFile file(path);
    // Truncate empties an existing file, so a shorter export leaves no old lines at its end. A
    // file that cannot be opened gives -1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return -1;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QStringList& cells : rows)
        out << CsvLine(cells);
    // The stream buffers its text. Flushing first means that a failed write, such as on a full
    // disk, shows in file.error() before it is read.
    out.flush();
    return file.error() == QFile::NoError ? 0 : -1;
}

int PagePeopleCounting::ExportCsv(const QString& suggested)
{
    // the table as it is now: a query answered while the dialog is open does not change what is written
    const QList<QStringList> rows = CsvRows();
    const QString path = QFileDialog::getSaveFileName(this, Tr("K3723_Export"), suggested,
                                                      QStringLiteral("CSV Files (*.csv)"));
    // Cancelling the dialog gives an empty path and returns -1 just as a failed write does; the
    // success message appears only once the file is written.
    if (path.isEmpty() || WriteCsv(path, rows) != 0)
        return -1;
    ZODUD::NotifierManager::instance().notify(Tr("K4503_Success"), Tr("K0646_SaveSuccess"), kSuccess,
                                              QStringLiteral("#"));
    return 0;
}

// Shows a failure message from a translation key. A non-empty argument fills the key's %1 marker,
// as with the camera limit; without an argument the text is shown as it is.
void PagePeopleCounting::Fail(const char* key, const QString& argument) const
{
    const QString text = argument.isEmpty() ? Tr(key) : Tr(key).arg(argument);
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), text, kFailure, QStringLiteral("#"));
}
