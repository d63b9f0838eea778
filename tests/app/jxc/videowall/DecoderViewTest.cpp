// The decoder views without a decoder: grids and splits laid out and numbered, a press selects a view among
// its siblings, status lines and the tool bar, an editor cell's window, and the commands a view refuses
// before any call.
#include "videowall/EditOutputDecoder.h"
#include "videowall/DecoderRules.h"
#include "videowall/DecoderView.h"
#include "videowall/WallListItem.h"
#include "videowall/WallListView.h"
#include "ui_WallListItem.h"

#include <QListWidget>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(DecoderViewTest, AGridNumbersItsCellsLeftToRightAndKeepsSurplusCellsOutOfSight)
{
    DecoderView view;
    view.resize(600, 400);
    // shown, so that a resize reaches the view at once
    view.show();
    view.SetGrid(3, 2);
    ASSERT_EQ(view.ChildCount(), 6);
    EXPECT_EQ(view.GetColumns(), 3);
    EXPECT_EQ(view.GetRows(), 2);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(view.GetChild(static_cast<unsigned>(j))->GetIndex(), j + 1);
        EXPECT_EQ(view.GetChild(static_cast<unsigned>(j))->geometry(),
                  DecoderRules::GridCell(600, 400, 3, 2, j));
    }
    // a smaller grid keeps the cells it no longer shows, at no size
    view.SetGrid(1, 1);
    ASSERT_EQ(view.ChildCount(), 6);
    EXPECT_EQ(view.GetChild(0)->geometry(), QRect(0, 0, 600, 400));
    EXPECT_TRUE(view.GetChild(5)->geometry().isEmpty());
    EXPECT_EQ(view.GetChild(6), nullptr);
    // a resize lays the grid out again
    view.resize(300, 200);
    EXPECT_EQ(view.GetChild(0)->geometry(), QRect(0, 0, 300, 200));
    view.SetGrid(0, 3);
    EXPECT_EQ(view.GetColumns(), 1);
}

TEST(DecoderViewTest, SplitModesLayPanesOutAndLabelThemNotBound)
{
    WallWindow window;
    DecoderView view;
    view.resize(400, 400);
    view.show();
    view.SetWindow(&window);
    view.SetSplitMode(kWallModeEight);
    ASSERT_EQ(view.ChildCount(), 8);
    EXPECT_EQ(view.GetChild(0)->geometry(), QRect(0, 0, 300, 300));
    EXPECT_EQ(view.GetChild(7)->geometry(), QRect(300, 300, 100, 100));
    EXPECT_EQ(view.GetPreviewMode(), kWallModeEight);
    for (DecoderView* pane : view.CollectChildren()) {
        EXPECT_EQ(pane->GetWindow(), &window);
        EXPECT_EQ(pane->GetLines(), QStringList{DecoderRules::NotBoundLine()});
        EXPECT_FALSE(pane->IsToolbarShown());
    }
    view.SetSplitMode(kWallModeNine);
    ASSERT_EQ(view.ChildCount(), 9);
    EXPECT_EQ(view.GetChild(8)->geometry(), QRect(266, 266, 133, 133));
    // the eight-pane split comes back after a resize
    view.SetSplitMode(kWallModeEight);
    view.resize(800, 800);
    EXPECT_EQ(view.GetChild(0)->geometry(), QRect(0, 0, 600, 600));
    EXPECT_EQ(view.GetChild(8)->geometry(), QRect(-1, -1, 1, 1));
    // an unknown mode lays nothing out
    view.SetSplitMode(7);
    EXPECT_EQ(view.GetChild(0)->geometry(), QRect(0, 0, 600, 600));
}

