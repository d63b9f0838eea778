#pragma once

#include "base/JXCDispatcher.h"
#include "videowall/VideoWall.h"

#include "Plimsa/PageBase.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DecoderView;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSList;
class JXCGroupTreeView;
class PTZWidget;
class VMSDelegate;
class VMSTreeModel;
class WallListView;

namespace Ui {
class PageVideoWall;
}

// The video wall page: the operator's walls (kept in the wall file), the applied one shown as a tree of
// decoder views (wall, wall windows, panes), the group tree whose cameras are dragged onto panes, the wall
// list drop-down and the wall editor. Applying a wall lays each decoder's wall out, shows the outputs on
// their wall windows and splits them; while a wall is applied the decoders are asked every 3 s what each
// pane shows.
class PageVideoWall : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;
    static constexpr int kPageWidth = 1200;
    static constexpr int kPageHeight = 800;

    explicit PageVideoWall(int id, QWidget* parent = nullptr);
    ~PageVideoWall() override;

    // JXCDispatcher
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    void UpdateWallArea();
    // Reads the wall file: the walls it holds replace the list (a damaged file is refused with a notice
    // and kept beside it).
    void ReadWallFile();
    void WriteWallFile();
    int FindWallIndex(int wid) const;
    // Binds a device's own stream to a pane of one of its wall windows.
    bool BindDeviceToWallWindow(IVMSDataDEV* device, int channelIndex, int wallWindowId, int pane);
    void BuildPtzPanel();

    // The wall file (DUVIdoror/videowall.cfg in the data folder unless set).
    void SetWallFile(const QString& path) { m_wallFile = path; }
    const QString& GetWallFile() const { return m_wallFile; }
    const std::vector<std::unique_ptr<VideoWall>>& GetWalls() const { return m_walls; }
    int GetCurrentWallId() const { return m_currentWallId; }
    bool IsPolling() const { return m_timerId != -1; }
    DecoderView* GetWallView() const { return m_wallView; }
    WallListView* GetWallListView() const { return m_listView; }
    JXCGroupTreeView* GetGroupTree() const;
    Ui::PageVideoWall* GetForm() const { return m_ui; }

public slots:
    void OnAddVideoWallClick();
    void OnShowWallListClick();
    void OnWallDelete(int wid);
    void OnWallUpdate(int wid);
    // A wall renamed in its tile: the file is written, and the select button follows for the applied wall.
    void OnWallRename(int wid);
    void OnWallApply(int wid);
    void OnSceneSelectedChanged(int index);
    void OnWallSplit();
    void OnSwitchDecoderClick();
    void OnSearchTextChanged(QString text);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void InitWidgets();
    void SetTexts();
    void StartPolling();
    void StopPolling();
    // Lets the applied wall's views go (before its windows are freed).
    void ReleaseWallView();
    // Points the applied wall's views at the wall's windows, or at none.
    void ShowWallWindows(const VideoWall* wall);
    void ApplyToDecoders(const VideoWall& wall);

    // Group tree (PageVideoWallGroups.cpp).
    void LoadGroupTree();
    void ClearGroupTree();
    void FilterGroupList(IVMSList* groups);
    void StripDecoderChannels(IVMSDataGRP* group);
    void RefreshChannelStates(IVMSDataGRP* group);
    void SetChannelState(IVMSDataGRPItem* item);
    int OnGroupChanged(VMSAppEvent* event);
    int OnChannelChanged(VMSAppEvent* event);

    Ui::PageVideoWall* m_ui;
    std::vector<std::unique_ptr<VideoWall>> m_walls;
    int m_currentWallId = 0;
    int m_timerId = -1;
    DecoderView* m_wallView = nullptr;
    WallListView* m_listView = nullptr;
    VMSDelegate* m_delegate = nullptr;
    VMSTreeModel* m_model = nullptr;
    PTZWidget* m_ptz = nullptr;
    QString m_wallFile;
    // Answers of an earlier apply are dropped.
    uint32_t m_applyRound = 0;
};
