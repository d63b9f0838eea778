#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// Paints the on/off switch of a rule and toggles it on a left-button release inside its cell.
class EventConfigDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    static constexpr int kSwitchWidth = 42;
    static constexpr int kSwitchInset = 4;

    EventConfigDelegate(QTableView* table, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the switch picture goes in a cell.
    static QRect SwitchRect(const QRect& cell);

private:
    QTableView* m_table;
};
