/*
 * Draws the switch column as an on or off picture and leaves the other columns to the base
 * delegate. A left-button release in that column flips the flag through the model's setData, so
 * the model announces the change itself. Painting a switch and flipping one both emit
 * SignalItemCheckStateChange, which makes the listening page count its ticked rows again.
 */
#include "eventcenter/rules/EventConfigDelegate.h"

#include "base/DelegateCells.h"
#include "eventcenter/rules/EventConfigModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

namespace {
constexpr char kSwitchOn[] = ":res/default/image/common/switch_open_normal.png";
constexpr char kSwitchOff[] = ":res/default/image/common/switch_close_normal.png";
} // namespace

EventConfigDelegate::EventConfigDelegate(QTableView* table, QObject* parent)
    : VMSTableDelegate(table, parent), m_table(table)
{
}

// The width stays 42 whatever the column's, while the height follows the row: a cell 45 high with
// its top at 100 gives a picture from 104, 37 high.
QRect EventConfigDelegate::SwitchRect(const QRect& cell)
{
    return QRect(cell.left(), cell.top() + kSwitchInset, kSwitchWidth, cell.height() - 2 * kSwitchInset);
}

void EventConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (index.column() != EventConfigModel::ColEnable) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    const bool enabled = index.data(EventEnableRole).toBool();
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    const QPixmap picture(QLatin1String(enabled ? kSwitchOn : kSwitchOff));
    painter->drawPixmap(SwitchRect(option.rect), picture);
    // The page follows its rows' check count through this signal.
    emit const_cast<EventConfigDelegate*>(this)->SignalItemCheckStateChange(m_table, index);
}

bool EventConfigDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (index.column() != EventConfigModel::ColEnable)
        return VMSDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The whole cell takes the click, which is wider than the picture SwitchRect gives.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->pos())) {
            const bool enabled = model->data(index, EventEnableRole).toBool();
            model->setData(index, !enabled, EventEnableRole);
            emit SignalItemCheckStateChange(m_table, index);
        }
    }
    return false;
}
