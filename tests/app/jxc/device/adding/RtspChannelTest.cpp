/*
 * Adds RTSP cameras through the add-device dialog and checks that the rows of its channel table
 * become channels on the server, can be edited and can be played. One RtspServer is shared by the
 * suite, while SetUp makes a temporary folder with a custom.ini the current folder before a dialog
 * is created. AddCamera() fills in the dialog and returns the device ID, which the tests pass to
 * Channels() and StoredDevice() to read back what was stored.
 */
#include "AddDeviceFixture.h"

#include "support/RtspServer.h"

#include "device/adding/AddDeviceByIP.h"
#include "device/adding/AddDeviceDialog.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSTranslator.h"
#include "VAZavu/JXPlayer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
constexpr int kPlayWaitMs = 20000;
} // namespace

class RtspChannelTest : public AddDeviceFixture
{
protected:
    static void SetUpTestSuite()
    {
        AddDeviceFixture::SetUpTestSuite();
        s_rtsp = new RtspServer;
        // The result is kept instead of asserted, so the test that needs no stream can still run
        // when the server does not start.
        s_rtspStarted = s_rtsp->Start();
    }
    static void TearDownTestSuite()
    {
        delete s_rtsp;
        // Cleared so that no pointer to the deleted server remains after the suite.
        s_rtsp = nullptr;
        AddDeviceFixture::TearDownTestSuite();
    }

    // The RTSP protocol is offered when the current folder's custom.ini says so.
    void SetUp() override
    {
        AddDeviceFixture::SetUp();
        // Saved before the assertion below, because TearDown still runs when SetUp fails there and
        // needs a folder to return to.
        m_previousFolder = QDir::currentPath();
        QFile ini(m_folder.filePath(QStringLiteral("custom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[DeviceManager]\nIsShowRtsp=1\n");
        ini.close();
        QDir::setCurrent(m_folder.path());
    }
    void TearDown() override
    {
        // The temporary folder is removed when m_folder is destroyed after TearDown, so the
        // process must have left it by then.
        QDir::setCurrent(m_previousFolder);
        AddDeviceFixture::TearDown();
    }

    static void SetRow(QTableWidget* table, int row, const QString& name, const QString& path)
    {
        // The row must already have items in both columns, since item() returns null for a cell
        // without one.
        table->item(row, 0)->setText(name);
        table->item(row, 1)->setText(path);
    }

    static void SelectRows(QTableWidget* table, const QList<int>& rows)
    {
        // Selecting items adds to the selection, so the old one is cleared first. Marking each
        // cell of a row selects several separate rows, such as 0 and 2, together.
        table->clearSelection();
        for (int row : rows)
            for (int column = 0; column < table->columnCount(); ++column)
                table->item(row, column)->setSelected(true);
    }

    std::vector<RefPtr<IVMSDataCHN>> Channels(uint32_t deviceId) const
    {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        JXCGetVideoChnList(m_server, deviceId, list.get());
        std::vector<RefPtr<IVMSDataCHN>> channels;
        // Entries that are not channels are skipped. The vector holds its own references because
        // the list goes away when the method returns.
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* channel = dynamic_cast<IVMSDataCHN*>(list->At(i)))
                channels.push_back(RefPtr<IVMSDataCHN>::Share(channel));
        // Sorted by channel index so that the tests can address channels by position whatever
        // order the list has.
        std::sort(channels.begin(), channels.end(),
                  [](const auto& a, const auto& b) { return a->GetChnIndex() < b->GetChnIndex(); });
        return channels;
    }

    // Adds an RTSP camera with two channels through the dialog; its device id.
    uint32_t AddCamera()
    {
        AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
        dialog.exec(ZODUD::ShowModeless);
        auto* form = static_cast<AddDeviceByIP*>(dialog.GetCurrentForm());
        ChooseEntry(Child<QComboBox>(form, "cbxDevicePro"), 2);
        // EXPECT is used throughout because ASSERT needs a function that returns void.
        EXPECT_TRUE(form->IsRtspProtocol());
        EXPECT_EQ(dialog.width(), AddDeviceDialog::kWideWidth);
        Child<QLineEdit>(form, "m_EdtDevName")->setText(QStringLiteral("Yard camera"));
        Child<QLineEdit>(form, "m_EdtDevAddress")->setText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>(form, "m_EdtDevPort")->setText(QString::number(s_rtsp->Port()));
        QTableWidget* table = form->GetRtspTable();
        // Two clicks give two empty rows. Only the first is filled in, so the second is the
        // incomplete one that makes the add fail.
        Child<QPushButton>(form, "btnAddRtspChn")->click();
        Child<QPushButton>(form, "btnAddRtspChn")->click();
        SetRow(table, 0, QStringLiteral("Yard 1"), QStringLiteral("test"));

        // An incomplete row refuses the add, with its notice.
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(Notices().last(), VMSTranslator::Text(AddDeviceDialog::ErrorText(kAddErrRtspRowEmpty)));
        EXPECT_TRUE(StoredDevices().empty());

        // The dialog stayed open after the refusal, so completing the row and clicking again is
        // enough.
        SetRow(table, 1, QStringLiteral("Yard 2"), QStringLiteral("test"));
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 1);
        const auto devices = StoredDevices();
        // Returns 0 unless exactly one device is stored; the callers assert that the ID is not 0.
        return devices.size() == 1 ? devices.front()->GetID() : 0;
    }

