/*
 * Shows one scheduled task as a tile and turns user edits into signals. SetData binds the tile to
 * an item of the plan, fetches the item's task from the server, picks a window layout for the
 * preview and shows name and time. OnDelTask and OnFinished then emit signalDelTask and
 * signalUpdTask; the tile itself writes neither the item nor the server. Both need an item and a
 * non-zero plan id, so they do nothing before SetData or after Unbind.
 */
#include "cruise/plan/TaskWidgetItem.h"

#include "cruise/editor/CruizeTaskPanel.h"
#include "cruise/rules/CruiseEditRules.h"
#include "ui_TaskWidgetItem.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseScheduleItem.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VideoPanelLayout.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

#include <vector>

namespace {
// Used as a predefined layout id, both for the empty preview in the constructor and as the
// fallback in SetData.
constexpr int kPreviewLayout = 4;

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
    // Adding the panel to the layout puts it under a parent widget that deletes it, so m_panel is
    // a plain pointer.
    m_ui->layoutGrid->addWidget(m_panel);
    m_panel->SetUsingMenu(false);
    m_panel->SetGridLayout(*ZODUD::VideoPanelLayout::GetPredefinedLayout(kPreviewLayout), -1, -1);
    // a preview only: no drops, no selection
    m_panel->setEnabled(false);
    m_ui->lblTime->setText(Tr("K3703_StartTime"));
}

TaskWidgetItem::~TaskWidgetItem() = default;

JXCServer* TaskWidgetItem::Server() const
{
    return DataServer(m_server);
}

// Binds the tile to the item and refreshes what it shows. A null item is ignored and leaves the
// earlier binding in place. The pointer is kept, so the item must outlive the binding or Unbind
// must come first.
void TaskWidgetItem::SetData(int planId, IVMSDataCruiseScheduleItem* item)
{
    if (!item)
        return;
    m_item = item;
    m_planId = planId;
    // a task deleted since reads as an unfilled record: its layout id names no layout, and the tile shows 4
    RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
    JXCGetCruiseTask(Server(), item->GetTaskID(), task.get());
    ZODUD::VideoPanelLayout layout = *ZODUD::VideoPanelLayout::GetPredefinedLayout(kPreviewLayout);
    // A user-defined layout is searched by id among the layouts saved on the server, any other id
    // among the predefined ones. If neither search gives a usable layout, the preview keeps the
    // fallback set above.
    if (task->IsUserDefined()) {
        RefPtr<IVMSList> saved(IVMSList::CreateObject());
        JXCGetVMSObjectAll(Server(), VMS_OBJ_PANEL_LAYOUT, saved.get());
        for (int i = 0; i < saved->GetCount(); ++i) {
            const auto* record = dynamic_cast<const IVMSDataPanelLayout*>(saved->At(i));
            if (record && record->GetID() == task->GetLayoutID()) {
                ZODUD::VideoPanelLayout made;
                made.CopyFrom(record);
                made.SetSysLayout(false);
                if (made.IsValid())
                    layout = made;
                break;
            }
        }
    } else if (const ZODUD::VideoPanelLayout* predefined =
                   ZODUD::VideoPanelLayout::GetPredefinedLayout(task->GetLayoutID())) {
        layout = *predefined;
    }
    m_panel->SetServer(m_server);
    m_panel->SetGridLayout(layout, -1, -1);
    m_panel->SetTask(task.get());
    m_ui->lblTask->setText(item->GetName());
    m_time = item->GetStartTime().ToQDateTime().time();
    // The blocker keeps this change by code from being signalled as if the user had made it.
    const QSignalBlocker quiet(m_ui->timeEdt);
    m_ui->timeEdt->setTime(m_time);
}

void TaskWidgetItem::Unbind()
{
    m_item = nullptr;
    m_planId = 0;
}

void TaskWidgetItem::OnDelTask()
{
    if (m_item && m_planId != 0)
        emit signalDelTask(m_item);
}

// Checks an edited start time and asks for the change through signalUpdTask. The plan is read
// again from the server, so the check covers the items stored there now rather than those the tile
// was built from. On a conflict the editor goes back to m_time and no signal is sent.
void TaskWidgetItem::OnFinished()
{
    if (!m_item || m_planId == 0)
        return;
    const QTime wanted = m_ui->timeEdt->time();
    const QString format = QString::fromLatin1(CruiseEditRules::kTimeFormat);
    // the editor finished on the time the tile asked for last (Enter, then the focus leaving): no change,
    // and no conflict with the item itself
    if (wanted.toString(format) == m_time.toString(format))
        return;
    RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
    JXCGetCruiseSchedule(Server(), static_cast<uint32_t>(m_planId), plan.get());
    std::vector<QTime> starts;
    for (int i = 0; i < plan->Items()->GetCount(); ++i) {
        const auto* item = static_cast<const IVMSDataCruiseScheduleItem*>(plan->Items()->At(i));
        if (item)
            starts.push_back(item->GetStartTime().ToQDateTime().time());
    }
    if (CruiseEditRules::IsTimeTaken(wanted, starts)) {
        const QSignalBlocker quiet(m_ui->timeEdt);
        m_ui->timeEdt->setTime(m_time);
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K10464_TimeConfilict"), 1,
                                                  QStringLiteral("#"));
        return;
    }
    // Stored before the signal goes out, so a second editingFinished for the same edit ends at the
    // comparison above. After a change from 08:00:00 to 09:00:00, Enter emits once, and the focus
    // leaving finds 09:00:00 on both sides.
    m_time = wanted;
    emit signalUpdTask(m_item, wanted);
}
