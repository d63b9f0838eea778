/*
 * Opens the device detail dialog on records from the fixture and compares its label and tables
 * with what the simulated device is known to tell. Each reading follows the same order: SetDevice,
 * then Refresh, then a wait until the dialog's observer reports the result code; the widgets are
 * checked only after that. Besides a good reading, the tests cover wrong record types, a device
 * that cannot be reached, and kinds of device that the dialog does not ask.
 */
#include "DeviceToolsFixture.h"
#include "Screenshot.h"

#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/DevicesStatusText.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Plimsa/TableView.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
// The longest wait for one reading, and also for the firmware to reach the stored record.
constexpr int kReadingMs = 20000;

// Returns the code of the first finished reading, or 1 when none was reported in time, so a
// timeout fails the checks that expect 0. The observer is set before Refresh so that even a
// reading that ends at once is caught.
int ReadAndWait(DeviceDetailInfo& dialog)
{
    QList<int> shown;
    dialog.SetReadingObserver([&shown](int code) { shown << code; });
    dialog.Refresh();
    const bool read = QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, kReadingMs);
    // The observer refers to a local list, so it must be removed before this function returns or a
    // later reading would write to a dead object.
    dialog.SetReadingObserver(nullptr);
    return read ? shown.first() : 1;
}

QString Cell(QAbstractItemModel* model, int row, int column)
{
    return model->data(model->index(row, column)).toString();
}
} // namespace

using DeviceDetailInfoTest = DeviceToolsFixture;

TEST_F(DeviceDetailInfoTest, SetDeviceRefusesOtherRecords)
{
    DeviceDetailInfo dialog;
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    // A null record and a record of the wrong type have separate codes.
    EXPECT_EQ(dialog.SetDevice(nullptr), -1);
    EXPECT_EQ(dialog.SetDevice(channel.get()), -4);
}

TEST_F(DeviceDetailInfoTest, ShowsDisksUsersAndRecordStates)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    DeviceDetailInfo dialog;
    ASSERT_EQ(dialog.SetDevice(device.get()), 0);
    dialog.show();
    ASSERT_EQ(ReadAndWait(dialog), 0);

    // Two disks of 1907729 MB, a quarter and a half used.
    const uint32_t capacity = 1907729;
    // Whole-number division gives 476932 MB for a quarter, so 1430797 and 953865 MB are free,
    // 2384662 MB together.
    const uint32_t free = (capacity - capacity / 4) + (capacity - capacity / 4 * 2);
    EXPECT_EQ(dialog.StorageLabel()->text(),
              QStringLiteral("K9431_Record_Storage: %1/%2")
                  .arg(DevicesStatusText::DiskSizeText(free), DevicesStatusText::DiskSizeText(capacity * 2)));
    // Both disks hold 3815458 MB; divided by 1024 twice that is 3.64 TB.
    EXPECT_TRUE(dialog.StorageLabel()->text().endsWith(QLatin1String("TB/3.64TB")));

    QAbstractItemModel* users = dialog.OnlineUserTable()->model();
    ASSERT_GE(users->rowCount(), 1);
    EXPECT_EQ(Cell(users, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(users, 0, 2), s_devsim->user());
    EXPECT_EQ(Cell(users, 0, 3), QStringLiteral("127.0.0.1"));

    // devsim records on odd channels.
    QAbstractItemModel* states = dialog.RecordStatusTable()->model();
    ASSERT_EQ(states->rowCount(), kChannels);
    EXPECT_EQ(Cell(states, 0, 2), QStringLiteral("NVR 1 cam 1"));
    // Row 0 is channel 1, which is odd and therefore recording; row 1 is channel 2 and is off.
    EXPECT_EQ(Cell(states, 0, 4), QStringLiteral("K4523_BtnStartServer"));
    EXPECT_EQ(Cell(states, 1, 4), QStringLiteral("K6556_OFF"));
    // This column holds the state as a number, so it is read as one and not through Cell.
    EXPECT_EQ(states->data(states->index(0, 3)).toInt(), int(VMS_CHN_ONLINE));

    QAbstractItemModel* info = dialog.DeviceInfoTable()->model();
    ASSERT_EQ(info->rowCount(), 1);
    // The version text ends in a space, and the comparison is exact.
    EXPECT_EQ(Cell(info, 0, 2), QStringLiteral("V1.0.0 "));
    EXPECT_EQ(Cell(info, 0, 3), QStringLiteral("2026-01-01"));
    SaveScreenshot(&dialog, QStringLiteral("device-details"));
}