    static RtspServer* s_rtsp;
    static bool s_rtspStarted;
    QTemporaryDir m_folder;
    QString m_previousFolder;
};

RtspServer* RtspChannelTest::s_rtsp = nullptr;
bool RtspChannelTest::s_rtspStarted = false;

TEST_F(RtspChannelTest, AddedCameraListsItsChannelsAndTheyPlay)
{
    ASSERT_TRUE(s_rtspStarted) << "GStreamer RTSP server did not start";
    const uint32_t id = AddCamera();
    ASSERT_NE(id, 0u);
    RefPtr<IVMSDataDEV> device = StoredDevice(id);
    EXPECT_EQ(device->GetProtocal(), QStringLiteral("rtsp"));
    const auto channels = Channels(id);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->GetChnName(), QStringLiteral("Yard 1"));
    // Channel indexes start at 1, so the second row has index 2.
    EXPECT_EQ(channels[1]->GetChnIndex(), 2);
    // Only the path test was typed into the row; address and port come from the form's fields, and
    // together they must give the server's full URL.
    EXPECT_EQ(channels[0]->GetStreamURL(0), s_rtsp->Url());

    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, nullptr, nullptr), 0);
    ASSERT_EQ(JXPlayerOpen(player, channels[0]->GetStreamURL(0).toUtf8().constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    int width = 0;
    int height = 0;
    // The size is polled because the stream needs time to start, and a zero width or height does
    // not count. A timeout does not leave the test, so the player is still stopped and deleted.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(player, &width, &height) == 0 && width > 0 && height > 0; },
        kPlayWaitMs));
    JXPlayerStop(player);
    JXPlayerDelete(player);
}

