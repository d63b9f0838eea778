/*
 * Edits a private copy of a cruise task and writes it to the server when confirmed. A
 * double-clicked group or saved view is sent to the panel as if it had been dropped there; the
 * panel changes the task and its signal refills the channel table for one window. Table edits go
 * straight back into the same task object, found by the channel id kept in the sequence cell.
 * SaveTask checks and writes that object, while OnClose compares it with the server's version to
 * decide whether to ask before leaving. InitContent must connect the panel's signal before giving
 * it the task.
 */
#include "cruise/editor/MonitorTaskDlg.h"

#include "base/DataServer.h"
#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "cruise/editor/CruizeTaskPanel.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_MonitorTaskDlg.h"

#include "base/VMSAppEvent.h"
#include "cell/panel/Cell.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "preview/layout/ViewSelectWnd.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/PanelView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCViewStore.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VMSDelegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

namespace {
constexpr int kGroupTab = 0;
constexpr int kViewTab = 1;
constexpr int kPickerWidth = 300;
constexpr int kPickerHeight = 300;
constexpr int kPickerLeft = 270;
constexpr int kPickerGap = 40;
constexpr int kPickerMaxWindows = 128;
constexpr int kMaxCustomButtons = 8;
constexpr int kToolTipMs = 10000;
constexpr int kRowActionId = 20;
constexpr int kColumnWidths[] = {40, 180, 150, 150, 100};
constexpr const char* kColumnKeys[] = {"K0864_Seq", "K0623_Name", "K6365_Interval", "K0637_StreamType",
                                       "K0474_Operation"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

const QList<ActionInfo>& RowActions()
{
    // Static because the delegate's callback hands out a pointer to this list, which has to
    // outlive the call. The labels are translated once, at first use.
    static const QList<ActionInfo> actions = {
        ActionInfo(kRowActionId, QStringLiteral(":res/default/image/icons/dev/table/up_normal.png"),
                   Tr("K10489_MoveUp")),
        ActionInfo(kRowActionId, QStringLiteral(":res/default/image/icons/dev/table/down_normal.png"),
                   Tr("K10490_MoveDown")),
        ActionInfo(kRowActionId, QStringLiteral(":res/default/image/icons/dev/table/delete_normal.png"),
                   Tr("K0008_Delete")),
    };
    return actions;
}

QTableWidgetItem* TableCell(const QString& text, bool editable)
{
    // Table items are editable by default, so the flag is removed where it is not wanted. The item
    // belongs to the table once setItem has taken it.
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}
} // namespace

MonitorTaskDlg::MonitorTaskDlg(int mode, IVMSDataCruiseTask* task, QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      JXCDispatcher(QStringLiteral("MonitorTaskDlg"), {VMS_CAT_CRUISE}, Main), m_ui(new Ui::MonitorTaskDlg),
      m_mode(mode != 0 ? kModify : kNew), m_server(server)
{
    setObjectName(QStringLiteral("MonitorTaskDlg"));
    auto* main = new QWidget(this);
    m_ui->setupUi(main);
    SetMainWidget(main);
    SetMovementMode(1);
    SetDefaultButton(NoButton);
    InitContent(task);
    m_ui->edtTaskName->setMaxLength(CruiseEditRules::kMaxNameLength);
    if (m_mode == kNew) {
        // The stored names feed the proposal below. They are read just once, so a task made
        // elsewhere in the meantime can still take the name; SaveTask then reports NameTaken.
        RefPtr<IVMSList> tasks(IVMSList::CreateObject());
        JXCGetCruiseTaskList(Server(), tasks.get());
        QStringList names;
        for (int i = 0; i < tasks->GetCount(); ++i) {
            if (const auto* stored = dynamic_cast<const IVMSDataCruiseTask*>(tasks->At(i)))
                names << stored->GetName();
        }
        QLineEdit* name = m_ui->edtTaskName;
        name->setEnabled(true);
        name->clear();
        name->setCursorPosition(name->text().size());
        name->selectAll();
        name->setFocus();
        // written last: the proposed name stands unselected with the cursor at its end
        name->setText(CruiseEditRules::ProposeName(QStringLiteral("Task"), names));
    }
    SetResizable(true);
}

MonitorTaskDlg::~MonitorTaskDlg()
{
    // The menu is created without a parent, so no widget deletes it for the dialog.
    delete m_tableMenu;
}

JXCServer* MonitorTaskDlg::Server() const
{
    return DataServer(m_server);
}

void MonitorTaskDlg::InitContent(IVMSDataCruiseTask* task)
{
    QTableWidget* table = m_ui->twGridInfo;
    // Both arrays are passed with a single count, so unequal lengths would make SetColumns read
    // past the shorter one.
    static_assert(std::size(kColumnKeys) == std::size(kColumnWidths));
    TableLook::SetColumns(table, kColumnKeys, kColumnWidths, std::size(kColumnKeys));
    m_delegate = new VMSDelegate(table, this, true);
    m_delegate->SetActionButtonRepo(
        [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
            // Null for the other columns means they get no buttons.
            return index.column() == kColOperation ? &RowActions() : nullptr;
        });
    table->setItemDelegate(m_delegate);
    FixedColumns::Apply(table, FixedColumns::Table::CruiseTaskChannels);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &MonitorTaskDlg::OnActionTriggered);

    // A task passed in for a new one lends its channels and layout, but not its name.
    if (m_mode == kModify && task)
        m_ui->edtTaskName->setText(task->GetName());
    m_task = RefPtr<IVMSDataCruiseTask>(IVMSDataCruiseTask::CreateObject());
    if (!task) {
        m_layout = PreviewLayoutRules::MakePanelLayout(CruiseEditRules::kDefaultLayoutId, true, nullptr);
        m_task->SetLayoutID(m_layout.GetLayoutID());
        m_task->SetUserDefined(false);
    } else {
        // The caller's task stays untouched from here on; cancelling just drops the copy.
        m_task->Copy(task, 1);
        RefPtr<IVMSData> record;
        // A layout id is ambiguous without this flag: it names either a stored record or a
        // predefined layout. The record is fetched for the first case and stays null for the
        // second.
        if (m_task->IsUserDefined())
            record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, m_task->GetLayoutID()));
        m_layout =
            PreviewLayoutRules::MakePanelLayout(m_task->GetLayoutID(), !m_task->IsUserDefined(),
                                                dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
    }
    // The type travels as item data, so the readers of this box do not depend on the order of its
    // entries. Filling comes before the signal is connected, because the slot uses m_panel, which
    // does not exist yet.
    for (int type : {CruiseEditRules::kStreamAuto, CruiseEditRules::kStreamMain, CruiseEditRules::kStreamSub})
        m_ui->cmbStreamType->addItem(StreamTypeText(type), type);
    m_ui->cmbStreamType->setCurrentIndex(0);
    // The first digit must be 1 to 9, so "15" can be typed but "0" and "05" cannot. The pattern
    // sets no upper limit; OnTimeIntervalEditFinished clamps the number.
    m_ui->lineEdit_timeinterval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[1-9][0-9]*")), this));
    m_ui->lineEdit_timeinterval->setText(QString::number(CruiseEditRules::kEditorDefaultInterval));
    SetTitle(Tr(m_mode == kNew ? "K5301_NewMonitorMission" : "K5302_ModifyMonitorMission"));

