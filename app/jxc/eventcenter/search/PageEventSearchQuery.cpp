// The search, the handling of events and the back-up of the event search page.
#include "eventcenter/search/PageEventSearch.h"

#include "ui_PageEventSearch.h"

#include "base/MultiComboBox.h"
#include "eventcenter/model/EventBatchNotes.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/realtime/EventListRules.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "eventcenter/search/EventBackupFile.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>

#include <utility>

namespace {
constexpr int kFailNotice = 1;
constexpr int kSuccessNotice = 0;
constexpr int kOverlayLift = 5;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// Runs on the GUI thread and gathers what the widgets hold into a plain value, so the search task
// never has to touch a widget or a tree.
EventSearchRules::Criteria PageEventSearch::ReadCriteria() const
{
    EventSearchRules::Criteria criteria;
    criteria.start = m_ui->m_StartTime->dateTime();
    criteria.end = m_ui->m_EndTime->dateTime();
    for (const QVariant& code : m_typeBox->GetCheckedData())
        criteria.types.push_back(code.toUInt());
    criteria.handleIndex = m_ui->comboBox_handle_status->currentIndex();
    criteria.urgent = m_ui->m_ChkUrgent->isChecked();
    criteria.important = m_ui->m_ChkImportant->isChecked();
    criteria.normal = m_ui->m_ChkNormal->isChecked();
    // The alarm kind chosen decides which tree is read; ticks left in the other tree do not enter
    // the search.
    VMSTreeView* tree = m_ui->comboBox_type->currentIndex() == KindGroupEvents
                            ? static_cast<VMSTreeView*>(m_ui->m_GroupTreeView)
                            : static_cast<VMSTreeView*>(m_ui->m_DevTreeView);
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    tree->getCheckedItems(checked.get(), false);
    for (int i = 0; i < checked->GetCount(); ++i) {
        const auto* item = dynamic_cast<const IVMSDataGRPItem*>(checked->At(i));
        // Ticked rows that are not group items carry none of the ids read below and are left out.
        if (!item)
            continue;
        EventSearchRules::CheckedItem entry;
        entry.objectType = item->GetObjectID();
        entry.itemId = item->GetID();
        entry.groupId = item->GetGroupId();
        entry.deviceId = item->GetDevId();
        entry.channelIndex = item->GetChnIndex();
        // A channel the user may not search stays in the list with allowed set to false instead of
        // being dropped here, so the planning step still sees that something was refused.
        entry.allowed = ZODUD::VMSPermWidget::VerifyUserPermission(
            kRightSearch, __AolAct{true, int(entry.itemId), int(entry.groupId),
                                   EventSearchRules::AccessKind(entry.objectType)});
        criteria.items.push_back(entry);
    }
    return criteria;
}

void PageEventSearch::OnSearch()
{
    // With no urgency ticked the search ends before anything is cleared: the rows of the previous
    // search, its loader and a waiting back-up all carry on.
    if (!m_ui->m_ChkUrgent->isChecked() && !m_ui->m_ChkImportant->isChecked() &&
        !m_ui->m_ChkNormal->isChecked()) {
        ShowSearchError(EventSearchRules::SearchNoUrgency);
        return;
    }
    // Raising the number retires the previous search in two places: its loader stops before its
    // next part, and OnRestLoaded drops what it still delivers. That early return leaves
    // m_restPending alone, so the flag is reset here, together with the back-up that waited for
    // the old rows.
    m_liveGeneration->store(++m_generation);
    m_restPending = false;
    m_pendingBackup.clear();
    m_eventModel->Clear(true);
    OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
    // The task works on this copy: the trees may change while it runs.
    m_criteria = ReadCriteria();
    JXCServer* server = Server();
    // The first function is the task and captures only copies and the server pointer; the second
    // takes its answer and is the one that writes to the page. m_plan and m_results have to be set
    // before OnEventQueryReturn, which reads both.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Run<QueryAnswer>(
        m_ui->m_LeftWidget,
        [server, criteria = m_criteria, delayMs = m_searchDelayMs]() {
            return OnEventQueryLoading(server, criteria, delayMs);
        },
        [this](QueryAnswer answer) {
            m_plan = answer.plan;
            m_results = answer.results;
            OnEventQueryReturn(answer.code);
        });
    if (!busy)
        return;
    const QRect button = m_ui->m_BtnSearch->geometry();
    // Centres the overlay across the button and puts its lower edge 5 pixels above the button's.
    // With a button at x 100, y 200, sized 80 by 30, and an overlay of 40 by 24, it moves to x 100
    // + 40 - 20 = 120 and y 200 + 30 - 24 - 5 = 201.
    busy->move(button.x() + button.width() / 2 - busy->width() / 2,
               button.y() + button.height() - busy->height() - kOverlayLift);
}

