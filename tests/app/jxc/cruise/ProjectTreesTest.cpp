// The task and plan trees of the monitor project page on the embedded server, by mouse: the row under the
// mouse shows its pencil in the middle of the row and keeps its name beside it, whole where it fits and
// cut before the pencil where it does not.
#include "cruise/PageMonitorProject.h"
#include "cruise/page/CruiseTreeView.h"
#include "ui_PageMonitorProject.h"

#include "shell/AppStyleSheet.h"

#include "../group/GroupFixture.h"
#include "support/TestPaths.h"
#include "support/PaintedChecks.h"
#include "support/PaintedTexts.h"

#include "DUVIdoror/JXCCruise.h"
#include "Dovrel/IVMSDataCruiseSchedule.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSDelegate.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
const QString kShort = QStringLiteral("Gate");
// fits the row, not the room left of the pencil
const QString kLong = QStringLiteral("Yard and north entrance");

class ProjectTreesTest : public GroupFixture
{
protected:
    // the program's look: its sheet marks the row under the mouse, so the trees follow the mouse
    void SetUp() override
    {
        GroupFixture::SetUp();
        qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));
    }
    void TearDown() override
    {
        m_page.reset();
        qApp->setStyleSheet(QString());
        GroupFixture::TearDown();
    }
    void Store(IVMSData* record) { ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CRUISE, record), 0); }
    void OpenPage()
    {
        m_page = std::make_unique<PageMonitorProject>(103, nullptr, m_server);
        m_page->resize(1200, 800);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        QApplication::setActiveWindow(m_page.get());
        Sync();
    }
    // Where the tree's delegate paints the row's icons while the mouse is over it.
    static QRect Icons(CruiseTreeView* tree, const QModelIndex& row)
    {
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = tree->visualRect(row);
        option.state |= QStyle::State_MouseOver;
        QRect icons;
        for (const VMSDelegate::ActionSlot& slot :
             qobject_cast<VMSDelegate*>(tree->itemDelegate())->ActionRects(option, row))
            icons |= slot.rect;
        return icons;
    }

    std::unique_ptr<PageMonitorProject> m_page;
};
} // namespace

TEST_F(ProjectTreesTest, TheRowUnderTheMouseKeepsItsNameBesideItsPencil)
{
    for (const QString& name : {kShort, kLong}) {
        RefPtr<IVMSDataCruiseTask> task(IVMSDataCruiseTask::CreateObject());
        task->SetName(name);
        task->SetLayoutID(4);
        Store(task.get());
        RefPtr<IVMSDataCruiseSchedule> plan(IVMSDataCruiseSchedule::CreateObject());
        plan->SetName(name);
        Store(plan.get());
    }
    OpenPage();
    const struct
    {
        int tab;
        CruiseTreeView* tree;
    } trees[] = {{0, m_page->Form()->treeTask}, {1, m_page->Form()->treePlan}};
    for (const auto& place : trees) {
        QTabBar* tabs = m_page->Form()->tabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(place.tab).center());
        CruiseTreeView* tree = place.tree;
        ASSERT_TRUE(WaitFor([tree] { return tree->RowCount() == 2 && tree->isVisible(); })) << place.tab;
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = tree->Model()->index(row, 0);
            const QString name = index.data().toString();
            const QRect cell = tree->visualRect(index);
            ASSERT_LT(QFontMetrics(tree->font()).horizontalAdvance(kLong),
                      cell.width() - 2 * CruiseTreeView::kCheckWidth);
            // the mouse rests on the row, on its right end, clear of its name and its pencil
            QTest::mouseMove(tree->viewport(), QPoint(cell.right() - 10, cell.center().y()));
            const QRect icons = Icons(tree, index);
            ASSERT_FALSE(icons.isEmpty());
            ASSERT_TRUE(WaitFor([&] { return !PaintedChecks::InkBox(tree->viewport(), icons).isEmpty(); }))
                << "the pencil shows on the row under the mouse";
            const QStringList painted = PaintedTexts::Of(tree->viewport());
            if (name == kShort) {
                EXPECT_TRUE(painted.contains(kShort)) << place.tab << " " << painted.join('|').toStdString();
                continue;
            }
            // cut before the pencil: its start, then "...", where the whole row would hold it
            const auto cut = std::find_if(painted.begin(), painted.end(), [](const QString& text) {
                return text.startsWith(QStringLiteral("Yard")) && text.endsWith(QChar(0x2026));
            });
            EXPECT_TRUE(cut != painted.end()) << place.tab << " " << painted.join('|').toStdString();
        }
    }
}
