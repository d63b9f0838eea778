/*
 * Adds a task with a start time to a cruise plan and writes the whole plan to the server. SetPlan
 * must supply the plan first; without one, confirming does nothing. Each confirm edits a fresh
 * copy of m_plan, sends it, and then reloads m_plan, so the next confirm starts from what the
 * server holds. Change notices for the same plan replace m_plan as well.
 */
#include "cruise/plan/AddTaskDlg.h"

#include "base/DataServer.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_AddTaskDlg.h"

#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QDateTime>

#include <vector>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

RefPtr<IVMSDataCruiseSchedule> CopyOf(const IVMSDataCruiseSchedule* plan)
{
    RefPtr<IVMSDataCruiseSchedule> copy(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    return copy;
}
} // namespace

AddTaskDlg::AddTaskDlg(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      JXCDispatcher(QStringLiteral("AddTaskDlg"), {VMS_CAT_CRUISE}, Main), m_ui(new Ui::AddTaskDlg),
      m_server(server)
{
    setObjectName(QStringLiteral("AddTaskDlg"));
    auto* main = new QWidget(this);
    m_ui->setupUi(main);
    SetMainWidget(main);
    SetDefaultButton(NoButton);
    SetTitle(Tr("K10487_AddTask"));
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, &AddTaskDlg::OnConfirmClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &AddTaskDlg::OnCancelClick);
    RefPtr<IVMSList> tasks(IVMSList::CreateObject());
    // The task list is read once, here; tasks created while the dialog is open do not appear in
    // the box.
    JXCGetCruiseTaskList(Server(), tasks.get());
    for (int i = 0; i < tasks->GetCount(); ++i) {
        const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(tasks->At(i));
        // The id travels with the name as item data, and OnConfirmClick reads it back from there.
        if (task && task->GetObjectID() == VMS_OBJ_CRUISE_TASK)
            m_ui->cbxTask->addItem(task->GetName(), task->GetID());
    }
    m_ui->timeEdit->setTime(QTime::currentTime());
    m_ui->lblTask->setText(Tr("K10488_SelectTask"));
    m_ui->lblTime->setText(Tr("K3703_StartTime"));
    m_ui->btnConfirm->setText(Tr("K0420_Confirm"));
    m_ui->btnCancel->setText(Tr("K0421_Cancel"));
}

AddTaskDlg::~AddTaskDlg() = default;

JXCServer* AddTaskDlg::Server() const
{
    return DataServer(m_server);
}

void AddTaskDlg::SetPlan(const IVMSDataCruiseSchedule* plan)
{
    // Works on a copy, so the caller's plan is not tied to this dialog; null clears the plan and
    // disables confirming.
    m_plan = plan ? CopyOf(plan) : RefPtr<IVMSDataCruiseSchedule>();
}

void AddTaskDlg::OnConfirmClick()
{
    if (!m_plan)
        return;
    // The new item goes into a copy, so a refused time or a failed update leaves m_plan without
    // it.
    RefPtr<IVMSDataCruiseSchedule> copy = CopyOf(m_plan.get());
    const QTime chosen = m_ui->timeEdit->time();
    std::vector<QTime> starts;
    for (int i = 0; i < copy->Items()->GetCount(); ++i) {
        // Only the time of day is kept, so an item stored with an earlier date still counts: one
        // at 08:30:00 from last week is compared as 08:30:00.
        if (const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(copy->Items()->At(i)))
            starts.push_back(item->GetStartTime().ToQDateTime().time());
    }
    if (CruiseEditRules::IsTimeTaken(chosen, starts)) {
        Notify("K2356_Fail", "K5307_TimeIsExistCantBeAdded", 1);
        return;
    }
    // With no tasks to choose from there is no id to store, so nothing is written and no message
    // appears.
    if (m_ui->cbxTask->count() == 0)
        return;
    RefPtr<IVMSDataCruiseScheduleItem> item(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetTaskID(m_ui->cbxTask->currentData().toUInt());
    const QDate today = QDate::currentDate();
    // The time needs a date to form a full CJXTime, so today's is used; the check above ignores
    // dates.
    item->SetStartTime(
        CJXTime(today.year(), today.month(), today.day(), chosen.hour(), chosen.minute(), chosen.second()));
    item->SetName(m_ui->cbxTask->currentText());
    copy->InsertItem(item.get());
    if (JXCUpdateCruiseSchedule(Server(), copy.get()) != 0)
        Notify("K2356_Fail", "K2356_Fail", 1);
    else
        Notify("K2354_Success", "K2354_Success", 0);
    // the dialog stays open for the next task
    ReloadPlan();
}

void AddTaskDlg::OnCancelClick()
{
    reject();
}

void AddTaskDlg::ReloadPlan()
{
    if (!m_plan)
        return;
    // Fetched into a separate object, so a failed request keeps the previous m_plan instead of an
    // empty one.
    RefPtr<IVMSDataCruiseSchedule> fresh(IVMSDataCruiseSchedule::CreateObject());
    if (JXCGetCruiseSchedule(Server(), m_plan->GetID(), fresh.get()) == 0)
        m_plan = fresh;
}

int AddTaskDlg::OnDataChangeEvent(VMSAppEvent* event)
{
    // built after the first load, the dialog may never be ready for notices; ReloadPlan keeps it current
    auto* plan = event ? dynamic_cast<IVMSDataCruiseSchedule*>(event->GetData()) : nullptr;
    // Accepts only a cruise notice with operation 2 whose plan has the id of the one being edited;
    // notices before SetPlan are ignored. The event's plan is taken without CopyOf, which works
    // because OnConfirmClick never edits m_plan itself.
    if (event && event->GetCategory() == VMS_CAT_CRUISE && plan && event->GetOperation() == 2 &&
        event->GetObject() && m_plan && plan->GetID() == m_plan->GetID())
        m_plan = RefPtr<IVMSDataCruiseSchedule>::Share(plan);
    return 0;
}