// The firmware shown is the one the device told at its log-in, kept on its stored record.
TEST_F(DeviceDetailInfoTest, ShowsTheFirmwareTheDeviceReportedAtLogIn)
{
    RefPtr<IVMSDataDEV> added = AddDevsimDevice(1);
    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    QDeadlineTimer deadline(kReadingMs);
    // The log-in writes the version to the stored record at some later moment, so the record is
    // read again every 50 ms until it shows up or the time is over. QTest::qWait keeps events
    // running meanwhile.
    while ((JXCGetDev(m_server, added->GetID(), stored.get()) != 0 ||
            stored->GetNewVersion() != kDevsimVersion) &&
           !deadline.hasExpired())
        QTest::qWait(50);
    ASSERT_EQ(stored->GetNewVersion(), kDevsimVersion);
    DeviceDetailInfo dialog;
    // The stored record is passed because the one returned on adding may predate the log-in.
    ASSERT_EQ(dialog.SetDevice(stored.get()), 0);
    dialog.show();
    ASSERT_EQ(ReadAndWait(dialog), 0);
    QAbstractItemModel* info = dialog.DeviceInfoTable()->model();
    ASSERT_EQ(info->rowCount(), 1);
    EXPECT_EQ(Cell(info, 0, 2), QStringLiteral("V2.4.6 "));
    EXPECT_EQ(Cell(info, 0, 3), QStringLiteral("2026-03-04"));
}

TEST_F(DeviceDetailInfoTest, FailedReadingLeavesEmptyTables)
{
    RefPtr<IVMSDataDEV> good = AddDevsimDevice(0);
    RefPtr<IVMSDataDEV> dead =
        AddDevice(QStringLiteral("Gone"), VMS_DEV_IPC, QStringLiteral("tovi"), DeadPort(), 1);
    DeviceDetailInfo dialog;
    // A good reading comes first so that there are rows which the failed one has to clear; the
    // same dialog is used for both.
    ASSERT_EQ(dialog.SetDevice(good.get()), 0);
    ASSERT_EQ(ReadAndWait(dialog), 0);
    ASSERT_GT(dialog.OnlineUserTable()->model()->rowCount(), 0);

    ASSERT_EQ(dialog.SetDevice(dead.get()), 0);
    EXPECT_NE(ReadAndWait(dialog), 0);
    EXPECT_EQ(dialog.OnlineUserTable()->model()->rowCount(), 0);
    EXPECT_EQ(dialog.RecordStatusTable()->model()->rowCount(), 0);
    // A failed reading leaves no storage text at all, unlike a device that is not asked, whose
    // label shows zeros.
    EXPECT_TRUE(dialog.StorageLabel()->text().isEmpty());
}

TEST_F(DeviceDetailInfoTest, OnvifAndServerDevicesAreNotAsked)
{
    RefPtr<IVMSDataDEV> onvif =
        AddDevice(QStringLiteral("Onvif"), VMS_DEV_IPC, QStringLiteral("onvif"), DeadPort(), 3);
    RefPtr<IVMSDataDEV> server =
        AddDevice(QStringLiteral("Rec"), VMS_DEV_RECORD_SERVER, QStringLiteral("tovi"), DeadPort(), 1);
    for (IVMSDataDEV* device : {onvif.get(), server.get()}) {
        DeviceDetailInfo dialog;
        ASSERT_EQ(dialog.SetDevice(device), 0);
        // The port is dead, so a real query would fail as in the test above; code 0 shows that
        // none was made.
        ASSERT_EQ(ReadAndWait(dialog), 0);
        QAbstractItemModel* states = dialog.RecordStatusTable()->model();
        // The rows come from the device's own channel count, so each channel is listed even though
        // its recording state is unknown.
        ASSERT_EQ(states->rowCount(), device->GetChanNumber());
        for (int row = 0; row < states->rowCount(); ++row)
            EXPECT_EQ(Cell(states, row, 4), QStringLiteral("--"));
        EXPECT_EQ(dialog.OnlineUserTable()->model()->rowCount(), 0);
        EXPECT_TRUE(dialog.StorageLabel()->text().endsWith(QLatin1String(": 0.00MB/0.00MB")));
        // Audio ports are not told for ONVIF devices and servers.
        EXPECT_EQ(Cell(dialog.DeviceInfoTable()->model(), 0, 4), QStringLiteral("-/-"));
    }
}
