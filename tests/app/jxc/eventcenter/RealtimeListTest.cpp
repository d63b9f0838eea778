// The event list models and the real-time page's list: rows as events arrive, end times, the row limit,
// the arrival filter, stopped refresh and clearing.
#include "eventcenter/model/EventDelegate.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/PageEventRealtime.h"

#include "ui_PageEventRealtime.h"

#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
// Builds a record with a fixed device, channel and event type, so tests differ only in the
// arguments. The two names carry outer spaces, which the model has to trim. The start second is id
// % 60: Event(513) starts at 08:00:33, and ids 60 apart share one start time, so it is the id that
// tells records apart.
RefPtr<IVMSEvent> Event(uint32_t id, uint8_t deviceType = 0, uint8_t priority = 2, uint16_t notes = 0)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetID(id);
    event->SetDevID(7);
    event->SetChnID(1);
    event->SetEvent(0x03010002);
    event->SetDeviceType(deviceType);
    event->SetPriority(priority);
    event->SetNoteNum(notes);
    event->SetDeviceName(QStringLiteral("  Lobby "));
    event->SetChannelName(QStringLiteral("Door  "));
    event->GetTimeS() = CJXTime(2026, 3, 1, 8, 0, int(id % 60));
    return event;
}

// Keeps the vector's order, which is the order of arrival for the page. Callers pass
// ListOf(...).get() straight on: the temporary list lives until the end of that statement, so the
// pointer holds for the call.
RefPtr<IVMSList> ListOf(const std::vector<RefPtr<IVMSEvent>>& events)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (const auto& event : events)
        list->Add(event.get());
    return list;
}

// Reads the source model from the top row down, not the paged one, so neither the page size nor
// the filter text hides a row from the comparison.
std::vector<uint32_t> RowIds(const EventModel* model)
{
    std::vector<uint32_t> ids;
    for (int row = 0; row < model->GetRowCount(); ++row)
        ids.push_back(model->GetRowData(row)->GetID());
    return ids;
}
} // namespace

TEST(EventModel, ColumnsRolesAndUpdatesByRecordId)
{
    EventModel model(nullptr, nullptr, 1);
    EXPECT_EQ(model.columnCount(), 13);
    model.OnInsert(Event(4, 1, 0, 0).get());
    const QModelIndex row = model.index(0, 0);
    EXPECT_EQ(model.data(model.index(0, EVT_COL_NO)).toUInt(), 4u);
    EXPECT_EQ(model.data(model.index(0, EVT_COL_DEVICE)).toString(), QStringLiteral("Lobby"));
    EXPECT_EQ(model.data(model.index(0, EVT_COL_CHANNEL)).toString(), QStringLiteral("Door"));
    // No end time was set, so the cell gives an invalid variant and not a formatted zero time.
    EXPECT_FALSE(model.data(model.index(0, EVT_COL_END)).isValid());
    EXPECT_FALSE(model.data(model.index(0, EVT_COL_ICON)).isValid());
    EXPECT_FALSE(model.data(model.index(0, EVT_COL_ACTION)).isValid());
    // The icon cell has no display text; its event type and status are read through roles of their
    // own.
    EXPECT_EQ(model.data(model.index(0, EVT_COL_ICON), kEventTypeRole).toUInt(), 0x03010002u);
    // The status is 1 although no code was set on the record. SetCode(0) on the ending record
    // below turns it to 0.
    EXPECT_EQ(model.data(model.index(0, EVT_COL_ICON), kEventStatusRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0, EVT_COL_HANDLED)).toInt(), 0);
    EXPECT_TRUE(row.isValid());

    // The end arrives as the same record id: the row is replaced and repainted whole.
    RefPtr<IVMSEvent> ended = Event(4);
    ended->SetCode(0);
    ended->GetTimeE() = CJXTime(2026, 3, 1, 8, 5, 0);
    // Created after the insert, so the one signal counted below can come from the update alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(model.UpdateEvent(0, ended.get()), 0);
    // An assertion that stops the test, because the next lines read the first signal, which must
    // exist.
    ASSERT_EQ(changed.count(), 1);
    // Arguments 0 and 1 of dataChanged are the top left and bottom right cells: columns 0 to 12
    // are the whole row of 13.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().column(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().column(), 12);
    EXPECT_EQ(model.data(model.index(0, EVT_COL_END)).toString(),
              CJXTime(2026, 3, 1, 8, 5, 0).ToString(true));
    EXPECT_EQ(model.data(model.index(0, EVT_COL_ICON), kEventStatusRole).toInt(), 0);
    // Row 0 holds record 4, so record 5 is refused with -1, as is a null record, and neither adds
    // a row.
    EXPECT_EQ(model.UpdateEvent(0, Event(5).get()), -1);
    EXPECT_EQ(model.UpdateEvent(0, nullptr), -1);
    EXPECT_EQ(model.GetRowCount(), 1);
}

