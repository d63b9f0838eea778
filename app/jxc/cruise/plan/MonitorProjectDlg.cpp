/*
 * Edits a plan's name and its timed tasks in one dialog, with the table's text cells as the
 * working state. The constructor copies the given plan, and InitProject loads the task list and
 * fills the table from that copy. From then on the button and selection slots change widgets only.
 * OnConfirm calls SaveProject, which rebuilds the plan's items from the table and sends them to
 * the server, as a create in mode 0 and as an update in mode 1. The dialog closes as accepted only
 * if that write succeeds.
 */
#include "cruise/plan/MonitorProjectDlg.h"

#include "base/DataServer.h"
#include "base/TableLook.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_MonitorProjectDlg.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {
// Widths and header keys pair up by index, and that index must also match the Column enum in the
// header. The static_assert in InitProject catches a difference in length, not a difference in
// order.
constexpr int kColumnWidths[] = {40, 100, 100};
constexpr const char* kColumnKeys[] = {"K0864_Seq", "K5303_MissionName", "K3703_StartTime"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Title and text are translation keys, not display text; they are translated here.
void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

// Times are written into cells, compared and parsed back with this one format. A cell written in
// another format would neither match in IsTimeInRows nor parse in SaveProject.
QString TimeFormat()
{
    return QString::fromLatin1(CruiseEditRules::kTimeFormat);
}
} // namespace

// Any non-zero mode is stored as 1, so the rest of the class tests for just two values: 0 for a
// new plan, 1 for changing an existing one.
MonitorProjectDlg::MonitorProjectDlg(int mode, IVMSDataCruiseSchedule* plan, QWidget* parent,
                                     JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::MonitorProjectDlg),
      m_mode(mode != 0 ? 1 : 0), m_server(server)
{
    setObjectName(QStringLiteral("MonitorProjectDlg"));
    auto* main = new QWidget(this);
    m_ui->setupUi(main);
    SetMainWidget(main);
    SetMovementMode(1);
    SetDefaultButton(ConfirmCancel);
    // The dialog works on its own plan object, so the caller's plan is not edited in place. This
    // has to come before InitProject, whose FillRows reads m_plan.
    m_plan = RefPtr<IVMSDataCruiseSchedule>(IVMSDataCruiseSchedule::CreateObject());
    if (plan)
        m_plan->Copy(plan, 1);
    InitProject(plan);
    m_ui->edtProjectName->setMaxLength(CruiseEditRules::kMaxNameLength);
    // A new plan starts with an empty, focused name field, even if a plan was passed in as a
    // template for the rows.
    if (m_mode == 0) {
        m_ui->edtProjectName->setEnabled(true);
        m_ui->edtProjectName->clear();
        m_ui->edtProjectName->end(false);
        m_ui->edtProjectName->selectAll();
        m_ui->edtProjectName->setFocus();
    }
}

MonitorProjectDlg::~MonitorProjectDlg() = default;

// Resolved on each call, so a server given through SetServer applies to later calls, including the
// save. The task list and the rows were already read in the constructor and are not read again.
JXCServer* MonitorProjectDlg::Server() const
{
    return DataServer(m_server);
}

// Fills the form once, from the constructor. The signals are connected at the end, so filling the
// table and the task list does not run the slots.
void MonitorProjectDlg::InitProject(IVMSDataCruiseSchedule* given)
{
    if (m_mode == 1 && given)
        m_ui->edtProjectName->setText(given->GetName());
    QTableWidget* table = m_ui->twProjectAttribute;
    static_assert(std::size(kColumnKeys) == std::size(kColumnWidths));
    TableLook::SetColumns(table, kColumnKeys, kColumnWidths, std::size(kColumnKeys));
    SetTitle(Tr(m_mode == 0 ? "K5304_NewMonitorProject" : "K5305_ModifyMonitorProject"));
    m_tasks = RefPtr<IVMSList>(IVMSList::CreateObject());
    JXCGetCruiseTaskList(Server(), m_tasks.get());
    for (int i = 0; i < m_tasks->GetCount(); ++i) {
        // The list hands out general objects, so both the cast and the type id are checked before
        // an entry is offered. The task id travels as the combo entry's data, and SaveProject gets
        // it back from there.
        const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(m_tasks->At(i));
        if (task && task->GetObjectID() == VMS_OBJ_CRUISE_TASK)
            m_ui->cmbTaskName->addItem(task->GetName(), task->GetID());
    }
    m_ui->timeStart->setTime(QTime::currentTime());
    // Updating needs a row chosen by double click; until then only adding is offered.
    m_ui->btnUpdateTime->setEnabled(false);
    FillRows(m_plan.get());
    m_ui->labProjectName->setText(Tr("K5314_ProjectName"));
    m_ui->labTaskNameList->setText(Tr("K5303_MissionName"));
    m_ui->labStartTime->setText(Tr("K8015_Starttime"));
    m_ui->btnAddTask->setText(Tr("K0007_Add"));
    m_ui->btnDeleteTask->setText(Tr("K0008_Delete"));
    m_ui->btnUpdateTime->setText(Tr("K6331_UpdateTime"));
    m_ui->btnCancelOpt->setText(Tr("K0010_Cancel"));
    connect(m_ui->btnAddTask, &QPushButton::clicked, this, &MonitorProjectDlg::OnAddTask);
    connect(m_ui->btnDeleteTask, &QPushButton::clicked, this, &MonitorProjectDlg::OnDeleteTask);
    connect(m_ui->btnUpdateTime, &QPushButton::clicked, this, &MonitorProjectDlg::OnUpdateTime);
    connect(m_ui->btnCancelOpt, &QPushButton::clicked, this, &MonitorProjectDlg::OnCancelOpt);
    connect(table, &QTableWidget::itemSelectionChanged, this,
            &MonitorProjectDlg::OntwProjectAttributeItemSelectionChanged);
    connect(table, &QTableWidget::itemDoubleClicked, this,
            &MonitorProjectDlg::OnTwProjectAttributeItemDoubleClicked);
}

