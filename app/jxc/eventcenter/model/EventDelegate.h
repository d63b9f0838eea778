#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// Delegate of the event list: the event's icon, the handled / unhandled pill, the row's actions.
class EventDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    EventDelegate(QTableView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Where the pieces of a cell are painted: the icon of column 2 and the pill of column 12.
    static QRect IconRect(const QRect& cell);
    static QRect PillRect(const QRect& cell);
};

// Delegate of the handling-note list: left-aligned notes cut at their first line and elided.
class EventHandleDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    EventHandleDelegate(QTableView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The text a cell shows of a note: its first line, "..." when more lines follow, elided to width.
    static QString ShownText(const QString& text, const QFontMetrics& metrics, int width);

private:
    // Covers the selection colour of a selected row.
    QColor m_selected;
};
