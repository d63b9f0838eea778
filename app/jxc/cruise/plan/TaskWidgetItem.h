#pragma once

#include "Dovrel/IVMSDataCruiseScheduleItem.h"

#include <QTime>
#include <QWidget>

#include <memory>

class CruizeTaskPanel;
struct JXCServer;

Q_DECLARE_METATYPE(IVMSDataCruiseScheduleItem*)

namespace Ui {
class TaskWidgetItemClass;
}

// The tile of one plan item: a preview of its task's windows, the task's name, a delete button and the
// start time, editable. The item belongs to the page's copy of the plan; the tile takes no reference, and
// the page unbinds its tiles before that copy goes (an unbound tile ignores its button and editor).
class TaskWidgetItem : public QWidget
{
    Q_OBJECT
public:
    explicit TaskWidgetItem(QWidget* parent = nullptr);
    ~TaskWidgetItem() override;

    // The data server it reads (the application's when not given).
    void SetServer(JXCServer* server) { m_server = server; }
    void SetData(int planId, IVMSDataCruiseScheduleItem* item);
    // No item and no plan any more: the tile is being discarded.
    void Unbind();
    IVMSDataCruiseScheduleItem* GetItem() const { return m_item; }
    CruizeTaskPanel* GetPanel() const { return m_panel; }
    Ui::TaskWidgetItemClass* Form() const { return m_ui.get(); }

signals:
    void signalDelTask(IVMSDataCruiseScheduleItem* item);
    void signalUpdTask(IVMSDataCruiseScheduleItem* item, QTime time);

public slots:
    void OnDelTask();
    void OnFinished();

private:
    JXCServer* Server() const;

    std::unique_ptr<Ui::TaskWidgetItemClass> m_ui;
    CruizeTaskPanel* m_panel = nullptr;
    IVMSDataCruiseScheduleItem* m_item = nullptr;
    int m_planId = 0;
    JXCServer* m_server = nullptr;
    QTime m_time; // the item's start time as the tile last showed or asked for it
};
