#pragma once

#include "Plimsa/ActionInfo.h"
#include "Plimsa/ColumnElision.h"

#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

// Delegate of the library's tables and trees: row check box on column 0 (role 1256), row action icons
// from a callback or GetIndexAction, per-cell text colours.
//
// A cell whose action icons sit in its middle keeps its text in the room before them, cut there where it
// does not fit: the name of a row under the mouse stays beside its icons. Centred icons once cleared the
// cell's text, and a hovered row of the monitor project trees showed only its check box and pencil. Icons
// at the right end leave the text as it is. A cell that shows only icons has no text to keep.
//
// Columns narrower than their texts are cut as the view's ColumnElision says (Elision(), set through
// initStyleOption, so that a subclass painting through the base keeps it): states and kinds where their
// texts differ least, names in the middle; a cut cell shows its whole text as a tool tip, unless the model
// gives the cell a tool tip of its own. Wrapped at its words in a one-line row of a fixed-width column,
// "Modeling success" showed "Modeling ...", and the states of the column could not be told apart.
class VMSDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using ActionRepo =
        std::function<const QList<ActionInfo>*(QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex&)>;

    explicit VMSDelegate(QAbstractItemView* view = nullptr, QObject* parent = nullptr, bool drawCheck = true);

    void SetActionButtonRepo(ActionRepo repo) { m_repo = std::move(repo); }
    // Bit i of mask hides action i of that cell.
    void SetActionButtonMask(const QModelIndex& index, int mask);
    void SetActionAlign(int align) { m_align = align; }
    void SetUseEditor(int mode) { m_editorMode = mode; }
    void SetUserMousePress(int on) { m_onPress = on != 0; }
    void SetDrawDisabledBtn(bool draw) { m_drawDisabled = draw; }
    void SetRowMoveCheck(bool on) { m_rowMoveCheck = on; }
    void SetDrawAsTable(bool on) { m_drawAsTable = on; }
    void SetView(QAbstractItemView* view) { m_view = view; }
    QAbstractItemView* GetView() const { return m_view; }
    // Fires the action under pos (view coordinates); false when none.
    bool TriggerAction(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& pos);

    virtual bool IsActionButtonEnabled(const QModelIndex& index, int action) const { return true; }
    virtual bool IsActionButtonEnabled(const QModelIndex& index, const ActionInfo& info) const
    {
        return IsActionButtonEnabled(index, info.action);
    }
    virtual const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const;
    virtual bool drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
    {
        return false;
    }
    virtual void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const {}

    ColumnElision& Elision() { return m_elision; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // A shown action of a cell: where it is, the number a click reports, its place in the action list.
    struct ActionSlot {
        QRect rect;
        int number;
        int listIndex;
    };
    QList<ActionSlot> ActionRects(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    static QRect CheckRect(const QRect& cell);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

signals:
    void SignalActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void SignalItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void SingnalEditItemFinished(QString text, QModelIndex index);

private:
    // The option's text cut to end before the icons at left.
    static void KeepTextBefore(QStyleOptionViewItem* option, int left);

    QPointer<QAbstractItemView> m_view;
    ColumnElision m_elision;
    ActionRepo m_repo;
    QHash<QPersistentModelIndex, int> m_masks;
    int m_align = Qt::AlignCenter;
    int m_editorMode = 0;
    bool m_onPress = false;
    bool m_drawDisabled = true;
    bool m_rowMoveCheck = false;
    bool m_drawAsTable = false;
    bool m_drawCheck;
};

// The table form, bound to its view.
class VMSTableDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit VMSTableDelegate(QAbstractItemView* view, QObject* parent = nullptr) : VMSDelegate(view, parent, true) {}
};
