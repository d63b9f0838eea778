#pragma once

#include "playback/classic/panel/EventDownload.h"

#include "base/JXCDispatcher.h"

#include "JXBase/CJXTime.h"
#include "JXBase/CJXTimeout.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "JXFSBase/JXFILEAVINFO.h"
#include "Plimsa/VMSPermWidget.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class CDisplayManager;
class CJXFileDesc;
class DownloadRecManager;
class IJXCallback;
class IJXRef;
class IVMSData;
class IVMSDataGRP;
class PlaybackResultDelegate;
class PlaybackResultModel;
class QButtonGroup;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QSortFilterProxyModel;
class QTableWidgetItem;
class QTimer;
class PagePlayback;
class SearchManager;
class WidgetResult;
namespace Ui {
class RecordSearch;
}
class VMSPagedFilterModel;
namespace ZODUD {
class BusyLoading;
class FrameLessDialog;
class HelperContainer;
class TableHeaderView;
} // namespace ZODUD

// The search column of the classic playback page: where, which stream, which day and time, the event style
// and type in event playback, and the channels of the group tree. It starts searches through the search
// engine, lists what they found in the result panel it hands to the page, plays, locks and downloads.
class RecordSearch : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT

public:
    enum PlayMode { kRecordMode = 0, kEventMode = 1, kSmartMode = 2, kPictureMode = 3 };
    static constexpr int kPlaybackRight = 2;
    static constexpr int kDownloadRight = 13;
    static constexpr int kProgressPollMs = 100;
    static constexpr int kStallWatchMs = 30000;
    static constexpr int kResultWidth = 600;
    // The results popped out: the table's width and the dialog's size.
    static constexpr int kPoppedResultWidth = 1000;
    static constexpr int kPoppedWidth = 1020;
    static constexpr int kPoppedHeight = 600;

    // parent: the page that holds the panel (it keeps the result panel); any other parent leaves the panel
    // without a page.
    explicit RecordSearch(QWidget* parent = nullptr);
    ~RecordSearch() override;

    void Init(CDisplayManager* displayManager, SearchManager* searchManager);
    void SetPlayMode(int mode, int view);
    int GetPlayMode() const { return m_playMode; }
    // Lays the result panel out for the play mode and docks it to the host's anchor: how 1 shows it, 0
    // hides it, other values only lay it out.
    void ShowResultPanel(int how);
    // The docked result panel shown (fitted to the anchor) or dismissed; the pop-out dialog closes.
    void DockResults(bool show);
    ZODUD::HelperContainer* ResultHelper() const { return m_resultHelper; }
    ZODUD::FrameLessDialog* ResultDialog() const { return m_resultDialog; }
    QPushButton* PopButton() const { return m_popButton; }
    QPushButton* HideButton() const { return m_hideButton; }
    WidgetResult* ResultWidget() const;
    Ui::RecordSearch* Form() const { return m_ui; }
    PlaybackResultModel* ResultModel() const { return m_resultModel; }
    QSortFilterProxyModel* FilterModel() const;
    ZODUD::TableHeaderView* HeaderView() const { return m_headerView; }

    // Criteria.
    int GetSearchLocation() const;
    void SetSearchLocationFromOption(int value);
    void RestrictSearchLocation(bool a, bool b);
    bool ReadSearchRange(CJXTime* begin, CJXTime* end);
    uint32_t GetEventTypeMask() const;
    bool HasTargetFilter() const;
    void FillGroupTree();
    // The text of an event style (m_ComboxPlayStyle's entries), translated; empty for an unknown style.
    static QString EventStyleName(int style);
    // A group added (0), deleted (1) or modified (2, second the record before) elsewhere: only its row
    // changes, the rest of the tree keeps what is open and ticked.
    void OnGroupChanged(int operation, IVMSData* group, IVMSData* second);
    void FilterGroupTree(const QString& text);
    // Shows the tree's items of the current event style (alarm inputs or video channels).
    void ApplyTreeItemFilter();
    // Items whose text contains text turn red (the rest black); the first becomes current, and with next
    // the match at the find cursor (after the last one the cursor starts again).
    void searchDevcTreeByText(const QString& text, bool next);
    // The first checked channel row other than row is unchecked.
    void KeepSingleCheckedChild(QStandardItem* row);
    // 1 when the tree has no model or no first item, else 0.
    int IsGroupTreeEmpty() const;
    void SelectTreeItemOfWindow(int wnd);
    // The days-with-recordings query of a month for the tree's current channel, made on the GUI thread.
    struct RecordDaysRequest
    {
        QByteArray address; // with credentials: never logged
        IJXFSSearchParam param{1};
        bool searchable = false;
    };
    bool PrepareRecordDaysQuery(int year, int month, RecordDaysRequest* request) const;
    // Which days of the month hold recordings (bit d-1 for day d), 0 without an address; blocks, so a
    // worker runs it.
    static uint32_t QueryRecordDays(const RecordDaysRequest& request);
    void StartRecordDaysQuery(int year, int month);
    // The record days of a month marked bold on the calendar (none when days is 0).
    void ShowRecordDays(int year, int month, uint32_t days);
    uint32_t RecordDaysMask() const { return m_recordDays; }

    // Results.
    int SelectWindow(int wnd);
    // Two windows relabelled (after they changed places).
    void UpdateWindowLabels(int wnd1, int wnd2);
    void UpdateWindowLabel(int wnd);
    int ShowWindowResults(int wnd);
    int RefreshWindowResults(int wnd);
    void ClearResults();
    int FillEventTable();
    void FilterEventTable(const QString& text);
    void PlayResultRow(int row);
    // A picture row opened: one on this computer where it is, another downloaded into the picture folder
    // first.
    void OpenPictureResult();
    // The first record row whose check mark is set, -1 none; as a file description (null for none).
    int FirstCheckedRow() const;
    std::unique_ptr<CJXFileDesc> FirstCheckedFile() const;
    // Both result lists emptied.
    void ClearResultLists();
    // "hh:mm:ss".
    static QString TimeOfDayText(int hour, int minute, int second);
    // Whether the download service is downloading.
    bool IsDownloading() const;
    void PlayEventRow(int row);
    // The record behind an event row: its address is the row's column-2 data at kEventRecordRole; null
    // for a row without one.
    const EventRowRecord* EventRowOf(int row) const;
    static constexpr int kEventRecordRole = Qt::UserRole + 1;
    int CurrentWindow() const { return m_currentWindow; }
    // The row of the record or event table played last (-1 none).
    int CurrentRow() const { return m_currentRow; }

    // Locking and downloading. The lock (lock true) or its toggle goes to the device on a worker while the
    // result list is covered; the row shows what the device then keeps, and signalLockAnswered(0 or the
    // device's code) follows. 0 when the call went out, -1 when there was nothing to lock or no right.
    int LockRecordFile(int row, bool lock);
    // The download folder of a kind (0-2 records, 3 pictures), made when missing and kept as the last one.
    void DownloadFolder(int kind, QString& folder, const QString& deviceLabel, const QString& channelName);
    bool IsEventDownloading() const { return m_eventDownloading; }
    // The search parameters of the clip around an event: the before and after spans the result panel
    // offers (EventDownload::FillEventSearchParam). GUI thread: the panel fills them as it queues events.
    bool FillEventSearchParam(const DeviceEventRecord* event, IJXFSSearchParam* param) const;
    // One event's recordings, found into the worker's list, downloaded on the worker's thread into the
    // locator: opened, polled and closed there; the panel only asks the worker to stop or to skip a
    // stalled file. index and count go to the panel's progress.
    static void DownloadEventFiles(EventDownload& worker, const char* locator, int index, int count,
                                   const char* key);
    // The worker of the current (or last) event download run; null before the first.
    EventDownload* EventDownloader() const { return m_eventDownload; }
    // Files the last event download run wrote.
    int EventFilesDownloaded() const { return m_eventDownloaded; }
    // The folder of the last event run (shown when it ended).
    QString LastEventFolder() const { return m_recordFolder; }

    // How the panel opens a local picture or file; tests replace it.
    using Opener = std::function<void(const QString& path)>;
    void SetOpener(Opener opener) { m_opener = std::move(opener); }

    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

