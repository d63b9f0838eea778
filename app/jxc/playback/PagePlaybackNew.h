#pragma once

#include "playback/PlaybackPageState.h"

#include "base/JXCDispatcher.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QString>

class CJXTime;
struct JXCServer;
class CalendarWnd;
class CustomizeGrid;
class JCalendarWnd;
class PictureCellPanel;
class PlaybackCellPanel;
class QButtonGroup;
class QComboBox;
struct RecordDaysQuery;
class SplitLayout;
class SysConfig;
class TimeControlBar;
class TimeSeekThread;
class ViewSelectWnd;
struct SEEK_TIME;
namespace Ui {
class PagePlaybackNew;
}
namespace ZODUD {
class BusyLoading;
class HelperContainer;
} // namespace ZODUD

// The playback page: the operator checks channels in the group tree, picks a day and a source and
// searches; the found recordings play in a grid of playback windows on a zoomable time line (or the found
// pictures in a picture window). The page follows the selected window: its segments on the time line,
// its files in the file tree, its speed and play state in the bar. Seeks go through a debounced worker.
//
// Parts by concern: PagePlaybackNew.cpp (form, panes, layouts, lifecycle), PagePlaybackFinder.cpp (finder
// and search), PagePlaybackTransport.cpp (transport, synchronous play, poll, seeks), PagePlaybackSmart.cpp
// (record-type filter, smart search, focus rule), PagePlaybackPicture.cpp (picture mode).
class PagePlaybackNew : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT

public:
    // Keys of the page's tasks on the cell task runner: the page's destruction withdraws them.
    static constexpr char kTaskPrefix[] = "PLAYBACK#";
    static constexpr int kRightPlayback = 2;

    explicit PagePlaybackNew(int id, QWidget* parent = nullptr);
    ~PagePlaybackNew() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }

    // The data server the page works on; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* Server() const;

    Ui::PagePlaybackNew* GetForm() const { return m_ui; }
    PlaybackCellPanel* GetRecordGrid() const { return m_recordGrid; }
    PictureCellPanel* GetPictureGrid() const { return m_pictureGrid; }
    CalendarWnd* GetCalendar() const { return m_calendar; }
    JCalendarWnd* GetJalaliCalendar() const { return m_jcalendar; }
    ViewSelectWnd* GetLayoutPicker() const { return m_picker; }
    CustomizeGrid* GetLayoutEditor() const { return m_editor; }
    ZODUD::HelperContainer* GetSettingsPopup() const { return m_settingsPopup; }
    TimeSeekThread* GetSeekThread() const { return m_seek; }
    const PlaybackPageState& State() const { return m_state; }
    const SplitLayout& CurrentLayout() const;
    // The date of the visible calendar, Gregorian.
    QDate GetSearchDate() const;

    int OnLoad() override;
    void OnUnload() override;

signals:
    // A playback window queued files with the download service: device id, channel, locator, key.
    void signalDownLoadStar(long, uint, const char*, const char*);

