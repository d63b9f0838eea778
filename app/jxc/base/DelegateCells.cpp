/*
 * Gives table delegates their shared painting steps and the device behind a row. A delegate can
 * paint the bare background first and then lay the sprite band and its text over it with
 * PaintStatus. The functions keep no state between calls.
 */
#include "base/DelegateCells.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {
const char* const kSpritePattern = ":res/%1/image/icons/dev/table/OnlineStatus.png";
const char* const kSkin = "default";
const char* const kImageFolder = ":res/default/image/";
} // namespace

ActionInfo DelegateCells::Action(const char* icon, const char* tooltipKey, int size)
{
    const QString tooltip = tooltipKey ? QCoreApplication::translate("DelegateCells", tooltipKey) : QString();
    return ActionInfo(size, QLatin1String(kImageFolder) + QLatin1String(icon), tooltip, -1, QString(),
                      QString());
}

QString DelegateCells::StatusSprite()
{
    return QString::fromLatin1(kSpritePattern).arg(QLatin1String(kSkin));
}

QRect DelegateCells::BandRect(const QRect& cell, int width)
{
    // A cell with top 100 and height 30 puts the band at 100 + 15 - 11 = 104.
    return QRect(cell.left(), cell.top() + cell.height() / 2 - kBandHeight / 2, width, kBandHeight);
}

void DelegateCells::PaintStatus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                const QSize& pixmapSize, int bandY, const QString& text, bool elide)
{
    // bandY is the band's top edge within the sprite, such as kBandOffline, not a position in the
    // cell.
    const QIcon band = DAVIrovude::clip(0, bandY, kBandWidth, kBandHeight, StatusSprite());
    const QPixmap picture = band.pixmap(pixmapSize);
    if (!picture.isNull())
        painter->drawPixmap(rect, picture);
    const QString shown = elide ? option.fontMetrics.elidedText(text, Qt::ElideRight, rect.width()) : text;
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true, shown);
}

const IVMSDataDEV* DelegateCells::DeviceOfRow(const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    QModelIndex source = index;
    // The proxy's row numbers follow its filter and page, so the index is mapped back before the
    // data model is asked for a row.
    if (auto* proxy = qobject_cast<const VMSPagedFilterModel*>(model)) {
        source = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    auto* rows = qobject_cast<const VMSDataModel*>(model);
    if (!rows || !source.isValid())
        return nullptr;
    // The cast gives null for a row whose record is of another kind, so callers must check even on
    // a valid index.
    return dynamic_cast<const IVMSDataDEV*>(rows->GetRowData(source.row()));
}

void DelegateCells::PaintBackground(QPainter* painter, QStyleOptionViewItem option)
{
    // The option is a copy, so the caller's text survives and can still be drawn afterwards.
    option.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}
