#include "CruiseFlow.h"

#include "ProgramFlow.h"
#include "LiveViewFlow.h"
#include "RowIcons.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"
#include "support/WindowDrag.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "base/tour/CruiseManager.h"
#include "cruise/PageMonitorProject.h"
#include "base/tour/TourRules.h"
#include "cruise/editor/CruizeTaskPanel.h"
#include "cruise/editor/MonitorTaskDlg.h"
#include "cruise/page/CruiseTreeView.h"
#include "cruise/plan/AddTaskDlg.h"
#include "cruise/plan/AddTaskItem.h"
#include "Plimsa/FlowLayout.h"
#include "cruise/plan/TaskWidgetItem.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "preview/tour/TourRunner.h"
#include "preview/tree/GroupChanWidget.h"
#include "shell/VMSMainWindow.h"
#include "ui_AddTaskDlg.h"
#include "ui_AddTaskItem.h"
#include "ui_MonitorTaskDlg.h"
#include "ui_PagePreview.h"
#include "ui_PageMonitorProject.h"
#include "ui_TaskWidgetItem.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TreeComboBox.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTime>
#include <QWindow>

namespace {
constexpr int kPollMs = 100;
// the wait for the planned start is the longest step
constexpr int kStepLimitMs = 180000;
constexpr int kChannels = 4;
// seconds from typing the plan's start time to the start
constexpr int kPlanLeadSeconds = 90;
// the mouse's rest on a row before its hover paint is read
constexpr int kHoverSettleMs = 300;
// how long the row may take to paint its hover icon
constexpr int kHoverLimitMs = 5000;

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

class CruiseFlow : public ProgramFlow
{
public:
    CruiseFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
               QString shots)
        : ProgramFlow(window, QStringLiteral("cruiseflow"), std::move(log), std::move(done), std::move(shots))
    {
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            SettledShot(QStringLiteral("cruise-stuck"), ModalOrWindow());
            m_done();
        });
    }

