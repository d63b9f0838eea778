/*
 * Offers a single close icon, 13 in size, on whichever row is under the mouse, at any depth of the
 * tree. The overload that takes a view ignores it and forwards to the other, where the decision is
 * made.
 */
#include "base/VMSPlayListTreeDelegate.h"

#include "base/DelegateCells.h"

namespace {
constexpr int kAlignRight = 2;
} // namespace

VMSPlayListTreeDelegate::VMSPlayListTreeDelegate(QObject* parent) : VMSDelegate(nullptr, parent, true)
{
    SetActionAlign(kAlignRight);
}

const QList<ActionInfo>* VMSPlayListTreeDelegate::GetIndexAction(QAbstractItemView*,
                                                                 const QStyleOptionViewItem& option,
                                                                 const QModelIndex& index) const
{
    return GetIndexAction(option, index);
}

const QList<ActionInfo>* VMSPlayListTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option,
                                                                 const QModelIndex&) const
{
    // Null means the row has no icons at the moment; the list below lives in static storage and is
    // not the caller's to delete.
    if (!(option.state & QStyle::State_MouseOver))
        return nullptr;
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("btn_close_over.png", nullptr, kCloseSize)};
    // the button's normal picture, kept beside the hovered one that a hovered row shows
    static const QList<ActionInfo> normal = {
        DelegateCells::Action("btn_close_normal.png", nullptr, kCloseSize)};
    Q_UNUSED(normal);
    return &actions;
}
