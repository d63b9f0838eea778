#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IVMSDataCruiseSchedule;
class IVMSList;
class QTableWidgetItem;
struct JXCServer;

namespace Ui {
class MonitorProjectDlg;
}

// A second, complete editor of a plan in one form: its name and its entries (a task and its start time),
// written on confirmation. No page opens it: plans are edited on the monitor-project page.
class MonitorProjectDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Column { kColSeq = 0, kColTask = 1, kColTime = 2 };

    // server: the data server it reads and writes (the application's when not given).
    MonitorProjectDlg(int mode, IVMSDataCruiseSchedule* plan, QWidget* parent = nullptr,
                      JXCServer* server = nullptr);
    ~MonitorProjectDlg() override;

    void SetServer(JXCServer* server) { m_server = server; }
    void OnConfirm() override;
    void OnCancel() override;
    // 0 when written, non-zero when refused.
    int SaveProject();
    IVMSDataCruiseSchedule* GetProject() const { return m_plan.get(); }
    Ui::MonitorProjectDlg* Form() const { return m_ui.get(); }

public slots:
    void OnAddTask();
    void OnDeleteTask();
    void OnUpdateTime();
    void OnCancelOpt();
    void OntwProjectAttributeItemSelectionChanged();
    void OnTwProjectAttributeItemDoubleClicked(QTableWidgetItem* item);
    void ShowSelectedTaskInfo();

private:
    JXCServer* Server() const;
    void InitProject(IVMSDataCruiseSchedule* given);
    void FillRows(const IVMSDataCruiseSchedule* plan);
    bool IsTimeInRows(const QString& time) const;
    void SetRow(int row, const QString& task, const QString& time);

    std::unique_ptr<Ui::MonitorProjectDlg> m_ui;
    int m_mode;
    JXCServer* m_server = nullptr;
    RefPtr<IVMSDataCruiseSchedule> m_plan;
    RefPtr<IVMSList> m_tasks;
};
