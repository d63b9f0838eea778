#pragma once

#include "Plimsa/ActionInfo.h"

#include <QRect>
#include <QSize>
#include <QString>

class IVMSDataDEV;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

// Drawing shared by the table delegates: the status cell (a band of the status sprite with a text over
// it) and the device record behind a row of a paged, filtered device table.
class DelegateCells
{
public:
    static constexpr int kBandWidth = 70;
    static constexpr int kBandHeight = 22;
    static constexpr int kBandOnline = 0;
    static constexpr int kBandOffline = 22;
    static constexpr int kBandThird = 44;

    static constexpr int kActionSize = 20;

    // A row action: icon below ":res/default/image/", tool tip translated now (none for a null key).
    static ActionInfo Action(const char* icon, const char* tooltipKey = nullptr, int size = kActionSize);
    // The status sprite of the skin.
    static QString StatusSprite();
    // The rectangle of height kBandHeight centred vertically in the cell, from its left edge.
    static QRect BandRect(const QRect& cell, int width);
    // Draws band bandY of the sprite scaled into rect and the text centred right of its dot; elide cuts the
    // text on the right to that width.
    static void PaintStatus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                            const QSize& pixmapSize, int bandY, const QString& text, bool elide);
    // The cell's background, selection and focus without its text, for cells that draw their value
    // themselves; option as the delegate's initStyleOption filled it.
    static void PaintBackground(QPainter* painter, QStyleOptionViewItem option);
    // The device record of the painted row when the view shows a VMSPagedFilterModel over a
    // VMSDataModel (or the data model itself); null otherwise. Lent, not referenced.
    static const IVMSDataDEV* DeviceOfRow(const QModelIndex& index);
};
