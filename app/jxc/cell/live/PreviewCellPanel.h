#pragma once

#include "cell/live/PreviewParam.h"
#include "cell/panel/CellPanel.h"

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
    // The live window menu all live panels share (its entries as the right-clicked window allows). A page
    // that builds its own window menu (GetMenu, empty until the page fills it) has that one pop up instead,
    // for a window that shows a channel, after SignalMenuPopup.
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

    // --- the panel as the live view sees it (the video grid's calls; the look-ups, layout, paging, full
    // screen and closing are the cell panel's answers to the video panel's calls) ---
    // The window tool bar the panel lays over the window under the mouse: a SubWinToolbar. A panel given
    // none makes its own, with device answers of its own (DeviceWorkerRunner); one given by its page is the
    // page's.
    void SetToolBar(ZODUD::GridToolBar* toolBar) override;
    SubWinToolbar* GetToolBar();
    // The workers of the live cells' own bar while this panel uses it; null otherwise.
    DeviceWorkerRunner* GetDefaultRunner() const;
    // The workers that send the windows' PTZ moves to their devices, one after the other (made on first
    // need, kept while the panel lives).
    DeviceWorkerRunner* PtzWorkers();
    // Closes the windows that show a channel (the empty ones have nothing to close).
    void ClosePanel() override;
    // The window at index takes the whole panel (when the panel shows more than one).
    void Enlarge(int index);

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
    // The operator chose a stream for the cell at that index from its menu; with a receiver the page
    // changes it (and keeps it), without one the cell switches by itself.
    void sigSwitchStream(int index, int stream);

    // The video grid's reports are the video panel's signals (ZODUD::VideoPanel): SignalGridSelected,
    // SignalDataDroped, SignalGridExchanged, SignalMenuPopup (the window menu is about to show for a
    // window), SignalPanelFullScreen, SignalPanelExitFullScreen, SignalGridConnected (a window's stream came
    // back after a loss: with a receiver the page takes up its recording and listening, without one the
    // window does it itself), SignalGridReLogin, signalPlayStatusChanged, signalSelectView,
    // SignalAutoStreamChanged (the panel changed a window's stream by itself), SignalCruiseStop and
    // SignalCruiseResume (the stitching of a window told that a tour runs opened: the tour pauses; it
    // closed: the tour goes on).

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
    DeviceWorkerRunner* m_ptzWorkers = nullptr;
    SmartActionCtrl* m_smartCtrl = nullptr;
    bool m_remoteConfigOffered = false;
    bool m_streamChoiceEnabled = true;
    bool m_rightsChecked = false;
    bool m_talkOwnedByPage = false;
    bool m_recordOwnedByPage = false;
};