    m_tableMenu = new QMenu();
    m_tableMenu->setObjectName(QStringLiteral("taskTableMenu"));
    // The actions are recognised by these keys in OnTableMenuTriggered, so the translated labels
    // can change freely.
    m_tableMenu->addAction(Tr("K0866_PreBtnDelete"))->setData(QStringLiteral("del"));
    m_tableMenu->addAction(Tr("K6498_ClearAll"))->setData(QStringLiteral("clear"));
    connect(m_tableMenu, &QMenu::triggered, this, &MonitorTaskDlg::OnTableMenuTriggered);
    connect(table, &QWidget::customContextMenuRequested, this,
            &MonitorTaskDlg::OnTableCustomContextMenuRequested);
    // Fires for changes made by code as well as by the user, which is why the methods that fill or
    // correct cells block the table's signals.
    connect(table, &QTableWidget::cellChanged, this, &MonitorTaskDlg::OnCellChanged);
    connect(table, &QTableWidget::cellClicked, this, &MonitorTaskDlg::OnCellClicked);

    ZODUD::ToolBox* toolBox = m_ui->widgetGroupView;
    toolBox->SetHeaderAlign(Qt::AlignLeft);
    toolBox->SetCompactMode(false, nullptr);
    ZODUD::ToolBoxWidget* groups = toolBox->AddTab(kGroupTab, Tr("K0453_DevGroup"));
    toolBox->SetTabStretch(kGroupTab, 1);
    m_groups = new GroupChanWidget(groups, nullptr);
    m_groups->SetServer(m_server);
    m_groups->SetShowActions(false);
    m_groups->SetExpandsOnDoubleClick(false);
    groups->addWidget(m_groups);
    groups->OnCollapsed(false);
    connect(m_groups, qOverload<IVMSData*>(&GroupChanWidget::on_treeViewGroup_doubleClicked), this,
            &MonitorTaskDlg::OnTreeViewDoubleClicked);
    m_groups->LoadGroupList();
    ZODUD::ToolBoxWidget* views = toolBox->AddTab(kViewTab, Tr("K0834_ViewManager"));
    m_savedViews = new PanelView(views);
    m_savedViews->SetServer(m_server);
    m_savedViews->SetShowActions(false);
    views->addWidget(m_savedViews);
    connect(m_savedViews, qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked), this,
            &MonitorTaskDlg::OnTreeViewDoubleClicked);
    m_savedViews->LoadViews();
    // a task being modified shows its first window's channels at once
    if (m_mode == kModify && task)
        OnSignalGridViewChanged(task, 0);

    m_ui->labTaskName->setText(Tr("K5303_MissionName"));
    m_ui->labStreamType->setText(Tr("K0637_StreamType"));
    m_ui->labelTimeInterval->setText(Tr("K6365_Interval"));
    m_ui->btnConfirm->setText(Tr("K0420_Confirm"));
    m_ui->btnCancel->setText(Tr("K0421_Cancel"));
    m_ui->btnViewSelect->setIcon(QIcon(QStringLiteral(":/res/default/image/svg/preview.svg")));
    m_ui->btnViewSelect->setToolTip(Tr("K0012_SelectView"));
    connect(m_ui->btnViewSelect, &QToolButton::clicked, this, &MonitorTaskDlg::OnCustomizeLayout);
    connect(m_ui->cmbStreamType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MonitorTaskDlg::OnCurrentCmbStreamTypeChanged);
    connect(m_ui->lineEdit_timeinterval, &QLineEdit::editingFinished, this,
            &MonitorTaskDlg::OnTimeIntervalEditFinished);
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, &MonitorTaskDlg::OnConfirm);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &MonitorTaskDlg::OnCancel);

    m_panel = new CruizeTaskPanel(m_ui->widgetGrids);
    m_panel->setObjectName(QStringLiteral("cruiseTaskPanel"));
    m_panel->SetServer(m_server);
    m_ui->layoutGrids->addWidget(m_panel);
    m_panel->SetUsingMenu(false);
    // The windows must exist before SetTask: OnSelectGrid marks a cell just when the number is
    // below the cell count.
    m_panel->SetGridLayout(m_layout, -1, -1);
    m_panel->SetDefaultInterval(CruiseEditRules::kEditorDefaultInterval);
    m_panel->SetDefaultStreamType(CruiseEditRules::kEditorDefaultStream);
    // Connected before SetTask so that its first selection already fills the table. A task without
    // channels sends 99999, a window number that no layout here uses.
    connect(m_panel, &CruizeTaskPanel::SignalGridViewChanged, this, &MonitorTaskDlg::OnSignalGridViewChanged);
    m_panel->SetTask(m_task.get());
    // The panel keeps a bare pointer to this list, so the dialog holds the reference for it. The
    // list is read once, when the dialog opens.
    m_views = RefPtr<IVMSList>(IVMSList::CreateObject());
    JXCGetViewList(Server(), m_views.get());
    m_panel->SetViewList(m_views.get());
}

