#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <memory>

class GroupTreeView;
class IVMSData;
class IVMSList;
class QLineEdit;
struct JXCServer;

namespace Ui {
class GroupCopyTo;
}

// Ticks the channels the record settings shown are copied to: every group with its channels, the source
// channel left out, filtered by text. It writes nothing itself.
class GroupCopyTo : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit GroupCopyTo(QWidget* parent = nullptr);
    ~GroupCopyTo() override;

    // The server the tree is read from; the application's when none was set.
    void SetServer(JXCServer* server) { m_server = server; }
    // Builds the tree without the source channel item; a null item leaves the tree empty.
    void InitGroupTree(IVMSData* source);
    // -1 for a null list; otherwise the ticked channel items in tree order, 0.
    int GetCheckedItems(IVMSList* list) const;

    GroupTreeView* Tree() const;
    QLineEdit* Filter() const;

private:
    // Shows the tree's rows that the text names (GroupTreeFilter.h).
    void FilterGroupTree(const QString& text);

    std::unique_ptr<Ui::GroupCopyTo> m_ui;
    JXCServer* m_server = nullptr;
};
