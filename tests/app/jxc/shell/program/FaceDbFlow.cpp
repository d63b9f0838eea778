/*
 * Drives the face database pages by simulated mouse and key input and logs what the widgets then
 * show. Steps() pairs each readiness test with an action, and what an action leaves behind, such
 * as a dialog, a row count or an enabled button, is what a later test waits for. The helpers look
 * widgets up afresh at each call, because dialogs and pages come and go during the run. The step
 * order is fixed, since the row counts expected late in the run follow from the deletions made
 * earlier.
 */
#include "FaceDbFlow.h"

#include "ProgramFlow.h"

#include "support/PaintedChecks.h"
#include "support/WidgetClicks.h"

#include "face/FaceTabWidget.h"
#include "face/compare/AddFaceTask.h"
#include "face/compare/FaceMonitoringTask.h"
#include "face/compare/MonitoringTaskModel.h"
#include "face/database/AddFaceList.h"
#include "face/database/AddFaceWidget.h"
#include "face/database/FaceCopyto.h"
#include "face/database/FaceListTree.h"
#include "face/database/FaceListModels.h"
#include "face/database/FaceListWidget.h"
#include "face/database/ImportFaceWidget.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "base/FileChoosers.h"
#include "device/tools/DeviceChanWidget.h"

#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/VMSDelegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {
constexpr int kPollMs = 100;
// All steps share this one limit, so it has to cover the slowest of them, such as the import or
// the wait for modelling.
constexpr int kStepLimitMs = 60000;
// The number of people the import folder must hold. Row indexes and expected counts are derived
// from it: the deletions take the list from 20 rows to 19 and then to 17.
constexpr int kPeople = 20;
// Serves twice: as the least time between confirming the edit and the first search, and as the gap
// between repeated searches while some picture is not modelled yet.
constexpr int kModelWaitMs = 2500;

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

// The context has to be the one the client's texts are filed under. When no translation is found,
// translate() hands back the key itself, and a comparison with a text in the table would then
// fail.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Finds a dialog by its type among the top-level widgets. Hidden ones are passed over, since a
// closed dialog can exist for a while before it is deleted. Null means none is shown, so the step
// tests use it both to see a dialog open and to see it gone.
template <class T> T* Dialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

QMessageBox* Box()
{
    return Dialog<QMessageBox>();
}

// Where a delegate paints the action icons of a cell, hovered.
QRect ActionRect(QAbstractItemView* view, const QModelIndex& index, int action)
{
    // The icons are painted, not widgets, so they cannot be found by name; the delegate is asked
    // for its rectangles instead. A view with another kind of delegate, or a cell without this
    // action, gives an empty rectangle.
    auto* delegate = qobject_cast<VMSDelegate*>(view->itemDelegate());
    if (!delegate)
        return QRect();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    // This option is built outside a real paint, so the hover state has to be set by hand for the
    // delegate to see the cell as it is under the mouse.
    option.state |= QStyle::State_MouseOver | QStyle::State_Enabled;
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, index)) {
        if (slot.number == action)
            return slot.rect;
    }
    return QRect();
}