private:
    PageMonitorProject* Project() const { return Visible<PageMonitorProject>(); }
    MonitorTaskDlg* Editor() const { return Visible<MonitorTaskDlg>(); }
    AddTaskDlg* Adder() const { return Visible<AddTaskDlg>(); }
    // Where the task tree's delegate paints the first row's edit icon under the mouse.
    QRect HoveredIcon() const
    {
        CruiseTreeView* tree = Project()->Form()->treeTask;
        const QModelIndex row = tree->Model()->index(0, 0);
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualRect(row);
        option.state |= QStyle::State_MouseOver;
        QRect icon;
        for (const VMSDelegate::ActionSlot& slot :
             qobject_cast<VMSDelegate*>(tree->itemDelegate())->ActionRects(option, row))
            icon |= slot.rect;
        return icon;
    }
    bool HoveredIconPainted() const
    {
        const QRect icon = HoveredIcon();
        return !icon.isEmpty() &&
               !PaintedChecks::InkBox(Project()->Form()->treeTask->viewport(), icon).isEmpty();
    }
    PagePreview* Live() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Live() ? Live()->GetVideoPanel() : nullptr; }
    CruiseManager* Tour() const { return Live() ? Live()->GetCruiseManager() : nullptr; }

    JXCGroupTreeView* EditorTree() const { return Editor()->GetGroupTree()->GetTree(); }
    QModelIndex GroupRow() const
    {
        const QModelIndex row = EditorTree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return EditorTree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    int TaskChannels() const
    {
        IVMSDataCruiseTask* task = Editor() ? Editor()->GetPanel()->GetTask() : nullptr;
        return task ? task->GetChans()->GetCount() : -1;
    }
    // window:channel index:interval of every channel of the task, in order
    static QString Channels(const IVMSDataCruiseTask* task)
    {
        QStringList entries;
        for (int i = 0; task && i < task->GetChans()->GetCount(); ++i) {
            const auto* channel = static_cast<const IVMSDataCruiseChan*>(task->GetChans()->At(i));
            entries << QStringLiteral("%1:%2:%3")
                           .arg(channel->GetGridNumber())
                           .arg(channel->GetChnIndex())
                           .arg(channel->GetTimeInterval());
        }
        return entries.join(QLatin1Char(' '));
    }
    bool DragRow(QTreeView* tree, const QModelIndex& row, QWidget* target)
    {
        tree->scrollTo(row);
        const QRect rect = tree->visualRect(row);
        const QPoint from(rect.left() + qMin(rect.width() / 3, 40), rect.center().y());
        const bool dragged = WindowDrag::DragTo(tree->viewport(), from, target, target->rect().center());
        m_log(QStringLiteral("cruiseflow dragged=%1").arg(dragged ? 1 : 0));
        return dragged;
    }
    // The in-place editor the tree opens on a new row.
    static QLineEdit* RowEditor(QAbstractItemView* tree)
    {
        for (QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }
    // The name stays as proposed: Escape leaves the editor.
    static void CloseRowEditor(QAbstractItemView* tree)
    {
        if (QLineEdit* edit = RowEditor(tree))
            QTest::keyClick(edit, Qt::Key_Escape);
    }
    void ClickTreeRow(CruiseTreeView* tree, int row)
    {
        const QRect rect = tree->visualRect(tree->Model()->index(row, 0));
        // past the check box, on the name
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + CruiseTreeView::kCheckWidth + 30, rect.center().y()));
    }
    // The plan's row in the tour bar's list, once listed.
    QModelIndex PlanRow() const
    {
        QStandardItemModel* model = Live() ? Live()->GetPlanModel() : nullptr;
        const QString wanted = QStringLiteral("%1,%2").arg(m_planId).arg(VMS_OBJ_CRUISE_SCHEDULE);
        for (int top = 0; model && m_planId != 0 && top < model->rowCount(); ++top) {
            const QModelIndex header = model->index(top, 0);
            for (int row = 0; row < model->rowCount(header); ++row) {
                if (model->index(row, 0, header).data(Qt::UserRole + 1).toString() == wanted)
                    return model->index(row, 0, header);
            }
        }
        return QModelIndex();
    }
    // A tab of the main window by its page's title.
    void ClickMainTab(const QString& key)
    {
        ZODUD::PageTabBar* tabs = m_window->GetTabBar();
        const QString title = QCoreApplication::translate("QObject", key.toLatin1().constData());
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title) {
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
                return;
            }
        }
        m_log(QStringLiteral("cruiseflow no-tab [%1]").arg(title));
    }
    // A row of the tour bar's list ("id,object type"), once listed.
    QModelIndex ChoiceRow(uint32_t id, uint32_t type) const
    {
        QStandardItemModel* model = Live() ? Live()->GetPlanModel() : nullptr;
        const QString wanted = QStringLiteral("%1,%2").arg(id).arg(type);
        for (int top = 0; model && id != 0 && top < model->rowCount(); ++top) {
            const QModelIndex header = model->index(top, 0);
            for (int row = 0; row < model->rowCount(header); ++row) {
                if (model->index(row, 0, header).data(Qt::UserRole + 1).toString() == wanted)
                    return model->index(row, 0, header);
            }
        }
        return QModelIndex();
    }
    // Clicks a row of the tour bar's open list where it is painted.
    void ClickChoice(const QModelIndex& choice)
    {
        QTreeView* list = Live()->GetForm()->cbxMonitorPlan->GetTreeView();
        const QModelIndex row = list->model()->index(choice.row(), 0, choice.parent());
        const QRect entry = list->visualRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(entry.left() + qMin(entry.width() / 2, 12), entry.center().y()));
    }
    // window=channel index of every live window showing a channel
    QString Windows() const
    {
        QStringList shown;
        for (int i = 0; Panel() && i < Panel()->GetCellCount(); ++i) {
            const PreviewCell* cell = Panel()->LiveCell(i);
            if (cell && cell->Channel().channelIndex != 0)
                shown << QStringLiteral("%1=%2").arg(i).arg(cell->Channel().channelIndex);
        }
        return shown.join(QLatin1Char(' '));
    }
    int Shown(int window) const
    {
        const PreviewCell* cell = Panel() ? Panel()->LiveCell(window) : nullptr;
        return cell ? cell->Channel().channelIndex : 0;
    }
    bool Decoding(int window) const
    {
        PreviewCell* cell = Panel() ? Panel()->LiveCell(window) : nullptr;
        return cell && cell->GetRenderView(0) && cell->GetRenderView(0)->HasPicture();
    }
    QString State() const override
    {
        if (!Tour())
            return QString();
        return QStringLiteral("running=%1 type=%2 plan=%3 windows=[%4]")
            .arg(Tour()->IsCruiseRunning() ? 1 : 0)
            .arg(Tour()->Record().type)
            .arg(Tour()->Record().planId)
            .arg(Windows());
    }

    QList<Step> Steps();

    QTime m_planned;
    uint32_t m_planId = 0;
    uint32_t m_taskId = 0;
    QElapsedTimer m_settle;
    QElapsedTimer m_step;
};

