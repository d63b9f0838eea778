#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IVMSDataCruiseSchedule;
struct JXCServer;

namespace Ui {
class AddTaskDlg;
}

// Adds items to a plan: a task and its start time. Stays open after each addition so that several tasks
// can be added in one go; holds its own copy of the plan, read again after each write.
class AddTaskDlg : public ZODUD::FrameLessDialog, public JXCDispatcher
{
    Q_OBJECT
public:
    // server: the data server it works on (the application's when not given).
    explicit AddTaskDlg(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~AddTaskDlg() override;

    void SetPlan(const IVMSDataCruiseSchedule* plan);
    const IVMSDataCruiseSchedule* GetPlan() const { return m_plan.get(); }
    int OnDataChangeEvent(VMSAppEvent* event) override;
    // Reads the held plan again from the server; the copy stays on failure.
    void ReloadPlan();
    Ui::AddTaskDlg* Form() const { return m_ui.get(); }

public slots:
    void OnConfirmClick();
    void OnCancelClick();

private:
    JXCServer* Server() const;

    std::unique_ptr<Ui::AddTaskDlg> m_ui;
    JXCServer* m_server = nullptr;
    RefPtr<IVMSDataCruiseSchedule> m_plan;
};
