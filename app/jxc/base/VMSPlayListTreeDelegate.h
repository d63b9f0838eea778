#pragma once

#include "Plimsa/VMSDelegate.h"

// Delegate of a play list tree: a close button on the hovered row.
class VMSPlayListTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    static constexpr int kCloseSize = 13;

    explicit VMSPlayListTreeDelegate(QObject* parent = nullptr);

    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;
};