// Static, with everything it needs passed in, because it runs while the page stays in use. The
// result list is created first, so each return hands back a list, possibly empty, that
// OnEventQueryReturn can count without a null check.
PageEventSearch::QueryAnswer PageEventSearch::OnEventQueryLoading(JXCServer* server,
                                                                  const EventSearchRules::Criteria& criteria,
                                                                  int delayMs)
{
    QueryAnswer answer;
    answer.results = RefPtr<IVMSList>(IVMSList::CreateObject());
    if (delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(delayMs));
    // The planner gets device GUIDs through this callback; an id that leads to no device record
    // gives an empty string.
    answer.plan = EventSearchRules::PlanSearch(criteria, [server](uint32_t deviceId) {
        RefPtr<IVMSData> record(JXCGetVMSObject(server, VMS_OBJ_DEV, deviceId));
        const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
        return device ? device->GetGUID() : QString();
    });
    // A plan that is not SearchOk ends here: the store is not asked and the list stays empty.
    if (answer.plan.code != EventSearchRules::SearchOk) {
        answer.code = answer.plan.code;
        return answer;
    }
    const int rc = JXCEQueryEventsPage(JXCEVTGetHandle(server), answer.plan.queries.get(), 0, kFirstChunk,
                                       answer.results.get(), kStoreTimeoutMs);
    // The final code joins the plan with the store's return value, so a refusal found while
    // planning can still be reported after a successful read.
    answer.code = EventSearchRules::FinalCode(answer.plan, rc);
    return answer;
}

// Back on the GUI thread with the first rows. An error is shown for each code but SearchOk, and
// SigSearchAnswered goes out in either case, after the table has been filled.
void PageEventSearch::OnEventQueryReturn(int code)
{
    // A partial refusal still shows what the permitted channels hold.
    const bool rows = code == EventSearchRules::SearchOk || code == EventSearchRules::SearchSomeRefused;
    if (code != EventSearchRules::SearchOk)
        ShowSearchError(code);
    if (rows) {
        if (m_results->GetCount() > 0)
            m_eventModel->SetupModelData(m_results.get());
        OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
        RefreshNavigator();
        // A full first part means there may be more: 999 rows are the whole answer, 1000 start the
        // loader. If exactly 1000 exist, the loader brings back nothing and OnRestLoaded just ends
        // the waiting state.
        if (m_results->GetCount() >= kFirstChunk && m_plan.queries)
            LoadRest(m_plan.queries, m_generation);
    }
    emit SigSearchAnswered(code);
}

void PageEventSearch::LoadRest(RefPtr<IVMSArray> queries, int generation)
{
    m_restPending = true;
    JXCServer* server = Server();
    // The task holds its own share of the counter and does not read it through the page.
    std::shared_ptr<std::atomic<int>> current = m_liveGeneration;
    auto* watcher = new QFutureWatcher<IVMSList*>(this);
    // The watcher hands the list over on the page's thread. This function owns the raw list and
    // releases it after OnRestLoaded, also when that dropped it as belonging to an older search.
    connect(watcher, &QFutureWatcher<IVMSList*>::finished, this, [this, watcher, generation] {
        IVMSList* rest = watcher->result();
        watcher->deleteLater();
        OnRestLoaded(rest, generation);
        if (rest)
            rest->Release();
    });
    // In parts: a newer search waits in the store for one part at most, and stops the older one.
    watcher->setFuture(QtConcurrent::run([server, queries, current, generation] {
        IVMSList* rest = IVMSList::CreateObject();
        // Reads on from where the first answer ended, at offsets 1000, 11000, 21000 and so on.
        // With 23,500 matches, and a row cap above that, the parts bring 10000, 10000 and 2500
        // rows, and the short third one ends the loop. The qMin keeps the last part from reaching
        // past the cap.
        for (int offset = kFirstChunk; offset < kJXCEventQueryMaxRows && current->load() == generation;
             offset += kRestChunk) {
            // The parts are added to one list, so the size of this part is the growth of the
            // count. A failed read also ends the loop, and the parts read before it are still
            // returned.
            const int before = rest->GetCount();
            if (JXCEQueryEventsPage(JXCEVTGetHandle(server), queries.get(), offset,
                                    qMin(kRestChunk, kJXCEventQueryMaxRows - offset), rest,
                                    kStoreTimeoutMs) != 0 ||
                rest->GetCount() - before < kRestChunk)
                break;
        }
        return rest;
    }));
}

