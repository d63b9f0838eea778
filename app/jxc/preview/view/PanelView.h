#pragma once

#include "preview/view/IVMSDataWidget.h"

#include "base/JXCDispatcher.h"

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class IVMSData;
class IVMSDataGRPItem;
class IVMSDataHIR;
class JXCViewTreeView;
struct JXCServer;
class PagePreview;
class VMSTreeModel;
class VMSViewTreeDelegate;

namespace Ui {
class PanelView;
}

// The saved views of the logged-in operator under a filter field, each with the channels of its windows.
// A double-click plays a view (the host does), the row icons delete one (after a question), rename one in
// place (committed by Enter or the next mouse press) or ask the host to save its windows over one. The panel
// follows the server's view records by itself.
class PanelView : public IVMSDataWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // Row icons of a view.
    enum RowAction { kActionDelete = 0, kActionRename = 1, kActionSave = 2 };

    explicit PanelView(QWidget* parent = nullptr);
    ~PanelView() override;

    // The data server the panel works on; without one, the application's.
    void SetServer(JXCServer* server);
    JXCServer* Server() const;
    // The page whose windows' play marks the panel asks for again after a view changed.
    void SetPreviewPage(PagePreview* page);
    void SetShowChannelState(bool show) { m_showChannelState = show; }
    void SetActionButtonsVisible(bool visible);
    void SetShowActions(bool shown) { SetActionButtonsVisible(shown); }

    int LoadData() override;
    int LoadViews() { return LoadData(); }
    int UnloadData() override { return 0; }
    // The record of the current row, or null.
    IVMSData* GetCurrentData() const;
    void SetChannelStatus(uint32_t groupId, int chnId, int status);
    void SetItemChannelState(const IVMSDataGRPItem* item, int state);
    // Asks, then deletes the current view.
    void DeleteCurrentView();
    void BeginRename(const QModelIndex& index);

    JXCViewTreeView* GetTree() const { return m_tree; }
    VMSViewTreeDelegate* GetDelegate() const { return m_delegate; }
    Ui::PanelView* GetForm() const { return m_ui; }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }

signals:
    void saveView();
    void on_treeViewView_pressed(IVMSData* data);
    void on_treeViewView_doubleClicked(IVMSData* data);
    void SignalGroupTreeInit();

public slots:
    // The form connects these to the tree and the filter field by their names.
    void on_treeViewView_pressed(const QModelIndex& index);
    void on_treeViewView_doubleClicked(const QModelIndex& index);
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void on_lineEditSearch_textChanged(const QString& text);
    void OnItemEditing(const QString& text);
    void OnItemEdited();
    void onPlayStatusChanged(uint groupId, uint chnId, int status);
    void onViewStatusChanged(bool clearstatus = false);

public:
    // Shows the views and windows whose names hold the text (all for an empty text).
    void FilterTree(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The latest text of the rename editor, one for all panels of the program.
    static QString& EditedText();
    void SyncView(int operation, IVMSData* record, IVMSData* previous);
    void RefreshViewChannelStates(const IVMSData* view);
    // Ends a rename under way: stores the edited name when it is one to store.
    void CommitRename();
    void RenameView(const QString& text);
    // Calls mark with the node of every window row whose record is a group item that match accepts.
    void MarkWindowRows(const std::function<bool(const IVMSDataGRPItem*)>& match,
                        const std::function<void(IVMSDataHIR*)>& mark);
    // The same for the rows showing the channel of that group's item chnId; nothing when it is not found.
    void MarkChannelRows(uint32_t groupId, uint32_t chnId, const std::function<void(IVMSDataHIR*)>& mark);

    Ui::PanelView* m_ui;
    QString m_startName;
    VMSTreeModel* m_model = nullptr;
    JXCViewTreeView* m_tree = nullptr;
    VMSViewTreeDelegate* m_delegate = nullptr;
    QPointer<PagePreview> m_page;
    bool m_showChannelState = false;
    // the server a test or a host works on, and the row whose rename is under way
    JXCServer* m_server = nullptr;
    QPersistentModelIndex m_renamed;
};
