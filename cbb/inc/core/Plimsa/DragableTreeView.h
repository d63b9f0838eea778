#pragma once

#include <QTreeView>

class JXCDragDropMessage;
class QMimeData;

// Tree view that starts drags: the message a subclass builds for the dragged row travels as its JSON
// text, both as plain text and under JXCDragDropMessage::kMimeType.
class DragableTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit DragableTreeView(QWidget* parent = nullptr);

    // New message (one reference, the taker releases it) for the row, or null when the row has none.
    // Called when a drag starts and by panels on double-click.
    virtual JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index);

    // Role under which the model's items hold their record address.
    void setUserRole(int role) { m_userRole = role; }
    int userRole() const { return m_userRole; }

    // Drag data of the row (owned by the caller), or null when it has no message.
    QMimeData* CreateDragMimeData(const QModelIndex& index);
    // Drag data carrying a message's JSON text under both formats.
    static QMimeData* CreateMimeData(const JXCDragDropMessage& message);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    // The look of the client's side-panel trees: framed, rows selected one at a time, long names elided,
    // the width following the content, a context menu asked of the owner.
    void ApplyPanelLook();

private:
    int m_userRole = Qt::UserRole;
};
