/*
 * Walks the plate record and monitor pages with simulated mouse clicks and logs what each page
 * shows. Steps() lists the run in order; a step pairs a wait on the visible page with the clicks
 * that follow it, and the base class's RunSteps takes the whole list. The same search sequence
 * serves the pass tab and then the alarm tab, with m_alarm deciding which of the two pages the
 * helpers read. After the searches the run opens the monitor tab, switches the block list off
 * through its table icon and calls the done callback. Most helpers expect their page to be on
 * screen, so the order of the steps must be kept.
 */
#include "LprRecordsFlow.h"

#include "FileDialogAnswerer.h"
#include "ProgramFlow.h"
#include "RowIcons.h"

#include "support/WidgetClicks.h"

#include "group/JXCGroupTreeView.h"
#include "lpr/PageAnpr.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/monitor/PageLprMonitorTask.h"
#include "lpr/panels/LprPassRecdPanel.h"
#include "lpr/passrecords/LprExportWidget.h"
#include "lpr/passrecords/PageLprRecord.h"
#include "lpr/records/PlateRecords.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprDevModelView.h"
#include "preview/tree/GroupChanWidget.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_PageLprMonitorTask.h"
#include "ui_PageLprRecord.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

using namespace WidgetClicks;

namespace {
// Both times go to RunSteps: 45000 ms at a poll of 100 ms is about 450 looks at a condition.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// Lanes expected under the camera. The lane step of a search and GroupRow() both compare with ==,
// so a camera with one or three lanes would leave those steps waiting.
constexpr int kChannels = 2;

class LprRecordsFlow : public ProgramFlow
{
public:
    LprRecordsFlow(VMSMainWindow* window, QString folder, std::function<void(const QString&)> log,
                   std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("lprrecflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_folder(std::move(folder)), m_typer(new FileDialogAnswerer(this))
    {
        // Creates missing parent folders too and succeeds when the folder is already there, so the
        // path typed into the dialog exists before an export can ask for it.
        QDir().mkpath(m_folder);
        m_typer->path = m_folder;
        // Comes last because the steps capture this and read the members, which have to be set up
        // before a step can run.
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("lprrec-stuck"));
    }

private:
    PageAnpr* Anpr() const { return Visible<PageAnpr>(); }
    // Null while the plate page is hidden, which is what the pass-tab step waits on.
    QTabWidget* Tabs() const
    {
        return Anpr() ? Anpr()->findChild<QTabWidget*>(QStringLiteral("tabWidget")) : nullptr;
    }
    // Uses Tabs() unchecked, so call it only once the plate page is up. The click lands on the
    // middle of the painted tab, so the page changes as it would for a user.
    void ClickTab(int tab)
    {
        QTabBar* bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    }
    // Returns the page for the current half of the run, and only while it is visible. After a tab
    // click this stays null until the new tab is in front, which makes it a wait for the switch as
    // well as an accessor.
    PageLprRecord* Records() const
    {
        if (!Anpr())
            return nullptr;
        PageLprRecord* page = m_alarm ? static_cast<PageLprRecord*>(Anpr()->GetAlarmTab())
                                      : static_cast<PageLprRecord*>(Anpr()->GetPassTab());
        return page && page->isVisible() ? page : nullptr;
    }
    // The value -1 tells a page that is not shown from a shown page whose device box is still
    // empty, which gives 0.
    QString State() const override
    {
        return QStringLiteral("devices=%1").arg(Records() ? Records()->GetUi()->comboBox->count() : -1);
    }
    // A null page counts as not idle, so a condition can pass Records() or Monitor() straight in
    // while the tab is still opening.
    bool Idle(QWidget* page) const { return page && !ZODUD::BusyLoading::IsBusy(page); }
    // Needs a visible record page and results that are all IVMSDataPTR, as the cast is used
    // without a check. An empty result list gives an empty list of plates.
    QStringList Plates() const
    {
        QStringList plates;
        IVMSList* results = Records()->GetResults();
        for (int i = 0; i < results->GetCount(); ++i)
            plates << dynamic_cast<IVMSDataPTR*>(results->At(i))->GetPlateNumber();
        return plates;
    }
    // A tile has to hold content and be visible to count: three filled tiles with one of them
    // hidden give 2.
    int TilesShown() const
    {
        int shown = 0;
        for (const LprView* tile : Records()->GetPanel()->GetTiles())
            shown += tile->HasContent() && tile->isVisible() ? 1 : 0;
        return shown;
    }
    // The text of a shown notice that holds words, on the screen and painted whole by its label; empty when
    // none does.
    static QString NoticeSaying(const QString& words)
    {
        // Notices are windows of their own, so they are looked for among the top-level widgets and
        // not under the main window. The frame must lie wholly inside its screen; a notice that is
        // still partly outside is passed over and can match at a later poll.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->objectName() != QLatin1String("NotifierNotice") ||
                !window->screen()->geometry().contains(window->frameGeometry()))
                continue;
            // The text must fit on one line of its label: words 240 pixels wide in a label with
            // 200 pixels of room are cut off, and do not count as shown.
            for (QLabel* label : window->findChildren<QLabel*>()) {
                const QString text = label->text();
                if (label->isVisible() && text.contains(words) &&
                    label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width())
                    return text;
            }
        }
        return QString();
    }
    PageLprMonitorTask* Monitor() const
    {
        return Anpr() && Anpr()->GetMonitorTab()->isVisible() ? Anpr()->GetMonitorTab() : nullptr;
    }
    // Needs the monitor tab in front, since Monitor() is null otherwise. Conditions that run early
    // test Monitor() first.
    JXCGroupTreeView* Tree() const { return Monitor()->GetTree()->GetTree(); }
    // Gives an invalid index until the default group holds both lanes, so isValid() on the result
    // doubles as the test that the tree has loaded.
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    // The row of the block list in the library table, as the table shows it.
    int BlocklistRow() const
    {
        // Searches the model the table view shows, so the row found is a view row. It must go
        // through the proxy before it is used on the source model. The result is -1 when no row
        // bears the name.
        QAbstractItemModel* shown = Monitor()->GetUi()->tableViewIpc->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            if (shown->index(row, PageLprMonitorTask::kNameColumn).data().toString() ==
                QLatin1String("Blocklist"))
                return row;
        return -1;
    }

