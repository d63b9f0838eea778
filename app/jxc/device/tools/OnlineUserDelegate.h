#pragma once

#include "Plimsa/VMSDelegate.h"

// The online-user table's delegate: the table's own painting. The details dialog draws its users without
// it.
class OnlineUserDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    explicit OnlineUserDelegate(QAbstractItemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
