#pragma once

#include "base/JXCDispatcher.h"
#include "eventcenter/popup/AlarmPopupGrid.h"
#include "eventcenter/popup/AlarmPopupPanel.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FramelessForm.h"

#include <array>
#include <memory>

class IVMSData;
class IVMSEvent;
class IVMSList;
class PopupConfig;
class QTimer;
struct JXCServer;

namespace Ui {
class AlarmPopup;
}

// The single alarm pop-up window: the live video of alarming channels in a grid of up to 16 cells. A
// cell closes when its timer runs out; a new alarm of a channel shown restarts its timer. The grid grows
// from 1 to 4, 9 and 16 cells and shrinks again as cells close, unless the layout is locked; a full grid
// gives the oldest cell to the new alarm. What may pop up, for how long and with which stream is set on
// the pop-up settings page, which slides in from the window's right edge.
class AlarmPopup : public ZODUD::FramelessForm, public JXCDispatcher
{
    Q_OBJECT
public:
    // CloseCell's argument for every cell.
    static constexpr int kAllCells = -1;

    // Creates the window the first time; later calls do nothing.
    static void CreateInstance(QWidget* parent = nullptr, JXCServer* server = nullptr);
    // The window, or null before it was created and after it was destroyed.
    static AlarmPopup* GetInstance();
    // The same two under the names the control panel uses.
    static void Create(QWidget* parent = nullptr) { CreateInstance(parent); }
    static AlarmPopup* Instance() { return GetInstance(); }
    // Deletes the window (the control panel, when it goes).
    static void DestroyInstance();

    ~AlarmPopup() override;

    // The pop-up policy for an event: shows its channel when the settings let it pop up.
    void Process(IVMSEvent* event);

    PopupConfig* GetConfigPage() const { return m_config; }
    AlarmPopupPanel* GetPanel() const { return m_panel; }
    const AlarmPopupGrid& GetGrid() const { return m_grid; }
    // The close timer of a cell, null for a free cell.
    QTimer* CellTimer(int cell) const { return m_timers[size_t(cell)]; }
    // The groups a cell's channel is looked up in.
    IVMSList* GetGroupList() const { return m_groups.get(); }
    Ui::AlarmPopup* GetForm() const { return m_ui.get(); }

    // Grid size for n cells in use: 1; 2-4: 4; 5-9: 9; 10-16: 16; -1 outside 1-16.
    static int GridCountFor(int used) { return AlarmPopupGrid::GridCountFor(used); }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

public slots:
    void OnConfigPage();
    void OnLayoutLock(int lockState);
    void UpdateDisplay();
    void OnTimeout();
    // Fits the grid to the cells in use (plus one when add); false while the layout is locked.
    bool AdjustGridNum(bool add = false);
    void OnWndClose();
    void OnStreamSwitch(int nStream);
    void OnDeviceChanged(int type, uint devid);
    void OnClose() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AlarmPopup(QWidget* parent, JXCServer* server);
    JXCServer* Server() const;
    // Opens the channel in the cell's window; false (the window untouched) without the device or the
    // right to watch the channel.
    bool OpenCell(int deviceId, int channel, int stream, int cell);
    // The groups of the data model, the default one under its translated name.
    void LoadGroups();
    // A group added (0), deleted (1) or modified (2; record replaces second) elsewhere.
    void OnGroupChanged(int operation, IVMSData* record, IVMSData* second);
    // The id of the first group that holds the channel, 0 when none does.
    uint32_t GroupOf(int deviceId, int channel) const;
    // Frees a cell: its timer, its window; the grid may shrink. kAllCells closes every window and frees
    // every cell (their timers are the caller's).
    void CloseCell(int cell);
    void ApplyMoves(const std::vector<std::pair<int, int>>& moves);
    void ApplyLayout();
    // The first layout: the locked split number raised to a grid size when the layout is locked (1 when
    // none holds it), else 1.
    void InitLayout();
    // A settings page saved: the video settings reach the playing windows. 0, -1 without a panel.
    int OnVideoSettingsChanged(int kind);
    void StartTimer(int cell, int seconds);
    void DropTimer(int cell);

    JXCServer* m_server = nullptr;
    std::unique_ptr<Ui::AlarmPopup> m_ui;
    // The settings page slides in over the window's right edge.
    PopupConfig* m_config = nullptr;
    // Saved video settings reach the playing windows.
    RefPtr<IJXCallback> m_settingsListener;
    AlarmPopupPanel* m_panel = nullptr;
    RefPtr<IVMSList> m_groups;
    AlarmPopupGrid m_grid;
    std::array<QTimer*, AlarmPopupGrid::kMaxCells> m_timers{};
    int m_stream = 0;
    // Taken by the entry points that change cells: Process, the timers, closing, stream and device changes.
    CJXMutex m_mutex;
};
