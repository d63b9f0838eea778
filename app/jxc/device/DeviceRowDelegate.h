#pragma once

#include "Plimsa/VMSDelegate.h"

// Row delegate of the device table: the online state as a coloured label with its text (manually
// disconnected devices say so), the upgrade progress, and the six row actions of the operation column.
class DeviceRowDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    DeviceRowDelegate(QAbstractItemView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    // The text the status cell shows for the row.
    static QString StatusText(const QModelIndex& index);
};
