#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// Delegate of the table of devices found on the LAN: whether a device is added as a status cell, and
// preview, modify IP and web page as row actions.
class VMSTableSrhDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    static constexpr int kColAdded = 8;
    static constexpr int kColAction = 9;
    static constexpr int kCellWidth = 80;

    VMSTableSrhDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;
};
