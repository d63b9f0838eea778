#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

// Mouse clicks where a widget is painted: its centre, an item view's row, branch arrow or check box; a time
// typed the way an operator types it.
namespace WidgetClicks {
inline void ClickCenter(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The first visible widget of that class, or null.
template <class T> T* Visible()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Clicks (or double-clicks) a row where its text is painted.
inline void ClickRow(QAbstractItemView* view, const QModelIndex& index, bool twice = false)
{
    view->scrollTo(index);
    const QPoint where = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    // a mouse's double-click is a click, then the second press (QTest's double-click gives only the latter)
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, where);
}

// Clicks a day of the month a calendar's table shows, where it is painted: the month's cells run from the
// first "1" on (the days before it belong to the month before). False when the day is not shown.
inline bool ClickMonthDay(QAbstractItemView* view, int day)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return false;
    bool inMonth = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            bool number = false;
            const int shown = cell.data().toInt(&number);
            if (!number)
                continue;
            inMonth = inMonth || shown == 1;
            if (inMonth && shown == day) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view->visualRect(cell).center());
                return true;
            }
        }
    }
    return false;
}

// Clicks the arrow a tree paints before a row that has children.
inline void ClickBranch(QTreeView* tree, const QModelIndex& index)
{
    tree->scrollTo(index);
    const QRect row = tree->visualRect(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(row.left() - tree->indentation() / 2, row.center().y()));
}

// Clicks the check box a view paints for a checkable item.
inline void ClickCheck(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Opens the combo box with a click and clicks the entry with that text in its list; false when the list
// did not show or has no such entry.
inline bool ClickComboEntry(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    // A loaded machine may show the list before it is laid out: the click then misses, and is made again.
    for (int attempt = 0; attempt < 3 && combo->currentIndex() != row; ++attempt) {
        QAbstractItemView* list = combo->view();
        if (list && list->window()->isVisible())
            combo->hidePopup();
        // an editable box opens its list from the arrow at its right end; a click elsewhere goes to its text
        const QPoint opener =
            combo->isEditable() ? QPoint(combo->width() - 8, combo->height() / 2) : combo->rect().center();
        QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, opener);
        list = combo->view();
        if (!list || !QTest::qWaitForWindowExposed(list->window()))
            continue;
        // the list takes no release until a double-click's time has passed since it opened
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex index = combo->model()->index(row, combo->modelColumn());
        list->scrollTo(index);
        if (!QTest::qWaitFor([&] { return list->visualRect(index).isValid(); }, 2000))
            continue;
        // near the entry's left end: a list at the screen's edge may be cut short
        const QRect entry = list->visualRect(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(entry.left() + qMin(entry.width() / 2, 12), entry.center().y()));
    }
    return combo->currentIndex() == row;
}

// Clicks a check box or radio button on its indicator, left of its text.
inline void ClickBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Clicks the hours of the edit, clears them and types the digits ("083000"); the edit moves on to minutes
// and seconds by itself. A click leaves the caret before the old hours, where a digit would be refused.
inline void TypeTime(QTimeEdit* edit, const QString& digits)
{
    // Offscreen windows never become active, so the click alone does not move the keyboard focus there.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, digits);
}
// The visible, enabled entry with that text of the menu that is open, or null.
inline QAction* PopupEntry(const QString& text)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->text() == text && action->isVisible() && action->isEnabled())
            return action;
    }
    return nullptr;
}

// Clicks that entry where the open menu paints it.
inline void ClickPopupEntry(const QString& text)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(PopupEntry(text)).center());
}
} // namespace WidgetClicks
