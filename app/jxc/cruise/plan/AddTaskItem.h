#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AddTaskItemClass;
}

// The tile at the head of a plan's schedule: a click asks the page to add a task to the plan.
class AddTaskItem : public QWidget
{
    Q_OBJECT
public:
    explicit AddTaskItem(QWidget* parent = nullptr);
    ~AddTaskItem() override;
    Ui::AddTaskItemClass* Form() const { return m_ui.get(); }

signals:
    void signalAddTask();

public slots:
    void OnAddTask();

private:
    std::unique_ptr<Ui::AddTaskItemClass> m_ui;
};