QString MonitorTaskDlg::StreamTypeText(int type)
{
    const char* key = CruiseEditRules::StreamTypeKey(type);
    // The three known types give a translation key; for any other value the returned text is shown
    // as it stands.
    return type == CruiseEditRules::kStreamAuto || type == CruiseEditRules::kStreamMain ||
                   type == CruiseEditRules::kStreamSub
               ? Tr(key)
               : QString::fromLatin1(key);
}

// Returns 0 when the row has no sequence cell.
uint32_t MonitorTaskDlg::RowId(int row) const
{
    const QTableWidgetItem* item = m_ui->twGridInfo->item(row, kColSeq);
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

// Rebuilds the table from the task for one window. The row number is just the position shown;
// edits find their channel through the id stored beside it.
void MonitorTaskDlg::OnSignalGridViewChanged(IVMSDataCruiseTask* task, int gridindex)
{
    QTableWidget* table = m_ui->twGridInfo;
    // Without this, each setItem would run OnCellChanged on a half-filled row.
    const QSignalBlocker quiet(table);
    table->clearContents();
    table->setRowCount(0);
    if (!task)
        return;
    RefPtr<IVMSArray> items(IVMSArray::CreateObject());
    task->GetGridItems(items.get(), gridindex);
    // Rows must exist first, as setItem does nothing outside the table's current size.
    table->setRowCount(items->GetCount());
    for (int row = 0; row < items->GetCount(); ++row) {
        const auto* channel = static_cast<const IVMSDataCruiseChan*>(items->At(row));
        if (!channel)
            break;
        QTableWidgetItem* seq = TableCell(QString::number(row + 1), false);
        seq->setData(Qt::UserRole, channel->GetID());
        table->setItem(row, kColSeq, seq);
        table->setItem(row, kColName, TableCell(channel->GetName(), false));
        table->setItem(row, kColInterval, TableCell(QString::number(channel->GetTimeInterval()), true));
        QTableWidgetItem* stream = TableCell(StreamTypeText(channel->GetStreamType()), false);
        // OnCellChanged reads the type from here, so it does not have to interpret translated
        // text.
        stream->setData(Qt::UserRole, channel->GetStreamType());
        table->setItem(row, kColStream, stream);
        // Stays without text; the delegate supplies the buttons for this column.
        table->setItem(row, kColOperation, TableCell(QString(), false));
    }
}

// The table's own commands change the task without a signal from the panel, so both the rows and
// the channel text painted in the window have to be renewed here.
void MonitorTaskDlg::RefillSelected()
{
    const int window = m_panel->GetSelectedWindow();
    OnSignalGridViewChanged(m_panel->GetTask(), window);
    if (ZODUD::VideoGrid* grid = m_panel->GetCurrentVideoGrid())
        grid->update();
}

// Writes an edited cell back into the task. The name, sequence and operation columns are ignored,
// and a row whose channel is gone changes nothing.
void MonitorTaskDlg::OnCellChanged(int row, int column)
{
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!task || (column != kColInterval && column != kColStream))
        return;
    IVMSDataCruiseChan* channel = task->GetCruiseChnByID(RowId(row));
    QTableWidgetItem* item = m_ui->twGridInfo->item(row, column);
    if (!channel || !item)
        return;
    // The corrections below write to the cell again and would otherwise call this method once
    // more.
    const QSignalBlocker quiet(m_ui->twGridInfo);
    if (column == kColInterval) {
        bool ok = false;
        const int seconds = item->text().toInt(&ok, 10);
        if (ok && CruiseEditRules::IsIntervalAccepted(seconds))
            channel->SetTimeInterval(seconds);
        else
            item->setText(QString::number(channel->GetTimeInterval()));
        return;
    }
    channel->SetStreamType(item->data(Qt::UserRole).toInt());
    item->setText(StreamTypeText(channel->GetStreamType()));
}

