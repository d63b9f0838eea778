// The row icons of the PTZ lists as tables: which icons a row shows, which one changes with the running
// row, and which one draws dimmed on a row that was not clicked last.
#include "ptz/PtzDelegates.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Asks the PTZ list delegates directly for the icons of a cell, so no painting or clicking is
// involved. Icons and Enabled both fetch the action list of a cell in the action column and reduce
// it to file names or to normal/dimmed flags, which compare easily with a literal list. The
// answers depend on the state a delegate was given through AddConfiguredRow, SetSelectedRow and
// SetRunningRow, so each test sets that state before it queries a row.
constexpr int kRows = 5;
constexpr int kActionColumn = 2;

// A table of five rows whose delegate is under test.
struct Lists
{
    // Members are destroyed in reverse order, so the view goes before the model it points to.
    QStandardItemModel model{kRows, 3};
    QTableView view;
    Lists() { view.setModel(&model); }
    QModelIndex Cell(int row) const { return model.index(row, kActionColumn); }
};

// A null action list gives an empty vector, the same result as an empty list.
std::vector<QString> Icons(const PTZDelegate& delegate, const Lists& lists, int row)
{
    std::vector<QString> icons;
    const QList<ActionInfo>* actions =
        delegate.GetIndexAction(nullptr, QStyleOptionViewItem(), lists.Cell(row));
    // Section -1 is the part after the last slash, so the expectations do not depend on the icon
    // folder: "a/b/del.png" becomes "del.png".
    for (int i = 0; actions && i < actions->size(); ++i)
        icons.push_back(actions->at(i).icon.section(QLatin1Char('/'), -1));
    return icons;
}

// Which icons of the row draw normal (not dimmed), in order.
std::vector<bool> Enabled(const PTZDelegate& delegate, const Lists& lists, int row)
{
    std::vector<bool> enabled;
    const QList<ActionInfo>* actions =
        delegate.GetIndexAction(nullptr, QStyleOptionViewItem(), lists.Cell(row));
    for (int i = 0; actions && i < actions->size(); ++i)
        enabled.push_back(delegate.IsActionButtonEnabled(lists.Cell(row), actions->at(i)));
    return enabled;
}
} // namespace

TEST(PtzDelegates, PresetRowsDimOnlyTheFirstIconOfRowsNotClickedLast)
{
    Lists lists;
    PTZDelegate presets(&lists.view, nullptr);
    presets.AddConfiguredRow(1);
    presets.AddConfiguredRow(3);
    // Rows 1 and 3 are both configured, so the difference in their first icon below comes from
    // this call alone.
    presets.SetSelectedRow(1);
    EXPECT_EQ(Icons(presets, lists, 1), (std::vector<QString>{"input.png", "del.png"}));
    EXPECT_EQ(Icons(presets, lists, 0), (std::vector<QString>{"set.png"}));
    EXPECT_TRUE(presets.GetIndexAction(nullptr, QStyleOptionViewItem(), lists.model.index(1, 1)) == nullptr);
    EXPECT_EQ(Enabled(presets, lists, 1), (std::vector<bool>{true, true}));
    EXPECT_EQ(Enabled(presets, lists, 3), (std::vector<bool>{false, true}));
    EXPECT_EQ(Enabled(presets, lists, 0), (std::vector<bool>{false}));
}

TEST(PtzDelegates, RunningRowsShowWhatRuns)
{
    Lists lists;
    PTZCruiseDelegate tours(&lists.view, nullptr);
    tours.AddConfiguredRow(2);
    tours.SetRunningRow(2, 0);
    EXPECT_EQ(Icons(tours, lists, 2),
              (std::vector<QString>{"play_down.png", "stop.png", "set.png", "del.png"}));
    tours.SetRunningRow(2, 2);
    EXPECT_EQ(Icons(tours, lists, 2).front(), QStringLiteral("play.png"));
    EXPECT_EQ(Icons(tours, lists, 4), (std::vector<QString>{"set.png"}));
    // SetSelectedRow was not called here, so even the running row dims its first icon.
    EXPECT_EQ(Enabled(tours, lists, 2), (std::vector<bool>{false, true, true, true}));

    struct Case
    {
        int runningState;
        // The row that is queried. Row 1 is the one set running, so the case with row 0 shows an
        // idle row beside it.
        int row;
        std::vector<QString> lineScan;
        std::vector<QString> patrol;
    };
    const Case cases[] = {
        {0,
         1,
         {"play_down.png", "stop.png", "leftborder_normal.png", "rightborder_normal.png"},
         {"play_down.png", "stop.png", "startpatrol_normal.png", "stoppatrol_normal.png"}},
        {2,
         1,
         {"play.png", "stop.png", "leftborder_down.png", "rightborder_normal.png"},
         {"play.png", "stop.png", "startpatrol_down.png", "stoppatrol_normal.png"}},
        {0,
         0,
         {"play.png", "stop.png", "leftborder_normal.png", "rightborder_normal.png"},
         {"play.png", "stop.png", "startpatrol_normal.png", "stoppatrol_normal.png"}},
    };
    for (const Case& c : cases) {
        // New delegates for each case keep the running state of one case out of the next.
        PTZLineScanDelegate lineScan(&lists.view, nullptr);
        PTZPatrolDelegate patrols(&lists.view, nullptr);
        lineScan.SetRunningRow(1, c.runningState);
        patrols.SetRunningRow(1, c.runningState);
        EXPECT_EQ(Icons(lineScan, lists, c.row), c.lineScan) << c.runningState << " row " << c.row;
        EXPECT_EQ(Icons(patrols, lists, c.row), c.patrol) << c.runningState << " row " << c.row;
        // the line scan dims nothing; a patrol row not clicked last dims its first icon
        EXPECT_EQ(Enabled(lineScan, lists, c.row), (std::vector<bool>{true, true, true, true}));
        EXPECT_EQ(Enabled(patrols, lists, c.row), (std::vector<bool>{false, true, true, true}));
    }
}