signals:
    void closeAll(bool clearData);
    void signalSearchBegin(int wnd);
    void channelChanged(int wnd);
    void playbackStart(JXFILEAVINFO& fileinfo);
    // Record downloads were queued: device, channel index, writer locator and the device's access key, for
    // the download window that starts the next task when one ends (the same signature as the other pages'
    // download requests). The texts live only for the emission.
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void BtnHidePanelSRState(bool hide);
    void DateEditPageChange(int year, int month);
    void searchLocationChanged(int index);
    void SignalSearchSmartEnd();
    // Declared for the device-disconnect path, which the panel does not take (OnDeviceDisconnect does
    // nothing).
    void emDisConnect(long device, long reason);
    void onEventComingSignal(long type, void* data);
    // Declared without arguments beside the download request; nothing emits it.
    void signalDownLoadStar();
    void signalLockAnswered(int result);
    void recordDaysChanged(uint mask);

public slots:
    void search_end(int ret, int type, int subtype, int wnd);
    void on_m_nMonth_currentIndexChanged(int index);
    void on_m_nYear_editingFinished();
    void on_m_listResult_itemClicked(const QModelIndex& index);
    void on_m_listResult_itemDoubleClicked(const QModelIndex& index);
    void on_m_cmbChannel_activated(int index);
    void on_ReturnButton_clicked();
    void on_m_btnDownLoad_clicked();
    void on_devSearchButton_clicked();
    void on_CheckPersian_clicked();
    void OnRadio(int id, bool checked);
    void on_m_ComboxPlayStyle_currentIndexChanged(int index);
    void on_m_ComboxPlayEvent_currentIndexChanged(int index);
    void on_cbSearch_activated(int index);
    void on_m_listEventResult_itemDoubleClicked(QTableWidgetItem* item);
    void RecHeaderCheckChange(bool checked);
    void OnTreeViewGroupPressed(const QModelIndex& index);
    void setSearchLocation(int index);
    void OnSearchResultFiltering(const QString& text);
    // The result filter's pattern: ".*word.*" alternatives of the text's words.
    QString FilterKeies(const QString& str) const;
    void OnPedsVehcByCyCheckStateChanged(int state);
    void OnChangeFile(int wnd);
    // The results in a dialog of their own; the docked panel goes.
    void OnPopHelperWidget();
    void OnHideHelperWidget();
    void searchByGroup(uint groupId, int wnd);
    void searchByGroupChn(uint groupId, uint chnId, int wnd);
    // param: the drawn geometry as a QByteArray made with new (null for kinds without one); the panel owns it
    // from the call on. 0 when the search started, else -1.
    int searchSmartEvent(uint groupId, uint chnId, int wnd, int smartType, void* param);
    void onPlayStatusChanged(uint groupId, uint chnId, int status);
    void handleTimeout();
    void OnSubstreamPriorityChecked(bool checked);
    void OnSubStreamChecked(bool checked);
    void OnCbSearchIndexChanged(int index);
    int OnDeviceDisconnect(long device, long reason);
    void on_m_DeviceTree_clicked(const QModelIndex& index);
    void on_m_Play_clicked();
    void on_edtsearch_textChanged(const QString& text);
    void on_btnsearch_clicked();
    void on_m_cmbChannel_currentIndexChanged(int index);
    void SetEventEvtDownloadThread();
    void ResetEventEvtDownloadThread();
    void on_treeViewGroup_doubleClicked(const QModelIndex& index);

