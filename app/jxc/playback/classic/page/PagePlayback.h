#pragma once

#include "playback/classic/page/ClassicPageRules.h"

#include "base/JXCDispatcher.h"
#include "Plimsa/VideoPanelLayout.h"
#include "download/RecordClipInfo.h"

#include "JXBase/CJXTime.h"
#include "JXBase/IJXRef.h"
#include "JXFSBase/JXFILEAVINFO.h"
#include "Plimsa/PageBase.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QTime>

#include <deque>
#include <functional>
#include <memory>

class CDisplayManager;
class CJXFileDescList;
class IJXFSSearchParam;
struct CgiRecordSource;
struct ClipSearchRequest;
class CJXString;
class CustomizeGrid;
class DownloadRecManager;
class FullScreenToolbar;
class QAbstractButton;
class QButtonGroup;
class QMenu;
class QPushButton;
class QAction;
class QTimer;
class RecordSearch;
class SearchManager;
class SysConfig;
class TimeBar2;
class TimeShaft;
class VideoPanelPlayback;
class ViewSelectWnd;
class WidgetResult;
struct AxisTime;
namespace ZODUD {
class BusyLoading;
class FisheyeWnd;
class HelperContainer;
} // namespace ZODUD
namespace Ui {
class PagePlayback;
}

// The page behind the record, event and smart playback tabs of the classic playback frame: the search
// panel, the grid of windows with their record bar, the player engine and the search engine, the two
// control bars (device recordings and local files) and the smart tools. GUI thread.
class PagePlayback : public ZODUD::PageBase, public JXCDispatcher, public CJXObject
{
    Q_OBJECT
    // the search panel fills the places where the page keeps its results
    friend class RecordSearch;

public:
    enum Tab { kRecordTab = 0, kEventTab = 1, kSmartTab = 2, kPictureTab = 3 };
    enum Source { kDeviceSource = 0, kLocalSource = 1 };
    static constexpr int kPageId = 104;
    static constexpr int kPlaybackRight = 2;
    static constexpr int kClipRight = 13;
    static constexpr int kTimerMs = 1000;
    static constexpr int kCloseAllPollMs = 500;
    static constexpr int kLoadTimeoutMs = 20000;
    static constexpr int kSearchPanelWidth = 230;
    static constexpr int kSmartColumnWidth = 32;
    static constexpr int kTipMs = 10000;
    static constexpr int kDefaultLayout = 4;

    explicit PagePlayback(int id, QWidget* parent = nullptr);
    ~PagePlayback() override;

    int OnLoad() override;
    void OnUnload() override;
    void OnUIDismissed() override {}
    void OnTeardown() override {}
    int OnAppEvent(VMSAppEvent* event) override;

    // What the search panel asks of its page: a channel (chnId != 0) or a whole group opened from window wnd
    // on, the day searched, a temporary layout, and whether synchronous play is full.
    void addChannel(unsigned chnId, unsigned groupId, int wnd);
    void SetPlaybackDay(int year, int month, int day);
    void SetTemporaryLayout(uint layout, int wnd);
    bool IsSyncLimitReached() const;
    int MaxSyncNum() const { return m_maxSyncNum; }
    // The results' pop-out window, once made.
    QWidget* ResultPopup() const { return m_resultPopup.data(); }

    // What tests and the frame look at.
    Ui::PagePlayback* Form() const { return m_ui; }
    CDisplayManager* Engine() const { return m_displayManager; }
    SearchManager* Search() const { return m_searchManager; }
    RecordSearch* Panel() const;
    VideoPanelPlayback* Video() const { return m_videoPanel; }
    TimeBar2* Bar() const { return m_timeBar; }
    ViewSelectWnd* LayoutPicker() const { return m_viewSelect; }
    WidgetResult* Results() const;
    int CurrentTab() const { return m_tab; }
    int PanelSource() const { return m_panelSource; }
    int CurrentWindow() const { return m_curWnd; }
    int MaxWndNum() const { return m_maxWndNum; }
    int SmartKind() const { return m_smartKind; }
    const ZODUD::VideoPanelLayout& Layout() const { return m_layout; }
    const QList<QPair<CJXTime, CJXTime>>& SmartPeriods() const { return m_smartPeriods; }
    // The same periods as their first and last second of the day.
    const QList<QPair<int, int>>& SmartPeriodSeconds() const { return m_smartSeconds; }
    const QByteArray& SmartSecondMap() const { return m_smartSecondMap; }
    const CJXTime& PlayDay() const { return m_day; }
    bool IsSyncMode() const;
    bool IsLocalSource() const { return m_panelSource == kLocalSource; }
    // Where the open-file dialog's answer comes from; tests answer it.
    using FileAsker = std::function<QString(QWidget* parent, const QString& folder)>;
    void SetFileAsker(FileAsker asker) { m_fileAsker = std::move(asker); }
    // How a snapshot is shown; tests replace it.
    using Opener = std::function<void(const QString& path)>;
    void SetOpener(Opener opener) { m_opener = std::move(opener); }

