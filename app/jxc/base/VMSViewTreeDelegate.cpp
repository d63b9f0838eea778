/*
 * Decides which tree rows offer delete, edit and save icons, turns a mouse release into a trigger
 * for them, and creates the line edit for a row's name. The edited text never goes back to the
 * model from here: the editor's changes leave through the two signals.
 */
#include "base/VMSViewTreeDelegate.h"

#include "base/DelegateCells.h"

#include "Dovrel/IVMSDataHIR.h"
#include "Plimsa/VMSTreeModel.h"

#include <QLineEdit>
#include <QMouseEvent>

VMSViewTreeDelegate::VMSViewTreeDelegate(QObject* parent) : VMSDelegate(nullptr, parent, true) {}

QWidget* VMSViewTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    // A row 240 wide gets an editor 80 wide.
    edit->setFixedWidth(option.rect.width() / kEditorWidthDivisor);
    edit->move(option.rect.left(), kEditorTop);
    // Editors are created in a const method, but the signals have to be emitted from a non-const
    // object.
    auto* self = const_cast<VMSViewTreeDelegate*>(this);
    connect(edit, &QLineEdit::textChanged, self, &VMSViewTreeDelegate::SignalEditing);
    connect(edit, &QLineEdit::editingFinished, self, &VMSViewTreeDelegate::SignalEdited);
    return edit;
}

void VMSViewTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // With the switch off the editor is left empty instead of starting with the row's name.
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit && m_editText)
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void VMSViewTreeDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The page renames the view itself on SignalEdited.
}

bool VMSViewTreeDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // a click is over its row: the icons the row shows under the mouse are there to be hit
        QStyleOptionViewItem hovered(option);
        hovered.state |= QStyle::State_MouseOver;
        TriggerAction(hovered, index, static_cast<QMouseEvent*>(event)->pos());
        // The release is consumed whether or not an icon was hit, so the base class does not see
        // it.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

const QList<ActionInfo>* VMSViewTreeDelegate::GetIndexAction(QAbstractItemView*,
                                                             const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const
{
    return GetIndexAction(option, index);
}

const QList<ActionInfo>* VMSViewTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const
{
    if (!m_showAction || !(option.state & QStyle::State_MouseOver))
        return nullptr;
    // An empty list is the answer for a hovered row without icons, whereas null stands for icons
    // switched off or no hover.
    static const QList<ActionInfo> none;
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("preview/delete.png"),
        DelegateCells::Action("preview/edit.png"),
        DelegateCells::Action("preview/saveview_normal.png"),
    };
    auto* tree = qobject_cast<const VMSTreeModel*>(index.model());
    if (!tree)
        return &none;
    // The root is never shown as a row: the parent of a top-level row is the root node itself.
    const QModelIndex parent = index.parent();
    // For a top-level row this is the root, which has no parent, so the icons appear. For a row
    // one level deeper it is a top-level node, whose parent is the root, so the list is empty.
    const IVMSDataHIR* node = parent.isValid() ? tree->NodeByIndex(parent) : tree->GetRoot();
    return node && !node->GetParent() ? &actions : &none;
}
