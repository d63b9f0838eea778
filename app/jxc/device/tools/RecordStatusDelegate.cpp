/*
 * Paints the state column of a table itself and hands the other columns to VMSTableDelegate. For
 * its own column it layers the style's item background, a fill for a selected row, a coloured
 * square and the elided text. Each layer covers what lies beneath it, so the fill has to come
 * before the square and the text.
 */
#include "device/tools/RecordStatusDelegate.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Plimsa/Customization.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kMarkSize = 20;
constexpr int kTextOffset = 30;
} // namespace

RecordStatusDelegate::RecordStatusDelegate(QAbstractItemView* view, QObject* parent)
    : VMSTableDelegate(view, parent)
{
}

void RecordStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (index.column() != kStateColumn) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    if (drawTextColor(index, role, color))
        opt.palette.setColor(QPalette::Text, color);
    QStyle* style = QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    if (opt.state & QStyle::State_Selected) {
        opt.state &= ~QStyle::State_HasFocus;
        painter->fillRect(opt.rect,
                          ZODUD::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight")));
    }
    // A state other than VMS_CHN_ONLINE is drawn grey and offline; data that doesn't convert to a
    // number is compared as 0.
    const bool online = index.data(Qt::DisplayRole).toInt() == VMS_CHN_ONLINE;
    painter->fillRect(QRect(opt.rect.topLeft(), QSize(kMarkSize, kMarkSize)), online ? Qt::green : Qt::gray);
    const QString text = online ? QCoreApplication::translate("DeviceDetailInfo", "K0475_Online")
                                : QCoreApplication::translate("DeviceDetailInfo", "K0429_Offline");
    // The text starts 30 pixels in, which leaves 10 after the 20 pixel square: in a cell 100 wide
    // it is elided to fit 70.
    const QRect textRect = opt.rect.adjusted(kTextOffset, 0, 0, 0);
    const QString elided = opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    style->drawItemText(painter, textRect, Qt::AlignLeft, QApplication::palette(), true, elided,
                        QPalette::NoRole);
}