// Puts a temporary combo box over the stream cell; a new choice is written to the cell and the box
// is removed.
void MonitorTaskDlg::OnCellClicked(int row, int column)
{
    if (column != kColStream)
        return;
    QTableWidgetItem* item = m_ui->twGridInfo->item(row, column);
    if (!item)
        return;
    auto* choice = new QComboBox();
    for (int type : {CruiseEditRules::kStreamAuto, CruiseEditRules::kStreamMain, CruiseEditRules::kStreamSub})
        choice->addItem(StreamTypeText(type), type);
    m_ui->twGridInfo->setCellWidget(row, column, choice);
    // The present type is selected before the signal is connected, so this is not taken for a
    // choice by the user.
    choice->setCurrentIndex(choice->findData(item->data(Qt::UserRole).toInt()));
    connect(choice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, row, column, choice](int index) {
                QTableWidgetItem* cell = m_ui->twGridInfo->item(row, column);
                if (cell) {
                    // Changing the text already fires cellChanged while the cell still holds the
                    // old type. Going from main to sub, OnCellChanged thus first restores "main";
                    // after UserRole is written, the next call stores sub and sets its text.
                    cell->setText(choice->itemText(index));
                    cell->setData(Qt::UserRole, choice->itemData(index));
                    OnCellChanged(row, column);
                }
                m_ui->twGridInfo->removeCellWidget(row, column);
            });
    choice->showPopup();
}

