#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/ActionInfo.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>

#include <memory>

class GroupChanWidget;
class IVMSDataMTK;
class LprMtkModel;
class LprMtkProxyModel;
class MonitorTaskClient;
class QAbstractItemView;
class QStyleOptionViewItem;
class VMSDelegate;
namespace ZODUD {
class ToolBox;
}
namespace Ui {
class PageLprMonitorTask;
}

// The chosen channel of the monitor task page.
struct ChannelSelection
{
    int deviceId = -1;
    int channel = -1;
    int itemId = -1;
    bool panelShown = true;
};

// The monitor-task tab: a channel chosen in the group tree lists its camera's plate libraries, each switched
// on or off by its enable icon; a recorder is refused. The task view (the task table and the Enable box of
// task 0), the task calls and the linkage editor stand ready for a path that selects them; no control of the
// page does. Device calls run on the busy runner.
class PageLprMonitorTask : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    enum View { kLibraryView = 0, kTaskView = 1, kEmptyView = 2 };
    enum Column { kIdColumn = 0, kNameColumn = 1, kModifyColumn = 2, kEnableColumn = 3 };

    PageLprMonitorTask(int pageId, QWidget* parent = nullptr);
    ~PageLprMonitorTask() override;

    Ui::PageLprMonitorTask* GetUi() const { return m_ui; }
    LprMtkModel* GetModel() const { return m_model; }
    LprMtkProxyModel* GetProxy() const { return m_proxy; }
    GroupChanWidget* GetTree() const { return m_tree; }
    const ChannelSelection& GetSelection() const { return m_selection; }

    void OnDevChnSelected(int deviceId, int channel, int itemId);
    int ToggleEnable(IVMSDataMTK* row, bool enabled);
    void ModifyLinkage(const QModelIndex& source);
    void SetLinkage(IVMSDataMTK* row, const QStringList& names);
    // How many device answers the page has shown, and the last one's result: what a flow waits for.
    int GetAnswerCount() const { return m_answers; }
    int GetLastAnswer() const { return m_lastAnswer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnShowOrHide();
    void StartLibraryOp();
    void StartTaskOp(bool relist);
    // The busy runner's tasks, on the client they are handed.
    static int LibraryOpTask(MonitorTaskClient* client, int deviceId);
    static int MonitorTaskOpTask(MonitorTaskClient* client, int deviceId, bool relist);
    void OnLibraryOpReturned(int result);
    void OnMonitorTaskOpReturned(int result);
    void AnswerShown(int result)
    {
        ++m_answers;
        m_lastAnswer = result;
    }
    const QList<ActionInfo>* GetRowActions(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const;
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnEnableCheckChanged(int state);
    void SetupTable(QAbstractItemView* table, VMSDelegate* delegate);
    void Warn(int result);
    // A refused operation: the operator is told, and the check box goes back when it asked for it.
    void Refused(int result, bool restoreCheckBox);

    Ui::PageLprMonitorTask* m_ui;
    GroupChanWidget* m_tree = nullptr;
    // Shared with a task that runs: the page may go first.
    std::shared_ptr<MonitorTaskClient> m_client;
    LprMtkModel* m_model = nullptr;
    LprMtkProxyModel* m_proxy = nullptr;
    ChannelSelection m_selection;
    bool m_fromCheckBox = false; // the running enable change came from the task 0 check box
    int m_answers = 0;
    int m_lastAnswer = 0;
};