private:
    // --- form, panes, layouts (PagePlaybackNew.cpp) ---
    void LoadCustomSettings();
    void InitLegend();
    void InitCellPanels();
    void InitSettingsHelper();
    void InitUi();
    void InitTexts();
    void ConnectControls();
    void ResetFinder();
    void ResetControls();
    enum Bar { RecordBar, PictureBar };
    void EnableControls(Bar bar, bool enable);
    void SwitchSourceMode(bool picture);
    enum Toggle { ToggleSwitch = 0, Expand = 1, Collapse = 2 };
    void ToggleFinder(int how);
    void ToggleFileBar(int how);
    void ToggleFullScreen(bool pictures);
    void ShowSettingsHelper(bool show);
    void OnSettingsChanged(int kind);
    void ReadPlaybackOptions();
    void OnSelectViewClicked();
    void OnSelectLayout(int windows);
    void OnSelectCustomizedLayout(int position);
    void OnEditCustomizedLayout();
    void ApplySplitLayout(const SplitLayout& layout, int selection);
    void CloseAllRecordWindows();
    void LoadGroupTree();

    // --- finder and search (PagePlaybackFinder.cpp) ---
    void InitComboBoxes();
    void OnFilterTextChanged(const QString& text);
    void OnCalendarToggled();
    void OnJalaliToggled();
    void OnChannelChecked(int type, uint itemId, uint channelId, int state);
    // The checked set follows the tree: channels newly checked are queried, the others dropped.
    void SyncCheckedChannels();
    void OnMaxChecked();
    // The channel's record days of the shown month, asked on a pool thread.
    // A group item's id is its channel's.
    void QueueRecordDays(uint32_t channelId, int source, int stream);
    // On a pool thread, with the inputs read when it was queued: 0 with the day word, or -1.
    static int QueryRecordDays(const RecordDaysQuery& query, uint32_t* word);
    void OnRecordDaysReturn(int source, int stream, uint32_t itemId, int year, int month, int result,
                            uint32_t word);
    void RefreshRecordDays();
    void ShowRecordDays(int source, int stream);
    bool IsShownDaySlot(int source, int stream) const;
    void OnSearchClicked();

    // --- transport and synchronous play (PagePlaybackTransport.cpp) ---
    void OnCellChanged(int index, bool working);
    void ShowCellTimeline(int index, bool force);
    void OnSelCellClosed(int index);
    void OnRecordFileActivated(const QString& uri);
    void OnPlayTimer();
    void UpdatePlayButtons(int index);
    void ShowSpeed(int speed);
    void Play(int direction);
    void Pause(int direction);
    void OnStopClicked();
    void OnNextFrameClicked();
    void OnPrevFrameClicked();
    void OnFasterClicked();
    void OnSlowerClicked();
    void SetPlaySpeedAsync(int index, int speed);
    void OnBackward30sClicked();
    void OnForward30sClicked();
    void OnLocateClicked();
    void OnTimeSelected(int seconds, bool inside);
    void OnSyncClicked();
    void OnAsyncClicked();
    CJXTime SecondsToDayTime(int seconds) const;
    // The selected window's play time, or the searched day's start when it has none.
    CJXTime SelectedPlayTime() const;
    void PushSeek(const CJXTime& time);
    // The seek worker's handler: the seek itself runs on the GUI thread.
    int SeekTo(const SEEK_TIME& request);
    void ApplySeek(int index, const CJXTime& time, bool sync);

    // --- record-type filter, smart search, focus rule (PagePlaybackSmart.cpp) ---
    void OnRecordTypeChanged();
    void OnRecordTypeSearchReturn(int value, int result);
    void OnOpenSmartClicked();
    void OnSmartSearchClicked();
    void OnSmartSearchReturn(int result);
    void OnTargetFilterClicked();
    void OnFullAreaClicked();
    void OnExitResultClicked();
    void UpdateRecordTypeControls(int mode);
    void UpdateSmartControls();
    void ShowFilterPeriods(bool byType, int flags);
    void ApplyFocusRule(int index, int seconds, int state, bool inPeriod);
    // Seeks the window at once to the second (mode given) or to the first period after it (mode next),
    // plays on and moves the cursor there.
    void JumpToPeriod(int mode, int index, int seconds);
    void OnGraphSearchDone(int index, int result);
    void SetSpeedAndLabel(int index, int speed);
    void QueueSeekToDayStart(int index);

    // --- picture mode (PagePlaybackPicture.cpp) ---
    void OnPictureCellWorking(bool working);
    void StopSlideShow();
    void StartSlideShow();
    void ShowSlideShowButtons(bool playing);
    void OnNextPictureClicked();
    void OnPrevPictureClicked();
    void OnPictureFileActivated(int key, const QString& uri);
    void CloseAllPictures();
    void StopBusy();

    Ui::PagePlaybackNew* m_ui;
    JXCServer* m_server = nullptr;
    PlaybackCellPanel* m_recordGrid = nullptr;
    PictureCellPanel* m_pictureGrid = nullptr;
    CalendarWnd* m_calendar = nullptr;
    JCalendarWnd* m_jcalendar = nullptr;
    ViewSelectWnd* m_picker = nullptr;
    CustomizeGrid* m_editor = nullptr;
    SysConfig* m_settings = nullptr;
    ZODUD::HelperContainer* m_settingsPopup = nullptr;
    ZODUD::BusyLoading* m_busy = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    TimeSeekThread* m_seek = nullptr;
    RefPtr<IJXCallback> m_settingsListener;
    int m_pendingSearch = 0; // the record type or smart search the grid runs, 0 for none
    PlaybackPageState m_state;
};
