/*
 * These tests check a combo box whose rows can be ticked, with and without a leading row that
 * ticks them all. SlotActivated(row) toggles a row as picking it does, and the checked texts, the
 * checked values and the displayed text must then agree. The select-all row is a control, not an
 * entry: its text is displayed when everything is checked, but it never appears in the checked
 * texts or values. The last test repeats this with real clicks on the open list.
 */
#include "base/MultiComboBox.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QStringList kEntries{QStringLiteral("Motion"), QStringLiteral("Alarm input"),
                           QStringLiteral("Video loss")};

// A box with the select-all row and the three entries, values 10, 11, 12.
struct SelectAllBox : public ::testing::Test
{
    // With select-all on, row 0 is taken, so entry i stands in row i + 1: row 2 is "Alarm input"
    // with value 11.
    MultiComboBox box{nullptr, true};
    void SetUp() override
    {
        for (int i = 0; i < kEntries.size(); ++i)
            box.AddItem(kEntries.at(i), 10 + i);
    }
    QString SelectAllText() const { return box.itemText(0); }
};
} // namespace

TEST_F(SelectAllBox, StartsWithEveryRowChecked)
{
    // Four rows are the three entries and select-all, yet only three texts and values are
    // reported.
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.GetCheckedTexts(), kEntries);
    EXPECT_EQ(box.GetCheckedData(), (QVariantList{10, 11, 12}));
    EXPECT_EQ(box.GetDisplayText(), SelectAllText());
}

TEST_F(SelectAllBox, PickingSelectAllTogglesEveryRow)
{
    box.SlotActivated(0);
    EXPECT_TRUE(box.GetCheckedTexts().isEmpty());
    EXPECT_TRUE(box.GetDisplayText().isEmpty());
    box.SlotActivated(0);
    EXPECT_EQ(box.GetCheckedTexts(), kEntries);
    EXPECT_EQ(box.GetDisplayText(), SelectAllText());
}

TEST_F(SelectAllBox, PickingOneEntryListsTheOthersAndCheckingItBackRestoresSelectAll)
{
    // Unchecking one entry also ends the select-all state, so the display changes from the single
    // select-all text to the names still checked.
    box.SlotActivated(2);
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("Motion,Video loss"));
    EXPECT_EQ(box.GetCheckedData(), (QVariantList{10, 12}));
    box.SlotActivated(2);
    EXPECT_EQ(box.GetDisplayText(), SelectAllText());
}

TEST_F(SelectAllBox, CheckedTextsRoundTrip)
{
    // SetCheckedTexts only adds ticks, so the cases need an empty start.
    box.SlotActivated(0); // clear all
    struct Case
    {
        QStringList set;
        QStringList expected;
        bool all;
    };
    // The cases build on each other and their order matters. "Video loss" is ticked first; setting
    // "Motion" then gives both, and "Alarm input" completes the three, which brings select-all
    // back. Unknown texts are ignored.
    const Case cases[] = {
        {{}, {}, false},
        {{QStringLiteral("Unknown")}, {}, false},
        {{QStringLiteral("motion")}, {}, false}, // case-sensitive
        {{QStringLiteral("Video loss")}, {QStringLiteral("Video loss")}, false},
        {{QStringLiteral("Motion")}, {QStringLiteral("Motion"), QStringLiteral("Video loss")}, false},
        {{QStringLiteral("Alarm input")}, kEntries, true},
    };
    for (const Case& c : cases) {
        box.SetCheckedTexts(c.set);
        EXPECT_EQ(box.GetCheckedTexts(), c.expected) << c.set.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(box.GetDisplayText() == SelectAllText(), c.all);
    }
    // What one box reports, another takes back.
    MultiComboBox other(nullptr, true);
    for (const QString& entry : kEntries)
        other.AddItem(entry);
    // The second box also starts fully checked and must be cleared, or adding the first box's
    // texts would change nothing.
    other.SlotActivated(0);
    // Row 1 is "Motion", so "Alarm input" and "Video loss" remain to be carried over.
    box.SlotActivated(1);
    other.SetCheckedTexts(box.GetCheckedTexts());
    EXPECT_EQ(other.GetCheckedTexts(), box.GetCheckedTexts());
    EXPECT_FALSE(other.GetCheckedData().contains(MultiComboBox::kSelectAllValue));
}

TEST(MultiComboBox, WithoutSelectAllTheFirstRowIsAnEntry)
{
    MultiComboBox box(nullptr, false);
    box.AddItem(QStringLiteral("A"), 1);
    box.AddItem(QStringLiteral("B"), 2);
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("A,B"));
    // Without select-all there is no shift: row 0 is "A" itself.
    box.SlotActivated(0);
    EXPECT_EQ(box.GetCheckedTexts(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(box.GetDisplayText(), QStringLiteral("B"));
}

// The operator's way: a click on the box's text opens the list, a row clicked in it toggles that row and the
// list stays open for the next one; a click on the box's text again closes it.
TEST(MultiComboBox, RowsClickedInTheOpenListToggleAndTheListStaysOpen)
{
    QWidget window;
    window.resize(400, 300);
    auto* box = new MultiComboBox(&window, true);
    box->setGeometry(10, 10, 200, 28);
    for (int i = 0; i < kEntries.size(); ++i)
        box->AddItem(kEntries.at(i), 10 + i);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLineEdit* text = box->lineEdit();
    ASSERT_TRUE(text);
    // The click goes to the line edit, since that child covers the text area and receives the
    // mouse there.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    // Clicks go to the list's viewport, whose coordinates visualRect uses. The row is located anew
    // on each call.
    const auto clickRow = [list](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        // the pointer is where the row is clicked
        QCursor::setPos(list->viewport()->mapToGlobal(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    clickRow(2);
    EXPECT_EQ(box->GetDisplayText(), QStringLiteral("Motion,Video loss"));
    EXPECT_EQ(box->GetCheckedData(), (QVariantList{10, 12}));
    EXPECT_TRUE(list->isVisible());
    // select-all checks every row again, and a second time none
    clickRow(0);
    EXPECT_EQ(box->GetDisplayText(), box->itemText(0));
    EXPECT_TRUE(list->isVisible());
    clickRow(0);
    EXPECT_TRUE(box->GetCheckedTexts().isEmpty());

    // The pointer is moved off the list before the click, so that its position agrees with the
    // place clicked.
    QCursor::setPos(text->mapToGlobal(text->rect().center()));
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, text->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
}
