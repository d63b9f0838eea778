#pragma once

#include <QStyledItemDelegate>

// Draws every row of a found-file tree: group rows as bold headings, file rows as tiles with an icon (the
// playing recording has its own) and their one or two lines of time.
class RecordFileDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kGroupHeight = 32;
    static constexpr int kRecordHeight = 42;
    static constexpr int kPictureHeight = 32;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