void PageEventSearch::OnRestLoaded(IVMSList* rest, int generation)
{
    // The state now belongs to a newer search; clearing m_restPending here would make that search
    // look complete.
    if (generation != m_generation || !rest)
        return;
    m_restPending = false;
    if (rest->GetCount() > 0) {
        // The whole answer in the model at once; checks and the current row stay where they were.
        std::vector<int> checked;
        // Ticks are remembered as model row numbers. The new rows go behind the present ones in
        // m_results, so these numbers still name the same events after the model is set up again.
        for (int row = 0; row < m_eventModel->GetRowCount(); ++row) {
            if (m_eventModel->IsRowChecked(row))
                checked.push_back(row);
        }
        // Kept as a model row, not as a view index, since the view's rows go through paging,
        // sorting and filtering; mapFromSource leads back to the view below.
        const int current = ModelRowOf(m_ui->m_EventTable->currentIndex());
        for (int i = 0; i < rest->GetCount(); ++i)
            m_results->Add(rest->At(i));
        m_eventModel->SetupModelData(m_results.get());
        for (int row : checked)
            m_eventModel->SetRowChecked(row, true);
        if (current >= 0)
            m_ui->m_EventTable->setCurrentIndex(
                m_pagedModel->mapFromSource(m_eventModel->index(current, EVT_COL_NAME)));
        OnTableItemCheckStateChange(m_ui->m_EventTable, QModelIndex());
        RefreshNavigator();
    }
    // Comes after the model has been filled, since BackupTo reads its rows from there. The
    // exchange empties the member as it passes the path on, so the file is written once.
    if (!m_pendingBackup.isEmpty())
        BackupTo(std::exchange(m_pendingBackup, QString()));
    emit SigRestLoaded(m_eventModel->GetRowCount());
}

void PageEventSearch::ShowSearchError(int code)
{
    ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), EventSearchRules::SearchErrorText(code),
                                              kFailNotice, QStringLiteral("#"));
}

void PageEventSearch::OnEventHandle()
{
    IVMSEvent* event = EventAt(ModelRowOf(m_ui->m_EventTable->currentIndex()));
    if (!event)
        return;
    // The dialog runs an event loop of its own, during which a search may replace the model's
    // rows; this reference keeps the event alive until the note is stored.
    RefPtr<IVMSEvent> held = RefPtr<IVMSEvent>::Share(event);
    EventHandleMsgWidget dialog(this, false);
    // Emitted before exec, which does not return until the dialog closes.
    emit SigHandleDialogOpened(&dialog);
    if (dialog.exec(ZODUD::ShowModalWindow) != 1)
        return;
    // A note the store refused leaves the row as it was.
    const RefPtr<IVMSEventNote> note =
        EventBatchNotes::StoreOne(Server(), UserName(), held.get(), dialog.GetNotes());
    if (!note)
        return;
    if (m_handleModel)
        m_handleModel->OnInsert(note.get());
    WriteEventHandleLog(Server());
    RefPtr<IVMSEvent> clone(static_cast<IVMSEvent*>(held->Clone()));
    // Raises the note count on a copy and passes that to the model, up to the note limit: an event
    // with 2 notes is shown with 3, one at the limit is left as it is.
    if (clone && clone->GetNoteNum() < EventBatchNotes::kNoteLimit) {
        clone->SetNoteNum(static_cast<uint16_t>(clone->GetNoteNum() + 1));
        m_eventModel->UpdateEvent(0, clone.get());
    }
}

void PageEventSearch::OnEventBatchHandle()
{
    // The same dialog serves each batch, so the text of the previous one has to go first.
    m_batchDialog->ClearContent();
    m_batchDialog->exec(ZODUD::ShowModalWindow);
}

