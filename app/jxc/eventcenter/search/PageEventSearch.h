#pragma once

#include "base/JXCDispatcher.h"
#include "eventcenter/model/EventBatchNotes.h"
#include "eventcenter/search/EventSearchRules.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QModelIndex>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

class EventDelegate;
class EventHandleDelegate;
class EventHandleModel;
class EventHandleMsgWidget;
class EventModel;
class IVMSArray;
class IVMSData;
class IVMSEvent;
class IVMSList;
class PreviewForm;
class QAbstractItemView;
class VMSPagedFilterModel;
struct JXCServer;

namespace ZODUD {
class TableHeaderView;
}
namespace Ui {
class PageEventSearch;
}

// The stored events and alarms of the event centre: searched by time, channels, types, handling status and
// urgency in the event store, listed 20 a page, handled one by one or many at once with a note, backed up
// as XML, and their recorded video played or downloaded from the row.
class PageEventSearch : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kPageId = 109;
    static constexpr int kPageSize = 20;
    static constexpr int kStoreTimeoutMs = 5000;
    // The first answer of a search: shown at once; the rest follows in the background.
    static constexpr int kFirstChunk = 1000;
    static constexpr int kRestChunk = 10000;
    // Right to search the events of a channel.
    static constexpr int kRightSearch = 4;
    // Actions of the row icons.
    enum RowAction { ActionPreview = 0, ActionPlayback = 1, ActionDownload = 2 };
    enum AlarmKind { KindGroupEvents = 0, KindNetAlarms = 1 };

    // server: the server whose devices and events the page uses; the application's when null.
    explicit PageEventSearch(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~PageEventSearch() override;

    int OnLoad() override;
    void OnUnload() override;
    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // The source-model row of a table index (through paging, sorting and filtering); -1 when none.
    int ModelRowOf(const QModelIndex& viewIndex) const;
    IVMSEvent* EventAt(int modelRow) const;
    void ShowEventDetail(int modelRow);
    // The result filter's pattern: ".*word.*" for each word of the text, joined by "|".
    static QString BuildFilterPattern(const QString& text);
    // Whether a search's rows are still arriving after its first answer.
    bool IsLoadingRest() const { return m_restPending; }
    // The file of a back-up that waits for the rest of the rows; empty when none waits.
    QString PendingBackup() const { return m_pendingBackup; }
    // Tests: the wait before a search reads the store (the page waits one second).
    void SetSearchDelay(int ms) { m_searchDelayMs = ms; }

    Ui::PageEventSearch* GetForm() const { return m_ui.get(); }
    EventModel* GetEventModel() const { return m_eventModel; }
    EventHandleModel* GetHandleModel() const { return m_handleModel; }
    VMSPagedFilterModel* GetPagedModel() const { return m_pagedModel; }
    EventHandleMsgWidget* GetBatchDialog() const { return m_batchDialog; }
    const std::set<uint32_t>& GetHandledIds() const { return m_handledIds; }

signals:
    void OnSigTableItemChecked(int rowcount);
    void SignalProcessPercent(double per);
    // A search answered (its first part) with this code; the rest of its rows arrived.
    void SigSearchAnswered(int code);
    void SigRestLoaded(int rows);
    // A single handling dialog is about to run (tests reach it through this).
    void SigHandleDialogOpened(EventHandleMsgWidget* dialog);

public slots:
    void OnGroupTreeSelected(const QModelIndex& index);
    void OnEventRowClicked(const QModelIndex& index);
    void OnSendEmail();
    void OnAlarmTypeChanged(int index);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnEventLineSelected(const QModelIndex& index);
    void OnEventDetailShow();
    void OnEventFiltering(const QString& text);
    void OnSearch();
    void OnEventQueryReturn(int code);
    void OnEventClear();
    void OnEventHandle();
    void OnEventBatchHandle();
    void OnEventBatchHandleReturn(int recode);
    void OnEventBatchHandleConfirmed();
    void OnHeaderCheckStateChange(bool checkstate);
    void OnTableItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnTableItemChecked(int rowcount);
    void OnEventBackup();

public:
    // The back-up into a file chosen already (the button asks for it): 0, or -1 when not written.
    int BackupTo(const QString& path) const;

private:
    // What the search task hands back: one of the codes of EventSearchRules, the plan and the first rows.
    struct QueryAnswer
    {
        int code = EventSearchRules::SearchOk;
        EventSearchRules::Plan plan;
        RefPtr<IVMSList> results;
    };
    // The search task (busy runner), on a copy of the criteria.
    static QueryAnswer OnEventQueryLoading(JXCServer* server, const EventSearchRules::Criteria& criteria,
                                           int delayMs);
    // The batch's notes stored on the busy runner: the ids of the events handled.
    static std::set<uint32_t> OnEventBatchHandleLoading2(JXCServer* server,
                                                         const EventBatchNotes::Input& batch,
                                                         const std::function<void(double)>& report);
    void InitUi();
    void InitEventTable();
    void InitHandleLogTable();
    void InitGroupTree();
    void InitDeviceTree();
    void ShowGroupTree();
    void ApplyDataChange(int operation, IVMSData* record, IVMSData* second);
    void FilterChannelTree(const QString& text);
    int PreviewEvent(int modelRow);
    int PlaybackEvent(int modelRow);
    int DownloadEvent(int modelRow);
    void MarkHandledRows();
    void RefreshNavigator();
    void ShowSearchError(int code);
    EventSearchRules::Criteria ReadCriteria() const;
    void LoadRest(RefPtr<IVMSArray> queries, int generation);
    void OnRestLoaded(IVMSList* rest, int generation);
    JXCServer* Server() const;
    QString UserName() const;

    bool m_detailShown = true;
    // From a batch's confirmation to its answer: the batch button stays off.
    bool m_batchRunning = false;
    std::unique_ptr<Ui::PageEventSearch> m_ui;
    ZODUD::TableHeaderView* m_eventHeader = nullptr;
    ZODUD::TableHeaderView* m_handleHeader = nullptr;
    VMSPagedFilterModel* m_pagedModel = nullptr;
    EventModel* m_eventModel = nullptr;
    EventHandleModel* m_handleModel = nullptr;
    EventDelegate* m_eventDelegate = nullptr;
    EventHandleDelegate* m_handleDelegate = nullptr;
    EventHandleMsgWidget* m_batchDialog = nullptr;
    RefPtr<IVMSList> m_results;
    std::set<uint32_t> m_handledIds;
    std::map<uint32_t, QString> m_typeNames;
    PreviewForm* m_previewDialog = nullptr;
    class MultiComboBox* m_typeBox = nullptr;
    JXCServer* m_server = nullptr;
    int m_searchDelayMs = 1000;
    // What the running search and batch work on, read on the GUI thread before they start.
    EventSearchRules::Criteria m_criteria;
    EventSearchRules::Plan m_plan;
    std::unique_ptr<EventBatchNotes::Input> m_batch;
    // Each search gets a number: rows of an older one that arrive late are dropped.
    int m_generation = 0;
    // The same number for the loader of the rest, which stops once a newer search began.
    std::shared_ptr<std::atomic<int>> m_liveGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_restPending = false;
    // A back-up asked for while the rest still loads: written once every found event is in.
    QString m_pendingBackup;
};