// Exchanges two places in the task's single channel list, which mixes all windows. With A and C in
// window 0 and B in window 1, stored as A, B, C, moving C up gives C, B, A; B keeps its place. If
// either id is missing nothing is moved.
void MonitorTaskDlg::SwapChannels(IVMSDataCruiseTask* task, uint32_t idA, uint32_t idB)
{
    if (!task)
        return;
    IVMSArray* channels = task->GetChans();
    int atA = -1;
    int atB = -1;
    for (int i = 0; i < channels->GetCount() && (atA < 0 || atB < 0); ++i) {
        const IVMSData* channel = channels->At(i);
        if (channel && channel->GetID() == idA && atA < 0)
            atA = i;
        else if (channel && channel->GetID() == idB && atB < 0)
            atB = i;
    }
    if (atA < 0 || atB < 0 || atA == atB)
        return;
    // Both channels are held during the swap: after the first Set the list no longer contains a,
    // yet it must live until the second puts it back.
    RefPtr<IVMSData> a = RefPtr<IVMSData>::Share(channels->At(atA));
    RefPtr<IVMSData> b = RefPtr<IVMSData>::Share(channels->At(atB));
    channels->Set(atA, b.get());
    channels->Set(atB, a.get());
}

// Moves and deletions do not set the panel's modified flag; OnClose notices them by comparing with
// the stored task.
void MonitorTaskDlg::OnActionTriggered(QAbstractItemView* /*view*/, const QModelIndex& index, int action)
{
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!task || m_panel->GetSelectedWindow() == CruizeTaskPanel::kNoSelection)
        return;
    const int row = index.row();
    // The first row has no neighbour above and the last none below; there the task stays unchanged
    // and the table is merely refilled.
    if (action == kMoveUp && row > 0)
        SwapChannels(task, RowId(row), RowId(row - 1));
    else if (action == kMoveDown && row + 1 < m_ui->twGridInfo->rowCount())
        SwapChannels(task, RowId(row), RowId(row + 1));
    else if (action == kDelete)
        task->DeleteItemByID(RowId(row));
    RefillSelected();
}

void MonitorTaskDlg::OnTableCustomContextMenuRequested(const QPoint& /*pos*/)
{
    m_tableMenu->exec(QCursor::pos());
}

void MonitorTaskDlg::OnTableMenuTriggered(QAction* action)
{
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!action || !task || m_panel->GetSelectedWindow() == CruizeTaskPanel::kNoSelection)
        return;
    const QString what = action->data().toString();
    if (what == QLatin1String("del")) {
        const int row = m_ui->twGridInfo->currentRow();
        // No current row is reported as -1, for instance in an empty table.
        if (row < 0)
            return;
        task->DeleteItemByID(RowId(row));
    } else if (what == QLatin1String("clear")) {
        // Empties just the selected window; channels in the other windows stay.
        task->DeleteItemsByGridIndex(m_panel->GetSelectedWindow());
    }
    RefillSelected();
}

void MonitorTaskDlg::OnCurrentCmbStreamTypeChanged(int index)
{
    // Applies to channels added from now on; those in the table keep their type. Channels from a
    // saved view bring their own.
    m_panel->SetDefaultStreamType(m_ui->cmbStreamType->itemData(index).toInt());
}

void MonitorTaskDlg::OnTimeIntervalEditFinished()
{
    // The clamped number is written back, so the field shows what new channels will really get.
    // Existing channels keep their interval.
    const int seconds = CruiseEditRules::ClampInterval(m_ui->lineEdit_timeinterval->text());
    m_ui->lineEdit_timeinterval->setText(QString::number(seconds));
    m_panel->SetDefaultInterval(seconds);
}

