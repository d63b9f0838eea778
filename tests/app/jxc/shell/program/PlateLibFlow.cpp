/*
 * Drives the plate library page with simulated mouse and key input, as a chain of named steps that
 * pair a wait condition with an action. The small lookups find the page, its form and the import
 * dialog afresh at each call, so a condition can watch a dialog come and go. An action starts
 * something in the page, and the following condition waits until the tree, the table or the dialog
 * shows it. Steps can't be reordered, since each builds on the state the last one left.
 */
#include "PlateLibFlow.h"

#include "ProgramFlow.h"

#include "support/WidgetClicks.h"

#include "lpr/PageAnpr.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/PageLprLibraryMgr.h"
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_LprImportPlate.h"
#include "ui_PageLprLibraryMgr.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QWindow>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 60000;
constexpr char kLibrary[] = "Lane block";

class PlateLibFlow : public ProgramFlow
{
public:
    PlateLibFlow(VMSMainWindow* window, QString file, std::function<void(const QString&)> log,
                 std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("platelibflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_file(std::move(file))
    {
        // A callback instead of a picture name lets a stuck run also capture the import dialog,
        // which exists only in some of the steps. It calls m_done itself, so a stuck run reports
        // its end just as the last step does.
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            Shot(QStringLiteral("platelib-stuck"));
            if (Import())
                Shot(QStringLiteral("platelib-stuck-import"), Import());
            m_done();
        });
    }

private:
    PageAnpr* Anpr() const { return Visible<PageAnpr>(); }
    PageLprLibraryMgr* Page() const { return Visible<PageLprLibraryMgr>(); }
    // Dereferences Page() unchecked, as do Tree() and Libraries(), so these may be called only
    // while the page is visible; test Page() or Idle() first.
    Ui::PageLprLibraryMgr* Form() const { return Page()->GetForm(); }
    QTreeView* Tree() const { return Form()->treeView; }
    LprPLibModel* Libraries() const { return Page()->GetLibraryModel(); }
    LprImportPlate* Import() const { return Page() ? Page()->GetImportDialog() : nullptr; }
    QModelIndex DeviceRow() const { return Page() ? Libraries()->index(0, 0) : QModelIndex(); }
    // Looks through the children of the first device row and compares the node's own name, not the
    // text the row displays. An invalid device index ends the loop at once, and no match gives an
    // invalid index, which the steps take as a sign to keep waiting.
    QModelIndex LibraryRow(const QString& name) const
    {
        const QModelIndex device = DeviceRow();
        for (int row = 0; device.isValid() && row < Libraries()->rowCount(device); ++row) {
            const QModelIndex index = Libraries()->index(row, 0, device);
            if (LprPLibModel::NodeOf(index)->GetName() == name)
                return index;
        }
        return QModelIndex();
    }
    QString TreeText() const
    {
        QStringList rows;
        const QModelIndex device = DeviceRow();
        for (int row = 0; device.isValid() && row < Libraries()->rowCount(device); ++row)
            rows << Libraries()->index(row, 0, device).data().toString();
        return rows.join(QLatin1Char(','));
    }
    bool Idle() const { return Page() && !Page()->IsWorking(); }
    // Works even before the page is open: each field tests Page() first, and rows=-1 tells a
    // missing page from an empty table, which gives rows=0.
    QString State() const override
    {
        return QStringLiteral("page=%1 device=[%2] tree=[%3] rows=%4 working=%5")
            .arg(Page() ? 1 : 0)
            .arg(Page() ? Form()->comboBox->currentText() : QString())
            .arg(Page() ? TreeText() : QString())
            .arg(Page() ? Page()->GetPlateModel()->rowCount() : -1)
            .arg(Page() && Page()->IsWorking() ? 1 : 0);
    }
    // The mouse over the row, then a click where its position-th icon is painted.
    void ClickIcon(const QModelIndex& index, int position)
    {
        // Scrolling has to come first: visualRect gives the row's place for the current scroll
        // position, and a row out of view could not be clicked.
        Tree()->scrollTo(index);
        const QRect rect = Tree()->visualRect(index);
        QTest::mouseMove(Tree()->viewport(), rect.center());
        QStyleOptionViewItem option;
        // initFrom also fills in rect and state from the viewport, so the row's rectangle and the
        // mouse-over flag must be set after it.
        option.initFrom(Tree()->viewport());
        option.rect = rect;
        option.state |= QStyle::State_MouseOver;
        const QList<VMSDelegate::ActionSlot> icons = Page()->GetTreeDelegate()->ActionRects(option, index);
        m_log(QStringLiteral("platelibflow icons row=[%1] shown=%2")
                  .arg(index.data().toString())
                  .arg(icons.size()));
        // A position past the icons shown clicks nothing, and only the line logged above tells
        // why. With two icons, positions 0 and 1 click and 2 does not.
        if (position < icons.size())
            QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              icons.at(position).rect.center());
    }
    QLineEdit* Editor() const
    {
        QLineEdit* editor = Page() ? Tree()->viewport()->findChild<QLineEdit*>() : nullptr;
        return editor && editor->isVisible() ? editor : nullptr;
    }

    QList<Step> Steps()
    {
        return {
            OpenPageStep(QStringLiteral("pageSmartLPR")),
            {QStringLiteral("library-tab"), [this] { return Anpr() != nullptr; },
             [this] {
                 QTabBar* tabs = Anpr()->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                                   tabs->tabRect(PageAnpr::kLibraryTab).center());
             }},
            // the recorder joins the box once it is logged in and its abilities are known
            {QStringLiteral("device"),
             [this] { return Page() && Form()->comboBox->findText(QStringLiteral("127.0.0.1")) > 0; },
             [this] {
                 // The wait above asks for an index over 0: findText gives -1 while the entry is
                 // missing, and a match at index 0 does not count either.
                 const bool picked = ClickComboEntry(Form()->comboBox, QStringLiteral("127.0.0.1"));
                 m_log(QStringLiteral("platelibflow device picked=%1").arg(picked ? 1 : 0));
             }},
            {QStringLiteral("libraries"), [this] { return Idle() && DeviceRow().isValid(); },
             [this] {
                 m_log(QStringLiteral("platelibflow libraries device=[%1] tree=[%2]")
                           .arg(DeviceRow().data().toString(), TreeText()));
                 ClickIcon(DeviceRow(), 0);
             }},
            {QStringLiteral("added"),
             [this] { return Idle() && LibraryRow(QStringLiteral("New Library1")).isValid(); },
             [this] { ClickIcon(LibraryRow(QStringLiteral("New Library1")), 1); }},
            {QStringLiteral("rename"), [this] { return Editor() != nullptr; },
             [this] {
                 // Icon 1 of the library row opened this editor. Selecting all first makes the
                 // typed name replace New Library1 instead of adding to it, and Return commits it.
                 QLineEdit* editor = Editor();
                 editor->selectAll();
                 QTest::keyClicks(editor, QLatin1String(kLibrary));
                 QTest::keyClick(editor, Qt::Key_Return);
             }},
            {QStringLiteral("renamed"),
             [this] { return Idle() && LibraryRow(QLatin1String(kLibrary)).isValid(); },
             [this] {
                 m_log(QStringLiteral("platelibflow renamed tree=[%1]").arg(TreeText()));
                 ClickRow(Tree(), LibraryRow(QLatin1String(kLibrary)));
             }},
            {QStringLiteral("opened"), [this] { return Idle() && Form()->btnImport->isEnabled(); },
             [this] { ClickCenter(Form()->btnImport); }},
            {QStringLiteral("import"), [this] { return Import() && Import()->isVisible(); },
             [this] {
                 // first a file far too big: the spinner covers the dialog until the file is refused, and
                 // nothing is sent
                 QLineEdit* path = Import()->GetForm()->leditfilepath;
                 ClickCenter(path);
                 QTest::keyClicks(path, QFileInfo(m_file).absolutePath() + QStringLiteral("/huge.csv"));
                 ClickCenter(Import()->GetForm()->btnImport);
                 // Read straight after the click, so covered=1 needs the spinner to be up by the
                 // time the click returns. A later step could find it already gone.
                 m_log(QStringLiteral("platelibflow reading covered=%1")
                           .arg(ZODUD::BusyLoading::IsBusy(Import()) ? 1 : 0));
             }},
            {QStringLiteral("refused"),
             [this] { return !Page()->IsWorking() && Import() && !ZODUD::BusyLoading::IsBusy(Import()); },
             [this] {
                 m_log(QStringLiteral("platelibflow refused open=%1 rows=%2")
                           .arg(Import()->isVisible() ? 1 : 0)
                           .arg(Page()->GetPlateModel()->rowCount()));
                 QLineEdit* path = Import()->GetForm()->leditfilepath;
                 ClickCenter(path);
                 // The field may still hold the path of the huge file; without selecting it, the
                 // second path would be typed into the first.
                 path->selectAll();
                 QTest::keyClicks(path, m_file);
                 ClickCenter(Import()->GetForm()->btnImport);
             }},
            {QStringLiteral("imported"),
             [this] { return Idle() && Import() && Page()->GetPlateModel()->rowCount() > 0; },
             [this] {
                 // The two result labels and the picture belong to the dialog, so they are taken
                 // before btnCancel closes it.
                 m_log(
                     QStringLiteral("platelibflow imported success=[%1] failed=[%2]")
                         .arg(Import()->GetForm()->labsuccess->text(), Import()->GetForm()->labfail->text()));
                 Shot(QStringLiteral("platelib-import"), Import());
                 ClickCenter(Import()->GetForm()->btnCancel);
             }},
            {QStringLiteral("listed"), [this] { return Page() && !Import(); },
             [this] {
                 QStringList first;
                 // Takes at most three plates: a table of two rows gives two, and an empty one
                 // leaves first=[] in the log.
                 for (int row = 0; row < 3 && row < Page()->GetPlateModel()->rowCount(); ++row)
                     first << Page()
                                  ->GetPlateModel()
                                  ->index(row, PageLprLibraryMgr::kPlateColumn)
                                  .data()
                                  .toString();
                 m_log(QStringLiteral("platelibflow listed rows=%1 shown=%2 tree=[%3] first=[%4]")
                           .arg(Page()->GetPlateModel()->rowCount())
                           .arg(Page()->GetPlateFilter()->rowCount())
                           .arg(TreeText(), first.join(QLatin1Char(','))));
                 Shot(QStringLiteral("platelib-listed"));
                 m_done();
             }},
        };
    }

    QString m_file;
};
} // namespace

void RunPlateLibFlow(VMSMainWindow* window, const QString& file,
                     const std::function<void(const QString&)>& log, const std::function<void()>& done,
                     const QString& shots)
{
    new PlateLibFlow(window, file, log, done, shots);
}
