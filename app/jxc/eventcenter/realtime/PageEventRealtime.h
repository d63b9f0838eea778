#pragma once

#include "base/JXCDispatcher.h"
#include "eventcenter/realtime/EventListRules.h"

#include "Plimsa/PageBase.h"

#include <QModelIndex>

#include <functional>
#include <memory>
#include <set>

class AlarmPreview;
class EventDelegate;
class EventHandleDelegate;
class EventHandleModel;
class EventHandleMsgWidget;
class EventModel;
class IVMSEvent;
class IVMSList;
class MessageCenter;
class PreviewCellPanel;
class QAbstractItemView;
class VMSPagedFilterModel;
struct JXCServer;

namespace ZODUD {
class TableHeaderView;
}
namespace Ui {
class PageEventRealtime;
}

// The alarms and events of the devices as they happen, newest first: filtered as they arrive, at most
// 512 rows, 20 a page. For the selected event: its device and type, its channel live, its picture and
// its handling notes; handling one event or every checked one with a note. Two instances run: the event
// centre's first tab and the main window's dock, which alone feeds the alarm pop-up.
class PageEventRealtime : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kPageId = 108;
    static constexpr int kPageSize = 20;
    static constexpr int kStoreTimeoutMs = 5000;
    // Actions of the row icons.
    enum RowAction { ActionPlayback = 0, ActionDownload = 1 };

    // server: the server whose events and store the page uses; the application's when null.
    explicit PageEventRealtime(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~PageEventRealtime() override;

    int OnLoad() override;
    void OnUnload() override;
    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    void SetPopupEnabled(bool enabled) { m_popupEnabled = enabled; }
    bool IsPopupEnabled() const { return m_popupEnabled; }
    void SetDetailVisible(bool visible);
    void SetFilterVisible(bool visible);
    void SetNavigatorVisible(bool visible);
    bool IsDetailVisible() const;
    // The compact list of the dock: no margins, the table named for the style sheet.
    void PrepareQuickList();

    // Lists the events of a list (IVMSEvent records) as the receiver hands them over.
    void OnEventList(IVMSList* list);
    // The summary line of an event: start time, name, "channel_device" and urgency, six blanks apart.
    static QString FormatEventLine(const IVMSEvent* event) { return EventListRules::FormatEventLine(event); }
    // The filter text as a pattern: ".*word.*" for each word, joined by "|".
    static QString BuildFilterPattern(const QString& text)
    {
        return EventListRules::BuildFilterPattern(text);
    }
    // The model row of the table's current row (or of a view index), -1 when none.
    int ModelRowOf(const QModelIndex& viewIndex) const;
    int SelectedModelRow() const;
    IVMSEvent* EventAt(int modelRow) const;

    Ui::PageEventRealtime* GetForm() const { return m_ui.get(); }
    EventModel* GetEventModel() const { return m_eventModel; }
    EventHandleModel* GetHandleModel() const { return m_handleModel; }
    VMSPagedFilterModel* GetPagedModel() const { return m_pagedModel; }
    MessageCenter* GetReceiver() const { return m_messageCenter; }
    EventHandleMsgWidget* GetBatchDialog() const { return m_batchDialog; }
    PreviewCellPanel* GetPreviewPanel() const { return m_previewPanel; }
    // The alarm preview window, null until it was first switched on.
    AlarmPreview* GetAlarmPreview() const { return m_alarmPreview; }
    bool IsRefreshOn() const { return m_refreshOn; }

signals:
    void OnSigTableItemChecked(int count);
    void OnSigEvtData(QString line);
    void OnSigBatchHandlePercent(double percent);
    // A single handling dialog is about to run (tests reach it through this).
    void SigHandleDialogOpened(EventHandleMsgWidget* dialog);

public slots:
    void OnVMSEvent(void* data);
    void OnEventFiltering(const QString& text);
    void OnEventLineSelected(const QModelIndex& index);
    void OnEventRowClicked(const QModelIndex& index);
    void OnEventDetailShow();
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnEventClear();
    void OnSendEmail();
    void OnStopAudio();
    void OnLinkageActionChanged(int flags);
    void OnStopAlarmUpdate(bool stop);
    void OnAlarmPreview(bool on);
    void OnAutoPreviewChecked(int state);
    void OnHeaderCheckStateChange(bool checked);
    void OnTableItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void OnTableItemChecked(int count);
    void OnEventHandle();
    void OnEventBatchHandle();
    void OnEventBatchHandleConfirmed();
    void OnEventBatchHandleReturned(int result);
    void OnEventBatchHandleLoading2Return(int result);

protected:
    // Tool tips of the batch, clear and sound buttons while the mouse is over them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a batch handling writes, copied from the rows when it starts.
    struct BatchInput;
    // The batch's notes stored on the busy runner: the ids of the events handled.
    static std::set<int> OnEventBatchHandleLoading2(JXCServer* server, const BatchInput& batch,
                                                    const std::function<void(double)>& report);
    void SetupEventTable();
    void SetupHandleTable();
    void RefreshNavigator();
    EventListRules::ArrivalFilter CurrentFilter() const;
    void ShowEventDetail(int modelRow);
    void LoadHandleLog(int modelRow);
    void LoadPicture(int modelRow);
    int PlayEventLive(int modelRow, int stream);
    // The alarm preview window plays the channels the event's rule names for it.
    void ShowAlarmPreview(const IVMSEvent* event);
    int ClosePreview();
    void MarkHandledRows();
    JXCServer* Server() const;
    QString UserName() const;

    bool m_detailShown = true;
    // From a batch's confirmation to its answer: the batch button stays off.
    bool m_batchRunning = false;
    bool m_autoAlarmPreview = false;
    bool m_popupEnabled = false;
    uint32_t m_previewDeviceId = 0;
    uint16_t m_previewChannel = 0;
    std::unique_ptr<Ui::PageEventRealtime> m_ui;
    MessageCenter* m_messageCenter = nullptr;
    ZODUD::TableHeaderView* m_eventHeader = nullptr;
    ZODUD::TableHeaderView* m_handleHeader = nullptr;
    PreviewCellPanel* m_previewPanel = nullptr;
    AlarmPreview* m_alarmPreview = nullptr; // made on first use, without parent
    EventModel* m_eventModel = nullptr;
    EventHandleModel* m_handleModel = nullptr;
    VMSPagedFilterModel* m_pagedModel = nullptr;
    EventDelegate* m_eventDelegate = nullptr;
    EventHandleDelegate* m_handleDelegate = nullptr;
    EventHandleMsgWidget* m_batchDialog = nullptr;
    std::set<int> m_handledIds;
    bool m_refreshOn = true;
    JXCServer* m_server = nullptr;
    // What the batch task works on, taken on the GUI thread before it starts: the checked events (one
    // reference each), the note and the operator.
    std::unique_ptr<BatchInput> m_batch;
};

// The operation-log record of a handling: operation log, alarm manager, event handling added.
void WriteEventHandleLog(JXCServer* server = nullptr);
