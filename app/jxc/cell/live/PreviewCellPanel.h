#pragma once

#include "cell/live/PreviewParam.h"
#include "cell/panel/CellPanel.h"

#include "Plimsa/VideoPanelLayout.h"

#include <QMap>
#include <QVector>

class DeviceWorkerRunner;
class IJXCallback;
class PreviewCell;
class PreviewMenuCtrl;
class SmartActionCtrl;
class SubWinToolbar;
class QMenu;
class VideoPanelMenu;

// The cell panel of live cells: opens lists of channels into consecutive cells, answers the live cells'
// requests (stream choice, maximise, remote configuration, navigation, channel status, smart metadata),
// pops up the live cell menu that all live panels share, and keeps the smart metadata streams the
// embedding page asks for. Its signals tell the page; GUI thread only.
class PreviewCellPanel : public CellPanel
{
    Q_OBJECT

public:
    explicit PreviewCellPanel(QWidget* host);
    ~PreviewCellPanel() override;

    void OpenChannels(int start, const QVector<PreviewParam>& params);
    void OpenChannelAt(int index, const PreviewParam& param);
    void OpenChannelMap(const QMap<int, PreviewParam>& params);
    // The first call makes the controller; later calls keep it and its callback.
    void CreateSmartCtrl(IJXCallback* callback);
    SmartActionCtrl* GetSmartCtrl() const { return m_smartCtrl; }
    void SetLocalRecordAll(bool on);
    void ShowPageVideos(bool show);
    bool IsSelectedCellFisheye() const;
    // The live cell at index, or null.
    PreviewCell* LiveCell(int index);
    // 1 main or 2 sub for the cell at index (negative: the selected cell; 0 without selection).
    int GetCellStream(int index);
    VideoPanelMenu* PanelMenu() const { return m_menu; }
    // The window menu of a page that builds its own (empty until the page fills it): once filled, it
    // pops up for a window that shows a channel, after SignalMenuPopup, instead of the shared live menu.
    QMenu* GetMenu();
    // The live window menu all live panels share (its entries as the right-clicked window allows).
    PreviewMenuCtrl* LiveMenu() const;
    // The window menu offers remote configuration of the window's device (sigRemoteConfig).
    void SetRemoteConfigOffered(bool offered) { m_remoteConfigOffered = offered; }
    // The window menu's stream choice is open (closed while the embedding page runs a tour).
    void SetStreamChoiceEnabled(bool enabled) { m_streamChoiceEnabled = enabled; }
    // The actions of a window's menu and tool bar need the logged-in user's rights on its channel and
    // device (WindowRights); off, every action is allowed.
    void SetRightsChecked(bool checked) { m_rightsChecked = checked; }
    // The page decides who talks: the window menu's talk entries leave it to the page.
    void SetTalkOwnedByPage(bool owned) { m_talkOwnedByPage = owned; }
    void SetRecordOwnedByPage(bool owned) { m_recordOwnedByPage = owned; }

