#pragma once

#include "base/JXCDispatcher.h"
#include "Plimsa/VideoPanelLayout.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QModelIndex>

#include <memory>

class CruizeTaskPanel;
class GroupChanWidget;
class PanelView;
class IVMSData;
class IVMSDataCruiseTask;
class IVMSList;
class QAbstractItemView;
class QAction;
class QMenu;
class ViewSelectWnd;
class VMSDelegate;
struct JXCServer;

namespace Ui {
class MonitorTaskDlg;
}

// The editor of one cruise task (new or modify): the group tree on the left, the task's windows in the
// middle (channels dropped on a window join its ring), the selected window's channels below with their
// dwell times and streams. Edits a working copy; only Confirm writes it to the server.
class MonitorTaskDlg : public ZODUD::FrameLessDialog, public JXCDispatcher
{
    Q_OBJECT
public:
    enum Mode { kNew = 0, kModify = 1 };
    // Row actions of the channel table.
    enum RowAction { kMoveUp = 0, kMoveDown = 1, kDelete = 2 };
    enum Column { kColSeq = 0, kColName = 1, kColInterval = 2, kColStream = 3, kColOperation = 4 };

    // server: the data server to work on; null for the application's.
    MonitorTaskDlg(int mode, IVMSDataCruiseTask* task, QWidget* parent, JXCServer* server = nullptr);
    ~MonitorTaskDlg() override;

    void OnConfirm() override;
    void OnCancel() override;
    void OnClose() override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    // 0 when written, -1 when refused (the operator was told why).
    int SaveTask();
    // Exchanges the places of two channels (by id) in the task's channel array.
    static void SwapChannels(IVMSDataCruiseTask* task, uint32_t idA, uint32_t idB);
    static QString StreamTypeText(int type);

    CruizeTaskPanel* GetPanel() const { return m_panel; }
    GroupChanWidget* GetGroupTree() const { return m_groups; }
    Ui::MonitorTaskDlg* Form() const { return m_ui.get(); }
    bool IsConfirmed() const { return m_confirmed; }

public slots:
    void OnSignalGridViewChanged(IVMSDataCruiseTask* task, int gridindex);
    void OnCustomizeLayout();
    void OnSelectGridView(uint gv);
    void OnSelectCustomizedGrid(uint gv);
    void OnTableCustomContextMenuRequested(const QPoint& pos);
    void OnTableMenuTriggered(QAction* action);
    void OnCellChanged(int row, int column);
    void OnCellClicked(int row, int column);
    void OnCurrentCmbStreamTypeChanged(int index);
    void OnTimeIntervalEditFinished();
    void OnTreeViewDoubleClicked(IVMSData* data);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);

private:
    JXCServer* Server() const;
    void InitContent(IVMSDataCruiseTask* task);
    void ApplyLayout(const ZODUD::VideoPanelLayout& layout);
    void RefillSelected();
    uint32_t RowId(int row) const;

    std::unique_ptr<Ui::MonitorTaskDlg> m_ui;
    int m_mode;
    bool m_confirmed = false;
    JXCServer* m_server = nullptr;
    RefPtr<IVMSDataCruiseTask> m_task;
    RefPtr<IVMSList> m_views;
    ZODUD::VideoPanelLayout m_layout;
    CruizeTaskPanel* m_panel = nullptr;
    GroupChanWidget* m_groups = nullptr;
    PanelView* m_savedViews = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    QMenu* m_tableMenu = nullptr;
    VMSDelegate* m_delegate = nullptr;
};
