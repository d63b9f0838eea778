#pragma once

#include "group/JXCGroupTreeView.h"

struct JXCServer;

// The e-map's group tree: each group shows its map binding first (when it has one the server returns)
// and every member whatever the item mask; video items, alarm inputs and map bindings can be dragged,
// groups cannot.
class JXCGroupTreeViewEmap : public JXCGroupTreeView
{
    Q_OBJECT
public:
    explicit JXCGroupTreeViewEmap(QWidget* parent = nullptr) : JXCGroupTreeView(parent) {}

    // The server the bindings are read from; the application's when none was set.
    void SetServer(JXCServer* server) { m_server = server; }

    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
    int InitData(IVMSList* groups) override;
    IVMSDataHIR* CreateGroupNode(IVMSData* group) override;

private:
    JXCServer* Server() const;

    JXCServer* m_server = nullptr;
};
