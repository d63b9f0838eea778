// 100,000 stored events (by default) searched from the event search page: how long until the first page is
// listed, until the whole answer is in the table, and what the store takes for one page and for all.
// Usage: EventSearchBench [events]; run by hand, never by ctest.
#include "eventcenter/model/EventModel.h"
#include "eventcenter/search/PageEventSearch.h"
#include "support/StoredEvents.h"
#include "support/TempDataDir.h"
#include "support/OffscreenApplication.h"

#include "ui_PageEventSearch.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {
// Each stored event has this type and the direct store query asks for this type, so the two uses
// must stay the same value or the store figures would count no rows.
constexpr uint32_t kMotion = 0x03010002;

// Runs one query on this thread and gives its time in milliseconds. The rows come back in a list
// made here, and the caller gets just their number through rows.
double QueryMs(JXCHandle server, IVMSArray* queries, int offset, int limit, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    // The list is created inside the timed span and let go after the return value is worked out,
    // so the figure includes making and filling it but not releasing it.
    RefPtr<IVMSList> found(IVMSList::CreateObject());
    JXCEQueryEventsPage(JXCEVTGetHandle(server), queries, offset, limit, found.get(), 60000);
    *rows = found->GetCount();
    return clock.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 100000;
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    // This first server only puts the device and its channels into the data folder. It is deleted
    // before StoreEvents writes to the same folder, and a second one is opened for the searches.
    if (JXCCreateServer(&server, data.path()) != 0)
        return 1;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Bench NVR"));
    device->SetGUID(QStringLiteral("bench-nvr"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    JXCCreateData(server, VMS_CAT_DEVICE, device.get());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    // Indexes 1 to 4 are the channels the events are spread over below and the ones the store
    // query lists.
    for (int index = 1; index <= 4; ++index) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(index);
        channels->Add(channel.get());
    }
    JXCBatchAddChn(server, channels.get(), true);
    JXCDeleteServer(server);

    QElapsedTimer clock;
    clock.start();
    // Events start 4 s apart, so 100,000 of them span 400,000 s, about 4.6 days, and fit between
    // this time and now. Beyond roughly 108,000 events the last ones would start after the
    // present, outside the searched range.
    const QDateTime base = QDateTime::currentDateTime().addDays(-5);
    std::vector<StoredEvent> events;
    events.reserve(size_t(count));
    // Event 5, for example, goes to channel 1 + 5 % 4 = 2, starts 20 s after base and ends 2 s
    // later. Each channel thus gets an event every 16 s.
    for (int i = 0; i < count; ++i)
        events.push_back(StoredEvent{1 + i % 4, kMotion, base.addSecs(i * 4), base.addSecs(i * 4 + 2)});
    if (!StoreEvents(data.path(), device->GetID(), device->GetName(), 4, events))
        return 1;
    printf("stored %d events in %.0f ms\n", count, clock.elapsed() * 1.0);
    if (JXCCreateServer(&server, data.path()) != 0)
        return 1;

    PageEventSearch page(nullptr, server);
    page.SetSearchDelay(0);
    page.resize(1400, 900);
    page.show();
    page.OnDataInitEvent(nullptr);
    page.GetForm()->m_GroupTreeView->SetAllItemCheckState(Qt::Checked);
    // The range opens a minute before the first event, so that one is not on the edge. The store
    // query further down starts at the same moment.
    page.GetForm()->m_StartTime->setDateTime(base.addSecs(-60));
    page.GetForm()->m_EndTime->setDateTime(QDateTime::currentDateTime());

    for (int round = 0; round < 3; ++round) {
        QEventLoop loop;
        QElapsedTimer search;
        double firstMs = 0;
        int firstRows = 0;
        // The first answer may be only a part. Its time and row count are kept, and the loop ends
        // here only if no rest is being loaded, otherwise SigRestLoaded ends it. With loop as the
        // context object the connection goes when the round ends, so a later round cannot write
        // into these locals.
        QObject::connect(&page, &PageEventSearch::SigSearchAnswered, &loop, [&](int) {
            firstMs = search.nsecsElapsed() / 1e6;
            firstRows = page.GetEventModel()->GetRowCount();
            if (!page.IsLoadingRest())
                loop.quit();
        });
        QObject::connect(&page, &PageEventSearch::SigRestLoaded, &loop, &QEventLoop::quit);
        search.start();
        page.OnSearch();
        // Ends a round that gets no final signal after two minutes. The line below is then printed
        // with whatever has arrived, and firstMs stays 0 if no answer came at all.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        printf("search %d: first page listed after %.1f ms (%d rows in hand), all %d rows after %.1f ms\n",
               round + 1, firstMs, firstRows, page.GetEventModel()->GetRowCount(),
               search.nsecsElapsed() / 1e6);
    }

    // The store alone: one page, and the whole answer, for one device and every type.
    RefPtr<IVMSArray> queries(IVMSArray::CreateObject());
    RefPtr<IVMSEventQuery> query(IVMSEventQuery::CreateObject());
    query->GetTimeS() = CJXTime::FromQDateTime(base.addSecs(-60));
    query->GetTimeE() = CJXTime::Now();
    query->GetTableGuid().insert(device->GetGUID());
    query->GetEventSRC() = {1, 2, 3, 4};
    query->GetEventName().insert(kMotion);
    query->SetPriorityMask(7);
    queries->Add(query.get());
    int rows = 0;
    const double page1 = QueryMs(server, queries.get(), 0, PageEventSearch::kFirstChunk, &rows);
    printf("store: first %d rows in %.1f ms\n", rows, page1);
    // Asks for the same chunk size near the end of the answer, from row 98,000 with the default
    // count, so that the cost of a large offset can be set against the first page.
    const double late = QueryMs(server, queries.get(), count - 2000, PageEventSearch::kFirstChunk, &rows);
    printf("store: %d rows from offset %d in %.1f ms\n", rows, count - 2000, late);
    // The limit caps the answer, so the number printed is the rows returned, which need not be the
    // number stored.
    const double all = QueryMs(server, queries.get(), 0, kJXCEventQueryMaxRows, &rows);
    printf("store: all %d rows in %.1f ms\n", rows, all);
    JXCDeleteServer(server);
    JXCInvalidate();
    return 0;
}