TEST_F(RtspChannelTest, RowEditsReachTheServerOnlyWhenConfirmed)
{
    ASSERT_TRUE(s_rtspStarted) << "GStreamer RTSP server did not start";
    const uint32_t id = AddCamera();
    ASSERT_NE(id, 0u);
    RefPtr<IVMSDataDEV> device = StoredDevice(id);

    // Makes the same edits for the cancelled and the confirmed run. Deleting row 0 moves Yard 2 up
    // to row 0, where it is renamed, and Yard 3 becomes the new row 1.
    auto editRows = [&](AddDeviceDialog& dialog) {
        dialog.exec(ZODUD::ShowModeless);
        auto* form = static_cast<AddDeviceByIP*>(dialog.GetCurrentForm());
        QTableWidget* table = form->GetRtspTable();
        EXPECT_TRUE(table->isVisible());
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("test"));
        SelectRows(table, {0});
        Child<QPushButton>(form, "btnDeleteRtspChn")->click();
        EXPECT_EQ(table->rowCount(), 1);
        table->item(0, 0)->setText(QStringLiteral("Yard 2 renamed"));
        Child<QPushButton>(form, "btnAddRtspChn")->click();
        SetRow(table, 1, QStringLiteral("Yard 3"), QStringLiteral("test"));
    };

    {
        AddDeviceDialog dialog(nullptr, ADD_MODE_EDIT, device.get(), 0);
        editRows(dialog);
        // The cancel button is looked up from the window because it is not taken to be a child of
        // the current form.
        QTest::mouseClick(
            dialog.GetCurrentForm()->window()->findChild<QPushButton*>(QStringLiteral("btnCancel")),
            Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Read again from the server, which must still hold both original names after the cancel.
    auto channels = Channels(id);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->GetChnName(), QStringLiteral("Yard 1"));
    EXPECT_EQ(channels[1]->GetChnName(), QStringLiteral("Yard 2"));

    {
        AddDeviceDialog dialog(nullptr, ADD_MODE_EDIT, device.get(), 0);
        editRows(dialog);
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 1);
    }
    channels = Channels(id);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->GetChnName(), QStringLiteral("Yard 2 renamed"));
    // The indexes follow the new row order: the renamed channel had index 2 and now has 1, and
    // Yard 3 takes 2.
    EXPECT_EQ(channels[0]->GetChnIndex(), 1);
    EXPECT_EQ(channels[1]->GetChnName(), QStringLiteral("Yard 3"));
    EXPECT_EQ(channels[1]->GetChnIndex(), 2);

    // Unchanged stored rows build nothing.
    AddDeviceDialog dialog(nullptr, ADD_MODE_EDIT, device.get(), 0);
    auto* form = static_cast<AddDeviceByIP*>(dialog.GetCurrentForm());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    // The stored device is read again, since the confirmed edit changed its channels, and the
    // form's untouched rows are compared with that state.
    form->BuildRtspChannels(list.get(), StoredDevice(id).get(), false);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(RtspChannelTest, MoveButtonsKeepSelectionAndStopAtTheEdges)
{
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    auto* form = static_cast<AddDeviceByIP*>(dialog.GetCurrentForm());
    QTableWidget* table = form->GetRtspTable();
    // The dialog is not shown in this test; click() works on an enabled button even when it is
    // hidden.
    auto* add = Child<QPushButton>(form, "btnAddRtspChn");
    auto* up = Child<QPushButton>(form, "btnUpRtspChn");
    auto* down = Child<QPushButton>(form, "btnDownRtspChn");
    for (int i = 0; i < 3; ++i) {
        add->click();
        SetRow(table, i, QStringLiteral("c%1").arg(i), QStringLiteral("p%1").arg(i));
    }
    auto names = [&] {
        QStringList list;
        for (int row = 0; row < table->rowCount(); ++row)
            list << table->item(row, 0)->text();
        return list;
    };
    // Row 0 cannot move up, and that holds back the whole selection: c2 stays in place as well
    // instead of passing c1.
    SelectRows(table, {0, 2});
    up->click();
    EXPECT_EQ(names(), QStringList({"c0", "c1", "c2"}));
    // The two rows move as a block past c2, giving c2, c0, c1. The selection goes with them from
    // rows 0 and 1 to rows 1 and 2.
    SelectRows(table, {0, 1});
    down->click();
    EXPECT_EQ(names(), QStringList({"c2", "c0", "c1"}));
    EXPECT_TRUE(table->item(1, 0)->isSelected());
    EXPECT_TRUE(table->item(2, 0)->isSelected());
    EXPECT_FALSE(table->item(0, 0)->isSelected());
    // The last row has nowhere to go, so the order stays the same.
    SelectRows(table, {2});
    down->click();
    EXPECT_EQ(names(), QStringList({"c2", "c0", "c1"}));

    int warnings = 0;
    // Answers message boxes in code, so that none waits for a user, and counts them.
    ZODUD::MessageBox::SetAnswerer([&](QMessageBox::Icon, const QString&, const QString&, int) {
        ++warnings;
        return int(QMessageBox::Ok);
    });
    // Filling the table up to its limit must not warn. The click after that adds no row and gives
    // exactly one warning.
    while (table->rowCount() < AddDeviceByIP::kMaxRtspRows)
        add->click();
    EXPECT_EQ(warnings, 0);
    add->click();
    EXPECT_EQ(table->rowCount(), AddDeviceByIP::kMaxRtspRows);
    EXPECT_EQ(warnings, 1);
    // The answerer refers to the local counter, so it is removed before the counter goes out of
    // scope.
    ZODUD::MessageBox::SetAnswerer(nullptr);
}
