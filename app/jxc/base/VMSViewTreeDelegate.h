/*
 * Combines hover icons for a tree with an in-place name editor. Two independent switches control
 * them: one turns the icons off altogether, the other decides whether the editor opens with the
 * row's current text.
 */
#pragma once

#include "Plimsa/VMSDelegate.h"

// Delegate of the saved-view tree: delete, edit and save on a hovered view, and a name editor whose
// text the page takes itself (SignalEditing while typing, SignalEdited when done).
class VMSViewTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    static constexpr int kEditorTop = 5;
    static constexpr int kEditorWidthDivisor = 3;

    explicit VMSViewTreeDelegate(QObject* parent = nullptr);

    void SetShowAction(bool show) { m_showAction = show; }
    bool IsShowAction() const { return m_showAction; }
    void SetEditText(bool edit) { m_editText = edit; }
    bool IsEditText() const { return m_editText; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    // Holds the actual decision; the override above drops its view argument and calls this one.
    const QList<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;

signals:
    // Follows every change of the editor's text, including the one made when the editor is filled
    // with the row's name.
    void SignalEditing(QString text);
    // Carries no text, so a listener has to keep the last one received from SignalEditing.
    void SignalEdited();

private:
    bool m_showAction = true;
    bool m_editText = false;
};
