/*
 * Checks that the record tree turns file lists into groups of rows and turns double clicks on
 * those rows into play signals. Each test shows a real tree, fills it with one titled list or with
 * a map of keyed groups, then reads the outcome through the model, the selection and signal spies.
 * Filling comes before marking or clicking, because the row indexes a test holds belong to the
 * model's current content.
 */
#include "playback/filetree/RecordFileDelegate.h"
#include "playback/filetree/RecordFileNode.h"
#include "playback/filetree/RecordFileTreeView.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "support/WidgetClicks.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
void AddFile(CJXFileDescList* list, const QString& uri, int hour)
{
    auto* desc = new CJXFileDesc;
    desc->SetUri(uri);
    desc->SetTimeS(CJXTime(2026, 3, 5, hour, 0, 0));
    desc->SetTimeE(CJXTime(2026, 3, 5, hour, 30, 0));
    list->Add(desc);
}

QString Uri(const RecordFileTreeView& tree, const QModelIndex& index)
{
    return tree.Model()->NodeOf(index)->Uri();
}

// Gives the first selected row, or an invalid index when nothing is selected, so a comparison with
// a real row fails instead of reading an empty list.
QModelIndex Selected(const RecordFileTreeView& tree)
{
    const QModelIndexList rows = tree.selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}
} // namespace

TEST(RecordFileTreeViewTest, RecordsUnderTheirTitleAndTheMarkedFile)
{
    RecordFileTreeView tree;
    tree.resize(212, 400);
    tree.show();
    // row heights and clicks need a tree that is laid out, so the test stops here if the window
    // never appears
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.SetRecordFiles(nullptr, QStringLiteral("Cam 1"));
    EXPECT_EQ(tree.Model()->rowCount(), 0);
    CJXFileDescList list;
    AddFile(&list, QStringLiteral("tovi://a"), 1);
    AddFile(&list, QStringLiteral("tovi://b"), 2);
    // shares its address with the file before it, so a lookup by address has two candidates
    AddFile(&list, QStringLiteral("tovi://b"), 3);
    tree.SetRecordFiles(&list, QStringLiteral("Cam 1"));
    ASSERT_EQ(tree.Model()->rowCount(), 1);
    const QModelIndex group = tree.Model()->index(0, 0);
    EXPECT_EQ(tree.Model()->rowCount(group), 3);
    EXPECT_TRUE(tree.isExpanded(group));
    EXPECT_EQ(group.data(Qt::ToolTipRole).toString(), QStringLiteral("Cam 1"));
    // row 1 starts at hour 2 and AddFile ends it half an hour later, which gives the two lines of
    // the tooltip
    const QModelIndex second = tree.Model()->index(1, 0, group);
    EXPECT_EQ(second.data(Qt::ToolTipRole).toString(),
              QStringLiteral("2026-03-05 02:00:00\n2026-03-05 02:30:00"));
    EXPECT_EQ(tree.visualRect(second).height(), RecordFileDelegate::kRecordHeight);
    EXPECT_EQ(tree.visualRect(group).height(), RecordFileDelegate::kGroupHeight);

    // an empty address marks the first file when nothing is selected, and nothing once a row is
    tree.MarkPlaying(QString());
    EXPECT_EQ(Selected(tree), tree.Model()->index(0, 0, group));
    EXPECT_TRUE(tree.Model()->NodeOf(tree.Model()->index(0, 0, group))->playing);
    // two files of one address: the first is chosen
    tree.MarkPlaying(QStringLiteral("tovi://b"));
    EXPECT_EQ(Selected(tree), second);
    EXPECT_TRUE(tree.Model()->NodeOf(second)->playing);
    EXPECT_FALSE(tree.Model()->NodeOf(tree.Model()->index(0, 0, group))->playing);
    tree.MarkPlaying(QString());
    EXPECT_EQ(Selected(tree), second);
    // an address found in no row leaves the earlier mark in place
    tree.MarkPlaying(QStringLiteral("tovi://none"));
    EXPECT_TRUE(tree.Model()->NodeOf(second)->playing);

    // a double click on a file asks for it; on the group, with an empty address
    QSignalSpy played(&tree, &RecordFileTreeView::sigPlayFileDesc);
    WidgetClicks::ClickRow(&tree, second, true);
    ASSERT_GE(played.size(), 1);
    EXPECT_EQ(played.last().at(0).toString(), QStringLiteral("tovi://b"));
    // drops the file's signals, so last() below can only come from the click on the group
    played.clear();
    WidgetClicks::ClickRow(&tree, group, true);
    ASSERT_GE(played.size(), 1);
    EXPECT_EQ(played.last().at(0).toString(), QString());
}

TEST(RecordFileTreeViewTest, PictureGroupsInKeyOrderWithoutEmptyOnes)
{
    RecordFileTreeView tree;
    tree.resize(212, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    CJXFileDescList two;
    CJXFileDescList five;
    CJXFileDescList nine;
    AddFile(&two, QStringLiteral("pic://2a"), 4);
    AddFile(&five, QStringLiteral("pic://5a"), 5);
    AddFile(&five, QStringLiteral("pic://5b"), 6);
    // the keys go in as 5, 2, 9 but QMap walks them in ascending order, so Two comes first; Nine
    // holds no file and gets no row
    QMap<int, FileGroup> groups;
    groups.insert(5, {&five, QStringLiteral("Five")});
    groups.insert(2, {&two, QStringLiteral("Two")});
    groups.insert(9, {&nine, QStringLiteral("Nine")});
    tree.SetPictureFiles(groups);
    ASSERT_EQ(tree.Model()->rowCount(), 2);
    EXPECT_EQ(tree.Model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Two"));
    const QModelIndex fiveRow = tree.Model()->index(1, 0);
    EXPECT_EQ(fiveRow.data(Qt::ToolTipRole).toString(), QStringLiteral("Five"));
    const QModelIndex picture = tree.Model()->index(1, 0, fiveRow);
    EXPECT_EQ(Uri(tree, picture), QStringLiteral("pic://5b"));
    // a picture shows its start time alone, while a record shows start and end
    EXPECT_EQ(picture.data(Qt::ToolTipRole).toString(), QStringLiteral("2026-03-05 06:00:00"));
    EXPECT_EQ(tree.visualRect(picture).height(), RecordFileDelegate::kPictureHeight);
    // selects the row without setting its playing flag, whereas MarkPlaying does both
    tree.SelectFile(QStringLiteral("pic://5b"));
    EXPECT_EQ(Selected(tree), picture);
    EXPECT_FALSE(tree.Model()->NodeOf(picture)->playing);
    QSignalSpy picked(&tree, &RecordFileTreeView::sigPlayFileDesc2);
    WidgetClicks::ClickRow(&tree, picture, true);
    ASSERT_GE(picked.size(), 1);
    // the signal carries the group's key, 5, not its row number, which is 1
    EXPECT_EQ(picked.last().at(0).toInt(), 5);
    EXPECT_EQ(picked.last().at(1).toString(), QStringLiteral("pic://5b"));
    tree.SetPictureFiles({});
    EXPECT_EQ(tree.Model()->rowCount(), 0);
}
