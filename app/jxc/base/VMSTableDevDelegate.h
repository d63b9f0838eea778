#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// Delegate of the device table: the online state as a status cell, the upgrade progress, and the six
// row actions of the action column.
class VMSTableDevDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    static constexpr int kColStatus = 9;
    static constexpr int kColAction = 10;
    static constexpr int kColUpgrade = 11;

    VMSTableDevDelegate(QTableView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    const QList<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;

    // Draws the upgrade cell from its JSON {"percent", "state"}; false for an empty object.
    bool PaintUpgradeProgress(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const;
    // The status cell's text for the row, empty for a status without a band.
    static QString StatusText(const QModelIndex& index);
    // The upgrade cell's text for a state (the percentage only while downloading to the device).
    static QString UpgradeText(int state, int percent);

private:
    void PaintStatusCell(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
};
