/*
 * Passes painting straight to the base table delegate and adds no drawing or state of its own.
 */
#include "device/tools/OnlineUserDelegate.h"

OnlineUserDelegate::OnlineUserDelegate(QAbstractItemView* view, QObject* parent)
    : VMSTableDelegate(view, parent)
{
}

void OnlineUserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    VMSTableDelegate::paint(painter, option, index);
}