QList<Step> CruiseFlow::Steps()
{
    QList<Step> steps = {
        {QStringLiteral("page"), [] { return true; },
         [this] {
             m_window->resize(1600, 1000);
             ZODUD::PageTabBar* tabs = m_window->GetTabBar();
             if (tabs->currentIndex() != 0)
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
             ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageMonitorProject")));
         }},
        {QStringLiteral("page-ready"), [this] { return Project() && Project()->IsReady(); },
         [this] {
             auto* form = Project()->Form();
             m_log(QStringLiteral("cruiseflow page tasks=%1 plans=%2 newplan=%3")
                       .arg(form->treeTask->RowCount())
                       .arg(form->treePlan->RowCount())
                       .arg(form->btnNewPlan->isEnabled() ? 1 : 0));
             ClickCenter(form->btnNewTask);
         }},
        {QStringLiteral("editor"), [this] { return Editor() && GroupRow().isValid(); },
         [this] {
             auto* form = Editor()->Form();
             QApplication::setActiveWindow(Editor());
             m_log(QStringLiteral("cruiseflow editor name=[%1] windows=%2")
                       .arg(form->edtTaskName->text())
                       .arg(Editor()->GetPanel()->GetSplitLayout().GetCellCount()));
             // five seconds typed: the editor takes ten at least
             QLineEdit* interval = form->lineEdit_timeinterval;
             interval->setFocus(Qt::MouseFocusReason);
             QTest::mouseClick(interval, Qt::LeftButton);
             QTest::keyClick(interval, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(interval, QStringLiteral("5"));
             QTest::keyClick(interval, Qt::Key_Return);
             m_log(QStringLiteral("cruiseflow interval typed=5 field=[%1]").arg(interval->text()));
         }},
        // the group opened by its arrow unless the tree shows it open
        {QStringLiteral("group"),
         [this] {
             return Editor() && GroupRow().isValid() && EditorTree()->isVisible() &&
                    EditorTree()->visualRect(GroupRow()).height() > 0;
         },
         [this] {
             m_log(QStringLiteral("cruiseflow group expanded=%1")
                       .arg(EditorTree()->isExpanded(GroupRow()) ? 1 : 0));
             m_settle.start();
         }},
        // the group's arrow, clicked again while the tree has not opened it
        {QStringLiteral("expanded"),
         [this] {
             if (EditorTree()->isExpanded(GroupRow()))
                 return true;
             if (m_settle.elapsed() > 1000) {
                 WidgetClicks::ClickBranch(EditorTree(), GroupRow());
                 m_settle.restart();
             }
             return false;
         },
         [] {}},
    };
    // channels 1 and 2 into the first window, 3 and 4 into the second
    for (int n = 0; n < kChannels; ++n) {
        steps << Step{QStringLiteral("drag-%1").arg(n + 1),
                      [this, n] { return Editor() && TaskChannels() == n; },
                      [this, n] {
                          const QModelIndex row = EditorTree()->GetModel()->index(n, 0, GroupRow());
                          DragRow(EditorTree(), row, Editor()->GetPanel()->GetCellByIndex(n / 2));
                      }};
    }
    steps << Step{QStringLiteral("confirm"), [this] { return TaskChannels() == kChannels; },
                  [this] {
                      m_log(QStringLiteral("cruiseflow built channels=[%1]")
                                .arg(Channels(Editor()->GetPanel()->GetTask())));
                      SettledShot(QStringLiteral("cruise-editor"), Editor());
                      ClickCenter(Editor()->Form()->btnConfirm);
                  }};
    steps << Step{QStringLiteral("task-listed"),
                  [this] { return !Editor() && Project() && Project()->Form()->treeTask->RowCount() == 1; },
                  [this] {
                      // a new row opens for editing; the task's name is the editor's
                      CloseRowEditor(Project()->Form()->treeTask);
                      ClickTreeRow(Project()->Form()->treeTask, 0);
                  }};
    steps << Step{QStringLiteral("task-shown"),
                  [this] { return Project()->Form()->twTask->rowCount() == kChannels; },
                  [this] {
                      auto* form = Project()->Form();
                      const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(
                          form->treeTask->GetData(form->treeTask->Model()->index(0, 0)));
                      m_log(QStringLiteral("cruiseflow stored name=[%1] layout=%2 channels=[%3] label=[%4] "
                                           "first=[%5|%6|%7]")
                                .arg(task ? task->GetName() : QString())
                                .arg(task ? task->GetLayoutID() : 0)
                                .arg(Channels(task))
                                .arg(form->lblTask->text())
                                .arg(form->twTask->item(0, PageMonitorProject::kColWindow)->text())
                                .arg(form->twTask->item(0, PageMonitorProject::kColName)->text())
                                .arg(form->twTask->item(0, PageMonitorProject::kColInterval)->text()));
                      SettledShot(QStringLiteral("cruise-task-tab"), m_window);
                      // the mouse (the display's own pointer) rests on the task's row
                      CruiseTreeView* tree = form->treeTask;
                      const QPoint at = tree->visualRect(tree->Model()->index(0, 0)).center();
                      QCursor::setPos(tree->viewport()->mapToGlobal(at));
                      QTest::mouseMove(tree->viewport(), at);
                      m_settle.start();
                  }};
    steps << Step{
        QStringLiteral("task-hovered"),
        [this] {
            return m_settle.elapsed() > kHoverSettleMs &&
                   (HoveredIconPainted() || m_settle.elapsed() > kHoverLimitMs);
        },
        [this] {
            auto* form = Project()->Form();
            CruiseTreeView* tree = form->treeTask;
            const QRect rect = tree->visualRect(tree->Model()->index(0, 0));
            const QRect icon = HoveredIcon();
            const int nameLeft = rect.left() + CruiseTreeView::kCheckWidth + 2;
            const QRect name(nameLeft, rect.top(), qMax(0, icon.left() - 2 - nameLeft), rect.height());
            m_log(QStringLiteral("cruiseflow hovered name-ink=%1 icon-ink=%2 row=%3 icon=%4 view=%5")
                      .arg(PaintedChecks::InkBox(tree->viewport(), name).width())
                      .arg(HoveredIconPainted() ? 1 : 0)
                      .arg(rect.width())
                      .arg(icon.left())
                      .arg(tree->viewport()->width()));
            SettledShot(QStringLiteral("cruise-task-hovered"), m_window);
            QTabBar* tabs = form->tabWidget->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        }};
    steps << Step{
        QStringLiteral("plan-tab"),
        [this] {
            return Project()->Form()->btnNewPlan->isVisible() && Project()->Form()->btnNewPlan->isEnabled();
        },
        [this] {
            m_log(QStringLiteral("cruiseflow plan-tab hint=[%1]").arg(Project()->Form()->lblPlan->text()));
            ClickCenter(Project()->Form()->btnNewPlan);
        }};
    steps << Step{QStringLiteral("plan-listed"),
                  [this] { return Project()->Form()->treePlan->RowCount() == 1; },
                  [this] {
                      m_log(QStringLiteral("cruiseflow plan-editor open=%1")
                                .arg(RowEditor(Project()->Form()->treePlan) ? 1 : 0));
                      CloseRowEditor(Project()->Form()->treePlan);
                      ClickTreeRow(Project()->Form()->treePlan, 0);
                  }};
    steps << Step{QStringLiteral("schedule"), [] { return Visible<AddTaskItem>() != nullptr; },
                  [this] {
                      auto* form = Project()->Form();
                      const auto* plan = dynamic_cast<const IVMSDataCruiseSchedule*>(
                          form->treePlan->GetData(form->treePlan->Model()->index(0, 0)));
                      m_planId = plan ? plan->GetID() : 0;
                      m_log(QStringLiteral("cruiseflow plan name=[%1] label=[%2] tiles=%3")
                                .arg(plan ? plan->GetName() : QString(), form->lblPlan->text())
                                .arg(Project()->GetScheduleLayout()->count()));
                      ClickCenter(Visible<AddTaskItem>()->Form()->btnTask);
                  }};
    steps << Step{QStringLiteral("add-dialog"), [this] { return Adder() != nullptr; },
                  [this] {
                      QApplication::setActiveWindow(Adder());
                      m_planned = QTime::currentTime().addSecs(kPlanLeadSeconds);
                      m_planned = QTime(m_planned.hour(), m_planned.minute(), m_planned.second());
                      WidgetClicks::TypeTime(Adder()->Form()->timeEdit,
                                             m_planned.toString(QStringLiteral("hhmmss")));
                      m_log(QStringLiteral("cruiseflow add task=[%1] typed=%2 field=%3")
                                .arg(Adder()->Form()->cbxTask->currentText(),
                                     m_planned.toString(QStringLiteral("hh:mm:ss")),
                                     Adder()->Form()->timeEdit->time().toString(QStringLiteral("hh:mm:ss"))));
                      ClickCenter(Adder()->Form()->btnConfirm);
                  }};
    // Confirm leaves the dialog open once the item is in (the schedule fills under it); the same time again
    // is refused, and Cancel closes it
    steps << Step{QStringLiteral("added"),
                  [this] {
                      return Adder() && Adder()->GetPlan() && Adder()->GetPlan()->Items()->GetCount() == 1 &&
                             Visible<TaskWidgetItem>();
                  },
                  [this] {
                      m_log(QStringLiteral("cruiseflow added open=1 tiles=%1")
                                .arg(Project()->GetScheduleLayout()->count()));
                      ClickCenter(Adder()->Form()->btnConfirm);
                      m_log(QStringLiteral("cruiseflow again items=%1 open=%2")
                                .arg(Adder() ? Adder()->GetPlan()->Items()->GetCount() : -1)
                                .arg(Adder() ? 1 : 0));
                      if (Adder())
                          ClickCenter(Adder()->Form()->btnCancel);
                  }};
    steps << Step{QStringLiteral("tile"), [] { return !Visible<AddTaskDlg>() && Visible<TaskWidgetItem>(); },
                  [this] {
                      TaskWidgetItem* tile = Visible<TaskWidgetItem>();
                      m_log(QStringLiteral("cruiseflow tile task=[%1] time=%2 preview=%3")
                                .arg(tile->Form()->lblTask->text(),
                                     tile->Form()->timeEdt->time().toString(QStringLiteral("hh:mm:ss")))
                                .arg(tile->GetPanel()->GetTask()
                                         ? tile->GetPanel()->GetTask()->GetChans()->GetCount()
                                         : -1));
                      SettledShot(QStringLiteral("cruise-plan-tab"), m_window);
                      ClickLiveViewButton(m_window);
                  }};
    steps << Step{QStringLiteral("live"),
                  [this] { return Live() && Live()->GetPreviewData() && PlanRow().isValid(); },
                  [this] { ClickCenter(Live()->GetForm()->cbxMonitorPlan); }};
    steps << Step{QStringLiteral("plan-list-open"),
                  [this] { return Live()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible(); },
                  [this] { m_settle.start(); }};
    steps << Step{QStringLiteral("plan-list-settled"),
                  [this] { return m_settle.elapsed() > QApplication::doubleClickInterval() + 50; },
                  [this] {
                      QTreeView* list = Live()->GetForm()->cbxMonitorPlan->GetTreeView();
                      const QModelIndex row = list->model()->index(PlanRow().row(), 0, PlanRow().parent());
                      const QRect entry = list->visualRect(row);
                      QTest::mouseClick(
                          list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(entry.left() + qMin(entry.width() / 2, 12), entry.center().y()));
                  }};
    steps << Step{QStringLiteral("plan-chosen"),
                  [this] {
                      return !Live()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible() &&
                             Live()->GetForm()->cbxMonitorPlan->currentData(Qt::UserRole + 1) ==
                                 QStringLiteral("%1,%2").arg(m_planId).arg(VMS_OBJ_CRUISE_SCHEDULE);
                  },
                  [this] { ClickCenter(Live()->GetForm()->btnMonitorPlay); }};
    steps << Step{
        QStringLiteral("plan-running"),
        [this] { return Live()->GetTourRunner()->IsPlanRunning() && Tour()->Record().planId == m_planId; },
        [this] {
            m_log(QStringLiteral("cruiseflow plan-started at=%1 planned=%2 %3")
                      .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                           m_planned.toString(QStringLiteral("hh:mm:ss")), State()));
        }};
    steps << Step{QStringLiteral("task-running"),
                  [this] {
                      return Tour()->IsCruiseRunning() &&
                             Tour()->Record().type == TourRules::kTourMonitorTask && Shown(0) == 1 &&
                             Shown(1) == 3 && Decoding(0) && Decoding(1);
                  },
                  [this] {
                      m_step.start();
                      m_log(QStringLiteral("cruiseflow task-started at=%1 planned=%2 %3")
                                .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
                                     m_planned.toString(QStringLiteral("hh:mm:ss")), State()));
                      SettledShot(QStringLiteral("cruise-live-first"), m_window);
                  }};
    steps << Step{QStringLiteral("stepped"),
                  [this] { return Shown(0) == 2 && Shown(1) == 4 && Decoding(0) && Decoding(1); },
                  [this] {
                      m_log(
                          QStringLiteral("cruiseflow stepped ms=[%1] %2").arg(m_step.elapsed()).arg(State()));
                      SettledShot(QStringLiteral("cruise-live-second"), m_window);
                  }};
    steps << Step{QStringLiteral("round"), [this] { return Shown(0) == 1 && Shown(1) == 3; },
                  [this] {
                      m_log(QStringLiteral("cruiseflow round ms=[%1] %2").arg(m_step.elapsed()).arg(State()));
                      ClickMainTab(QStringLiteral("K0029_MonitorProject"));
                  }};
    // the task changed on the page: its first channel taken out of the first window
    steps << Step{QStringLiteral("edit-icon"),
                  [this] { return Project() && Project()->Form()->treeTask->RowCount() == 1; },
                  [this] {
                      auto* form = Project()->Form();
                      QTabBar* tabs = form->tabWidget->tabBar();
                      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                      const bool clicked =
                          ClickRowIcon(form->treeTask, form->treeTask->Model()->index(0, 0), 0);
                      m_log(QStringLiteral("cruiseflow edit-icon clicked=%1").arg(clicked ? 1 : 0));
                  }};
    steps << Step{QStringLiteral("modify-editor"),
                  [this] { return Editor() && Editor()->Form()->twGridInfo->rowCount() == 2; },
                  [this] {
                      QApplication::setActiveWindow(Editor());
                      QTableWidget* table = Editor()->Form()->twGridInfo;
                      m_log(QStringLiteral("cruiseflow modify name=[%1] first=[%2]")
                                .arg(Editor()->Form()->edtTaskName->text(), table->item(0, 1)->text()));
                      const bool clicked =
                          ClickRowIcon(table, table->model()->index(0, MonitorTaskDlg::kColOperation),
                                       MonitorTaskDlg::kDelete);
                      m_log(QStringLiteral("cruiseflow row-delete clicked=%1").arg(clicked ? 1 : 0));
                  }};
    steps << Step{QStringLiteral("modified"),
                  [this] { return Editor()->Form()->twGridInfo->rowCount() == 1; },
                  [this] {
                      m_log(QStringLiteral("cruiseflow modified channels=[%1]")
                                .arg(Channels(Editor()->GetPanel()->GetTask())));
                      ClickCenter(Editor()->Form()->btnConfirm);
                  }};
    steps << Step{QStringLiteral("edited-stored"),
                  [this] {
                      if (Editor() || !Project())
                          return false;
                      auto* tree = Project()->Form()->treeTask;
                      const auto* task =
                          dynamic_cast<const IVMSDataCruiseTask*>(tree->GetData(tree->Model()->index(0, 0)));
                      return task && task->GetChans()->GetCount() == kChannels - 1;
                  },
                  [this] {
                      auto* tree = Project()->Form()->treeTask;
                      const auto* task =
                          dynamic_cast<const IVMSDataCruiseTask*>(tree->GetData(tree->Model()->index(0, 0)));
                      m_taskId = task->GetID();
                      m_log(QStringLiteral("cruiseflow edited-stored channels=[%1]").arg(Channels(task)));
                      ClickMainTab(QStringLiteral("K0032_MainView"));
                  }};
    // the tour bar: the running tour paused, the task chosen and started
    steps << Step{QStringLiteral("live-again"), [this] { return Live() != nullptr; },
                  [this] { ClickCenter(Live()->GetForm()->btnMonitorPlay); }};
    steps << Step{QStringLiteral("paused"),
                  [this] {
                      return !Live()->GetForm()->btnMonitorPlay->isChecked() &&
                             ChoiceRow(m_taskId, VMS_OBJ_CRUISE_TASK).isValid();
                  },
                  [this] { ClickCenter(Live()->GetForm()->cbxMonitorPlan); }};
    steps << Step{QStringLiteral("task-list-open"),
                  [this] { return Live()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible(); },
                  [this] { m_settle.start(); }};
    steps << Step{QStringLiteral("task-list-settled"),
                  [this] { return m_settle.elapsed() > QApplication::doubleClickInterval() + 50; },
                  [this] { ClickChoice(ChoiceRow(m_taskId, VMS_OBJ_CRUISE_TASK)); }};
    steps << Step{QStringLiteral("task-chosen"),
                  [this] {
                      return !Live()->GetForm()->cbxMonitorPlan->GetTreeView()->isVisible() &&
                             Live()->GetForm()->cbxMonitorPlan->currentData(Qt::UserRole + 1) ==
                                 QStringLiteral("%1,%2").arg(m_taskId).arg(VMS_OBJ_CRUISE_TASK);
                  },
                  [this] { ClickCenter(Live()->GetForm()->btnMonitorPlay); }};
    steps << Step{QStringLiteral("edited-running"),
                  [this] {
                      return Tour()->IsCruiseRunning() && Tour()->Record().planId == 0 &&
                             Tour()->Record().bindTaskId == m_taskId && Shown(0) == 2 && Shown(1) == 3 &&
                             Decoding(0) && Decoding(1);
                  },
                  [this] {
                      m_log(QStringLiteral("cruiseflow edited-running %1").arg(State()));
                      SettledShot(QStringLiteral("cruise-live-edited"), m_window);
                      m_done();
                  }};
    return steps;
}
} // namespace

void RunCruiseFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                   const std::function<void()>& done, const QString& shots)
{
    new CruiseFlow(window, log, done, shots);
}