TEST(DecoderViewTest, APressSelectsAViewAmongItsSiblingsAndItsParentAmongTheirs)
{
    WallWindow window;
    DecoderView wall;
    wall.resize(400, 400);
    wall.SetGrid(2, 1);
    DecoderView* right = wall.GetChild(1);
    right->SetWindow(&window);
    right->SetSplitMode(kWallModeFour);
    wall.show();
    QTest::mouseClick(right->GetChild(3), Qt::LeftButton);
    EXPECT_EQ(right->GetSelectedChild(), right->GetChild(3));
    EXPECT_EQ(wall.GetSelectedChild(), right);
    QTest::mouseClick(wall.GetChild(0), Qt::LeftButton);
    EXPECT_EQ(wall.GetSelectedChild(), wall.GetChild(0));
    EXPECT_FALSE(right->IsSelected());
    // the pane keeps its place among its siblings
    EXPECT_TRUE(right->GetChild(3)->IsSelected());
    EXPECT_TRUE(wall.GetChild(0)->IsSelected());
    // a view that is not selectable selects nothing
    wall.SetSelectable(false);
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(wall.GetSelectedChild(), wall.GetChild(0));
}

TEST(DecoderViewTest, CommandsWithoutAWindowOrDecoderAreRefusedBeforeAnyCall)
{
    DecoderView pane;
    EXPECT_FALSE(pane.BindChannel(nullptr));
    EXPECT_FALSE(pane.ChangePreviewMode(0));
    EXPECT_FALSE(pane.ClearPane(1001, 1));
    EXPECT_FALSE(pane.RefreshStatus());
    EXPECT_FALSE(pane.SetChannelDecoding(true));
    WallWindow window;
    window.deviceId = 999;
    pane.SetWindow(&window);
    // a split above 4 is refused; a decoder that is not stored (no server here) gives no address
    EXPECT_FALSE(pane.ChangePreviewMode(5));
    EXPECT_FALSE(pane.ChangePreviewMode(1));
    EXPECT_FALSE(pane.ClearPane(1001, 1));
    // "Start Decoding" sends nothing on a pane that was never bound
    EXPECT_FALSE(pane.SetChannelDecoding(true));
    EXPECT_EQ(pane.GetBindRecord(), nullptr);
    // a pane showing a binding shows its tool bar (as a status refresh leaves it); its unbind button,
    // pressed, sends nothing for a decoder without an address and the pane keeps its lines
    pane.SetLines({QStringLiteral("kept")});
    pane.ShowToolbar(true);
    pane.resize(300, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_TRUE(pane.UnbindButton()->isVisible());
    QTest::mouseClick(pane.UnbindButton(), Qt::LeftButton);
    EXPECT_EQ(pane.GetLines(), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(pane.IsToolbarShown());
    // a drop of something that is no tree row binds nothing: the pane keeps its window and lines, and holds
    // no binding
    pane.DropRecord(nullptr);
    EXPECT_EQ(pane.GetWindow(), &window);
    EXPECT_EQ(pane.GetLines(), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(pane.GetBindRecord(), nullptr);
}

TEST(DecoderViewTest, AnEditorCellOwnsItsWindowUntilTakenAndOneOutputStandsOnceInTheGrid)
{
    DecoderView editor;
    editor.SetKind(DecoderRules::kViewKindEditor);
    editor.SetGrid(2, 1);
    editor.show();
    DecoderView* first = editor.GetChild(0);
    DecoderView* second = editor.GetChild(1);
    EXPECT_EQ(first->GetKind(), DecoderRules::kViewKindEditor);
    auto window = std::make_unique<WallWindow>();
    window->deviceId = 5;
    window->channelIndex = 2;
    first->SetOwnedWindow(std::move(window));
    first->SetLines({QStringLiteral("Output 02"), QStringLiteral("HDMI")});
    first->ShowToolbar(true);
    // the same output is taken on its own cell and on a sibling; another output is free
    EXPECT_TRUE(first->IsOutputTaken(5, 2));
    EXPECT_TRUE(second->IsOutputTaken(5, 2));
    EXPECT_FALSE(second->IsOutputTaken(5, 3));
    // a view without a parent takes nothing
    EXPECT_TRUE(editor.IsOutputTaken(5, 3));
    // the unbind button frees the cell's window
    QTest::mouseClick(first->UnbindButton(), Qt::LeftButton);
    EXPECT_EQ(first->GetWindow(), nullptr);
    EXPECT_TRUE(first->GetLines().isEmpty());
    EXPECT_FALSE(first->IsToolbarShown());
    EXPECT_FALSE(second->IsOutputTaken(5, 2));
    EXPECT_FALSE(first->RemoveWindow());

    second->SetOwnedWindow(std::make_unique<WallWindow>());
    std::unique_ptr<WallWindow> taken = second->TakeWindow();
    EXPECT_TRUE(taken);
    EXPECT_EQ(second->GetWindow(), nullptr);
}

TEST(DecoderViewTest, TheWallListMarksTheAppliedWallAndForwardsItsTilesRequests)
{
    VideoWall lobby;
    lobby.id = 3;
    lobby.name = QStringLiteral("Lobby");
    lobby.columns = 3;
    lobby.rows = 2;
    VideoWall hall;
    hall.id = 5;
    hall.name = QStringLiteral("Hall");
    hall.columns = 1;
    hall.rows = 1;
    WallListView list;
    list.AddWall(&lobby);
    list.AddWall(&hall);
    ASSERT_EQ(list.Count(), 2);
    WallListItem* first = list.ItemAt(0);
    WallListItem* second = list.ItemAt(1);
    // a tile's buttons: apply and remove, and nothing that edits the wall
    QStringList buttons;
    for (const QAbstractButton* button : first->findChildren<QAbstractButton*>())
        if (!first->Preview()->isAncestorOf(button))
            buttons << button->objectName();
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("aplBtn"), QStringLiteral("remBtn")}));
    // a preview of six empty cells, nothing selectable and no placeholder
    EXPECT_EQ(first->Preview()->ChildCount(), 6);
    EXPECT_FALSE(first->Preview()->IsSelectable());
    EXPECT_EQ(first->GetForm()->nameEdit->text(), QStringLiteral("Lobby"));

    QSignalSpy apply(&list, &WallListView::onApply);
    QSignalSpy remove(&list, &WallListView::onDelete);
    list.SetCurrent(3);
    EXPECT_TRUE(first->GetForm()->aplBtn->isChecked());
    EXPECT_FALSE(second->GetForm()->aplBtn->isChecked());
    // the other wall's button stays checked until the page answers with its current wall
    QTest::mouseClick(second->GetForm()->aplBtn, Qt::LeftButton);
    ASSERT_EQ(apply.count(), 1);
    EXPECT_EQ(apply.at(0).at(0).toInt(), 5);
    EXPECT_TRUE(first->GetForm()->aplBtn->isChecked());
    EXPECT_TRUE(second->GetForm()->aplBtn->isChecked());
    list.SetCurrent(5);
    EXPECT_FALSE(first->GetForm()->aplBtn->isChecked());
    // the applied wall's button stays checked when pressed again
    QTest::mouseClick(second->GetForm()->aplBtn, Qt::LeftButton);
    EXPECT_TRUE(second->GetForm()->aplBtn->isChecked());

    // typing a name renames the wall at once; a separator cannot be typed
    first->GetForm()->nameEdit->clear();
    QTest::keyClicks(first->GetForm()->nameEdit, QStringLiteral("Gate,s"));
    EXPECT_EQ(lobby.name, QStringLiteral("Gates"));

    QTest::mouseClick(first->GetForm()->remBtn, Qt::LeftButton);
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove.at(0).at(0).toInt(), 3);
    list.RemoveAt(0);
    list.RemoveAt(5);
    EXPECT_EQ(list.Count(), 1);
    // leaving the drop-down closes it
    list.show();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&list, &leave);
    EXPECT_FALSE(list.isVisible());
}

TEST(DecoderViewTest, TheOutputEditorIsItsFormWithTheFormsTitleAndSize)
{
    EditOutputDecoder dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("EditOutputDecoder"));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    auto* resolutions = dialog.findChild<QComboBox*>(QStringLiteral("resolutionCbx"));
    ASSERT_TRUE(resolutions);
    EXPECT_EQ(resolutions->count(), 0);
    // its buttons close nothing: they are connected to nothing
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("confirBtn")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelBtn")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
}
