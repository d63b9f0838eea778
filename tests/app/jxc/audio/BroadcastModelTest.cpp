// The broadcast list table: columns, status texts and tool tips by result code, and the status colours.
#include "audio/BroadcastDelegate.h"
#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
// Expected texts go through the same translation lookup as a running program's, so a reworded text
// does not break the tests. A key without a translation comes back unchanged.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Builds one list row around a channel record. The tests keep the record in a RefPtr of their own
// for as long as the rows are in use.
RefPtr<IVMSDataBC> Row(IVMSData* record, int status, int code)
{
    RefPtr<IVMSDataBC> row(IVMSDataBC::CreateObject());
    row->SetRecord(record);
    row->SetStatus(status);
    row->SetResultCode(code);
    return row;
}
} // namespace

// Each case becomes one model row in the same order, so row r of the model is checked against
// cases[r]. Cases that only vary the result code leave the type and channel status empty.
TEST(BroadcastModelTest, ColumnsStatusTextsAndToolTips)
{
    RefPtr<IVMSDataCHN> camera(IVMSDataCHN::CreateObject());
    camera->SetChnName(QStringLiteral("Gate"));
    // Channel status 2 is expected to read as online in the table below, and the speaker's 5 as
    // offline.
    camera->SetStatus(2);
    RefPtr<IVMSDataIPSCHN> speaker(IVMSDataIPSCHN::CreateObject());
    speaker->SetChnName(QStringLiteral("Hall"));
    speaker->SetStatus(5);
    struct Case
    {
        // Borrowed from the camera and speaker above, which outlive the table.
        IVMSData* record;
        int status;
        int code;
        // Empty means the type column is not compared for this case.
        QString type;
        // Compared even when empty: a row with BC_STATUS_NONE and one with the unknown status 9
        // must both show a blank cell.
        QString statusText;
        // A failed row's tip depends on its code. Codes with a text of their own show that text
        // alone, as 11 does with the busy text; others show the general failure text with the
        // number, so 3 ends in ", Code = 3".
        QString tip;
        // Empty means the channel status column is not compared for this case.
        QString channelStatus;
    } cases[] = {
        {camera.get(), BC_STATUS_NONE, 0, Tr("K0503_DevTypeIPC"), QString(), QString(), Tr("K0475_Online")},
        {speaker.get(), BC_STATUS_PENDING, 0, Tr("K9848_IPS"), Tr("K9867_BroadcastPending"),
         Tr("K9867_BroadcastPending"), Tr("K0088_Offline")},
        {camera.get(), BC_STATUS_IN_USE, 0, Tr("K0503_DevTypeIPC"), Tr("K9868_Broadcastinuse"),
         Tr("K9868_Broadcastinuse"), Tr("K0475_Online")},
        // failed before any answer: code 0 in the tip
        {camera.get(), BC_STATUS_FAILED, 0, Tr("K0503_DevTypeIPC"), Tr("K9869_Broadcastfailed"),
         Tr("K9869_Broadcastfailed") + QStringLiteral(", Code = 0"), Tr("K0475_Online")},
        {camera.get(), BC_STATUS_FAILED, 1, {}, Tr("K9869_Broadcastfailed"), Tr("K0461_PasswordErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 2, {}, Tr("K9869_Broadcastfailed"), Tr("K0462_AccountErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 4, {}, Tr("K9869_Broadcastfailed"), Tr("K0465_LockErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 5, {}, Tr("K9869_Broadcastfailed"), Tr("K0466_BlacklistErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 7, {}, Tr("K9869_Broadcastfailed"), Tr("K0470_CustomerNumErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 11, {}, Tr("K9869_Broadcastfailed"), Tr("K0467_BusyErr"), {}},
        {camera.get(), BC_STATUS_FAILED, 110, {}, Tr("K9869_Broadcastfailed"), Tr("K1006_OprNotSupport"), {}},
        {camera.get(),
         BC_STATUS_FAILED,
         3,
         {},
         Tr("K9869_Broadcastfailed"),
         Tr("K9869_Broadcastfailed") + QStringLiteral(", Code = 3"),
         {}},
        {camera.get(),
         BC_STATUS_FAILED,
         1000,
         {},
         Tr("K9869_Broadcastfailed"),
         Tr("K9869_Broadcastfailed") + QStringLiteral(", Code = 1000"),
         {}},
        {camera.get(), 9, 0, {}, QString(), QString(), {}},
    };
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    int id = 0;
    for (const Case& c : cases) {
        RefPtr<IVMSDataBC> row = Row(c.record, c.status, c.code);
        // IDs run from 1, so after the loop id also equals the number of rows.
        row->SetID(static_cast<uint32_t>(++id));
        list->Add(row.get());
    }
    BroadcastModel model;
    model.SetupModelData(list.get());
    // Fatal, because the loop below indexes the model by this count.
    ASSERT_EQ(model.rowCount(), id);
    EXPECT_EQ(model.columnCount(), 7);
    for (int r = 0; r < id; ++r) {
        const Case& c = cases[r];
        EXPECT_EQ(model.index(r, BroadcastModel::ColNumber).data().toInt(), r + 1);
        EXPECT_EQ(model.index(r, BroadcastModel::ColStatus).data().toString(), c.statusText) << r;
        EXPECT_EQ(model.GetToolTip(model.index(r, BroadcastModel::ColStatus)).toString(), c.tip) << r;
        // The name column gives an invalid value rather than an empty text, so no tip belongs to
        // it.
        EXPECT_FALSE(model.GetToolTip(model.index(r, BroadcastModel::ColName)).isValid());
        if (!c.type.isEmpty())
            EXPECT_EQ(model.index(r, BroadcastModel::ColType).data().toString(), c.type) << r;
        if (!c.channelStatus.isEmpty())
            EXPECT_EQ(model.index(r, BroadcastModel::ColChannelStatus).data().toString(), c.channelStatus)
                << r;
        // The status cell also hands out the raw status, including the unknown 9 whose text is
        // blank.
        EXPECT_EQ(model.GetUserData(model.index(r, BroadcastModel::ColStatus)).toUInt(), uint(c.status));
        EXPECT_FALSE(model.index(r, BroadcastModel::ColOperation).data().isValid());
    }
    EXPECT_EQ(model.index(1, BroadcastModel::ColName).data().toString(), QStringLiteral("Hall"));
}

// Asks the delegate directly for each row's text colour, without painting anything.
TEST(BroadcastModelTest, StatusColumnIsColouredByStatus)
{
    RefPtr<IVMSDataCHN> camera(IVMSDataCHN::CreateObject());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    // The order matches the colours array below; row r has statuses[r] and must get colours[r].
    const int statuses[] = {BC_STATUS_NONE, BC_STATUS_PENDING, BC_STATUS_IN_USE, BC_STATUS_FAILED};
    for (int status : statuses)
        list->Add(Row(camera.get(), status, 0).get());
    BroadcastModel model;
    model.SetupModelData(list.get());
    QTableView view;
    view.setModel(&model);
    // Declared after the model and the view, so it is destroyed before both.
    BroadcastDelegate delegate(&view, &view);
    // A null entry means the delegate must report no colour of its own.
    const char* colours[] = {nullptr, "#e67e22", "#3498db", "#e74c3c"};
    for (int r = 0; r < 4; ++r) {
        // Starts as Base so that finding Text afterwards proves the delegate set the role.
        QPalette::ColorRole role = QPalette::Base;
        QColor colour;
        const bool coloured = delegate.drawTextColor(model.index(r, BroadcastModel::ColStatus), role, colour);
        EXPECT_EQ(coloured, colours[r] != nullptr) << r;
        if (colours[r]) {
            EXPECT_EQ(colour, QColor(QLatin1String(colours[r])));
            EXPECT_EQ(role, QPalette::Text);
        }
        // other columns keep the default colour
        EXPECT_FALSE(delegate.drawTextColor(model.index(r, BroadcastModel::ColName), role, colour));
    }
}
