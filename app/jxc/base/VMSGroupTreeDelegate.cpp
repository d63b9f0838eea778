/*
 * Offers delete and edit icons on the top-level row under the mouse and marks focus with a red
 * frame. The overload that takes a view ignores it and forwards to the other, so both give the
 * same answer.
 */
#include "base/VMSGroupTreeDelegate.h"

#include "base/DelegateCells.h"

#include <QPainter>

namespace {
constexpr int kAlignRight = 2;
} // namespace

VMSGroupTreeDelegate::VMSGroupTreeDelegate(QObject* parent) : VMSDelegate(nullptr, parent, true)
{
    SetActionAlign(kAlignRight);
}

const QList<ActionInfo>* VMSGroupTreeDelegate::GetIndexAction(QAbstractItemView*,
                                                              const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    return GetIndexAction(option, index);
}

const QList<ActionInfo>* VMSGroupTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    if (!(option.state & QStyle::State_MouseOver) || index.parent().isValid())
        return nullptr;
    // Built on the first hovered group and shared by all rows afterwards; callers get a pointer
    // they must not delete.
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("group/del.png"),
        DelegateCells::Action("group/edit.png"),
    };
    return &actions;
}

void VMSGroupTreeDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem&, const QRect& rect) const
{
    // a red frame: filling the row would hide the group's name under it
    painter->save();
    painter->setPen(Qt::red);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past its rectangle, so 100x20 is drawn as 99x19 to
    // stay inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
