/*
 * Shows the clickable tile that leads to adding a task: a click on btnTask runs OnAddTask, which
 * only emits signalAddTask. The tile holds no plan data, so whoever receives the signal does the
 * adding.
 */
#include "cruise/plan/AddTaskItem.h"

#include "ui_AddTaskItem.h"

#include <QCoreApplication>

AddTaskItem::AddTaskItem(QWidget* parent) : QWidget(parent), m_ui(new Ui::AddTaskItemClass)
{
    m_ui->setupUi(this);
    m_ui->lblInfo->setText(QCoreApplication::translate("QObject", "K10487_AddTask"));
    setWindowTitle(QStringLiteral("AddTaskItem"));
    // The selectors match object names in the form, so renaming widgetTask or btnTask there would
    // drop the styling without any error.
    setStyleSheet(QStringLiteral(
        "#widgetTask{border:1px solid #888888;}#widgetTask:hover{border:1px solid #1d6dc3;}"
        "#widgetTask:focus{border:1px solid #1d6dc3;}#btnTask:hover,#btnTask:pressed{border:none;"
        "background-color:none;}#btnTask{border-image:url(:res/default/image/videowall/"
        "add_videowall.png);}"));
    connect(m_ui->btnTask, &QPushButton::clicked, this, &AddTaskItem::OnAddTask);
}

AddTaskItem::~AddTaskItem() = default;

void AddTaskItem::OnAddTask()
{
    emit signalAddTask();
}
