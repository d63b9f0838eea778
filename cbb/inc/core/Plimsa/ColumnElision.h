#pragma once

#include "Plimsa/ColumnTextFit.h"

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHelpEvent;

// How the columns of a view that are narrower than their texts cut them, and the whole text of a cut cell
// as a tool tip. A column of states or kinds is given the texts it can show and is cut where they differ
// least (ColumnTextFit); a column of names is cut in the middle, so that a name keeps its start and its end.
// Both delegates of the library's views hold one: VMSDelegate and ColumnFitDelegate.
class ColumnElision
{
public:
    void SetTexts(int column, const QStringList& texts);
    void SetMode(int column, Qt::TextElideMode mode);
    bool Covers(int column) const { return m_columns.contains(column); }

    // Where its column is covered, cuts the option's text as the column says, on one line (from the
    // delegate's initStyleOption).
    void Adjust(QStyleOptionViewItem* option, int column) const;
    // Shows the whole text of a cut cell of a covered column as a tool tip. The option holds the cell's
    // whole text (the base delegate's initStyleOption). false: not such a cell, the caller answers.
    bool ShowToolTip(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const;

    // Where the view's style puts a cell's text in that option, when it takes all the room it can, and
    // the width of that room.
    static QRect TextRect(const QStyleOptionViewItem& option);
    static int TextRoom(const QStyleOptionViewItem& option);
    // The room a plain text cell of that width leaves its text in the view.
    static int TextRoom(const QAbstractItemView* view, int width);

    // Gives a column of the view these texts to fit (or, for a name column, middle elision) in the view's
    // delegate for that column: a library delegate keeps it, Qt's plain delegate is replaced by a
    // ColumnFitDelegate. false where the column's delegate is of another kind.
    static bool Apply(QAbstractItemView* view, int column, const QStringList& texts);
    static bool ApplyName(QAbstractItemView* view, int column);
    // The elision of the view's delegate for that column, or null.
    static ColumnElision* Of(QAbstractItemView* view, int column);

private:
    // A column's cut at one cell width, check box and icon, and font.
    struct Fit
    {
        int room = 0;
        ColumnTextFit::Cut cut;
    };
    struct Column
    {
        QStringList texts;
        ColumnTextFit::Cut fixed{ColumnTextFit::Cut::Middle, 0}; // where there are no texts
        mutable QHash<QString, Fit> fits;
    };
    QHash<int, Column> m_columns;
};

// Qt's plain item delegate with column elision: for views that use no library delegate.
class ColumnFitDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ColumnFitDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    ColumnElision& Elision() { return m_elision; }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ColumnElision m_elision;
};