// The row must already exist, so callers set the row count first. The table takes ownership of the
// new cells and deletes those they replace. The number shown is one higher than the row index: row
// 0 shows 1.
void MonitorProjectDlg::SetRow(int row, const QString& task, const QString& time)
{
    QTableWidget* table = m_ui->twProjectAttribute;
    table->setItem(row, kColSeq, new QTableWidgetItem(QString::number(row + 1)));
    table->setItem(row, kColTask, new QTableWidgetItem(task));
    table->setItem(row, kColTime, new QTableWidgetItem(time));
}

// Shows each item's task by name, fetched from the server by the item's task id, and its start
// time without the date.
void MonitorProjectDlg::FillRows(const IVMSDataCruiseSchedule* plan)
{
    QTableWidget* table = m_ui->twProjectAttribute;
    table->clearContents();
    if (!plan)
        return;
    const IVMSArray* items = plan->Items();
    table->setRowCount(items->GetCount());
    for (int i = 0; i < items->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(items->At(i));
        // A null item leaves its row without cells, which is why other methods test a cell before
        // reading it.
        if (!item)
            continue;
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        JXCGetCruiseTask(Server(), item->GetTaskID(), task.get());
        SetRow(i, task->GetName(), item->GetStartTime().ToQDateTime().time().toString(TimeFormat()));
    }
}

// Compares formatted text, so two times clash when they agree to the second: 08:30:00.200 and
// 08:30:00.900 both read 08:30:00.
bool MonitorProjectDlg::IsTimeInRows(const QString& time) const
{
    const QTableWidget* table = m_ui->twProjectAttribute;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* cell = table->item(row, kColTime);
        if (cell && cell->text() == time)
            return true;
    }
    return false;
}

// Appends a row to the table, provided a task is chosen and its time is not in use. With two rows
// present, the new one gets index 2 and shows number 3. The plan itself changes only in
// SaveProject.
void MonitorProjectDlg::OnAddTask()
{
    if (m_ui->cmbTaskName->currentIndex() < 0) {
        Notify("K4602_LbTitle", "K5306_PleaseSelectaTaskFirstly", 0);
        return;
    }
    const QString time = m_ui->timeStart->time().toString(TimeFormat());
    if (IsTimeInRows(time)) {
        Notify("K2356_Fail", "K5307_TimeIsExistCantBeAdded", 0);
        return;
    }
    QTableWidget* table = m_ui->twProjectAttribute;
    const int row = table->rowCount();
    table->setRowCount(row + 1);
    SetRow(row, m_ui->cmbTaskName->currentText(), time);
}

void MonitorProjectDlg::OnDeleteTask()
{
    QTableWidget* table = m_ui->twProjectAttribute;
    if (table->currentRow() < 0) {
        Notify("K4602_LbTitle", "K5308_PleaseSelectASubItemFirst", 0);
        return;
    }
    if (ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K5309_AreYouSureToDeleteThisItem"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    table->removeRow(table->currentRow());
    // Closes the gap in the numbering: when row 2 of 3 is removed, the row that showed 3 now shows
    // 2.
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString number = QString::number(row + 1);
        QTableWidgetItem* cell = table->item(row, kColSeq);
        if (cell && cell->text() != number)
            cell->setText(number);
    }
}

// Overwrites the task and time of the current row with the values in the input fields. The
// sequence number stays, since the row does not move.
void MonitorProjectDlg::OnUpdateTime()
{
    QTableWidget* table = m_ui->twProjectAttribute;
    const int row = table->currentRow();
    if (row < 0) {
        Notify("K4602_LbTitle", "K5308_PleaseSelectASubItemFirst", 1);
        return;
    }
    if (m_ui->cmbTaskName->currentIndex() < 0) {
        Notify("K4602_LbTitle", "K5306_PleaseSelectaTaskFirstly", 1);
        return;
    }
    const QString time = m_ui->timeStart->time().toString(TimeFormat());
    // the row's own time counts too: a row keeps no start time it already has
    if (IsTimeInRows(time)) {
        Notify("K2356_Fail", "K5307_TimeIsExistCantBeAdded", 1);
        return;
    }
    table->item(row, kColTask)->setText(m_ui->cmbTaskName->currentText());
    table->item(row, kColTime)->setText(time);
}

