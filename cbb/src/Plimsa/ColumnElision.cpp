#include "Plimsa/ColumnElision.h"

#include "Plimsa/ColumnTextFit.h"
#include "Plimsa/VMSDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

void ColumnElision::SetTexts(int column, const QStringList& texts)
{
    Column& entry = m_columns[column];
    entry.texts = texts;
    entry.fits.clear();
}

void ColumnElision::SetMode(int column, Qt::TextElideMode mode)
{
    Column& entry = m_columns[column];
    entry.texts.clear();
    entry.fixed = ColumnTextFit::FromMode(mode);
    entry.fits.clear();
}

void ColumnElision::Adjust(QStyleOptionViewItem* option, int column) const
{
    const auto it = m_columns.constFind(column);
    if (it == m_columns.constEnd())
        return;
    // one line, cut as the column says: wrapped at its words, a one-line cell showed its first words and
    // "...", so "Modeling success" read "Modeling ..."
    option->features &= ~QStyleOptionViewItem::WrapText;
    const Column& entry = *it;
    const auto features =
        option->features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration);
    const QString key =
        QStringLiteral("%1/%2/%3").arg(option->rect.width()).arg(int(features)).arg(option->font.key());
    auto fit = entry.fits.constFind(key);
    if (fit == entry.fits.constEnd()) {
        // a few widths at most: a cell's, and a size hint's
        constexpr int kFitsKept = 8;
        if (entry.fits.size() >= kFitsKept)
            entry.fits.clear();
        Fit made;
        made.room = TextRoom(*option);
        made.cut = entry.texts.isEmpty()
                       ? entry.fixed
                       : ColumnTextFit::Choose(entry.texts, QFontMetrics(option->font), made.room);
        fit = entry.fits.insert(key, made);
    }
    // the style's own cut, should its room be less than the column's
    option->textElideMode = fit->cut.kind == ColumnTextFit::Cut::Right    ? Qt::ElideRight
                            : fit->cut.kind == ColumnTextFit::Cut::Middle ? Qt::ElideMiddle
                                                                          : Qt::ElideLeft;
    // cut here, in the room the style leaves the text within the item's padding: the style's own cut
    // reckons without a style sheet's padding and lets the text run into it
    option->text = ColumnTextFit::Shown(option->text, fit->cut, QFontMetrics(option->font), fit->room);
}

bool ColumnElision::ShowToolTip(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (event->type() != QEvent::ToolTip || !view || !index.isValid() || !Covers(index.column()))
        return false;
    // a tool tip of the model's own is the cell's
    if (!index.data(Qt::ToolTipRole).toString().isEmpty())
        return false;
    if (option.text.isEmpty() ||
        !ColumnTextFit::IsCut(option.text, QFontMetrics(option.font), TextRoom(option)))
        return false;
    const QRect cell = view->visualRect(index);
    // a name from a device is shown as it stands: text the tip would take for markup is escaped
    const QString tip = Qt::mightBeRichText(option.text) ? Qt::convertFromPlainText(option.text, Qt::WhiteSpaceNoWrap)
                                                         : option.text;
    QToolTip::showText(event->globalPos(), tip, view,
                       QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    return true;
}

QRect ColumnElision::TextRect(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // the style's text rectangle is as wide as its text up to the cell's room: a text wider than any cell
    // asks for all of it
    constexpr int kWiderThanAnyCell = 400;
    QStyleOptionViewItem probe(option);
    probe.text = QString(kWiderThanAnyCell, QLatin1Char('M'));
    probe.features |= QStyleOptionViewItem::HasDisplay;
    probe.features &= ~QStyleOptionViewItem::WrapText;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, widget);
    // the style keeps this margin at both ends of the text
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return text.adjusted(margin, 0, -margin, 0);
}

int ColumnElision::TextRoom(const QStyleOptionViewItem& option)
{
    return TextRect(option).width();
}

int ColumnElision::TextRoom(const QAbstractItemView* view, int width)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.state &= ~QStyle::State_MouseOver;
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.widget = view;
    option.features = QStyleOptionViewItem::HasDisplay;
    // a table's grid line takes the last pixel of each cell
    const auto* table = qobject_cast<const QTableView*>(view);
    option.rect =
        QRect(0, 0, table && table->showGrid() ? width - 1 : width, option.fontMetrics.height() * 2);
    return TextRoom(option);
}

ColumnElision* ColumnElision::Of(QAbstractItemView* view, int column)
{
    if (!view)
        return nullptr;
    QAbstractItemDelegate* delegate = view->itemDelegateForColumn(column);
    if (!delegate)
        delegate = view->itemDelegate();
    if (auto* library = qobject_cast<VMSDelegate*>(delegate))
        return &library->Elision();
    if (auto* fit = qobject_cast<ColumnFitDelegate*>(delegate))
        return &fit->Elision();
    return nullptr;
}

namespace {
// The elision for a column, putting a ColumnFitDelegate in place of Qt's plain delegate.
ColumnElision* ElisionFor(QAbstractItemView* view, int column)
{
    if (ColumnElision* elision = ColumnElision::Of(view, column))
        return elision;
    if (!view)
        return nullptr;
    const bool own = view->itemDelegateForColumn(column) != nullptr;
    QAbstractItemDelegate* delegate = own ? view->itemDelegateForColumn(column) : view->itemDelegate();
    if (delegate && delegate->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return nullptr;
    auto* fit = new ColumnFitDelegate(view);
    if (own)
        view->setItemDelegateForColumn(column, fit);
    else
        view->setItemDelegate(fit);
    return &fit->Elision();
}
} // namespace

bool ColumnElision::Apply(QAbstractItemView* view, int column, const QStringList& texts)
{
    ColumnElision* elision = ElisionFor(view, column);
    if (!elision)
        return false;
    elision->SetTexts(column, texts);
    view->viewport()->update();
    return true;
}

bool ColumnElision::ApplyName(QAbstractItemView* view, int column)
{
    ColumnElision* elision = ElisionFor(view, column);
    if (!elision)
        return false;
    elision->SetMode(column, Qt::ElideMiddle);
    view->viewport()->update();
    return true;
}

bool ColumnFitDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // the cell's whole text: the base's option, before the column cuts it
    QStyleOptionViewItem cell(option);
    QStyledItemDelegate::initStyleOption(&cell, index);
    if (m_elision.ShowToolTip(event, view, cell, index))
        return true;
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void ColumnFitDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    m_elision.Adjust(option, index.column());
}
