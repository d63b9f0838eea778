#pragma once

#include "Plimsa/VMSDelegate.h"

// Paints the lock column of the record table as a lock icon and marks the playing file's row with the play
// icon, wherever the sorted table shows it.
class PlaybackResultDelegate : public VMSTableDelegate
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 16;

    explicit PlaybackResultDelegate(QAbstractItemView* view, QObject* parent = nullptr);
    ~PlaybackResultDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The 16 x 16 square centred in a cell.
    static QRect CentredSquare(const QRect& cell);
};