    void PlayWindow(int wnd, const CJXTime* time, bool select);
    int ApplyLayout(const ZODUD::VideoPanelLayout* layout, int wnd, bool remember);
    void RestoreLayout();
    int StartSyncAtTimeBar();
    void RefreshWindowControls();
    void UpdateControlStates(int wnd);
    void SetCtrlEnabled(int kind, bool enable);
    void ShowSpeed(int level);
    void ResetSpeed();
    int SetVolume(int level);
    int SetWindowSound(bool on, int volume);
    bool CanBackPlay() const;
    void ShowPlayButton(bool on);
    void ShowBackPlayButton(bool on);
    void ShowDirectionButtons(int wnd);
    void UpdateFrameStepButtons();
    void UpdateRecordButton();
    void ShowWindowRecords(int wnd, bool force);
    void ShowSmartTools(bool show);
    void LayoutVideoArea();
    void ExitPanelFullScreen();
    // Over the full-screen video area: the strip across its top; nothing when not full screen.
    void ShowFullScreenToolbar();
    FullScreenToolbar* FullScreenBar() const { return m_fullScreenToolbar; }
    bool IsFullScreen() const { return m_isFullScreen; }
    // A window's state changed: its mark cleared and the bar shows the current window again.
    void ClearWindowMark(int wnd);
    // Synchronous play on or off, as its two buttons do.
    void SwitchSync(bool sync);
    // The mode buttons checked (and their handlers run) and enabled.
    void SetAsyncChecked(bool on);
    void SetSyncChecked(bool on);
    void EnableAsyncButton(bool enable);
    void EnableSyncButton(bool enable);
    // The speed label as a number ("x4" gives 4); 0 when it is none.
    int SpeedLabelValue() const;
    void ShowPlayTime(int playedMs, int totalMs);
    int SeekLocalFile(int permille);
    int CaptureWindow();
    void CutRecord();
    // The clip's search made from window wnd's search and records (GUI thread); false when there is nothing
    // to search (the request stays empty and finds nothing).
    bool PrepareCutSearch(int wnd, ClipSearchRequest* request);
    // The recordings of a clip's search, on the device (media library, ONVIF or, for IoT devices, the CGI)
    // or on the record server. Blocks: a worker runs it.
    static int getCutFileList(const ClipSearchRequest& request, CJXFileDescList* list);
    static int GetCgiCutFileList(const IJXFSSearchParam& param, const CgiRecordSource& device,
                                 CJXFileDescList* list);
    // "filew://local/type=rec&format=...&merge=true&pathname=<cut folder>", the folder made when missing.
    static void MakeClipLocator(CJXString& out, int format);
    void SelectSmartKind(QAbstractButton* button, int kind, bool clear);
    void ApplySmartPlaybackSpeed(const CJXTime* time);
    bool IsPastLastSmartPeriod(const CJXTime* time) const;
    bool IsSelectedWindowPlaying() const;
    void LoadSmartPeriods();
    void BuildSmartSecondMap(bool reload);
    QColor RecordKindColor(int kind) const;
    static ClassicPageRules::Hms SecondsToHms(int seconds);
    // The played day's time at a second of the day.
    static CJXTime TimeOfDayFromSeconds(const CJXTime& day, int seconds);
    // Where a file list starts playing for a time, by the player engine's rule; empty without a list or time.
    static CJXTime StartTimeInFiles(const CJXFileDescList* files, const CJXTime* time);
    // The 24-hour zoom of the record bar switched.
    void Toggle24Hours();
    // The window whose play time the engine's time poll follows.
    void SetTimePollWindow(int wnd);
    // Every window's picture scaled (mode 2) or shown as it is (mode 0).
    void SetDisplayScaleAll(bool scaled);
    // The spinner of a running smart search stopped and forgotten.
    void StopSmartBusy();
    // A time of the day only (no date) at a second of the day.
    static CJXTime TimeOfDayOnly(int seconds);
    // The first marked second of the smart map at or after time, on its day; false when none is left.
    bool NextSmartSecond(const CJXTime* time, CJXTime* next) const;
    // The smart kind of the checked tool (line 2, area 3, motion 1, face 9, people 10, vehicle 11, bicycle
    // 12), 0 with none checked.
    int CheckedSmartKind() const;
    static bool IsDeviceUsable(uint32_t deviceId);
    static CJXString GetWindowAccessKey(CDisplayManager* engine, int wnd);
    static void EmitTimeShaftTime(int32_t wnd, const AxisTime* time, void* page);

signals:
    void SetCurrentPage(int tab, int sub);
    void signalPlaybackByTime(int wnd, std::shared_ptr<CJXTime> time);
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void stdStatus(int what, long wnd);
    void ImageSizeChanged(int wndIndex, int width, int height);

public slots:
    void on_m_btnBackPlay_clicked();
    void on_m_btnBackPause_clicked();
    void on_m_btnPlay_clicked();
    void on_m_btnPause_clicked();
    void on_m_btnStop_clicked();
    void on_m_btnFront_clicked();
    void on_m_btnNext_clicked();
    void on_m_btnSlower_clicked();
    void on_m_btnBackward30_clicked();
    void on_m_btnForward30_clicked();
    void on_m_btnFast_clicked();
    void on_m_btnCloseAll_clicked();
    void on_m_btnVoice_clicked();
    void on_m_btnRecord_clicked();
    void on_m_btnFullScreen_clicked();
    void on_m_btnPlay1_clicked();
    void on_m_btnPause1_clicked();
    void on_m_btnStop1_clicked();
    void on_m_btnNext1_clicked();
    void on_m_btnSlower1_clicked();
    void on_m_btnFast1_clicked();
    void on_m_btnCloseAll1_clicked();
    void on_m_btnVoice1_clicked();
    void on_m_btnRecord_2_clicked();
    void on_m_btnFullScreen1_clicked();
    void on_m_btnCapture_clicked();
    void on_m_btnOpenFile_clicked();
    void on_m_sliderDlg_sliderMoved(int position);
    void on_m_sliderVoice_sliderMoved(int position);
    void on_m_sliderVoice1_sliderMoved(int position);
    void on_m_btnAsyn_clicked();
    void on_m_btnSync_clicked();
    void on_m_btnLock_clicked();
    void on_m_sliderVoice_valueChanged(int value);
    void on_m_sliderVoice1_valueChanged(int value);
    void on_m_btnSetting_clicked();
    void on_m_btnconfighide_clicked();
    void OnZoom(bool checked);
    void OnSeekTimeButton_clicked(QTime time);
    void onGridSelected(int wnd);
    void onAddChannel(int gridindex, QString info);
    void onGridSizeChanged(int index, QSize size);
    void onGridExchanged(int from, int to);
    void onResultChnChanged(int wnd);
    void onFisheyeChanged(bool isFisheye);
    void onFisheyeModeSet(int modeView);
    void search_end(int ret, int type, int subtype, int wnd);
    void search_start();
    void resetPanel(int src);
    void changePlayCtrlPanel();
    void OnCloseAll(bool clearData);
    void OnCloseAll();
    void searchBegin(int wnd);
    void close(int wndIndex, bool manual);
    void close(int wndIndex);
    void onHeaderClicked(int index);
    void onChooseTab(int tab, int sub);
    int playbackStart(const JXFILEAVINFO& fileinfo);
    void BtnHidePanelSRState(bool state);
    void OnCustomizeLayout();
    void OnSelectGridView(uint gv);
    void OnSelectCustomizedGrid(uint gv);
    void OnCustomizeGrid();
    void OnFisheyeClicked();
    void PlayBackByTime(int wnd, std::shared_ptr<CJXTime> jxTime);
    void OnConfigSave();
    void OnGetTimeBarTime(int seconds, bool inTime);
    void rowPageButtonGroupClicked(int id);
    void on_hidePanelButton_clicked();
    void on_hidePanelButtonSR_clicked();
    void OnTimer();
    void OnCloseAllTimer();
    void stdDoStatus(int what, long wnd);
    void onFullScreenToolBarMouseLeave();
    void onFullScreenTollBarBtnClicked(int type, bool status);
    void OnLowQuality() {}
    void OnHighQuality() {}
    void SwitchFullScreen();
    void on_m_btnSmartLine_clicked();
    void on_m_btnSmartArea_clicked();
    void on_m_btnSmartMotion_clicked();
    void on_m_btnSmartMotionFull_clicked();
    void on_m_btnSmartFace_clicked();
    void on_m_btnSmartPeds_clicked();
    void on_m_btnSmartVech_clicked();
    void on_m_btnSmartBycy_clicked();
    void on_m_btnSmartClear_clicked();
    void on_m_btnSmartSearch_clicked();
    void on_m_btnSmartSetting_clicked();
    void OnSearchSmartEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

protected:
    // The engines: made once by InitPage, released by the destructor.
    virtual void InitManagers();
    virtual void ReleaseManagers();

private:
    void InitPage();
    void LoadCustomConfig();
    void ResetControlIcons();
    void InitButtonGroups();
    void InitVideoPanel();
    void InitControls();
    void ConnectSearchPanel();
    void InitToolTips();
    void InitSettingsPanel();
    void ClearWindowLoading(int wnd);
    void SetLoading(int wnd, bool loading);
    void SmartTool(QAbstractButton* button, int shape, int fullFrame, int kind);
    int StopLocalPlayback();
    // A clip whose recordings are being searched: what its download task takes.
    struct ClipJob
    {
        int deviceId = 0;
        int channelIndex = 0;
        QByteArray accessKey;
        int format = 0;
        CJXTime start;
        CJXTime end;
    };
    struct PendingClip;
    // Queues the found recordings, cut to the clip, as one download task and starts or announces it.
    void QueueClip(const ClipJob& job, int searched, const CJXFileDescList& found);
    // Searches the recordings of the first clip waiting, unless one is being searched.
    void SearchNextClip();
    void Notify(const QString& titleKey, const QString& text);
    QByteArray ReadGeometry(int kind);

