#pragma once

#include <functional>

class QHBoxLayout;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ZODUD {
class TableHeaderView;
}

// The frame of the face pages that list beside a panel of their own: a fixed-width left panel, the button
// that folds it away, and the right side, which takes the spare width.
struct FacePageFrame
{
    QWidget* left = nullptr;
    QVBoxLayout* leftColumn = nullptr;
    QToolButton* showOrHide = nullptr;
    QWidget* right = nullptr;
    QVBoxLayout* rightColumn = nullptr;

    // fillLeft puts the left panel's content in before the button and the right side are made, so that
    // the focus order runs from the panel to the button and on.
    static FacePageFrame Build(QWidget* page, const std::function<void(QWidget*, QVBoxLayout*)>& fillLeft);
    // Folds the left panel away or back; the button's arrow follows.
    static void Toggle(QWidget* left, QToolButton* showOrHide);
    // The button's arrow for a panel folded away or shown.
    static void SetFoldArrow(QToolButton* showOrHide, bool folded);
    // The right side's table: whole rows one at a time, no row numbers, and a new header (not yet set on
    // the table) with the check box of every row.
    static ZODUD::TableHeaderView* CheckedRowsHeader(QTableView* table);
};