    // Choose the camera, tick lane 1, today, and search.
    QList<Step> SearchSteps(const QString& prefix, bool alarm)
    {
        // Builds five steps whose names start with prefix, such as "pass-device". The alarm flag
        // is copied into the steps that need it, while Records() is looked up afresh at each call,
        // so the steps follow the page that is current when they run.
        return {
            {prefix + QStringLiteral("-device"),
             [this] { return Records() && Records()->GetUi()->comboBox->count() == 2; },
             [this] {
                 // The camera is the second entry, at index 1, which is why the wait asks for
                 // exactly two entries before this click.
                 ClickComboEntry(Records()->GetUi()->comboBox, Records()->GetUi()->comboBox->itemText(1));
             }},
            {prefix + QStringLiteral("-lane"),
             [this] {
                 // The tree has no first item until the chosen device has been loaded, hence the
                 // null test before its lanes are counted.
                 QStandardItem* device = Records()->GetUi()->treeView->GetModel()->item(0);
                 return device && device->rowCount() == kChannels;
             },
             [this, alarm] {
                 if (!alarm) {
                     // first as a new operator does: the lane highlighted, not ticked, Today and Search
                     LprDevModelView* tree = Records()->GetUi()->treeView;
                     // The lane's row must be expanded before it can be clicked. The search
                     // pressed here is meant to be refused: the next step waits for the notice
                     // that asks for a channel.
                     tree->expandAll();
                     ClickRow(tree, tree->GetModel()->item(0)->child(0)->index());
                     ClickCenter(Records()->GetUi()->btnToday);
                     ClickCenter(Records()->GetUi()->btnSearch);
                 }
             }},
            {prefix + QStringLiteral("-tick"),
             [this, alarm] {
                 // The alarm search skips the unticked trial, so there is no notice to wait for
                 // and the lane can be ticked at once.
                 if (alarm)
                     return true;
                 const QString said = NoticeSaying(QStringLiteral("at least one channel"));
                 // An empty text keeps the step waiting until the notice is fully readable.
                 if (said.isEmpty())
                     return false;
                 LprDevModelView* tree = Records()->GetUi()->treeView;
                 // Logged inside the condition, while the notice is known to be on screen. As true
                 // follows directly, the line is written once. A highlighted but unticked lane
                 // reads highlighted=1 ticked=0.
                 m_log(QStringLiteral("lprrecflow unticked notice=[%1] highlighted=%2 ticked=%3 rows=%4")
                           .arg(said)
                           .arg(tree->currentIndex() == tree->GetModel()->item(0)->child(0)->index() ? 1 : 0)
                           .arg(tree->GetModel()->item(0)->child(0)->checkState() == Qt::Checked ? 1 : 0)
                           .arg(Records()->GetModel()->GetRowCount()));
                 Shot(QStringLiteral("lprrec-unticked"));
                 return true;
             },
             [this] {
                 LprDevModelView* tree = Records()->GetUi()->treeView;
                 // The alarm page has its own tree, which the skipped trial did not expand, so it
                 // is expanded here before the tick box is clicked.
                 tree->expandAll();
                 ClickCheck(tree, tree->GetModel()->item(0)->child(0)->index());
             }},
            {prefix + QStringLiteral("-conditions"),
             [this] {
                 // Waits for the model to hold the tick, so the search cannot start on a click
                 // that did not take.
                 return Records()->GetUi()->treeView->GetModel()->item(0)->child(0)->checkState() ==
                        Qt::Checked;
             },
             [this, alarm] {
                 ClickCenter(Records()->GetUi()->btnToday);
                 // Only the alarm search narrows the type. The step after it waits for index 2 of
                 // the box before pressing Search, so the choice is in place by then.
                 if (alarm)
                     ClickComboEntry(Records()->GetUi()->comboType, QStringLiteral("Blocklist"));
             }},
            {prefix + QStringLiteral("-search"),
             [this, alarm] { return !alarm || Records()->GetUi()->comboType->currentIndex() == 2; },
             [this] { ClickCenter(Records()->GetUi()->btnSearch); }},
        };
    }