// Copies the current row back into the input fields. A row without cells, or no current row,
// leaves the fields as they are.
void MonitorProjectDlg::ShowSelectedTaskInfo()
{
    const QTableWidget* table = m_ui->twProjectAttribute;
    const int row = table->currentRow();
    if (row < 0 || !table->item(row, kColTask) || !table->item(row, kColTime))
        return;
    m_ui->cmbTaskName->setCurrentText(table->item(row, kColTask)->text());
    m_ui->timeStart->setTime(QTime::fromString(table->item(row, kColTime)->text(), TimeFormat()));
}

// Moving to another row ends an update in progress: the fields follow the new row and the buttons
// return to adding.
void MonitorProjectDlg::OntwProjectAttributeItemSelectionChanged()
{
    ShowSelectedTaskInfo();
    m_ui->btnAddTask->setEnabled(true);
    m_ui->btnUpdateTime->setEnabled(false);
}

// Switches the buttons to updating. The first press of a double click has already changed the
// selection, and that slot switched to adding, so this one runs later and has the last word.
void MonitorProjectDlg::OnTwProjectAttributeItemDoubleClicked(QTableWidgetItem* /*item*/)
{
    ShowSelectedTaskInfo();
    m_ui->btnAddTask->setEnabled(false);
    m_ui->btnUpdateTime->setEnabled(true);
}

// Leaves update mode without touching the table or the plan; rows already added, changed or
// deleted stay that way.
void MonitorProjectDlg::OnCancelOpt()
{
    if (m_ui->cmbTaskName->count() > 0)
        m_ui->cmbTaskName->setCurrentText(QString());
    m_ui->timeStart->setTime(QTime::currentTime());
    m_ui->btnAddTask->setEnabled(true);
    m_ui->btnUpdateTime->setEnabled(false);
}

// Rebuilds m_plan from the form on each attempt. Emptying the items first keeps a retry after a
// refused write from inserting the entries twice. After a refusal the form, not m_plan, is the
// place where the edits are kept.
int MonitorProjectDlg::SaveProject()
{
    m_plan->Items()->RemoveAll();
    // Surrounding blanks are not part of the name: "  Night  " is saved as "Night", and a name of
    // blanks alone counts as empty.
    const QString name = m_ui->edtProjectName->text().trimmed();
    if (name.isEmpty()) {
        Notify("K2356_Fail", "K0648_NameCanNotBeEmpty", 1);
        return -1;
    }
    m_plan->SetName(name);
    const QTableWidget* table = m_ui->twProjectAttribute;
    if (table->rowCount() == 0) {
        Notify("K2356_Fail", "K5306_PleaseSelectaTaskFirstly", 1);
        return -1;
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString taskName = table->item(row, kColTask) ? table->item(row, kColTask)->text() : QString();
        // The table holds task names but no ids, so the id is looked up through the combo entry
        // with exactly the same text, case included.
        const int entry = m_ui->cmbTaskName->findText(taskName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
        item->SetTaskID(entry >= 0 ? m_ui->cmbTaskName->itemData(entry).toUInt() : 0);
        const QTime time = QTime::fromString(
            table->item(row, kColTime) ? table->item(row, kColTime)->text() : QString(), TimeFormat());
        // The item stores a date and time, so today's date fills the date part; FillRows and the
        // duplicate check use the time of day alone.
        item->SetStartTime(CJXTime::FromQDateTime(QDateTime(QDate::currentDate(), time)));
        m_plan->InsertItem(item.get());
    }
    // CheckWrite reduces the server's result code to the few outcomes handled here, for create and
    // update alike.
    switch (CruiseEditRules::CheckWrite(m_mode == 0
                                            ? JXCCreateData(Server(), VMS_CAT_CRUISE, m_plan.get())
                                            : JXCUpdateData(Server(), VMS_CAT_CRUISE, m_plan.get()))) {
    case CruiseEditRules::SaveCheck::NameTaken:
        Notify("K2356_Fail", "K5318_CruiseTaskIsExisted", 0);
        return -1;
    case CruiseEditRules::SaveCheck::Ok:
        return 0;
    default:
        // the edits stay in the dialog: nothing is lost by a write the server refused
        Notify("K2356_Fail", "K2356_Fail", 1);
        return -1;
    }
}

// The dialog stays open on any refusal, so the user can correct the form and confirm again.
void MonitorProjectDlg::OnConfirm()
{
    if (SaveProject() == 0)
        accept();
}

void MonitorProjectDlg::OnCancel()
{
    reject();
}
