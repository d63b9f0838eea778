/*
 * Draws the column that tells whether a found device is already added as a coloured band with a
 * text, and leaves the other columns to the base class. The action column gets three fixed icons
 * on every row, hovered or not. The overload that takes a view ignores it and forwards to the
 * other.
 */
#include "base/VMSTableSrhDelegate.h"

#include "base/DelegateCells.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

VMSTableSrhDelegate::VMSTableSrhDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

void VMSTableSrhDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (index.column() != kColAdded) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The background goes first, since the band and its text are painted on top of it.
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    // An empty cell value converts to false and so shows as not added.
    const bool added = index.data(Qt::DisplayRole).toBool();
    const QString text =
        QCoreApplication::translate("VMSTableSrhDelegate", added ? "K0458_Added" : "K0459_NotAdded");
    // The band is asked for at a fixed width of 80, not the column's width, so widening the column
    // does not stretch it.
    const QRect rect = DelegateCells::BandRect(option.rect, kCellWidth);
    DelegateCells::PaintStatus(painter, option, rect, rect.size(),
                               added ? DelegateCells::kBandOnline : DelegateCells::kBandOffline, text, false);
}

const QList<ActionInfo>* VMSTableSrhDelegate::GetIndexAction(QAbstractItemView*,
                                                             const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const
{
    return GetIndexAction(option, index);
}

const QList<ActionInfo>* VMSTableSrhDelegate::GetIndexAction(const QStyleOptionViewItem&,
                                                             const QModelIndex& index) const
{
    if (index.column() != kColAction)
        return nullptr;
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("icons/dev/table/preview_normal.png", "K0092_TipPreview"),
        DelegateCells::Action("icons/dev/table/ip_normal.png", "K0098_TipModifyIP"),
        DelegateCells::Action("icons/dev/table/web_normal.png", "K0099_TipWeb"),
    };
    return &actions;
}