    Ui::PagePlayback* m_ui;
    TimeShaft* m_timeShaft = nullptr;
    VideoPanelPlayback* m_videoPanel = nullptr;
    CustomizeGrid* m_layoutEditor = nullptr;
    CDisplayManager* m_displayManager = nullptr;
    DownloadRecManager* m_downloadManager = nullptr;
    SearchManager* m_searchManager = nullptr;
    TimeBar2* m_timeBar = nullptr;
    int m_tab = kRecordTab;
    int m_panelSource = kDeviceSource;
    int m_curWnd = 0;
    int m_smartKind = -1;
    // made by the search panel, kept here and deleted with the page (guarded: each may go with its parent)
    QPointer<WidgetResult> m_resultWidget;
    QPointer<ZODUD::HelperContainer> m_resultHelper;
    QPointer<QWidget> m_resultPopup; // RecordSearch::kPoppedWidth x kPoppedHeight
    QPointer<SysConfig> m_sysConfig;
    QPointer<ZODUD::HelperContainer> m_settingsHelper;
    QPushButton* m_configHideButton = nullptr; // goes into the settings container's title bar
    ViewSelectWnd* m_viewSelect = nullptr;
    ZODUD::FisheyeWnd* m_fisheyeWnd = nullptr;
    int m_maxWndNum = 0;
    int m_maxSyncNum = 4;
    ZODUD::VideoPanelLayout m_layout;
    ZODUD::VideoPanelLayout m_savedLayout;
    int m_savedWindow = 0;
    bool m_temporaryLayout = false; // m_layout is a temporary one over m_savedLayout
    QButtonGroup* m_timeGroup = nullptr;
    QButtonGroup* m_rowPageGroup = nullptr;
    QButtonGroup* m_syncGroup = nullptr;
    QMenu* m_fullScreenMenu = nullptr;
    QAction* m_fullScreenAction = nullptr;
    QAbstractButton* m_asyncButton = nullptr;
    QAbstractButton* m_syncButton = nullptr;
    QAbstractButton* m_lockButton = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_closeAllTimer = nullptr;
    FullScreenToolbar* m_fullScreenToolbar = nullptr;
    bool m_isFullScreen = false;
    // one slot per possible window: the page's two per-window tables
    int m_windowTables[2][ClassicPageRules::kMaxWindows] = {};
    CJXTime m_day;
    QColor m_colorNormal;
    QColor m_colorAlarm;
    QColor m_colorIntelligent;
    QColor m_colorDefaultTime;
    QString m_curTimeColor;
    QString m_totalTimeColor;
    QByteArray m_smartSecondMap;
    RecordClipInfo m_clipRange;
    bool m_skipNonFocus = false;
    int m_nonFocusSpeed = 8;
    int m_focusSpeed = 1;
    int m_preAdvanceSec = 5;
    int m_preDelaySec = 5;
    QList<QPair<CJXTime, CJXTime>> m_smartPeriods; // times of the day (no date)
    QList<QPair<int, int>> m_smartSeconds;         // the same as seconds of the day, for the rules
    // the same periods as hour, minute and second
    QList<QPair<ClassicPageRules::Hms, ClassicPageRules::Hms>> m_smartPeriodRows;
    std::deque<std::shared_ptr<PendingClip>> m_pendingClips;
    FileAsker m_fileAsker;
    Opener m_opener;
};