// Changes the windows but not the task's channels. Those in windows the new layout lacks stay in
// the task until SaveTask drops them, so going from 16 windows to 4 and back before saving loses
// none.
void MonitorTaskDlg::ApplyLayout(const ZODUD::VideoPanelLayout& layout)
{
    if (!layout.IsValidLayout())
        return;
    m_panel->SetGridLayout(layout, 1, -1);
    m_layout = layout;
}

// The picker is created on first use and kept. The same button shows and hides it, and its
// position and number of customised layouts are worked out anew each time it is shown.
void MonitorTaskDlg::OnCustomizeLayout()
{
    if (!m_picker) {
        m_picker = new ViewSelectWnd(m_ui->widgetGrids);
        m_picker->SetServer(Server());
        connect(m_picker, &ViewSelectWnd::selectView, this, &MonitorTaskDlg::OnSelectGridView);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this,
                &MonitorTaskDlg::OnSelectCustomizedGrid);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    // below the button, reaching to its left: the button's place in its parent, taken as a point of the dialog
    const QPoint at = mapToGlobal(m_ui->btnViewSelect->pos());
    // the picker keeps room for all of its buttons
    const QSize hint = m_picker->sizeHint();
    // With the button's point at 500,100 and a height of 30, the picker starts at 230,170. A size
    // hint of 260 by 340 gives 300 by 340, as each side has a minimum of 300.
    m_picker->setGeometry(at.x() - kPickerLeft, at.y() + m_ui->btnViewSelect->height() + kPickerGap,
                          qMax(kPickerWidth, hint.width()), qMax(kPickerHeight, hint.height()));
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    m_picker->SetMaxWindowNum(kPickerMaxWindows);
    // With 11 stored layouts 8 buttons are shown, with 3 just 3.
    m_picker->ShowCustomizedButtons(qMin(layouts->GetCount(), kMaxCustomButtons));
    m_picker->RefreshCustomizedLayouts();
    m_picker->setToolTipDuration(kToolTipMs);
    m_picker->show();
    m_picker->raise();
}

void MonitorTaskDlg::OnSelectGridView(uint gv)
{
    const ZODUD::VideoPanelLayout* layout = ZODUD::VideoPanelLayout::GetPredefinedLayout(gv);
    if (layout)
        ApplyLayout(*layout);
}

void MonitorTaskDlg::OnSelectCustomizedGrid(uint gv)
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    // The picker counts from 1 and the list from 0, so button 3 takes entry 2. The list is read
    // again here, so the number refers to its present order.
    const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(static_cast<int>(gv) - 1));
    if (!record)
        return;
    ZODUD::VideoPanelLayout layout;
    layout.SetBases(record->GetWidth(), record->GetHeight(), false);
    layout.CopyFrom(record);
    layout.SetSysLayout(false);
    // SaveTask writes the panel layout's id into the task, so it has to be that of the stored
    // record.
    layout.SetLayoutId(record->GetID());
    ApplyLayout(layout);
}

// Replaces the whole content of the task, in all windows, with the group or view. The choice is
// packed as a drag message so that the panel handles it exactly like a drop.
void MonitorTaskDlg::OnTreeViewDoubleClicked(IVMSData* data)
{
    if (!data || (data->GetObjectID() != VMS_OBJ_GRP && data->GetObjectID() != VMS_OBJ_PANEL_VIEW))
        return;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    message->SetSourceType(data->GetObjectID() == VMS_OBJ_GRP ? CruizeTaskPanel::kSourceGroup
                                                              : CruizeTaskPanel::kSourceSavedView);
    message->SetIDs({data->GetID()});
    message->SetFlags(1);
    const QString json = QString::fromUtf8(message->ToJsonString());
    // Must come before the drop: it selects window 0, which GetSelectedWindow then returns, and it
    // empties the task, so the toggle flag finds nothing to remove and the group is added.
    m_panel->ClearTask();
    m_panel->OnDropGridData(m_panel->GetSelectedWindow(), json);
}