protected:
    bool event(QEvent* event) override;
    // Plain widget painting, so that a style sheet's background shows.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitState();
    void InitInputs();
    void InitEventTable();
    void InitRecordTable();
    void RetranslateTexts();
    void ApplyModeLayout();
    void ReplaceGroupRow(int operation, IVMSDataGRP* record, IVMSDataGRP* copy, IVMSData* second);
    void LayOutResults();
    void MakeResultHelper();
    void FillEventStyles();
    void ShowToday();
    void RefillPersianDays(int year, int month);
    void UpdateSubStreamFirstOption();
    bool MergeFlag() const;
    int SearchChannel(IVMSData* item, int wnd);
    void StartSearchBusy();
    void StopSearchBusy();
    void StopEventPlayBusy();
    // The loading marks of count windows from first go (their search did not start).
    void ClearLoading(int first, int count);
    void ClearEventTable();
    bool StartEventDownload(const QString& locator);
    // The current worker told to end and handed over (EventDownload::Retire).
    void RetireEventDownload();
    int FinishEventFile(bool force);
    void ShowDownloadProgress(int index, int count);
    void Warn(const QString& key);
    void Notify(const QString& title, const QString& text, int level);
    bool HasRight(int right, uint32_t itemId, uint32_t groupId, int kind);
    long OnConfigSwitched(uint32_t code, intptr_t, IJXRef*, IJXRef*);

    Ui::RecordSearch* m_ui;
    PagePlayback* m_page; // the parent page
    CDisplayManager* m_displayManager = nullptr;
    SearchManager* m_searchManager = nullptr;
    DownloadRecManager* m_downloadService = nullptr;
    QPointer<WidgetResult> m_result; // kept and deleted by the page
    // the result panel docked to the host's anchor, or popped out into its dialog; both made on first use
    ZODUD::HelperContainer* m_resultHelper = nullptr;
    ZODUD::FrameLessDialog* m_resultDialog = nullptr;
    QPushButton* m_popButton = nullptr;
    QPushButton* m_hideButton = nullptr;
    int m_resultView = 0;
    int m_playMode = kRecordMode;
    QDateTime m_beginTimeOfDay;
    QDateTime m_endTimeOfDay;
    CJXTime m_searchBegin;
    CJXTime m_searchEnd;
    QPointer<ZODUD::BusyLoading> m_searchBusy;    // over the panel while a search runs
    QPointer<ZODUD::BusyLoading> m_eventPlayBusy; // over the event table while an event row opens
    PlaybackResultDelegate* m_resultDelegate = nullptr;
    PlaybackResultModel* m_resultModel = nullptr;
    VMSPagedFilterModel* m_filterModel = nullptr;
    ZODUD::TableHeaderView* m_headerView = nullptr;
    int m_subStreamPriority = 1;
    IJXCallback* m_configListener = nullptr;
    bool m_persian = false;
    int m_currentWindow = -1;
    int m_currentRow = -1;
    int m_playingRow = -1;
    QString m_recordFolder;
    QString m_pictureFolder;
    QButtonGroup* m_buttonGroup = nullptr;
    Opener m_opener;
    bool m_eventDownloading = false;
    std::shared_ptr<CJXFileDescList> m_eventFiles;
    QTimer* m_progressTimer = nullptr;
    EventDownload* m_eventDownload = nullptr;
    int m_eventDownloaded = 0;
    int m_eventIndex = 0;
    int m_eventCount = 0;
    int64_t m_lastProgress = 0;
    CJXTimeout m_stallTimeout; // the event download's stall watchdog
    int m_treeFindCursor = -1;
    bool m_eventThreadIdle = true;
    bool m_smartTargetFilter = false;
    uint32_t m_recordDays = 0;
    std::deque<EventRowRecord> m_eventRows; // one per event row; kept in place while the table lists them
};
