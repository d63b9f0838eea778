#pragma once

#include "cell/panel/CellPanel.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/VideoPanelLayout.h"

#include <QList>

#include <cstdint>

class Cell;
class IVMSDataCruiseTask;
class IVMSList;
class QPainter;
struct JXCServer;

// A cruise task shown as the windows of its layout: a cell panel that plays nothing. Each window names
// the task's channels for it, and groups, channels of a group and saved views dropped on a window are added
// to the task. The task editor edits its working copy here; each plan tile previews its item's task.
class CruizeTaskPanel : public CellPanel
{
    Q_OBJECT
public:
    // How the drop reached the panel: a drag message of the group or view trees.
    enum DropSource { kSourceGroup = 0, kSourceGroupChannels = 1, kSourceSavedView = 5 };
    static constexpr int kNoSelection = 99999;
    static constexpr int kDefaultInterval = 5;
    static constexpr int kDefaultStream = 1;

    explicit CruizeTaskPanel(QWidget* host);
    ~CruizeTaskPanel() override;

    void SetServer(JXCServer* server) { m_server = server; }
    // Keeps the task (a reference); a task with channels selects the lowest window among them (99999 for
    // none).
    void SetTask(IVMSDataCruiseTask* task);
    IVMSDataCruiseTask* GetTask() const { return m_task.get(); }
    bool IsModified() const { return m_modified; }
    // Empties the task, selects window 0.
    void ClearTask();
    void SetDefaultInterval(int seconds) { m_interval = seconds; }
    void SetDefaultStreamType(int type) { m_stream = type; }
    int GetDefaultInterval() const { return m_interval; }
    int GetDefaultStreamType() const { return m_stream; }
    void SetViewList(IVMSList* views) { m_views = views; }
    int GetSelectedWindow() const { return m_selectedWindow; }

    // Adds what a drag message names to the window.
    void OnAddChannel(int window, const QString& json);
    // A drop on the window: its channels added, the window selected and repainted.
    void OnDropGridData(int window, const QString& json) override;
    void OnSelectGrid(int window);
    // The window's text: its channels' names when enlarged, else their count.
    void OnDrawInstantMessage(QPainter& painter, const QRect& rect, Cell* window);
    // The layout of a view: a customised layout's record, else the predefined layout of the id (16 for an
    // id that names none); a customised layout that is gone leaves an empty layout.
    void LoadLayout(ZODUD::VideoPanelLayout& layout, uint32_t id, bool predefined);

signals:
    void SignalGridViewChanged(IVMSDataCruiseTask* task, int window);
    // Declared for hosts that follow closed windows; the panel closes none.
    void SignalGridViewClosed(IVMSDataCruiseTask* task, int window);

protected:
    Cell* CreateCell() override;

private:
    JXCServer* Server() const;
    void AddGroup(uint32_t groupId, int window, bool toggle);
    void AddGroupChannels(uint32_t groupId, const QList<uint32_t>& ids, int window, bool toggle);
    void AddSavedView(uint32_t viewId);
    void AddChannel(uint32_t chnId, int chnIndex, uint32_t devId, uint32_t groupId, int window,
                    const QString& name, int stream);
    void Notice(const char* text);

    RefPtr<IVMSDataCruiseTask> m_task;
    IVMSList* m_views = nullptr;
    JXCServer* m_server = nullptr;
    int m_stream = kDefaultStream;
    int m_interval = kDefaultInterval;
    int m_selectedWindow = kNoSelection;
    bool m_modified = false;
};
