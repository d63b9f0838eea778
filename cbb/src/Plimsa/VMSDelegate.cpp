/*
 * Draws table cells with an optional check box and a row of action icons, and turns clicks on them
 * into signals. The icons come from the m_repo callback. ActionRects lays them out for both paint
 * and TriggerAction, and CheckRect places the box for both paint and editorEvent, so the drawn and
 * the clickable areas stay the same. In a non-zero editor mode the edited text leaves as a signal
 * instead of going into the model.
 */
#include "Plimsa/VMSDelegate.h"

#include "Plimsa/ColumnTextFit.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/VMSDataModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kCheckSize = 14;
constexpr int kActionGap = 6;
constexpr int kAlignRight = 2;
} // namespace

VMSDelegate::VMSDelegate(QAbstractItemView* view, QObject* parent, bool drawCheck)
    : QStyledItemDelegate(parent ? parent : view), m_view(view), m_drawCheck(drawCheck)
{
}

// Each set bit hides the icon at that place in the action list. The persistent index lets the mask
// follow its row when the model inserts or removes rows above it.
void VMSDelegate::SetActionButtonMask(const QModelIndex& index, int mask)
{
    m_masks.insert(QPersistentModelIndex(index), mask);
}

// The list still belongs to the callback's side. paint holds this pointer while ActionRects asks
// for the list again, so the callback must return a list that stays valid and unchanged across
// both calls.
const QList<ActionInfo>* VMSDelegate::GetIndexAction(QAbstractItemView* view,
                                                     const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    return m_repo ? m_repo(view, option, index) : nullptr;
}

QRect VMSDelegate::CheckRect(const QRect& cell)
{
    // A cell 30 pixels wide starting at 0 puts the 14 pixel box at (30 - 14) / 2 = 8.
    return QRect(cell.left() + (cell.width() - kCheckSize) / 2, cell.top() + (cell.height() - kCheckSize) / 2,
                 kCheckSize, kCheckSize);
}