// Actions are told apart by number: in this run 0 on the device's row adds a database, while 0 and
// 1 in a person's action cell edit and delete. The cell must offer the action asked for, because
// the click goes to the centre of the rectangle found.
void ClickAction(QAbstractItemView* view, const QModelIndex& index, int action)
{
    // Scrolling comes first, because visualRect() gives the cell's place in the viewport at that
    // moment and a rectangle taken earlier would point elsewhere. The mouse then enters the cell
    // before it moves on to the icon.
    view->scrollTo(index);
    QTest::mouseMove(view->viewport(), view->visualRect(index).center());
    const QRect rect = ActionRect(view, index, action);
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Replaces the field's text: the click gives it the focus, and the old text is selected and
// deleted before the new one is typed key by key. Without the deletion step an empty new text
// would leave the old one standing.
void Type(QLineEdit* edit, const QString& text)
{
    ClickCenter(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Keeps what has to last from one step to the next. The step lambdas and the chooser hook hold
// this object by its bare pointer, so it must stay alive for as long as either can be called.
class FaceDbFlow : public ProgramFlow
{
public:
    FaceDbFlow(VMSMainWindow* window, QString folder, QString exportDir,
               std::function<void(const QString&)> log, std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("facedbflow"), std::move(log), std::move(done), std::move(shots),
                      false),
          m_folder(std::move(folder)), m_export(std::move(exportDir)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("facedb-stuck")))
    {
        FileChoosers::SetChooser(
            [this](FileChoosers::Ask ask, const QString&, const QString&, const QString&) {
                m_log(QStringLiteral("facedbflow chooser %1").arg(int(ask)));
                // The kind of question alone does not decide the answer, since a folder can be
                // asked for by the import as well as by the export. With m_exporting set a folder
                // question gets the export folder; every other case gets the import folder.
                return ask == FileChoosers::Ask::Folder && m_exporting ? m_export : m_folder;
            });
        m_run.start();
        m_steps->Start(Steps());
    }

private:
    FaceTabWidget* Module() const { return Visible<FaceTabWidget>(); }
    QTabWidget* Tabs() const { return Module() ? Module()->findChild<QTabWidget*>() : nullptr; }
    FaceListWidget* Page() const { return Visible<FaceListWidget>(); }
    FaceMonitoringTask* Tasks() const { return Visible<FaceMonitoringTask>(); }
    // Tree() and Table() use Page() unchecked, so they may be called only after a step has seen
    // the page on the screen. Code that can run earlier, such as State(), tests Page() first.
    QTreeView* Tree() const { return Page()->findChild<QTreeView*>(QStringLiteral("treeView")); }
    QTableView* Table() const { return Page()->findChild<QTableView*>(QStringLiteral("tableView")); }
    QPushButton* Button(QWidget* in, const char* name) const
    {
        return in ? in->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Looks below the first device for the database made by this run. The bracket belongs to the
    // prefix: a text such as "Visitors(20)" matches whatever the number is, while "Visitors2(3)"
    // does not. An invalid index means the row is not listed yet.
    QModelIndex ListRow() const
    {
        FaceListTreeModel* model = Page()->TreeModel();
        const QModelIndex device = model->index(0, 0);
        for (int row = 0; row < model->rowCount(device); ++row) {
            const QModelIndex item = model->index(row, 0, device);
            if (item.data().toString().startsWith(QStringLiteral("Visitors(")))
                return item;
        }
        return QModelIndex();
    }
    // The same search for a prefix given by the caller, who adds the bracket where an exact name
    // matters: "Staff(" finds "Staff(2)" but not "Staffing(2)".
    QModelIndex RowOf(const QString& prefix) const
    {
        FaceListTreeModel* model = Page()->TreeModel();
        const QModelIndex device = model->index(0, 0);
        for (int row = 0; row < model->rowCount(device); ++row) {
            const QModelIndex item = model->index(row, 0, device);
            if (item.data().toString().startsWith(prefix))
                return item;
        }
        return QModelIndex();
    }
    // Names are what the run remembers across a reload of the list, because a row number can stand
    // for another person once rows have gone.
    QString RowName(int row) const
    {
        return Page()->TableModel()->index(row, FaceListModel::kName).data().toString();
    }
    // The modelling state as the table paints it: cut to its cell when it does not fit.
    QString PaintedState(int row) const
    {
        const QModelIndex cell = Page()->TableModel()->index(row, FaceListModel::kState);
        // Item views leave this margin on both sides of a cell's text, so the width is reduced
        // twice. With a margin of 3 and a cell 80 pixels wide, the text is cut to fit 74.
        const int margin = Table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table()) + 1;
        return Table()->fontMetrics().elidedText(cell.data().toString(), Qt::ElideRight,
                                                 Table()->visualRect(cell).width() - 2 * margin);
    }
    // A row's box, painted in the middle of its cell.
    void TickRow(int row)
    {
        // A click flips the box, so this ticks an unticked row and unticks a ticked one. Steps
        // that need an exact selection call UntickAll() first.
        const QModelIndex cell = Page()->TableModel()->index(row, FaceListModel::kCheck);
        Table()->scrollTo(cell);
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Table()->visualRect(cell).center());
    }
    // Unticks the ticked rows by their boxes.
    void UntickAll()
    {
        // Only ticked rows are clicked, as a click on an unticked box would tick it. With rows 1
        // and 2 ticked among 20, two clicks are made.
        for (int row = 0; row < Page()->TableModel()->GetRowCount(); ++row) {
            if (Page()->TableModel()->IsRowChecked(row))
                TickRow(row);
        }
    }
    // Counts by the full text in the model, not by the painted one, so a narrow column that cuts
    // the text does not change the result. Without a visible page the loop ends at once and the
    // count is 0.
    int Modelled() const
    {
        int modelled = 0;
        for (int row = 0; Page() && row < Page()->TableModel()->GetRowCount(); ++row)
            modelled += Page()->TableModel()->index(row, FaceListModel::kState).data().toString() ==
                                Tr("K6964_ModelingSuccess")
                            ? 1
                            : 0;
        return modelled;
    }
    // Has to work at any moment of the run, so each widget is tested before it is read. A count of
    // -1 means the widget is not on the screen, which keeps it apart from an empty list with 0
    // rows. The import part holds the success text, the failure text and the number of failure
    // rows, and is empty without its dialog.
    QString State() const override
    {
        ImportFaceWidget* import = Dialog<ImportFaceWidget>();
        const QString imported =
            import ? import->findChild<QLabel*>(QStringLiteral("label_Success"))->text() + QLatin1Char('/') +
                         import->findChild<QLabel*>(QStringLiteral("label_Fail"))->text() + QLatin1Char('/') +
                         QString::number(import->FailureTable()->rowCount())
                   : QString();
        return QStringLiteral("module=%1 page=%2 rows=%3 total=%4 tasks=%5 box=[%6] import=[%7] ms=%8")
            .arg(Module() ? 1 : 0)
            .arg(Page() ? 1 : 0)
            .arg(Page() ? Page()->TableModel()->GetRowCount() : -1)
            .arg(Page() ? Page()->Total() : -1)
            .arg(Tasks() ? Tasks()->Model()->GetRowCount() : -1)
            .arg(Box() ? Box()->text() : QString())
            .arg(imported)
            .arg(m_run.elapsed());
    }
    QWidget* ShotTarget() const override { return ModalOrWindow(); }
    // Tabs are addressed by position: 1 holds the face databases and 2 the comparison tasks. A
    // change in the tabs' order would send the later steps to the wrong page.
    void ClickTab(int tab)
    {
        QTabBar* bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    }

    QList<Step> Steps();

    QString m_folder;
    QString m_export;
    FlowSteps* m_steps;
    QElapsedTimer m_clock;
    QElapsedTimer m_run;
    bool m_exporting = false;
    QStringList m_copied;
    QStringList m_deleted;
    QString m_remodelled;
};

// Each entry is a name, a test that is tried again until it holds, and the action that follows. A
// test must bear widgets that are still missing unless an earlier step has proved them there; an
// action may rely on what its own test has just shown. Waiting on a visible effect instead of a
// fixed delay lets the run follow the speed of the device.
QList<Step> FaceDbFlow::Steps()
{
    return {
        {QStringLiteral("open"),
         [this] {
             return m_window->windowHandle() && m_window->windowHandle()->isExposed() &&
                    m_window->GetControlPanel()->findChild<QWidget*>(QStringLiteral("pageFaceSmartButton"));
         },
         [this] {
             // The size is set before the click, since a later resize could move the button away
             // from the point aimed at. The first main tab is then brought to the front, because
             // the button sits there.
             m_window->resize(1600, 900);
             m_window->GetTabWidget()->setCurrentIndex(0);
             ClickCenter(
                 m_window->GetControlPanel()->findChild<QWidget*>(QStringLiteral("pageFaceSmartButton")));
         }},
        {QStringLiteral("module"), [this] { return Tabs() != nullptr; }, [this] { ClickTab(1); }},
        {QStringLiteral("device-listed"),
         [this] { return Page() && !Page()->IsLoading() && Page()->TreeModel()->rowCount() == 1; },
         [this] {
             Shot(QStringLiteral("facedb-page"));
             // the page's heading and the module's tabs as painted: whole
             m_log(QStringLiteral("facedbflow headings title=[%1] title-whole=%2 tabs-cut=[%3]")
                       .arg(Page()->findChild<QLabel*>(QStringLiteral("label_leftTitle"))->text())
                       .arg(PaintedChecks::LabelWhole(
                                Page()->findChild<QLabel*>(QStringLiteral("label_leftTitle")))
                                ? 1
                                : 0)
                       .arg(PaintedChecks::CutTabs(Tabs()->tabBar()).join(QLatin1Char(','))));
             ClickAction(Tree(), Page()->TreeModel()->index(0, 0), 0);
         }},
        {QStringLiteral("database-dialog"), [] { return Dialog<AddFaceList>() != nullptr; },
         [this] {
             AddFaceList* dialog = Dialog<AddFaceList>();
             Type(dialog->findChild<QLineEdit*>(QStringLiteral("lineEditName")), QStringLiteral("Visitors"));
             Shot(QStringLiteral("facedb-add-database"));
             // Button 1 confirms this dialog. The copy and task dialogs further down are confirmed
             // in the same way.
             ClickCenter(dialog->GetButton(1));
         }},
        // a double click on a database opens it
        {QStringLiteral("database-made"), [this] { return !Dialog<AddFaceList>() && ListRow().isValid(); },
         [this] { ClickRow(Tree(), ListRow(), true); }},
        {QStringLiteral("database-open"),
         [this] { return !Page()->IsLoading() && Button(Page(), "btnImport")->isEnabled(); },
         [this] { ClickCenter(Button(Page(), "btnImport")); }},
        {QStringLiteral("import-dialog"), [] { return Dialog<ImportFaceWidget>() != nullptr; },
         [this] { ClickCenter(Button(Dialog<ImportFaceWidget>(), "btnSelectPath")); }},
        {QStringLiteral("folder-chosen"), [] { return !Dialog<ImportFaceWidget>()->ChosenPath().isEmpty(); },
         [this] {
             m_log(QStringLiteral("facedbflow importing %1").arg(State()));
             ClickCenter(Button(Dialog<ImportFaceWidget>(), "btnImport"));
         }},
        {QStringLiteral("imported"),
         [] {
             // The colon and space are part of the match, so ": 20" is accepted but ": 120" is
             // not. The count has to reach all 20 people: with one failed picture this test would
             // not pass.
             auto* label = Dialog<ImportFaceWidget>()->findChild<QLabel*>(QStringLiteral("label_Success"));
             return label->text().endsWith(QStringLiteral(": %1").arg(kPeople));
         },
         [this] {
             ImportFaceWidget* dialog = Dialog<ImportFaceWidget>();
             m_log(QStringLiteral("facedbflow imported [%1] [%2] failed=%3")
                       .arg(dialog->findChild<QLabel*>(QStringLiteral("label_Success"))->text(),
                            dialog->findChild<QLabel*>(QStringLiteral("label_Fail"))->text())
                       .arg(dialog->FailureTable()->rowCount()));
             Shot(QStringLiteral("facedb-imported"));
             ClickCenter(Button(dialog, "btnCancel"));
         }},
        {QStringLiteral("listed"),
         [this] {
             return !Dialog<ImportFaceWidget>() && !Page()->IsLoading() &&
                    Page()->TableModel()->GetRowCount() == kPeople;
         },
         [this] {
             Shot(QStringLiteral("facedb-listed"));
             ClickAction(Table(), Page()->TableModel()->index(0, FaceListModel::kActions), 0);
         }},
        {QStringLiteral("edit-dialog"), [] { return Dialog<AddFaceWidget>() != nullptr; },
         [this] {
             AddFaceWidget* dialog = Dialog<AddFaceWidget>();
             Type(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_city")), QStringLiteral("Uptown"));
             ClickCenter(Button(dialog, "btnOk"));
             // Timing starts once the edit is confirmed. The next step lets 2500 ms pass from here
             // before it searches, which gives the device time to model the pictures.
             m_clock.start();
         }},
        {QStringLiteral("edited"),
         [this] {
             return !Dialog<AddFaceWidget>() && !Page()->IsLoading() && m_clock.elapsed() > kModelWaitMs;
         },
         [this] { ClickCenter(Button(Page(), "btnSearch")); }},
        {QStringLiteral("modelled"),
         [this] {
             // This test also acts: while some picture is unmodelled it repeats the search, as the
             // table shows the states of the last read. The click that led here did not restart
             // the clock, so the first repeat can come at once and later ones at least 2.5 seconds
             // apart. Nothing is judged while a read is under way.
             if (Page()->IsLoading())
                 return false;
             if (Modelled() == kPeople)
                 return true;
             // not yet: search again
             if (m_clock.elapsed() > kModelWaitMs) {
                 ClickCenter(Button(Page(), "btnSearch"));
                 m_clock.restart();
             }
             return false;
         },
         [this] {
             m_log(QStringLiteral("facedbflow modelled %1 city=[%2] painted-state=[%3]")
                       .arg(Modelled())
                       .arg(Page()->TableModel()->index(0, FaceListModel::kCity).data().toString(),
                            PaintedState(0)));
             Shot(QStringLiteral("facedb-modelled"));
             QHeaderView* header = Table()->horizontalHeader();
             // The header's box is in the middle of the first section, and a click on it ticks all
             // rows. For a section that starts at 0 and is 40 wide, x is 20.
             const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
             QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(x, header->height() / 2));
         }},
        {QStringLiteral("ticked"), [this] { return Button(Page(), "btnExport")->isEnabled(); },
         [this] {
             // The flag has to be set before the click, because the chooser may ask for the folder
             // while the click is still being handled.
             m_exporting = true;
             ClickCenter(Button(Page(), "btnExport"));
         }},
        // the hook answers the closing message box (its text is in the log)
        {QStringLiteral("exported"),
         [this] { return QFile::exists(m_export + QStringLiteral("/FacePicutre.csv")); },
         [this] {
             // Cleared only when the exported file is there, so that a folder question during the
             // export still gets the export folder. The test looks at the file's existence alone,
             // so the export folder has to start without it.
             m_exporting = false;
             // a second database to copy into, made from the tree as the first
             ClickAction(Tree(), Page()->TreeModel()->index(0, 0), 0);
         }},
        {QStringLiteral("second-database"), [] { return Dialog<AddFaceList>() != nullptr; },
         [] {
             AddFaceList* dialog = Dialog<AddFaceList>();
             Type(dialog->findChild<QLineEdit*>(QStringLiteral("lineEditName")), QStringLiteral("Staff"));
             ClickCenter(dialog->GetButton(1));
         }},
        // the open database stays open; every row unticked by the header, then two ticked by their boxes
        {QStringLiteral("copy-ticked"),
         [this] {
             return !Dialog<AddFaceList>() && !Page()->IsLoading() &&
                    RowOf(QStringLiteral("Staff(")).isValid() &&
                    Page()->TableModel()->GetRowCount() == kPeople;
         },
         [this] {
             // The header ticked all rows for the export. They are cleared first, or the copy
             // would take more than the two people chosen here.
             UntickAll();
             for (int row : {1, 2})
                 TickRow(row);
             // The names are read now, while rows 1 and 2 are known to be the ticked ones, and
             // logged after the copy.
             m_copied = QStringList{RowName(1), RowName(2)};
             ClickCenter(Button(Page(), "btnCopyTo"));
         }},
        {QStringLiteral("copy-dialog"), [] { return Dialog<FaceCopyto>() != nullptr; },
         [this] {
             FaceCopyto* dialog = Dialog<FaceCopyto>();
             QTreeWidget* tree = dialog->Tree();
             // A row under a closed parent has no place on the screen, so the tree is opened
             // before a box in it is clicked.
             tree->expandAll();
             const QModelIndex device = tree->model()->index(0, 0);
             for (int row = 0; row < tree->model()->rowCount(device); ++row) {
                 const QModelIndex list = tree->model()->index(row, 0, device);
                 if (list.data().toString().startsWith(QStringLiteral("Staff")))
                     WidgetClicks::ClickCheck(tree, list);
             }
             Shot(QStringLiteral("facedb-copy"));
             ClickCenter(dialog->GetButton(1));
         }},
        {QStringLiteral("copied"), [this] { return !Dialog<FaceCopyto>() && !Page()->IsLoading(); },
         [this] {
             m_log(QStringLiteral("facedbflow copied names=[%1]").arg(m_copied.join(QLatin1Char(','))));
             // the last row's own delete icon
             m_deleted = QStringList{RowName(kPeople - 1)};
             ClickAction(Table(), Page()->TableModel()->index(kPeople - 1, FaceListModel::kActions), 1);
         }},
        {QStringLiteral("row-deleted"),
         [this] { return !Page()->IsLoading() && Page()->TableModel()->GetRowCount() == kPeople - 1; },
         [this] {
             m_log(QStringLiteral("facedbflow row-deleted rows=%1").arg(Page()->TableModel()->GetRowCount()));
             UntickAll();
             // After the single deletion 19 rows are left, numbered 0 to 18, so these are the last
             // two, 17 and 18. Their names join the one already noted, and the next step expects
             // 17 rows.
             for (int row : {kPeople - 3, kPeople - 2}) {
                 TickRow(row);
                 m_deleted << RowName(row);
             }
             ClickCenter(Button(Page(), "btnDelete"));
         }},
        {QStringLiteral("bulk-deleted"),
         [this] { return !Page()->IsLoading() && Page()->TableModel()->GetRowCount() == kPeople - 3; },
         [this] {
             m_log(QStringLiteral("facedbflow bulk-deleted rows=%1 names=[%2]")
                       .arg(Page()->TableModel()->GetRowCount())
                       .arg(m_deleted.join(QLatin1Char(','))));
             // the device models a ticked picture again on request
             UntickAll();
             TickRow(1);
             // The request is followed by a fresh read of the list, so the person is found again
             // by name and not by row number.
             m_remodelled = RowName(1);
             ClickCenter(Button(Page(), "btnModeling"));
             m_clock.restart();
         }},
        // the list read after the request shows the picture being modelled again
        {QStringLiteral("remodelled"), [this] { return !Page()->IsLoading(); },
         [this] {
             // Stays empty when the name is not in the list, which then shows in the log as an
             // empty state.
             QString state;
             for (int row = 0; row < Page()->TableModel()->GetRowCount(); ++row) {
                 if (RowName(row) == m_remodelled)
                     state = PaintedState(row);
             }
             m_log(QStringLiteral("facedbflow remodelled name=[%1] state=[%2]").arg(m_remodelled, state));
             Shot(QStringLiteral("facedb-operations"));
             ClickTab(2);
         }},
        {QStringLiteral("channel-listed"),
         [this] {
             // A device row can be there before its channels, so the test waits for a child below
             // the first device. The action that follows clicks that child.
             QTreeView* tree = Tasks() ? Tasks()->DeviceTree()->findChild<QTreeView*>() : nullptr;
             return tree && tree->model() && tree->model()->rowCount() > 0 &&
                    tree->model()->rowCount(tree->model()->index(0, 0)) > 0;
         },
         [this] {
             QTreeView* tree = Tasks()->DeviceTree()->findChild<QTreeView*>();
             tree->expandAll();
             // a double click on a channel opens its tasks
             ClickRow(tree, tree->model()->index(0, 0, tree->model()->index(0, 0)), true);
         }},
        {QStringLiteral("channel-loaded"),
         [this] { return !Tasks()->IsLoading() && Button(Tasks(), "btnAdd")->isEnabled(); },
         [this] { ClickCenter(Button(Tasks(), "btnAdd")); }},
        {QStringLiteral("task-dialog"), [] { return Dialog<AddFaceTask>() != nullptr; },
         [this] {
             AddFaceTask* dialog = Dialog<AddFaceTask>();
             Type(dialog->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName")),
                  QStringLiteral("Entrance"));
             QTreeWidget* tree = dialog->Tree();
             // The lists hang below the first device in this tree. Only the database made earlier
             // in the run is ticked, so the task depends on that step.
             const QModelIndex device = tree->model()->index(0, 0);
             for (int row = 0; row < tree->model()->rowCount(device); ++row) {
                 const QModelIndex list = tree->model()->index(row, 0, device);
                 if (list.data().toString().startsWith(QStringLiteral("Visitors")))
                     WidgetClicks::ClickCheck(tree, list);
             }
             Shot(QStringLiteral("facedb-task"));
             ClickCenter(dialog->GetButton(1));
         }},
        {QStringLiteral("task-added"),
         [this] {
             // Exactly one task is expected, so the channel has to start without any.
             return !Dialog<AddFaceTask>() && !Tasks()->IsLoading() && Tasks()->Model()->GetRowCount() == 1;
         },
         [this] {
             m_log(QStringLiteral("facedbflow task [%1] [%2]")
                       .arg(Tasks()->Model()->index(0, MonitoringTaskModel::kName).data().toString(),
                            Tasks()->Model()->index(0, MonitoringTaskModel::kFaceLists).data().toString()));
             Shot(QStringLiteral("facedb-tasks"));
             m_done();
         }},
    };
}
} // namespace

// Returns as soon as the flow is set up; the end of the run is told through done. The strings and
// callbacks are copied into the flow, so the caller's references need to last only for this call.
void RunFaceDbFlow(VMSMainWindow* window, const QString& folder, const QString& exportDir,
                   const std::function<void(const QString&)>& log, const std::function<void()>& done,
                   const QString& shots)
{
    new FaceDbFlow(window, folder, exportDir, log, done, shots);
}
