#pragma once

#include "Plimsa/VMSDelegate.h"

// Draws the online column of the record-status table as a green or grey mark with its text.
class RecordStatusDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    static constexpr int kStateColumn = 3;

    explicit RecordStatusDelegate(QAbstractItemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