// Two ways of shortening are told apart by their ending: a dropped second line gives three plain
// dots, a lack of width gives the single ellipsis character.
TEST(EventHandleDelegate, NotesShowTheirFirstLineElided)
{
    // The braces matter: with round brackets, metrics(QFont()) would declare a function and not an
    // object.
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(EventHandleDelegate::ShownText(QStringLiteral("checked"), metrics, 500),
              QStringLiteral("checked"));
    EXPECT_EQ(EventHandleDelegate::ShownText(QStringLiteral("gate open\nguard sent"), metrics, 500),
              QStringLiteral("gate open..."));
    // 200 letters cannot fit into 80 pixels, so the width alone forces the cut; the text has no
    // line break.
    const QString longNote(200, QLatin1Char('x'));
    const QString shown = EventHandleDelegate::ShownText(longNote, metrics, 80);
    EXPECT_LE(metrics.horizontalAdvance(shown), 80);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
}

TEST(RealtimePage, ListsNewestFirstUpToTheLimitAndReplacesKnownEvents)
{
    PageEventRealtime page;
    // Attached before the first delivery, so it counts from the first event: one signal for each
    // newly listed event, none for a replaced one.
    QSignalSpy lines(&page, &PageEventRealtime::OnSigEvtData);
    std::vector<RefPtr<IVMSEvent>> first;
    for (uint32_t id = 1; id <= 512; ++id)
        first.push_back(Event(id));
    page.OnEventList(ListOf(first).get());
    EXPECT_EQ(page.GetEventModel()->GetRowCount(), 512);
    EXPECT_EQ(lines.count(), 512);
    // Ids were delivered in rising order and the last one is on top: row 0 is the newest arrival.
    EXPECT_EQ(page.GetEventModel()->GetRowData(0)->GetID(), 512u);

    // The 513th makes the oldest leave; a known id replaces its row and says nothing new.
    RefPtr<IVMSEvent> again = Event(300, 0, 2, 2);
    // 512 rows, plus 513, minus the oldest, leaves 512. Record 300 comes back with two notes and
    // only swaps its row's content, so the signal count rises by one, not by two.
    page.OnEventList(ListOf({Event(513), again}).get());
    EXPECT_EQ(page.GetEventModel()->GetRowCount(), 512);
    EXPECT_EQ(page.GetEventModel()->GetRowData(0)->GetID(), 513u);
    EXPECT_EQ(page.GetEventModel()->FindDataByID(1), -1);
    EXPECT_EQ(lines.count(), 513);
    // The row is looked up by id, since inserts at the top shift the positions of the rows below.
    const int row = page.GetEventModel()->FindDataByID(300);
    EXPECT_EQ(static_cast<IVMSEvent*>(page.GetEventModel()->GetRowData(row))->GetNoteNum(), 2);
    // The page keeps its own copies: a change of the delivered record does not reach its rows.
    again->SetNoteNum(9);
    EXPECT_EQ(static_cast<IVMSEvent*>(page.GetEventModel()->GetRowData(row))->GetNoteNum(), 2);
    // Twenty rows a page.
    EXPECT_EQ(page.GetPagedModel()->rowCount(), 20);
}

