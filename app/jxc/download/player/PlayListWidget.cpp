/*
 * Shows a playlist as rows of name, time range and size, with a delete button on the row under the
 * mouse. AddItem stores the values of a row under item roles, and the delegate reads the same
 * roles when it paints. The delegate also receives the mouse events: editorEvent records the
 * pointer position and the look of the button for the next paint, and a left release on the button
 * emits deleteItem. The list only relays that signal, so removing the row is up to whoever
 * receives it.
 */
#include "download/player/PlayListWidget.h"
#include "base/PlainToolTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {
constexpr int kBarTop = 6;
constexpr int kBarWidth = 3;
constexpr int kBarHeight = 54;
constexpr int kTextLeft = 20;
constexpr int kTextTop = 8;
constexpr int kTextWidth = 190;
constexpr int kLineHeight = 18;
constexpr int kSeparatorFrom = 15;
constexpr int kSeparatorLength = 206;
constexpr int kButtonLeft = 208;
constexpr int kButtonTop = 25;
constexpr int kButtonSize = 20;
constexpr int kRowWidth = 240;
constexpr int kRowHeight = 70;
constexpr int kMaxFlagBit = 16;
constexpr int kCharWidth = 5;
constexpr int kElideKeep = 10;
// A Debian font; the default family when it is missing.
const char* const kFontFamily = "Noto Sans CJK SC";
} // namespace

// The button made here has no parent and is never shown; paint only hands it to the style as the
// widget to draw for.
JXPlayListItemDelegate::JXPlayListItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_styleButton(std::make_unique<QPushButton>())
{
    m_styleButton->setStyleSheet(QStringLiteral(
        "QPushButton {border: none; background-color: transparent; border-image:url(data/skin/picture/delete.png) "
        "0 40 0 0;}"
        "QPushButton:hover {border-image:url(data/skin/picture/delete.png) 0 20 0 20;}"
        "QPushButton:pressed {border-image:url(data/skin/picture/delete.png) 0 0 0 40;}"));
}

JXPlayListItemDelegate::~JXPlayListItemDelegate() = default;

void JXPlayListItemDelegate::SetColors(const QColor& normal, const QColor& selected, const QColor& hover,
                                       const QColor& marked, const QColor& bar, const QColor& line)
{
    m_normal = normal;
    m_selected = selected;
    m_hover = hover;
    m_marked = marked;
    m_bar = bar;
    m_line = line;
}

// Used for both painting and hit testing, so the drawn button and the area that reacts to clicks
// stay the same. A row at (0, 70) has its button at (208, 95), 20 pixels square.
QRect JXPlayListItemDelegate::DeleteRect(const QRect& row)
{
    return QRect(row.left() + kButtonLeft, row.top() + kButtonTop, kButtonSize, kButtonSize);
}

// Estimates by character count instead of measuring the font: a width of 190 allows 38 characters,
// and a longer name is cut to 28 plus the dots. Widths below 50 would make the cut length
// negative.
QString JXPlayListItemDelegate::ElideName(const QString& name, int width)
{
    const int keep = width / kCharWidth;
    return name.size() > keep ? name.left(keep - kElideKeep) + QStringLiteral("...") : name;
}

// The end shows no date, even when it falls on another day than the start. Without a start only
// the end time appears, and without both the text is empty.
QString JXPlayListItemDelegate::FormatTimeRange(const QDateTime& start, const QDateTime& end)
{
    if (!start.isNull())
        return start.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")) + QLatin1Char('_') +
               end.toString(QStringLiteral("hh:mm:ss"));
    if (!end.isNull())
        return end.toString(QStringLiteral("hh:mm:ss"));
    return QString();
}

QString JXPlayListItemDelegate::FormatSize(uint64_t n)
{
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    int unit = 0;
    uint64_t remainder = 0;
    // The comparison is strict, so 1024 stays "1024.0 B" while 2048 becomes "2.0 KB". The limit on
    // unit keeps the index inside the table: beyond GB the number just grows.
    while (n > 1024 && unit < 3) {
        remainder = n & 0x3FF;
        n >>= 10;
        ++unit;
    }
    return QStringLiteral("%1.%2 %3").arg(n).arg(remainder).arg(QLatin1String(units[unit]));
}

void JXPlayListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const QRect r = option.rect;
    // Font, pen and brush change below, and the view uses the same painter for other rows, so the
    // state is saved here and restored at the end.
    painter->save();
    painter->setFont(QFont(QLatin1String(kFontFamily)));
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected) {
        painter->setPen(m_bar);
        painter->setBrush(m_bar);
        painter->drawRect(QRect(r.left(), r.top() + kBarTop, kBarWidth, kBarHeight));
        painter->setBrush(Qt::NoBrush);
    }
    QColor text = m_normal;
    // Any flag set on the row outranks selection, and selection outranks hovering.
    if (index.data(PlaylistFlagsRole).toULongLong() != 0)
        text = m_marked;
    else if (selected)
        text = m_selected;
    else if (hovered)
        text = m_hover;
    painter->setPen(text);
    // Three lines of 18 pixels follow each other from 8 to 62, inside the row height of 70.
    const QRect line1(r.left() + kTextLeft, r.top() + kTextTop, kTextWidth, kLineHeight);
    const QRect line2(line1.left(), line1.top() + kLineHeight, kTextWidth, kLineHeight);
    const QRect line3(line1.left(), line2.top() + kLineHeight, kTextWidth, kLineHeight);
    painter->drawText(line1, Qt::AlignLeft | Qt::AlignTop,
                      ElideName(index.data(PlaylistNameRole).toString(), kTextWidth));
    painter->drawText(line2, Qt::AlignLeft | Qt::AlignVCenter,
                      FormatTimeRange(index.data(PlaylistStartRole).toDateTime(),
                                      index.data(PlaylistEndRole).toDateTime()));
    painter->drawText(line3, Qt::AlignLeft | Qt::AlignBottom,
                      FormatSize(index.data(PlaylistSizeRole).toULongLong()));
    painter->setPen(m_line);
    painter->drawLine(kSeparatorFrom, r.bottom(), kSeparatorFrom + kSeparatorLength, r.bottom());
    if (hovered) {
        QStyleOptionButton button;
        button.rect = DeleteRect(r);
        button.state = QStyle::State_Enabled;
        // The recorded position may belong to another row, so the hover or pressed look applies
        // only if it lies in this row's button.
        if (button.rect.contains(m_mouse)) {
            if (m_buttonLook == 1)
                button.state |= QStyle::State_MouseOver;
            else if (m_buttonLook == 2)
                button.state |= QStyle::State_Sunken;
        }
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, m_styleButton.get());
    }
    painter->restore();
}

QSize JXPlayListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    size.setWidth(kRowWidth);
    return size;
}

bool JXPlayListItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Each event starts from the normal look, 0; only a move (1) or a press (2) on the button
    // changes it. That is how the highlight goes away once the pointer leaves.
    m_buttonLook = 0;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return true;
    m_mouse = mouse->pos();
    if (DeleteRect(option.rect).contains(mouse->pos())) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_buttonLook = 2;
            return true;
        case QEvent::MouseButtonRelease:
            // Deleting happens on release of the left button; other buttons are swallowed without
            // effect.
            if (mouse->button() == Qt::LeftButton) {
                emit deleteItem(index);
                return QStyledItemDelegate::editorEvent(event, model, option, index);
            }
            return true;
        case QEvent::MouseMove:
            m_buttonLook = 1;
            return true;
        default:
            return true;
        }
    }
    // Outside the button only a press reaches the base class; other events are reported as
    // handled.
    if (event->type() == QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    return true;
}

// The list owns the delegate as its parent, since setItemDelegate does not take ownership.
PlayListWidget::PlayListWidget(QWidget* parent) : QListWidget(parent), m_delegate(new JXPlayListItemDelegate(this))
{
    setItemDelegate(m_delegate);
    connect(m_delegate, &JXPlayListItemDelegate::deleteItem, this, &PlayListWidget::on_item_deleted);
}

void PlayListWidget::AddItem(uint64_t id, const QString& name, const QDateTime& start, const QDateTime& end,
                             uint64_t size)
{
    // Passing the list as parent appends the item at once, so the data is filled in while the row
    // already exists.
    auto* item = new QListWidgetItem(this);
    item->setData(PlaylistIdRole, QVariant::fromValue<qulonglong>(id));
    item->setData(PlaylistNameRole, name);
    item->setData(PlaylistStartRole, start);
    item->setData(PlaylistEndRole, end);
    item->setData(PlaylistSizeRole, QVariant::fromValue<qulonglong>(size));
    item->setData(PlaylistFlagsRole, QVariant::fromValue<qulonglong>(0));
    item->setToolTip(PlainToolTip(name));
}

// A row that does not exist gives 0, which a caller cannot tell from a stored id of 0.
uint64_t PlayListWidget::GetItemId(int row) const
{
    QListWidgetItem* it = item(row);
    return it ? it->data(PlaylistIdRole).toULongLong() : 0;
}

QString PlayListWidget::GetItemName(int row) const
{
    QListWidgetItem* it = item(row);
    return it ? it->data(PlaylistNameRole).toString() : QString();
}

uint64_t PlayListWidget::GetItemFlags(QListWidgetItem* it) const
{
    return it ? it->data(PlaylistFlagsRole).toULongLong() : 0;
}

// Accepts bits 0 to 16 and ignores higher ones and missing rows. With flags 5, setting bit 1 gives
// 7, and clearing bit 0 after that gives 6. As long as one bit remains, the row is painted in the
// marked colour.
void PlayListWidget::SetItemFlag(int row, unsigned bit, bool on)
{
    QListWidgetItem* it = item(row);
    if (!it || bit > kMaxFlagBit)
        return;
    uint64_t flags = GetItemFlags(it);
    flags = on ? (flags | (uint64_t(1) << bit)) : (flags & ~(uint64_t(1) << bit));
    it->setData(PlaylistFlagsRole, QVariant::fromValue<qulonglong>(flags));
}

void PlayListWidget::SetColors(const QColor& normal, const QColor& selected, const QColor& hover,
                               const QColor& marked, const QColor& bar, const QColor& line)
{
    m_delegate->SetColors(normal, selected, hover, marked, bar, line);
    // The delegate does not trigger a repaint itself, and the rows are drawn on the viewport, so
    // that is what must be updated.
    viewport()->update();
}

void PlayListWidget::on_item_deleted(const QModelIndex& index)
{
    emit deleteItem(index);
}