    // The whole list is built before the first step runs, while m_alarm is still false. State that
    // changes during the run must therefore be read inside the lambdas, not here.
    QList<Step> Steps()
    {
        QList<Step> steps{
            OpenPageStep(QStringLiteral("pageSmartLPR")),
            {QStringLiteral("pass-tab"), [this] { return Tabs() != nullptr; },
             [this] { ClickTab(PageAnpr::kPassTab); }},
        };
        steps += SearchSteps(QStringLiteral("pass"), false);
        steps += QList<Step>{
            {QStringLiteral("passes"),
             [this] {
                 return Idle(Records()) && Records()->GetModel()->GetRowCount() > 0 && TilesShown() > 0;
             },
             [this] {
                 // Reached only with at least one row and one filled tile on an idle page, so a
                 // search that finds nothing never gets this far.
                 m_log(QStringLiteral("lprrecflow passes count=%1 tiles=%2 plates=[%3]")
                           .arg(Records()->GetModel()->GetRowCount())
                           .arg(TilesShown())
                           .arg(Plates().join(QLatin1Char(','))));
                 Shot(QStringLiteral("lprrec-passes"));
                 ClickCenter(Records()->GetUi()->btnExport);
             }},
            {QStringLiteral("export-mode"), [this] { return Records()->GetUi()->btnExportAll->isVisible(); },
             [this] { ClickCenter(Records()->GetUi()->btnExportAll); }},
            {QStringLiteral("export-options"),
             [this] { return Records()->GetExportWidget() && Records()->GetExportWidget()->isVisible(); },
             [this] {
                 Shot(QStringLiteral("lprrec-export"));
                 ClickCenter(Records()->GetExportWidget()->findChild<QPushButton*>(QStringLiteral("btnok")));
             }},
            {QStringLiteral("exported"),
             [this] { return Idle(Records()) && !Records()->GetLastExport().detailsFile.isEmpty(); },
             [this] {
                 // A details file name in the last export is the sign that the export has
                 // finished. The picture count logged beside it comes from the same result.
                 const LprExportResult& result = Records()->GetLastExport();
                 m_log(QStringLiteral("lprrecflow exported folder=[%1] csv=[%2] pictures=%3")
                           .arg(result.folder, result.detailsFile)
                           .arg(result.pictures));
                 ClickCenter(Records()->GetUi()->btnCancel);
                 // Set before the next wait, because Records() would otherwise keep asking for the
                 // pass page, which is hidden once the alarm tab is in front, and return null.
                 m_alarm = true;
                 ClickTab(PageAnpr::kAlarmTab);
             }},
        };
        steps += SearchSteps(QStringLiteral("alarm"), true);
        steps += QList<Step>{
            {QStringLiteral("alarms"),
             [this] {
                 return Idle(Records()) && Records()->GetModel()->GetRowCount() > 0 && TilesShown() > 0;
             },
             [this] {
                 // The row count was above zero in the wait, so there is a first result to take
                 // the list text from.
                 const auto* first = dynamic_cast<IVMSDataPTR*>(Records()->GetResults()->At(0));
                 m_log(QStringLiteral("lprrecflow alarms count=%1 plates=[%2] list=[%3]")
                           .arg(Records()->GetModel()->GetRowCount())
                           .arg(Plates().join(QLatin1Char(',')), first->GetFurtherText()));
                 Shot(QStringLiteral("lprrec-alarms"));
                 ClickTab(PageAnpr::kMonitorTab);
             }},
            {QStringLiteral("monitor-tree"), [this] { return Monitor() && GroupRow().isValid(); },
             [this] {
                 // The first lane is scrolled into view here and clicked two steps on, after its
                 // place in the tree has been checked.
                 Tree()->expand(GroupRow());
                 Tree()->scrollTo(Tree()->GetModel()->index(0, 0, GroupRow()));
             }},
            {QStringLiteral("monitor-lane"),
             [this] {
                 // The lane's rectangle has to lie wholly inside the viewport. A row that is not
                 // laid out has an empty rectangle, which is never contained, so the step goes on
                 // waiting.
                 const QModelIndex lane = Tree()->GetModel()->index(0, 0, GroupRow());
                 return Tree()->viewport()->rect().contains(Tree()->visualRect(lane));
             },
             [this] {
                 const QModelIndex lane = Tree()->GetModel()->index(0, 0, GroupRow());
                 const QRect rect = Tree()->visualRect(lane);
                 // Clicks 30 pixels in from the row's left edge, at mid height, rather than in the
                 // middle of a row that may be much wider than its text.
                 QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                   QPoint(rect.left() + 30, rect.center().y()));
             }},
            {QStringLiteral("libraries"),
             [this] { return Idle(Monitor()) && Monitor()->GetModel()->GetRowCount() > 0; },
             [this] {
                 // Names are listed in the order of the source model, which may differ from the
                 // order in the table.
                 QStringList names;
                 for (int row = 0; row < Monitor()->GetModel()->GetRowCount(); ++row)
                     names << Monitor()
                                  ->GetModel()
                                  ->index(row, PageLprMonitorTask::kNameColumn)
                                  .data()
                                  .toString();
                 m_log(QStringLiteral("lprrecflow libraries [%1]").arg(names.join(QLatin1Char(','))));
                 Shot(QStringLiteral("lprrec-libraries"));
                 // the block list's enable icon, where the table paints it, switches it off on the camera
                 QTableView* table = Monitor()->GetUi()->tableViewIpc;
                 const QModelIndex enable =
                     table->model()->index(BlocklistRow(), PageLprMonitorTask::kEnableColumn);
                 // Raised before the click, so the next step accepts a disabled block list only
                 // after this one has acted.
                 m_switched = true;
                 // The outcome is logged and not acted on: after a missed click the next step
                 // simply waits for a change.
                 const bool clicked = ClickRowIcon(table, enable, 0);
                 m_log(QStringLiteral("lprrecflow enable clicked=%1").arg(clicked ? 1 : 0));
             }},
            {QStringLiteral("switched"),
             [this] {
                 // Maps the view row back through the proxy, since GetRowData takes source rows;
                 // in a sorted table view row 0 may be source row 2. A null row counts as not
                 // switched yet.
                 const auto* row = dynamic_cast<IVMSDataMTK*>(Monitor()->GetModel()->GetRowData(
                     Monitor()
                         ->GetProxy()
                         ->mapToSource(Monitor()->GetUi()->tableViewIpc->model()->index(BlocklistRow(), 0))
                         .row()));
                 return m_switched && Idle(Monitor()) && row && !row->IsEnabled();
             },
             [this] {
                 QStringList states;
                 // Writes each library as name=1 or name=0, so the log shows the block list off
                 // and the state of the others beside it.
                 for (int row = 0; row < Monitor()->GetModel()->GetRowCount(); ++row) {
                     const auto* library = dynamic_cast<IVMSDataMTK*>(Monitor()->GetModel()->GetRowData(row));
                     states << QStringLiteral("%1=%2")
                                   .arg(library->GetLibraries().join(QLatin1Char(',')))
                                   .arg(library->IsEnabled() ? 1 : 0);
                 }
                 m_log(QStringLiteral("lprrecflow switched states=[%1]").arg(states.join(QLatin1Char(','))));
                 Shot(QStringLiteral("lprrec-switched"));
                 m_done();
             }},
        };
        return steps;
    }

    QString m_folder;
    FileDialogAnswerer* m_typer;
    // Goes from false to true once, after the export, and turns Records() from the pass page to
    // the alarm page.
    bool m_alarm = false;
    bool m_switched = false;
};
} // namespace

// Constructing the object starts the run, and its pointer is not kept here. The callbacks and
// strings are copied into it, but the window is held by pointer and must stay alive while steps
// run.
void RunLprRecordsFlow(VMSMainWindow* window, const QString& folder,
                       const std::function<void(const QString&)>& log, const std::function<void()>& done,
                       const QString& shots)
{
    new LprRecordsFlow(window, folder, log, done, shots);
}
