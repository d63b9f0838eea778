#pragma once

#include "Plimsa/VMSDelegate.h"

// Delegate of the group trees: delete and edit on a hovered top-level group.
class VMSGroupTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit VMSGroupTreeDelegate(QObject* parent = nullptr);

    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;
};
