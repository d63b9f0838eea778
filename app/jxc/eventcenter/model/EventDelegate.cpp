/*
 * Paints the cells of the event tables. EventDelegate draws the icon and handled columns itself
 * and leaves the other columns to VMSTableDelegate, while EventHandleDelegate draws its cells as a
 * single line of shortened text. In each special case the cell's standard item is drawn first and
 * the icon, pill or text goes on top, so the order of the calls matters.
 */
#include "eventcenter/model/EventDelegate.h"

#include "eventcenter/model/EventModel.h"
#include "eventcenter/model/EventTables.h"

#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"

#include <QApplication>
#include <QPainter>
#include <QTableView>

namespace {
constexpr int kIconTop = 4;
constexpr int kIconWidth = 20;
constexpr int kPillWidth = 80;
constexpr int kPillHeight = 22;
constexpr int kSpriteWidth = 70;
constexpr int kSpriteHeight = 22;
} // namespace

EventDelegate::EventDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

QRect EventDelegate::IconRect(const QRect& cell)
{
    // The margin is taken off at top and bottom: a cell 30 high gives an icon 22 high, starting 4
    // below the cell's top. The width stays 20 whatever the column's width.
    return QRect(cell.left(), cell.top() + kIconTop, kIconWidth, cell.height() - 2 * kIconTop);
}

QRect EventDelegate::PillRect(const QRect& cell)
{
    // Centred vertically and flush left: for a cell with top 100 and height 30 the pill starts at
    // 100 + 15 - 11 = 104 and leaves 4 on either side.
    return QRect(cell.left(), cell.top() + cell.height() / 2 - kPillHeight / 2, kPillWidth, kPillHeight);
}

void EventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    if (index.column() == EVT_COL_ICON) {
        // Calls Qt's delegate directly, bypassing VMSTableDelegate's paint for this column.
        QStyledItemDelegate::paint(painter, option, index);
        const uint32_t type = index.data(kEventTypeRole).toUInt();
        const int status = index.data(kEventStatusRole).toInt();
        const QPixmap icon(EventTypeIconPath(type, status));
        if (!icon.isNull())
            painter->drawPixmap(IconRect(option.rect), icon);
        // The page recounts its checked rows on this: the header and the batch button follow the rows
        // whenever the table is drawn.
        emit const_cast<EventDelegate*>(this)->SignalItemCheckStateChange(GetView(), index);
        return;
    }
    if (index.column() == EVT_COL_HANDLED) {
        QStyledItemDelegate::paint(painter, option, index);
        const bool handled = index.data(Qt::DisplayRole).toUInt() != 0;
        // The sprite sheet holds the handled picture in its top row and the unhandled one 22
        // pixels below. The 70 wide clip is stretched to the 80 wide pill when it is drawn into
        // the rectangle.
        const QIcon pill =
            DAVIrovude::clip(0, handled ? 0 : kSpriteHeight, kSpriteWidth, kSpriteHeight,
                             QStringLiteral(":res/default/image/icons/dev/table/OnlineStatus.png"));
        const QRect rect = PillRect(option.rect);
        painter->drawPixmap(rect, pill.pixmap(QSize(kPillWidth, kPillHeight)));
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true,
                            QObject::tr(handled ? "K5025_Handled" : "K5025_UnHandled"));
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}

// The selection colour is read once, at construction, so a later change of the configured colour
// does not reach an existing delegate.
EventHandleDelegate::EventHandleDelegate(QTableView* view, QObject* parent)
    : VMSDelegate(view, parent, true),
      m_selected(ZODUD::Customization().GetUxColor(QStringLiteral("UX_CanvasBackgroundLight")))
{
}

QString EventHandleDelegate::ShownText(const QString& text, const QFontMetrics& metrics, int width)
{
    // Shortens in two steps: "ab\ncd" first becomes "ab...", and only if that is still wider than
    // the cell is it elided on the right. The line feed is handled first so that the width is
    // measured on the one line that will be shown.
    QString shown = text;
    const int lineFeed = shown.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        shown = shown.left(lineFeed) + QStringLiteral("...");
    if (metrics.horizontalAdvance(shown) > width)
        shown = metrics.elidedText(shown, Qt::ElideRight, width);
    return shown;
}

void EventHandleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // The option is const, so alignment and palette are changed on a copy; the state and rectangle
    // carry over.
    QStyleOptionViewItem copy(option);
    copy.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    if (drawTextColor(index, role, color))
        copy.palette.setColor(role, color);
    const QString text =
        ShownText(index.data(Qt::DisplayRole).toString(), painter->fontMetrics(), option.rect.width());
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // the whole item of the copy: background, selection and the current cell's focus frame; the copy
    // carries no text of its own
    style->drawControl(QStyle::CE_ItemViewItem, &copy, painter, option.widget);
    // Has to sit between the two style calls: before the item is drawn the style would paint over
    // this fill, and after the text the fill would cover it.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, m_selected);
    style->drawItemText(painter, option.rect, int(copy.displayAlignment), copy.palette, true, text);
}
