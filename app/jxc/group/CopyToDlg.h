#pragma once

#include "Plimsa/FrameLessDialog.h"

#include "JXBase/RefPtr.h"

#include <memory>

class IVMSData;
struct JXCServer;

namespace Ui {
class CopyToDlg;
}

// Copies a video item's stream settings (stream, protocol, transport, media server) onto the items the
// operator ticks in a tree of every group, and stores each group so changed.
class CopyToDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CopyToDlg(QWidget* parent = nullptr);
    ~CopyToDlg() override;

    void SetServer(JXCServer* server) { m_server = server; }
    // Fills the tree (the source itself left out) and keeps the source.
    void SetSourceItem(IVMSData* source);
    // Applies the copy to the ticked items and stores their groups; a stored group whose id is refresh's
    // is copied into refresh. Answers the number of groups stored.
    int CopyToGroups(IVMSData* source, IVMSData* refresh);

public slots:
    void on_lineEditSearchGroup_textChanged(const QString& text);

private:
    std::unique_ptr<Ui::CopyToDlg> m_ui;
    RefPtr<IVMSData> m_source;
    JXCServer* m_server = nullptr;
};