// Gives the rectangles of the visible icons from left to right, or an empty list when the cell has
// no actions.
QList<VMSDelegate::ActionSlot> VMSDelegate::ActionRects(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const
{
    QList<ActionSlot> rects;
    const QList<ActionInfo>* actions = GetIndexAction(m_view, option, index);
    if (!actions || actions->isEmpty())
        return rects;
    const int mask = m_masks.value(QPersistentModelIndex(index), 0);
    QList<int> shown;
    int width = 0;
    for (int i = 0; i < actions->size(); ++i) {
        // Three 16 pixel icons with mask 2 leave places 0 and 2, and the width is 16 + 6 + 16 =
        // 38. Centred in a cell 100 pixels wide from 0, they start at 31 and 53.
        if (mask & (1 << i))
            continue;
        shown.append(i);
        width += actions->at(i).size + (shown.size() > 1 ? kActionGap : 0);
    }
    const bool atRight = m_align == kAlignRight || (m_align & Qt::AlignRight);
    int x = atRight ? option.rect.right() - width - 4
                : option.rect.left() + (option.rect.width() - width) / 2;
    for (int position = 0; position < shown.size(); ++position) {
        const ActionInfo& info = actions->at(shown.at(position));
        const QRect box(x, option.rect.top() + (option.rect.height() - info.size) / 2, info.size, info.size);
        // With a mask, the number is the position among the shown icons.
        const int number = info.action >= 0 ? info.action : (mask ? position : shown.at(position));
        // The slot carries two numbers: the one reported on a click, and the place in the full
        // list, which paint needs to find the icon.
        rects.append(ActionSlot{box, number, shown.at(position)});
        x += info.size + kActionGap;
    }
    return rects;
}

void VMSDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    // The highlighted colour is set as well, so the custom colour also holds on a selected row.
    if (drawTextColor(index, role, color)) {
        opt.palette.setColor(QPalette::Text, color);
        opt.palette.setColor(QPalette::HighlightedText, color);
    }
    const QVariant check = index.data(kVMSCheckRole);
    const QList<ActionInfo>* actions = GetIndexAction(m_view, option, index);
    const QList<ActionSlot> shown = actions ? ActionRects(option, index) : QList<ActionSlot>();
    if (m_drawCheck && check.isValid()) {
        // The check box takes the cell's place for text, so the text is dropped before the style
        // draws the item.
        opt.text.clear();
    } else if (!shown.isEmpty() && !(m_align == kAlignRight || (m_align & Qt::AlignRight))) {
        // centred icons leave the row's text the room before them; icons at the right end leave the text
        // as it is, beside them
        int left = shown.first().rect.left();
        for (const ActionSlot& slot : shown)
            left = qMin(left, slot.rect.left());
        KeepTextBefore(&opt, left - kActionGap);
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // The style paints background, selection and text first; the check box, icons and focus frame
    // must come after it to stay visible on top.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (m_drawCheck && check.isValid()) {
        QStyleOptionButton box;
        box.rect = CheckRect(option.rect);
        box.state = QStyle::State_Enabled | (check.toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
    }
    if (actions) {
        for (const ActionSlot& slot : shown) {
            const ActionInfo* info = &actions->at(slot.listIndex);
            // A name starting with a colon is a Qt resource path and is used as it is; other names
            // are looked up in the current style folder.
            const QString path = info->icon.startsWith(QLatin1Char(':'))
                                     ? info->icon
                                     : DAVIrovude::GetStyleFolder() + info->icon;
            QIcon icon(path);
            const bool enabled = IsActionButtonEnabled(index, *info);
            if (!enabled && !m_drawDisabled)
                continue;
            icon.paint(painter, slot.rect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    if (option.state & QStyle::State_HasFocus)
        drawFocus(painter, option, option.rect);
}

void VMSDelegate::KeepTextBefore(QStyleOptionViewItem* option, int left)
{
    if (option->text.isEmpty())
        return;
    const QRect text = ColumnElision::TextRect(*option);
    // QRect::right() is the last pixel inside, hence the + 1. With text from 4 to 95 and left at
    // 25, the room is min(25, 96) - 4 = 21 pixels.
    const int room = qMin(left, text.right() + 1) - text.left();
    const QFontMetrics metrics(option->font);
    // Text that fits keeps its own alignment and wrapping.
    if (!ColumnTextFit::IsCut(option->text, metrics, room))
        return;
    // Not even an ellipsis fits, so nothing is shown rather than a clipped mark.
    if (room < metrics.horizontalAdvance(QChar(0x2026))) {
        option->text.clear();
        return;
    }
    option->text =
        ColumnTextFit::Shown(option->text, ColumnTextFit::FromMode(option->textElideMode), metrics, room);
    // one line, cut to end before the icons, starting where the cell's text starts
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->displayAlignment = (option->displayAlignment & Qt::AlignVertical_Mask) | Qt::AlignLeft;
}

void VMSDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base fills in the text from the model first; the column's elision then works on that
    // text.
    QStyledItemDelegate::initStyleOption(option, index);
    m_elision.Adjust(option, index.column());
}

bool VMSDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    // the cell's whole text: the base's option, before the column cuts it
    QStyleOptionViewItem cell(option);
    QStyledItemDelegate::initStyleOption(&cell, index);
    if (m_elision.ShowToolTip(event, view, cell, index))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize VMSDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    constexpr int kMinRowHeight = 30;
    // Rows get a floor of 30 pixels; taller content keeps its own height.
    size.setHeight(qMax(size.height(), kMinRowHeight));
    return size;
}

// Lays the icons out again with the given option and reports the icon under the point. Returns
// false when the point hits none, so the event counts as unhandled.
bool VMSDelegate::TriggerAction(const QStyleOptionViewItem& option, const QModelIndex& index,
                                const QPoint& pos)
{
    for (const ActionSlot& slot : ActionRects(option, index)) {
        if (slot.rect.contains(pos)) {
            emit SignalActionTriggered(m_view, index, slot.number);
            return true;
        }
    }
    return false;
}

bool VMSDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    // A click acts on either the press or the release, never both, so one click cannot toggle a
    // check twice. Events of other types go to the base class.
    const QEvent::Type trigger = m_onPress ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
    if (event->type() != trigger)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QVariant check = index.data(kVMSCheckRole);
    // With m_rowMoveCheck set, a click anywhere in the checkable cell toggles it, not just one on
    // the box.
    if (m_drawCheck && check.isValid() && (CheckRect(option.rect).contains(mouse->pos()) || m_rowMoveCheck)) {
        // The model stores the new state before the signal goes out, so a listener that reads the
        // model sees the new value.
        model->setData(index, !check.toBool(), kVMSCheckRole);
        emit SignalItemCheckStateChange(m_view, index);
        return true;
    }
    // the view paints a row's icons while the mouse is over it, but hands a click no hover state: a click
    // is over its row by definition
    QStyleOptionViewItem hovered(option);
    hovered.state |= QStyle::State_MouseOver;
    return TriggerAction(hovered, index, mouse->pos());
}

QWidget* VMSDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // Mode 0 keeps Qt's standard editor for the value; other modes use a plain line edit with a
    // length limit.
    if (m_editorMode == 0)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    constexpr int kNameMax = 64;
    edit->setMaxLength(kNameMax);
    return edit;
}

void VMSDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && m_editorMode != 0) {
        // The model is left untouched here, so the receiver of the signal must store the text. The
        // cast is needed because this method is const while the signal is not.
        emit const_cast<VMSDelegate*>(this)->SingnalEditItemFinished(edit->text().trimmed(), index);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