// Returns 0 once the server has accepted the task. Otherwise it shows a notice for the failed
// check and returns -1, which keeps the dialog open.
int MonitorTaskDlg::SaveTask()
{
    using CruiseEditRules::SaveCheck;
    const QString name = m_ui->edtTaskName->text().trimmed();
    IVMSDataCruiseTask* task = m_panel->GetTask();
    // An empty name is let through without a task, so that CheckTask below can report it; further
    // on, the task is used just when a name is present.
    if (!name.isEmpty() && !task)
        return -1;
    // channels of windows the layout lacks are dropped first: a task left without any is refused
    if (!name.isEmpty()) {
        const int windows = m_panel->GetSplitLayout().GetCellCount();
        const IVMSArray* channels = task->GetChans();
        // Window numbers start at 0, so a layout of 4 keeps 0 to 3 and a channel in window 4 goes.
        // The loop runs backwards because deletions shift the later entries.
        for (int i = channels->GetCount() - 1; i >= 0; --i) {
            const auto* channel = static_cast<const IVMSDataCruiseChan*>(channels->At(i));
            if (channel->GetGridNumber() > windows - 1)
                task->DeleteItemByID(channel->GetID());
        }
    }
    SaveCheck check = CruiseEditRules::CheckTask(name, task ? task->GetChans()->GetCount() : 0);
    if (check == SaveCheck::Ok) {
        // The copy takes the name and layout after the checks pass and keeps them even if the
        // write is refused; a further attempt sets them again.
        task->SetName(name);
        task->SetLayoutID(static_cast<uint32_t>(m_panel->GetSplitLayout().GetId()));
        // InitContent relies on this flag to read the layout id as a stored record or as a
        // predefined layout when the task is opened again.
        task->SetUserDefined(!m_panel->GetSplitLayout().IsBuiltIn());
        check = CruiseEditRules::CheckWrite(m_mode == kNew ? JXCCreateData(Server(), VMS_CAT_CRUISE, task)
                                                           : JXCUpdateData(Server(), VMS_CAT_CRUISE, task));
    }
    switch (check) {
    case SaveCheck::Ok:
        return 0;
    case SaveCheck::EmptyName:
        Notify("K2356_Fail", "K0648_NameCanNotBeEmpty", 1);
        break;
    case SaveCheck::NoChannel:
        Notify("K2356_Fail", "K8323_PleaseSelectOneChannel", 1);
        break;
    case SaveCheck::NameTaken:
        Notify("K2356_Fail", "K5318_CruiseTaskIsExisted", 0);
        break;
    case SaveCheck::Failed:
        // the edits stay in the dialog: nothing is lost by a write the server refused
        Notify("K2356_Fail", "K2356_Fail", 1);
        break;
    }
    return -1;
}

void MonitorTaskDlg::OnConfirm()
{
    if (SaveTask() != 0)
        return;
    // Set before the dialog starts to close, because OnClose skips its question once the task is
    // saved.
    m_confirmed = true;
    accept();
}

void MonitorTaskDlg::OnCancel()
{
    reject();
}

// Closes without asking after a save or when nothing differs. The local tests come first, so the
// server is asked just when the panel flag, the name and the layout show no change.
void MonitorTaskDlg::OnClose()
{
    if (m_confirmed) {
        FrameLessDialog::OnClose();
        return;
    }
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!m_panel->IsModified() && task && m_ui->edtTaskName->text() == task->GetName() &&
        static_cast<uint32_t>(m_panel->GetSplitLayout().GetId()) == task->GetLayoutID()) {
        RefPtr<IVMSDataCruiseTask> stored(IVMSDataCruiseTask::CreateObject());
        JXCGetCruiseTask(Server(), task->GetID(), stored.get());
        // Finds what the panel's flag misses, such as intervals, stream types and the order of
        // channels edited in the table.
        if (stored->Equals(task)) {
            FrameLessDialog::OnClose();
            return;
        }
    }
    // On Cancel the base OnClose is not called, so the dialog stays open with its edits.
    if (ZODUD::MessageBox::Warning(this, Tr("K4604_LbWarning"), Tr("K10457_ExitNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        FrameLessDialog::OnClose();
}

int MonitorTaskDlg::OnDataChangeEvent(VMSAppEvent* event)
{
    // the editor works on its copy: changes made elsewhere do not reach it
    if (event && event->GetCategory() == VMS_CAT_CRUISE && event->GetData())
        event->GetData()->GetObjectID();
    return 0;
}
