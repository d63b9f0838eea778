// The editor of customised layouts on the embedded server: add, merge by mouse, save, the limit of eight,
// and a live-view page that shows the saved layout.
#include "../group/GroupFixture.h"
#include "SaveViewNaming.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewCellPanel.h"
#include "preview/PagePreview.h"
#include "preview/layout/CustomizeGrid.h"
#include "preview/layout/VideoEditPanel.h"
#include "preview/view/SaveViewDlg.h"
#include "ui_CustomizeGrid.h"

#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSList.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {
RefPtr<IVMSList> Layouts(JXCServer* server)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_PANEL_LAYOUT, list.get());
    return list;
}

// Presses on one cell of the edit panel and releases on another, as a mouse drag does.
void DragCells(ZODUD::VideoEditPanel* panel, QPoint from, QPoint to)
{
    const QPoint start = panel->CellRect(from.x(), from.y()).center();
    const QPoint end = panel->CellRect(to.x(), to.y()).center();
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(panel, end);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, end);
}
} // namespace

class CustomizeGridTest : public GroupFixture
{
protected:
    void SetUp() override
    {
        GroupFixture::SetUp();
        m_editor = std::make_unique<CustomizeGrid>(nullptr, QStringLiteral("test_edit_layout"));
        m_editor->SetServer(m_server);
        m_editor->show();
        Sync();
        ASSERT_TRUE(WaitFor([this] { return m_editor->IsReady(); }));
    }
    void TearDown() override
    {
        m_editor.reset();
        GroupFixture::TearDown();
    }
    // Add, with the name typed into the name dialog.
    void Add(const QString& name) { ClickAndName(m_editor->GetForm()->btn_add, name); }
    QListWidget* List() const { return m_editor->GetForm()->listWidget_left; }

    std::unique_ptr<CustomizeGrid> m_editor;
};

TEST_F(CustomizeGridTest, ANewLayoutIsMergedByMouseSavedAndShownByTheLiveView)
{
    TakeNotices();
    Add(QStringLiteral("Lobby"));
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Add: The layout was added.")));
    // the list shows it once the server's notice arrives, current and as nine windows
    ASSERT_TRUE(WaitFor([this] { return List()->count() == 1 && List()->currentRow() == 0; }));
    EXPECT_EQ(List()->item(0)->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(m_editor->GetEditPanel()->GetWindows().size(), 9u);
    EXPECT_EQ(m_editor->GetForm()->lineEdit_width->text(), QStringLiteral("3"));
    EXPECT_TRUE(m_editor->GetForm()->btn_save->isEnabled());

    // the top-left 2 x 2 merged by a drag and the merge button, then saved
    DragCells(m_editor->GetEditPanel(), {0, 0}, {1, 1});
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_combine);
    ASSERT_EQ(m_editor->GetEditPanel()->GetWindows().size(), 6u);
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_save);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: The layout was saved.")));
    RefPtr<IVMSList> layouts = Layouts(m_server);
    ASSERT_EQ(layouts->GetCount(), 1);
    const auto* stored = static_cast<IVMSDataPanelLayout*>(layouts->At(0));
    EXPECT_EQ(stored->GetSplit(), 6);
    EXPECT_EQ(stored->GetLayout().front(), (PanelGridRect{0, 0, 2, 2}));

    // a live-view page chooses it: six windows, the first over four cells
    RefPtr<IVMSDataPreviewScreen> screen(IVMSDataPreviewScreen::CreateObject());
    screen->SetName(QStringLiteral("Main"));
    screen->SetUsrID(JXCGetLoginUserID(m_server));
    ASSERT_EQ(JXCCreatePreviewScreen(m_server, screen.get()), 0);
    PagePreview page(static_cast<int>(screen->GetID()) + PagePreview::kPageIdBase);
    page.SetServer(m_server);
    page.resize(1200, 800);
    page.show();
    Sync();
    ASSERT_TRUE(WaitFor([&page] { return page.IsReady(); }));
    page.OnLoad();
    ASSERT_TRUE(WaitFor([&page] { return page.GetPreviewData() != nullptr; }));
    page.OnSelectCustomizedGrid(1);
    ASSERT_TRUE(WaitFor([&page] { return page.GetVideoPanel()->GetSplitLayout().GetCellCount() == 6; }));
    const SplitLayout& shown = page.GetVideoPanel()->GetSplitLayout();
    EXPECT_FALSE(shown.IsBuiltIn());
    EXPECT_EQ(*shown.GetCellRect(0), (CellRect{0, 0, 2, 2}));
    EXPECT_TRUE(page.GetPreviewData()->IsUserDefinedLayout());

    // the layout deleted in the editor: the page goes back to 16 windows
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_delete);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Delete: The layout was deleted.")));
    ASSERT_TRUE(WaitFor([&page] { return page.GetVideoPanel()->GetSplitLayout().GetCellCount() == 16; }));
    EXPECT_EQ(List()->count(), 0);
}

TEST_F(CustomizeGridTest, EightLayoutsAreTheMostAndNamesAreUnique)
{
    for (int i = 1; i <= CustomizeGrid::kMaxLayouts; ++i) {
        Add(QStringLiteral("Layout %1").arg(i));
        ASSERT_TRUE(WaitFor([this, i] { return List()->count() == i; })) << i;
    }
    TakeNotices();
    // the ninth is refused before any name is asked
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_add);
    EXPECT_EQ(WidgetClicks::Visible<SaveViewDlg>(), nullptr);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Add: There are already eight customised layouts.")));

    // saving under another layout's name does nothing; under its own name it saves
    List()->setCurrentRow(1);
    QLineEdit* name = m_editor->GetForm()->lineEdit_name;
    name->setText(QStringLiteral("Layout 1"));
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_save);
    EXPECT_TRUE(TakeNotices().isEmpty());
    name->setText(QStringLiteral("Layout 2"));
    m_editor->GetForm()->lineEdit_width->setText(QStringLiteral("4"));
    WidgetClicks::ClickCenter(m_editor->GetForm()->btn_save);
    EXPECT_TRUE(TakeNotices().contains(QStringLiteral("Success: The layout was saved.")));
    RefPtr<IVMSList> layouts = Layouts(m_server);
    EXPECT_EQ(static_cast<IVMSDataPanelLayout*>(layouts->At(1))->GetWidth(), 4);
    EXPECT_EQ(static_cast<IVMSDataPanelLayout*>(layouts->At(1))->GetSplit(), 12);
}
