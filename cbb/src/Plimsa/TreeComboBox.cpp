#include "Plimsa/TreeComboBox.h"

#include <QHeaderView>
#include <QTreeView>

TreeComboBox::TreeComboBox(QWidget* parent) : QComboBox(parent), m_tree(new QTreeView(this))
{
    m_tree->setHeaderHidden(true);
    m_tree->setItemsExpandable(true);
    setView(m_tree);
    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        SetCurrentIndex(index);
        hidePopup();
    });
    // A row chosen with the mouse in the pop-up reaches the combo box's own handling first, which takes
    // the click: the tree's current row is the chosen one then, at any depth.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        const QModelIndex chosen = m_tree->currentIndex();
        if (chosen.isValid() && chosen != QModelIndex(m_current))
            SetCurrentIndex(chosen);
    });
}

void TreeComboBox::SetCurrentIndex(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model())
        return;
    m_current = index;
    // The combo box shows rows of its root index: move the root to the row's parent.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    emit SignalCurrentChanged(index);
}

QModelIndex TreeComboBox::CurrentModelIndex() const
{
    if (m_current.isValid() && m_current.model() == model() && m_current.row() == currentIndex())
        return m_current;
    return model() ? model()->index(currentIndex(), modelColumn(), rootModelIndex()) : QModelIndex();
}

void TreeComboBox::showPopup()
{
    // The pop-up shows the whole tree from the top.
    setRootModelIndex(QModelIndex());
    m_tree->expandAll();
    QComboBox::showPopup();
    if (m_current.isValid())
        m_tree->setCurrentIndex(m_current);
}

void TreeComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (m_current.isValid() && rootModelIndex() != m_current.parent()) {
        setRootModelIndex(m_current.parent());
        setCurrentIndex(m_current.row());
    }
}
