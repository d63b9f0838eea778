#pragma once

#include "Plimsa/FrameLessDialog.h"

class GroupTreeView;
class IVMSData;
class IVMSList;
class QLineEdit;

// Ticks the channels the record settings shown are copied to: every group with its channels, the source
// channel left out, filtered by text. It writes nothing itself.
class GroupCopyTo : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit GroupCopyTo(QWidget* parent = nullptr);

    // Builds the tree without the source channel item; a null item leaves the tree empty.
    void InitGroupTree(IVMSData* source);
    // -1 for a null list; otherwise the ticked channel items in tree order, 0.
    int GetCheckedItems(IVMSList* list) const;

    GroupTreeView* Tree() const { return m_tree; }
    QLineEdit* Filter() const { return m_filter; }

private:
    QLineEdit* m_filter = nullptr;
    GroupTreeView* m_tree = nullptr;
};