void PageEventSearch::OnEventBatchHandleConfirmed()
{
    m_ui->m_BtnBatchHandle->setEnabled(false);
    m_batchRunning = true;
    m_handledIds.clear();
    m_batch = std::make_unique<EventBatchNotes::Input>();
    m_batch->user = UserName();
    m_batch->note = m_batchDialog->GetNotes();
    // Walks the model, not the table, so ticked events on other pages are taken too. Ticked events
    // that Takes turns down are left out.
    for (int row = 0; row < m_eventModel->GetRowCount(); ++row) {
        IVMSEvent* event = EventAt(row);
        if (m_eventModel->IsRowChecked(row) && EventBatchNotes::Takes(event))
            m_batch->events.push_back(RefPtr<IVMSEvent>::Share(event));
    }
    // the task works on the copy and hands back the events it stored
    std::shared_ptr<const EventBatchNotes::Input> batch(std::move(m_batch));
    JXCServer* server = Server();
    auto report = EventBatchNotes::QueuedProgress(this, &PageEventSearch::SignalProcessPercent);
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Run<std::set<uint32_t>>(
        m_batchDialog,
        [server, batch, report]() { return OnEventBatchHandleLoading2(server, *batch, report); },
        [this](std::set<uint32_t> handled) {
            m_handledIds = std::move(handled);
            OnEventBatchHandleReturn(0);
        });
    if (!busy)
        return;
    busy->EnableProgress(true);
    // Progress travels from the task through report to the page's signal, and from there to the
    // overlay.
    connect(this, &PageEventSearch::SignalProcessPercent, busy, &ZODUD::BusyLoading::percent);
}

std::set<uint32_t> PageEventSearch::OnEventBatchHandleLoading2(JXCServer* server,
                                                               const EventBatchNotes::Input& batch,
                                                               const std::function<void(double)>& report)
{
    std::set<uint32_t> handled = EventBatchNotes::Store(server, batch, report);
    WriteEventHandleLog(server);
    return handled;
}

void PageEventSearch::OnEventBatchHandleReturn(int recode)
{
    m_batch.reset();
    m_batchRunning = false;
    m_ui->m_BtnBatchHandle->setEnabled(m_eventModel->GetDetailCheckedCount() != 0);
    m_batchDialog->accept();
    // An empty set of ids means no event was stored, which counts as a failure even with code 0.
    if (recode != 0 || m_handledIds.empty()) {
        ZODUD::NotifierManager::instance().notify(Tr("K4711_Fail"), Tr("K4711_Fail"), kFailNotice,
                                                  QStringLiteral("#"));
        return;
    }
    // The note counts are raised first, so that the detail shown next is built from the updated
    // event.
    MarkHandledRows();
    ShowEventDetail(ModelRowOf(m_ui->m_EventTable->currentIndex()));
    ZODUD::NotifierManager::instance().notify(Tr("K4712_Success"), Tr("K4712_Success"), kSuccessNotice,
                                              QStringLiteral("#"));
}

void PageEventSearch::MarkHandledRows()
{
    for (int row = 0; row < m_eventModel->GetRowCount(); ++row) {
        IVMSEvent* event = EventAt(row);
        // Needs both the tick and the id: a ticked event whose note was not stored keeps its
        // count.
        if (event && m_eventModel->IsRowChecked(row) && m_handledIds.count(event->GetID()))
            event->SetNoteNum(static_cast<uint16_t>(event->GetNoteNum() + 1));
    }
    m_eventModel->RefreshColume(EVT_COL_HANDLED);
    m_ui->m_EventTable->viewport()->update();
}

// Takes the model's rows in model order, so neither the result filter nor the current page narrows
// the file.
int PageEventSearch::BackupTo(const QString& path) const
{
    std::vector<const IVMSEvent*> events;
    for (int row = 0; row < m_eventModel->GetRowCount(); ++row)
        events.push_back(EventAt(row));
    return WriteEventBackup(path, events);
}

void PageEventSearch::OnEventBackup()
{
    if (m_eventModel->GetRowCount() == 0)
        return;
    const QString path =
        QFileDialog::getSaveFileName(this, Tr("K2056_SelectFilePath"), QString(),
                                     QCoreApplication::translate("PageEventSearch", "xml Files (*.xml)"));
    if (path.isEmpty())
        return;
    // Every found event goes into the file: while the rest of a large answer still loads, the file is
    // written once it is in.
    if (m_restPending) {
        m_pendingBackup = path;
        return;
    }
    BackupTo(path);
}
