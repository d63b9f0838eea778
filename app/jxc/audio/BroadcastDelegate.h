#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// The broadcast list's delegate: the status column coloured by status.
class BroadcastDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    BroadcastDelegate(QTableView* view, QObject* parent);

    bool drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;
};
