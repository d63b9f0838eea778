#pragma once

#include "Plimsa/VMSDelegate.h"

#include <QColor>

// Cells of the devices status tree: online and recording marks, a refresh icon in the last column.
class DevicesStatusDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    static constexpr int kNetworkColumn = 4;
    static constexpr int kRecordingColumn = 5;
    static constexpr int kRefreshColumn = 8;
    static constexpr int kRefreshIconSize = 20;
    // The refresh icon is the first (and only) action of its cell.
    static constexpr int kRefreshAction = 0;

    explicit DevicesStatusDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QColor m_selectedColor;
    QColor m_hoverColor;
    QColor m_normalColor;
};
