#pragma once

#include "base/JXCDispatcher.h"
#include "cruise/plan/TaskWidgetItem.h"

#include "Plimsa/PageBase.h"

#include <QModelIndex>
#include <QTime>

#include <memory>

class FlowLayout;
class IVMSData;
class IVMSDataCruiseSchedule;
class QAbstractItemView;
class QStandardItem;
class VMSDelegate;
struct JXCServer;

namespace Ui {
class PageMonitorProject;
}

// The monitor-project page: the cruise tasks (with the channels of the one pressed) and the plans (with
// the day schedule of the one pressed, as tiles). Tasks are made and changed in the task editor, plans
// here; every list follows the server's change notices, never the result of the page's own writes. Tours
// run in live view.
class PageMonitorProject : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    enum TaskColumn { kColSeq = 0, kColWindow = 1, kColName = 2, kColInterval = 3, kColStream = 4 };
    // Bytes of UTF-8 a channel's name cell holds at most.
    static constexpr int kMaxNameBytes = 255;

    // server: the data server the page works on (the application's when not given).
    explicit PageMonitorProject(int id, QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~PageMonitorProject() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    // Rebuilds the schedule area for the plan at the index of the plan tree; the plan's item count.
    int ShowPlanTasks(const QModelIndex& index);
    Ui::PageMonitorProject* Form() const { return m_ui.get(); }
    FlowLayout* GetScheduleLayout() const { return m_flow; }
    // The page's own names for the plans' task names (the stored task of each item).
    static void RefreshItemNames(JXCServer* server, IVMSDataCruiseSchedule* plan);
    // The text of a channel's stream type: automatic, main, sub, or "--".
    static QString GetStreamTypeText(int type);

private slots:
    void OnNewTask();
    void OnDeleteTask();
    void OnNewPlan();
    void OnDeletePlan();
    void OnTaskAllStateChanged(int state);
    void OnUpdateTaskAllState();
    void OnPlanAllStateChanged(int state);
    void OnUpdatePlanAllState();
    void OnTreeTaskPressed(const QModelIndex& index);
    void OnTreePlanPressed(const QModelIndex& index);
    void OnTreeTaskItemChanged(QStandardItem* item);
    void OnTreePlanItemChanged(QStandardItem* item);
    void OnTreeTaskAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTreePlanAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTaskEditItemFinished(const QString& text, const QModelIndex& index);
    void OnPlanEditItemFinished(const QString& text, const QModelIndex& index);

public slots:
    void OnUISettled() override {}
    void OnUnload() override { ZODUD::PageBase::OnUnload(); }
    int OnLoad() override { return ZODUD::PageBase::OnLoad(); }
    void OnUIDismissed() override {}
    void OnAddPlanTask();
    void OnUpdPlanTask(IVMSDataCruiseScheduleItem* item, QTime time);
    void OnDelPlanTask(IVMSDataCruiseScheduleItem* item);

private:
    JXCServer* Server() const;
    void LoadTaskList();
    void LoadPlanList();
    void ShowTaskDetail(const QModelIndex& index);
    void RenameTaskInPlans(uint32_t taskId, const QString& name);
    IVMSDataCruiseSchedule* CurrentPlan() const;
    void ShowPlanHint(bool show);
    // Unbinds the schedule tiles and takes them out: their items go with the plan copy they point into.
    void ClearPlanTiles();

    std::unique_ptr<Ui::PageMonitorProject> m_ui;
    VMSDelegate* m_taskDelegate = nullptr;
    VMSDelegate* m_planDelegate = nullptr;
    VMSDelegate* m_tableDelegate = nullptr;
    FlowLayout* m_flow = nullptr;
    JXCServer* m_server = nullptr;
};
