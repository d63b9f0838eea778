#include "cruise/plan/TaskWidgetItem.h"

#include "cruise/editor/CruizeTaskPanel.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_TaskWidgetItem.h"

#include "preview/layout/PreviewLayoutRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

#include <vector>

namespace {
constexpr int kPreviewLayout = 4;

JXCServer* Server()
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

TaskWidgetItem::TaskWidgetItem(QWidget* parent) : QWidget(parent), m_ui(new Ui::TaskWidgetItemClass)
{
    m_ui->setupUi(this);
    setStyleSheet(
        QStringLiteral("#widgetTask{border:1px solid #888888;}#widgetTask:hover{border:1px solid #1d6dc3;}"
                       "#widgetTask:focus{border:1px solid #1d6dc3;}"
                       "#btnDele{border-image:url(:res/default/image/videowall/delete_videowall.png);}"));
    connect(m_ui->btnDele, &QPushButton::clicked, this, &TaskWidgetItem::OnDelTask);
    connect(m_ui->timeEdt, &QTimeEdit::editingFinished, this, &TaskWidgetItem::OnFinished);
    m_panel = new CruizeTaskPanel(m_ui->widgetGrid);
    m_ui->layoutGrid->addWidget(m_panel);
    m_panel->SetSplitLayout(PreviewLayoutRules::MakePanelLayout(kPreviewLayout, true, nullptr), 1);
    // a preview only: no drops, no selection
    m_panel->setEnabled(false);
    m_ui->lblTime->setText(Tr("K3703_StartTime"));
}

TaskWidgetItem::~TaskWidgetItem() = default;

void TaskWidgetItem::SetData(int planId, IVMSDataCruiseScheduleItem* item)
{
    if (!item)
        return;
    m_item = item;
    m_planId = planId;
    RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
    JXCGetCruiseTask(Server(), item->GetTaskID(), task.get());
    RefPtr<IVMSData> record;
    if (task->IsUserDefined())
        record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_PANEL_LAYOUT, task->GetLayoutID()));
    SplitLayout layout = PreviewLayoutRules::MakePanelLayout(
        task->GetLayoutID(), !task->IsUserDefined(), dynamic_cast<const IVMSDataPanelLayout*>(record.get()));
    if (!layout.IsValid() || (task->IsUserDefined() && !record))
        layout = PreviewLayoutRules::MakePanelLayout(kPreviewLayout, true, nullptr);
    m_panel->SetSplitLayout(layout, 1);
    m_panel->SetTask(task.get());
    m_ui->lblTask->setText(item->GetName());
    const QSignalBlocker quiet(m_ui->timeEdt);
    m_ui->timeEdt->setTime(item->GetStartTime().toLocalTime().time());
}

void TaskWidgetItem::OnDelTask()
{
    if (m_item && m_planId != 0)
        emit signalDelTask(m_item);
}

void TaskWidgetItem::OnFinished()
{
    if (!m_item || m_planId == 0)
        return;
    const QTime wanted = m_ui->timeEdt->time();
    const QTime own = m_item->GetStartTime().toLocalTime().time();
    // finishing the editor without a change is no conflict with the item itself
    if (wanted.toString(QString::fromLatin1(CruiseEditRules::kTimeFormat)) ==
        own.toString(QString::fromLatin1(CruiseEditRules::kTimeFormat)))
        return;
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    JXCGetCruiseSchedule(Server(), static_cast<uint32_t>(m_planId), plan.get());
    std::vector<QTime> starts;
    for (int i = 0; i < plan->Items()->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(plan->Items()->At(i));
        if (item)
            starts.push_back(item->GetStartTime().toLocalTime().time());
    }
    if (CruiseEditRules::IsTimeTaken(wanted, starts)) {
        const QSignalBlocker quiet(m_ui->timeEdt);
        m_ui->timeEdt->setTime(own);
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K10464_TimeConfilict"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    emit signalUpdTask(m_item, wanted);
}
