#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>

class QTreeView;

// Combo box whose pop-up is a tree: the model's rows may have children, and picking any row (top or child)
// makes it current.
class TreeComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TreeComboBox(QWidget* parent = nullptr);

    QTreeView* GetTreeView() const { return m_tree; }
    // Makes the row at index (any depth) the current one.
    void SetCurrentIndex(const QModelIndex& index);
    QModelIndex CurrentModelIndex() const;

    void showPopup() override;
    void hidePopup() override;

signals:
    void SignalCurrentChanged(const QModelIndex& index);

private:
    QTreeView* m_tree;
    QPersistentModelIndex m_current;
};