// Every row checked from the header; then the list moves on (one new unchecked row, the oldest checked one
// leaves): the header box no longer says "all".
TEST(RealtimePage, TheHeaderBoxFollowsRowsThatComeAndGo)
{
    PageEventRealtime page;
    // The page is sized and shown first, because the click below needs a header that has been laid
    // out.
    page.resize(1400, 900);
    page.show();
    std::vector<RefPtr<IVMSEvent>> first;
    for (uint32_t id = 1; id <= 512; ++id)
        first.push_back(Event(id));
    page.OnEventList(ListOf(first).get());
    QTableView* table = page.GetForm()->m_EventTable;
    auto* header = static_cast<ZODUD::TableHeaderView*>(table->horizontalHeader());
    // Mouse events of a header belong to its viewport. The point lies 10 pixels inside the check
    // column and at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(EVT_COL_CHECK) + 10, header->height() / 2));
    // The header ticks all 512 rows of the list, not just the 20 on the page shown.
    ASSERT_EQ(page.GetEventModel()->GetDetailCheckedCount(), 512);
    // The states follow Qt::CheckState: 2 is checked, 1 is partly checked.
    ASSERT_EQ(header->checkedState(), 2);

    // Event 513 comes in unticked and the ticked event 1 leaves: 511 ticked among 512 rows, hence
    // the partly checked header.
    page.OnEventList(ListOf({Event(513)}).get());
    EXPECT_EQ(page.GetEventModel()->GetDetailCheckedCount(), 511);
    EXPECT_EQ(header->checkedState(), 1);
    EXPECT_TRUE(page.GetForm()->m_BtnBatchHandle->isEnabled());
}

TEST(RealtimePage, ArrivalFilterStopAndClear)
{
    PageEventRealtime page;
    // Both boxes are cleared before the delivery, because the filter is applied as events arrive.
    page.GetForm()->m_ChkIPC->setChecked(false);
    page.GetForm()->m_ChkNormal->setChecked(false);
    // Events 1 and 3 share priority 1, so device type 0 is what drops event 1. Events 2 and 5
    // share device type 1, so priority 2 is what drops event 2. Events 3, 4 and 5 pass, and the
    // newest stands first.
    page.OnEventList(
        ListOf({Event(1, 0, 1), Event(2, 1, 2), Event(3, 3, 1), Event(4, 50, 3), Event(5, 1, 0)}).get());
    EXPECT_EQ(RowIds(page.GetEventModel()), (std::vector<uint32_t>{5, 4, 3}));
    // The boxes act on arriving events only.
    page.GetForm()->m_ChkIPC->setChecked(true);
    EXPECT_EQ(page.GetEventModel()->GetRowCount(), 3);

    // Event 6 arrives while the refresh is stopped and is not caught up on later: after the
    // restart event 7 stands directly above 5.
    page.OnStopAlarmUpdate(true);
    page.OnEventList(ListOf({Event(6, 1, 0)}).get());
    page.OnStopAlarmUpdate(false);
    page.OnEventList(ListOf({Event(7, 1, 0)}).get());
    EXPECT_EQ(RowIds(page.GetEventModel()), (std::vector<uint32_t>{7, 5, 4, 3}));

    // The filter text shows rows matching any word; an empty text shows all.
    page.GetForm()->m_EventFilter->setText(QStringLiteral("  nothing   Lobby "));
    // Extra spaces around the words do not count as words, and "Lobby" matches the device name of
    // all four rows.
    EXPECT_EQ(page.GetPagedModel()->rowCount(), 4);
    page.GetForm()->m_EventFilter->setText(QStringLiteral("nothing"));
    EXPECT_EQ(page.GetPagedModel()->rowCount(), 0);
    page.GetForm()->m_EventFilter->clear();
    EXPECT_EQ(page.GetPagedModel()->rowCount(), 4);

    // Enabled by hand, so that finding the button disabled at the end proves that clearing did it.
    page.GetForm()->m_BtnHandle->setEnabled(true);
    page.GetForm()->m_BtnClear->click();
    EXPECT_EQ(page.GetEventModel()->GetRowCount(), 0);
    EXPECT_FALSE(page.GetForm()->m_BtnHandle->isEnabled());
}