    // --- the panel as the live view sees it (the video grid's calls) ---
    // The window tool bar the panel lays over the window under the mouse. A panel given none makes its
    // own, with device answers of its own (DeviceWorkerRunner); one given by its page is the page's.
    void SetToolBar(SubWinToolbar* toolBar);
    SubWinToolbar* GetToolBar();
    DeviceWorkerRunner* GetDefaultRunner() const { return m_runner; }
    // The layout (a predefined or customised panel layout) from that page, for that many windows.
    using CellPanel::SetGridLayout;
    void SetGridLayout(const ZODUD::VideoPanelLayout* layout, int page = -1, int count = -1);
    // The panel takes the whole screen (that rectangle's, or its own screen's), and gives it back.
    void FullScreen(std::optional<QRect> screen = std::nullopt) { EnterPanelFullScreen(screen); }
    using CellPanel::ExitFullScreen;
    void SetUsingMenu(bool on) { m_usingMenu = on; }
    void SetSupportListen(bool on) { m_supportListen = on; }
    PreviewCell* GetIndexGrid(int index) { return LiveCell(index); }
    // The window at index, made when the panel has none there yet (null beyond its cap).
    PreviewCell* AllocIndexVideoGrid(int index);
    PreviewCell* GetCurrentVideoGrid() const;
    PreviewCell* GetCurrentGrid() const { return GetCurrentVideoGrid(); }
    QList<PreviewCell*> GetAllViews() const;
    // The windows of the page shown now.
    QList<PreviewCell*> GetCurrentView() const;
    int GridCount() const { return GetCellCount(); }
    // Selects the window; the caller tells it by SignalGridSelected.
    void SetCurrentGrid(int index) { SelectCell(index); }
    void RefreshPages();
    void CloseAllPanel();
    // Closes one window (flag: it was the operator's choice).
    int CloseGrid(PreviewCell* window, bool flag);
    // The window at index takes the whole panel (when the panel shows more than one).
    void Enlarge(int index);
    // The surface of the window at index for a second player (made when missing); null without window.
    QWidget* CreatePlayerWnd(int index);
    QWidget* GetPlayerWnd(int index);

public slots:
    void SnapshotAll();

signals:
    void sigDeviceRelogin(uint devid);
    void sigRemoteConfig(uint devid);
    // The menu's coaxial entry on the cell at that index.
    void sigCoaxialControl(int index);
    void sigNav2Playback();
    void sigSystemConfig();
    void sigClearInMeta(int index);
    void sigChnStatusChanged(int type, uint itemId, uint chnId, int status);
    void sigChnCellSelected(int type, uint itemId, uint chnId);
    // Image stitching opened or closed on the cell at that index.
    void sigStitchingChanged(int index, bool on);
    // The stitching of a window told that a tour runs (SetCruiseRunning) opened: the tour pauses; it closed:
    // the tour goes on.
    void SignalCruiseStop();
    void SignalCruiseResume();
    // The operator chose a stream for the cell at that index from its menu; with a receiver the page
    // changes it (and keeps it), without one the cell switches by itself.
    void sigSwitchStream(int index, int stream);

    // The video grid's reports, as the live page takes them.
    void SignalGridSelected(int index);
    void SignalGridExchanged(int from, int to);
    // The window menu is about to show for a window.
    void SignalMenuPopup(void* grid);
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();
    // A window's stream came back after a loss (with a receiver the page takes up its recording and
    // listening; without one the window does it itself).
    void SignalGridConnected(void* grid);
    void SignalGridReLogin(void* grid);
    void signalPlayStatusChanged(uint groupId, uint channelId, int status);
    void signalSelectView(uint groupId, uint channelId);
    // The panel changed a window's stream by itself (automatic stream).
    void SignalAutoStreamChanged(int index);

protected:
    Cell* CreateCell() override;
    void InitCell(Cell* cell, int index) override;
    void PopupCellMenu(const QPoint& globalPos, bool working) override;
    int GetPageLabelOffset() const override;
    void OnCellClicked(Cell* cell, const QPoint& pos) override;
    QVariant OnCellRequest(unsigned code, const QVariant& argument) override;

private:
    void OnChnCellSelected(int index);
    bool MayAct(int index, int action);
    void AttachSmart(const PreviewParam& param);
    // One past the current page's last cell index.
    int PageEnd() const;
    int PageFirst() const;

    VideoPanelMenu* m_menu = nullptr;
    QMenu* m_windowMenu = nullptr;
    SubWinToolbar* m_toolBar = nullptr;
    bool m_ownToolBar = false;
    DeviceWorkerRunner* m_runner = nullptr;
    bool m_usingMenu = true;
    bool m_supportListen = true;
    SmartActionCtrl* m_smartCtrl = nullptr;
    bool m_remoteConfigOffered = false;
    bool m_streamChoiceEnabled = true;
    bool m_rightsChecked = false;
    bool m_talkOwnedByPage = false;
    bool m_recordOwnedByPage = false;
};
