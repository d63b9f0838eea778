// The record-server dialog against a simulated record server that records channels of two simulated
// cameras: tables, file search, playback, download and disk states.
#include "record/server/PageRecordServerConfig.h"

#include "../shell/program/RowIcons.h"

#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "record/server/PageRecordServerDiskStatus.h"
#include "record/server/VMRDelegates.h"
#include "record/server/VMRModels.h"
#include "support/DevsimLauncher.h"
#include "support/DownloadFinish.h"
#include "support/GuiGapClock.h"
#include "support/MediaProbe.h"
#include "support/RecordingPages.h"
#include "support/TempDataDir.h"
#include "ui_PageRecordServerConfig.h"
#include "ui_PageRecordServerDiskStatus.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/RefPtr.h"
#include "JXSRecord/JXSRecord.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXPlayerRecord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {
// Upper limit for one wait, in milliseconds. Waits end as soon as their condition is met, so a
// passing test does not spend this time.
constexpr int kWaitMs = 60000;
constexpr int kDaySeconds = 86400;

// Stores a device record that points at one simulated device. The simulator has to be running
// already, because its port, account and MAC are read here. UpdateDeviceURL comes after the
// address and account are set, so a new field that belongs in the URL has to be set before it. A
// failed store is reported without ending the test, as the function returns a value.
RefPtr<IVMSDataDEV> StoreDevice(JXCHandle server, const DevsimLauncher& sim, const QString& name, int type,
                                const QString& protocol, int index = 0)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(static_cast<uint16_t>(type));
    device->SetProtocal(protocol);
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort(index)));
    device->SetUser(sim.user(index));
    device->SetPwd(sim.password(index));
    device->SetMAC(sim.mac(index));
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, device.get()), 0);
    return device;
}

// Gives each test its own data directory, simulators, client server and dialog, so a test may
// delete an assignment or fail a disk without disturbing the next. One simulator plays two
// cameras, the other a record server with two days of recordings.
class RecordServerConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRecordingPages(m_dir);
        // Both simulators start before any device is stored, since the stored records take their
        // ports from them.
        ASSERT_TRUE(m_cameras.Start()) << m_cameras.Error().toStdString();
        ASSERT_TRUE(m_recorder.Start()) << m_recorder.Error().toStdString();
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
        m_recordServer = StoreDevice(m_server, m_recorder, QStringLiteral("Recorder"), VMS_DEV_RECORD_SERVER,
                                     QStringLiteral("vmsr"));
        // channel 1 of the first camera on the main stream, channel 1 of the second on the sub stream
        for (int i = 0; i < 2; ++i) {
            m_cameraRecords[i] = StoreDevice(m_server, m_cameras, QStringLiteral("Camera %1").arg(i + 1), 0,
                                             QStringLiteral("tovi"), i);
            m_cameraRecords[i]->GetCUID(m_cuids[i], 1);
            ASSERT_FALSE(m_cuids[i].isEmpty());
        }
        // The tests tell the channels apart by CUID in tables and searches, so equal ones would
        // make their checks meaningless.
        ASSERT_NE(m_cuids[0], m_cuids[1]);
        // Stream 0 for the first camera and 1 for the second. The searches below count on this
        // difference.
        ASSERT_EQ(Assign(0, QStringLiteral("Gate"), 0), 0);
        ASSERT_EQ(Assign(1, QStringLiteral("Yard"), 1), 0);
        m_dialog = std::make_unique<PageRecordServerConfig>();
        m_dialog->SetServer(m_server);
        ASSERT_EQ(m_dialog->SetRecordServer(m_recordServer.get()), 0);
        // Starts the queries that fill the tables. The tests read the models directly, so SetUp
        // waits for the answers before it hands over.
        m_dialog->LoadPages();
        WaitAnswer();
    }

    void TearDown() override
    {
        // The dialog goes first because it works on the server handle, then the download tasks,
        // then the server, and the library is shut down last.
        m_dialog.reset();
        DownloadRecManager::GetInstance()->RemoveAllTasks();
        // The handle is still null when SetUp stopped before creating the server; TearDown runs in
        // that case too.
        if (m_server)
            JXCDeleteServer(m_server);
        JXCInvalidate();
        // The mode is shared by the whole process, so it is put back for the tests that follow.
        ZODUD::BusyLoading::SetSynchronous(false);
    }

    // Assigns channel 1 of a camera to the record server, with the account and address the
    // recorder needs to reach it. The result code is returned instead of checked, so the caller
    // decides whether a failure is fatal; 0 is success.
    int Assign(int camera, const QString& name, int stream)
    {
        RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
        setting->SetRecID(m_recordServer->GetID());
        setting->SetDevID(m_cameraRecords[camera]->GetID());
        setting->SetCUID(m_cuids[camera]);
        setting->SetUsername(m_cameras.user(camera));
        setting->SetPassword(m_cameras.password(camera));
        setting->SetURL(
            0, QStringLiteral("tovi://127.0.0.1:%1/mode=real&idc=1&ids=1").arg(m_cameras.httpPort(camera)));
        setting->SetName(name);
        setting->SetRecSTM(IVMSDataCHNRec::REC_SCHEDULE, stream);
        // Covers 0 to 86400 seconds on all seven days, so the expected recording state does not
        // depend on when the test runs.
        for (int day = 0; day < 7; ++day)
            setting->GetSchedule(IVMSDataCHNRec::REC_EVENT)->Add(day, 0, kDaySeconds);
        return JXCRECCreateChan(m_server, setting.get());
    }

    Ui::PageRecordServerConfig& Form() { return *m_dialog->Form(); }

    // Clicks an icon of a table's row where the table's delegate paints it, the dialog shown on the page
    // (a row of its list) that holds the table, as the operator opens it.
    void ClickAction(int page, QTableView* table, int row, int column, int action)
    {
        // Shown on first use and left open for later clicks. The positions of list items and table
        // cells are meaningful once the dialog has been laid out.
        if (!m_dialog->isVisible()) {
            m_dialog->resize(1024, 600);
            m_dialog->show();
        }
        QListWidget* pages = Form().m_listWidget;
        // Clicks the entry in the list instead of switching the page by code, so the dialog's own
        // page change is exercised too.
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pages->visualItemRect(pages->item(page)).center());
        // A fatal check in a helper leaves the helper, not the test, so the caller carries on and
        // reports its own failures as well.
        ASSERT_TRUE(table->isVisible());
        EXPECT_TRUE(ClickRowIcon(table, table->model()->index(row, column), action))
            << "no action " << action;
    }
    // Ticks or unticks a disk's row where the disk table paints its check box.
    void ClickDiskCheck(int row)
    {
        if (!m_dialog->isVisible()) {
            m_dialog->resize(1024, 600);
            m_dialog->show();
        }
        QListWidget* pages = Form().m_listWidget;
        QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pages->visualItemRect(pages->item(PageRecordServerConfig::RowDisks)).center());
        QTableView* table = Form().m_table_vmr_disk;
        ASSERT_TRUE(table->isVisible());
        // The click goes to the viewport because visualRect is given in its coordinates. The
        // target is the box inside the cell, not the middle of the cell.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          VMSDelegate::CheckRect(table->visualRect(table->model()->index(row, 0))).center());
    }
    // An icon of a found file's row (play or download).
    void ClickFileAction(int row, int action)
    {
        ClickAction(PageRecordServerConfig::RowFiles, Form().m_table_record_files, row,
                    VMRRecordFileModel::ColOperation, action);
    }

    // Searches yesterday's files of one CUID on a stream.
    void SearchYesterday(const QString& cuid, int stream)
    {
        // Yesterday is over, so no file of that day grows while the test runs, and it lies within
        // the two days the recorder was started with.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        Form().m_dateTimeEdit_stime->setDateTime(QDateTime(yesterday, QTime(0, 0)));
        Form().m_dateTimeEdit_etime->setDateTime(QDateTime(yesterday, QTime(23, 59, 59)));
        Form().m_cmb_stream->setCurrentIndex(stream);
        // Typed as text instead of picked from the list, so a CUID can be searched even if the box
        // does not offer it.
        Form().m_cmb_cuid->setEditText(cuid);
        QTest::mouseClick(Form().m_button_search, Qt::LeftButton);
        WaitAnswer();
    }

    // The busy runner answers on the next turn of the event loop.
    void WaitAnswer()
    {
        // The body runs once before the busy state is looked at, which gives an answer queued for
        // the next turn time to arrive. When the limit passes, the function returns quietly and
        // the caller's own checks show what is missing.
        QDeadlineTimer deadline(kWaitMs);
        do
            QTest::qWait(20);
        while (ZODUD::BusyLoading::IsBusy(m_dialog.get()) && !deadline.hasExpired());
    }

    // Length in milliseconds; the download test divides it by 1000. The absolute value makes it
    // independent of which time GetTimeSpan subtracts from which.
    static int64_t Length(const IJXRFileInfoAV* file)
    {
        return std::llabs(CJXTime::GetTimeSpan(CJXTime(file->GetInfo().begin), CJXTime(file->GetInfo().end)));
    }

    // The row of the shortest file found.
    int ShortestFile()
    {
        VMRRecordFileModel* model = m_dialog->FileModel();
        // Stays -1 when nothing was found, which callers can check before they click. Of several
        // files with the same length the first wins.
        int best = -1;
        int64_t shortest = 0;
        for (int row = 0; row < model->GetRowCount(); ++row) {
            const auto* file = dynamic_cast<const IJXRFileInfoAV*>(model->GetRowData(row));
            const int64_t length = Length(file);
            if (best < 0 || length < shortest) {
                best = row;
                shortest = length;
            }
        }
        return best;
    }

    // Members are destroyed in reverse order, so the directory declared first outlives the
    // simulators, records and dialog below it.
    TempDataDir m_dir;
    DevsimLauncher m_cameras{{QStringLiteral("--count"), QStringLiteral("2")}};
    DevsimLauncher m_recorder{{QStringLiteral("--type"), QStringLiteral("record-server"),
                               QStringLiteral("--record-days"), QStringLiteral("2")}};
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_recordServer;
    RefPtr<IVMSDataDEV> m_cameraRecords[2];
    QString m_cuids[2];
    std::unique_ptr<PageRecordServerConfig> m_dialog;
};
} // namespace

TEST_F(RecordServerConfigTest, TheTablesShowTheAssignedChannelsDisksAndStreams)
{
    // No translator is installed in this test, so the title shows the text key followed by the
    // recorder's address.
    EXPECT_EQ(m_dialog->GetTitle(), QStringLiteral("K3737_RecordServer : 127.0.0.1"));
    VMRChnModel* channels = m_dialog->ChannelModel();
    ASSERT_EQ(channels->GetRowCount(), 2);
    EXPECT_EQ(channels->index(0, VMRChnModel::ColCuid).data().toString(), m_cuids[0]);
    EXPECT_EQ(channels->index(1, VMRChnModel::ColName).data().toString(), QStringLiteral("Yard"));
    EXPECT_EQ(channels->index(0, VMRChnModel::ColBitRate).data().toString(), QStringLiteral("1536Kbps"));
    EXPECT_EQ(channels->index(0, VMRChnModel::ColRecordState).data().toInt(), 1);
    ASSERT_EQ(Form().m_cmb_cuid->count(), 2);
    EXPECT_EQ(Form().m_cmb_cuid->itemText(1), m_cuids[1]);
    ASSERT_EQ(m_dialog->DiskModel()->GetRowCount(), 2);
    ASSERT_EQ(m_dialog->DiskStatusModel()->GetRowCount(), 2);
    // The cell reads used/total. Only the part after the slash is compared, because the used
    // amount depends on how much has been recorded.
    EXPECT_EQ(m_dialog->DiskModel()->index(0, VMRDiskModel::ColSpace).data().toString().section('/', 1),
              QStringLiteral("2048"));
    // No disk is ticked yet, and the format button needs at least one.
    EXPECT_FALSE(Form().m_button_format->isEnabled());

    // the streams of the second channel: it records its sub stream
    ClickAction(PageRecordServerConfig::RowChannels, Form().m_table_channel, 1, VMRChnModel::ColOperation,
                VMRActions::ChannelStreams);
    EXPECT_EQ(Form().m_lbl_stream_status->text(), QStringLiteral("CUID : ") + m_cuids[1]);
    VMRStreamModel* streams = m_dialog->StreamModel();
    // Both streams get a row although one is recorded. The idle main stream shows state 0 and a
    // codec of "--", the recorded sub stream state 1 and its resolution.
    ASSERT_EQ(streams->GetRowCount(), 2);
    EXPECT_EQ(streams->index(0, VMRStreamModel::ColRecordState).data().toInt(), 0);
    EXPECT_EQ(streams->index(0, VMRStreamModel::ColCodec).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(streams->index(1, VMRStreamModel::ColRecordState).data().toInt(), 1);
    EXPECT_EQ(streams->index(1, VMRStreamModel::ColResolution).data().toString(), QStringLiteral("640X360"));

    // the tables follow the server: a removed assignment leaves the channel list at the next refresh
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_CHN_REC, settings.get());
    ASSERT_EQ(settings->GetCount(), 2);
    // Success is non-zero here, unlike the create call in Assign, where it is 0. The refreshed
    // table below confirms that the assignment is gone.
    EXPECT_NE(JXCRECDeleteChan(m_server, settings->At(0)->GetID()), 0);
    // The dialog does not notice the removal by itself; pressing refresh makes it ask again. The
    // CUID box is refilled along with the table.
    QTest::mouseClick(Form().m_button_chn_refresh, Qt::LeftButton);
    WaitAnswer();
    ASSERT_EQ(channels->GetRowCount(), 1);
    EXPECT_EQ(Form().m_cmb_cuid->count(), 1);
}

TEST_F(RecordServerConfigTest, AFileOfADayIsFoundAndPlays)
{
    SearchYesterday(m_cuids[0], 0);
    VMRRecordFileModel* files = m_dialog->FileModel();
    // Fatal, since an empty result would let the loop below pass without checking a row.
    ASSERT_GT(files->GetRowCount(), 0);
    for (int row = 0; row < files->GetRowCount(); ++row) {
        EXPECT_EQ(files->index(row, VMRRecordFileModel::ColCuid).data().toString(), m_cuids[0]);
        EXPECT_EQ(files->index(row, VMRRecordFileModel::ColResolution).data().toString(),
                  QStringLiteral("1280X 720"));
        EXPECT_EQ(files->index(row, VMRRecordFileModel::ColRecordType).data().toString(),
                  QStringLiteral("K3732_ScheduleRecord"));
    }
    // the other stream of that channel is not recorded
    SearchYesterday(m_cuids[0], 1);
    EXPECT_EQ(files->GetRowCount(), 0);
    // The empty result has replaced the rows, so the first search is repeated to have a file to
    // play.
    SearchYesterday(m_cuids[0], 0);
    const int row = ShortestFile();
    ASSERT_GE(row, 0);

    // Playing opens a modal player, and the click that starts it does not return until the player
    // closes. The timer is therefore started first; it fires inside the player's event loop, looks
    // at the picture and closes the window.
    bool shown = false;
    bool closed = false;
    QDeadlineTimer deadline(kWaitMs);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* player = qobject_cast<JXCPlayer*>(QApplication::activeModalWidget());
        if (!player)
            return;
        ZODUD::RenderView* view = player->GetPlayerWidget()->GetPlayWindow();
        CJXTime now;
        // Both a picture and a non-empty playback time are needed, so a window that opens but
        // stays black does not count as playing.
        shown = view && view->HasPicture() &&
                JXPlayerGetPlaybackTime(player->GetPlayerWidget()->GetPlayer(), &now) == 0 && !now.IsEmpty();
        // Also closes the player when the time is up, because otherwise the click would not return
        // and the test would hang.
        if (shown || deadline.hasExpired()) {
            player->reject();
            closed = true;
        }
    });
    poll.start();
    ClickFileAction(row, VMRActions::FilePlay);
    // Two separate checks tell the failures apart: closed stays false when no player came up,
    // shown when it came up but did not play.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(shown) << "the record file did not play";
}

TEST_F(RecordServerConfigTest, AFileIsDownloadedInTheChosenFormat)
{
    SearchYesterday(m_cuids[1], 1);
    VMRRecordFileModel* files = m_dialog->FileModel();
    ASSERT_GT(files->GetRowCount(), 0);
    // The shortest file keeps the transfer brief.
    const int row = ShortestFile();
    const auto* file = dynamic_cast<const IJXRFileInfoAV*>(files->GetRowData(row));
    const double seconds = Length(file) / 1000.0;
    // Set before the click because the format dialog is modal. It presses confirm without changing
    // a choice, so the locator below carries the format and folder the dialog offers by itself.
    QTimer::singleShot(300, [] {
        if (auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
    QList<QByteArray> locators;
    QObject::connect(m_dialog.get(), &PageRecordServerConfig::signalDownLoadStar,
                     [&locators](long device, uint channel, const char* locator, const char* key) {
                         EXPECT_EQ(device, 0);
                         EXPECT_EQ(channel, 0u);
                         EXPECT_STREQ(key, "");
                         locators << QByteArray(locator);
                     });
    ClickFileAction(row, VMRActions::FileDownload);
    // One click must send one signal. The check is fatal because the first entry is read next.
    ASSERT_EQ(locators.size(), 1);
    const QString folder = m_dir.filePath(QStringLiteral("records/JXR"));
    EXPECT_EQ(locators[0], (QStringLiteral("filew://local/type=rec&format=mp4&pathname=") + folder).toUtf8());

    DownloadRecManager* service = DownloadRecManager::GetInstance();
    ASSERT_NE(service->GetTaskList(), nullptr);
    // Taken from the front of the list, where the task just started stands, as it is the one in
    // there.
    const QByteArray name = service->GetTaskList()->front()->saveName;
    QString written;
    // A fatal failure inside the helper would end only the helper. This wrapper ends the test as
    // well, before the path of an unfinished file is used.
    ASSERT_NO_FATAL_FAILURE(FinishDownload(service, name, QDeadlineTimer(kWaitMs), written))
        << "a download of " << seconds << " s";
    EXPECT_TRUE(written.startsWith(folder));
    // Measures the written file itself, which may differ from the recorded length by up to two
    // seconds.
    EXPECT_NEAR(ProbeSeconds(written), seconds, 2.0);
}

TEST_F(RecordServerConfigTest, AnOperatorDownloadsOnlyFilesOfAChannelHeHoldsTheDownloadRightOn)
{
    // camera 1's channel 1 is known to the client, in the default group, and its setting names it
    RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
    // The channel is described by its device and index. Its id is read from the list after the
    // batch add.
    channel->SetDeviceId(m_cameraRecords[0]->GetID());
    channel->SetChnIndex(1);
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    channels->Add(channel.get());
    ASSERT_EQ(JXCBatchAddChn(m_server, channels.get(), true), 0);
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    JXCGetVMSObjectAll(m_server, VMS_OBJ_CHN_REC, settings.get());
    // Zero means that no matching setting was found. The check after the loop then stops the test,
    // as the right below could not be tied to a channel.
    uint32_t channelId = 0;
    for (int i = 0; i < settings->GetCount(); ++i) {
        auto* setting = dynamic_cast<IVMSDataCHNRec*>(settings->At(i));
        // Both recorder and CUID must match, so the second camera's setting keeps no link to the
        // client channel and serves as the refused case.
        if (setting && setting->GetRecID() == m_recordServer->GetID() && setting->GetCUID() == m_cuids[0]) {
            channelId = static_cast<IVMSDataCHN*>(channels->At(0))->GetID();
            setting->SetChnID(channelId);
            ASSERT_EQ(JXCRECUpdateChan(m_server, setting), 0);
        }
    }
    ASSERT_NE(channelId, 0u);
    // Gives an operator one right, bound to this channel in the default group. It has to follow
    // the loop, which supplies the channel id.
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{13, {__AolAct{true, int(channelId), int(IVMSDataGRP::kDefaultGroupId), 0}}}}, USER_TYPE_OPERATOR);
    QStringList notices;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                     m_dialog.get(),
                     [&notices](const QString&, const QString& text, int) { notices << text; });
    // Tells whether a download click got as far as the format dialog. The dialog is rejected, so
    // nothing is downloaded.
    const auto asksFormat = [this] {
        bool asked = false;
        QTimer::singleShot(300, [&asked] {
            if (auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        ClickFileAction(ShortestFile(), VMRActions::FileDownload);
        // When the click is refused it returns at once, with the timer still pending. Waiting 400
        // ms lets the 300 ms timer fire while the local flag it writes to still exists.
        QTest::qWait(400);
        return asked;
    };
    // the notices as the operator reads them, in this test only: the others read the keys
    struct English
    {
        // Installed by the constructor and removed by the destructor, so the translation ends with
        // this test even if a fatal check leaves it early.
        English()
        {
            translator.LoadLanguage(QStringLiteral("en"));
            QCoreApplication::installTranslator(&translator);
        }
        ~English() { QCoreApplication::removeTranslator(&translator); }
        VMSTranslator translator;
    } english;
    const QString refused = QStringLiteral("You have no permission for this operation.");
    // the other camera's files: refused before anything is asked
    SearchYesterday(m_cuids[1], 1);
    // There has to be a file to click, or the missing dialog would prove nothing about the right.
    ASSERT_GT(m_dialog->FileModel()->GetRowCount(), 0);
    EXPECT_FALSE(asksFormat());
    // Exactly one notice is expected, so a refusal reported twice fails too.
    EXPECT_EQ(notices, QStringList{refused});
    // his channel's files: the format is asked
    notices.clear();
    SearchYesterday(m_cuids[0], 0);
    ASSERT_GT(m_dialog->FileModel()->GetRowCount(), 0);
    EXPECT_TRUE(asksFormat());
    EXPECT_TRUE(notices.isEmpty());
    // The rights are set through a static function and are not tied to this dialog, so the wide
    // ones are put back for later tests.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
}

TEST_F(RecordServerConfigTest, AFailedDiskShowsInTheStateTableAndDialog)
{
    // Changes the state in the simulator, where disks count from 1. The dialog learns of it
    // through the refresh, and disk 1 is row 0 of the table.
    ASSERT_FALSE(m_recorder.RecorderControl(QStringLiteral("disk?disk=1&fail=1")).isEmpty());
    QTest::mouseClick(Form().m_btn_diskstatus_refresh, Qt::LeftButton);
    WaitAnswer();
    VMRDiskStatusModel* disks = m_dialog->DiskStatusModel();
    ASSERT_EQ(disks->GetRowCount(), 2);
    // 0x81 has bit 0 set and bits 1 and 2 clear, while the healthy disk must have all three of
    // these low bits set. Its higher bits are masked off and may have any value.
    EXPECT_EQ(disks->index(0, VMRDiskStatusModel::ColState).data().toUInt(), 0x81u);
    EXPECT_EQ(disks->index(0, VMRDiskStatusModel::ColSpace).data().toString(), QStringLiteral("0/0"));
    EXPECT_EQ(disks->index(1, VMRDiskStatusModel::ColState).data().toUInt() & 0x7u, 0x7u);

    QString error;
    QString format;
    QString mount;
    // The state dialog is modal, so its labels are copied by a timer set beforehand and compared
    // after it has closed. If it does not open, the strings stay empty and the checks below fail.
    QTimer::singleShot(200, [&] {
        if (auto* dialog = qobject_cast<PageRecordServerDiskStatus*>(QApplication::activeModalWidget())) {
            error = dialog->Form()->m_label_diskerror->text();
            format = dialog->Form()->m_label_format->text();
            mount = dialog->Form()->m_label_mount->text();
            dialog->reject();
        }
    });
    ClickAction(PageRecordServerConfig::RowDiskStatus, Form().m_table_disk_status, 0,
                VMRDiskStatusModel::ColOperation, VMRActions::StatusState);
    EXPECT_EQ(error, QStringLiteral("1"));
    EXPECT_EQ(format, QStringLiteral("0"));
    EXPECT_EQ(mount, QStringLiteral("1"));

    // the blocks of the healthy disk
    ClickAction(PageRecordServerConfig::RowDiskStatus, Form().m_table_disk_status, 1,
                VMRDiskStatusModel::ColOperation, VMRActions::StatusBlocks);
    WaitAnswer();
    // Row 1 is disk number 2, the one that was not failed.
    EXPECT_EQ(Form().m_lbl_block_status->text(), QStringLiteral("K3711_DiskNo : 2"));
    ASSERT_GT(m_dialog->BlockModel()->GetRowCount(), 2);
    EXPECT_EQ(m_dialog->BlockModel()->index(0, VMRBlockModel::ColCuid).data().toString(), m_cuids[1]);
}

TEST_F(RecordServerConfigTest, TheFormatButtonFollowsTheCheckedDisksAndFormatsOnlyBlankOnes)
{
    VMRDiskModel* disks = m_dialog->DiskModel();
    ClickDiskCheck(0);
    EXPECT_TRUE(disks->index(0, 0).data(kVMSCheckRole).toBool());
    EXPECT_TRUE(Form().m_button_format->isEnabled());
    // The header's box has three states, all seen in this test: 0 for no ticked row, 1 for some
    // and 2 for all.
    EXPECT_EQ(m_dialog->Header(Form().m_table_vmr_disk)->checkedState(), 1);
    ClickDiskCheck(0);
    EXPECT_FALSE(Form().m_button_format->isEnabled());
    EXPECT_EQ(m_dialog->Header(Form().m_table_vmr_disk)->checkedState(), 0);

    // disk 1 comes back blank; disk 2 holds recordings. Both checked, Format pressed and confirmed.
    ASSERT_FALSE(m_recorder.RecorderControl(QStringLiteral("disk?disk=1&blank=1")).isEmpty());
    // "disk=2 state=S used=N": the megabytes recorded, which a format would set back to 0
    const auto used = [this] {
        return m_recorder.RecorderControl(QStringLiteral("disk?disk=2"))
            .section(QStringLiteral("used="), 1)
            .toInt();
    };
    const int before = used();
    // With nothing recorded beforehand, the comparison at the end could not show that the
    // recordings were kept.
    ASSERT_GT(before, 0);
    QTest::mouseClick(Form().m_button_refresh, Qt::LeftButton);
    WaitAnswer();
    ASSERT_EQ(disks->GetRowCount(), 2);
    EXPECT_EQ(disks->index(0, VMRDiskModel::ColSpace).data().toString(), QStringLiteral("0/0"));
    for (int row = 0; row < 2; ++row)
        ClickDiskCheck(row);
    EXPECT_EQ(m_dialog->Header(Form().m_table_vmr_disk)->checkedState(), 2);
    int asked = 0;
    // Answers Yes in place of a visible box and counts the questions. Two ticked disks must lead
    // to one question, not one each.
    ZODUD::MessageBox::SetAnswerer([&asked](QMessageBox::Icon, const QString&, const QString&, int) {
        ++asked;
        return int(QMessageBox::Yes);
    });
    QTest::mouseClick(Form().m_button_format, Qt::LeftButton);
    WaitAnswer();
    // The answerer is set for the whole process and refers to a local counter, so it is taken out
    // before the test ends.
    ZODUD::MessageBox::SetAnswerer(nullptr);
    EXPECT_EQ(asked, 1);
    // the blank disk is formatted and shows its space; the one with recordings keeps them
    EXPECT_NE(disks->index(0, VMRDiskModel::ColSpace).data().toString(), QStringLiteral("0/0"));
    // Not an equality, because the recorder may go on writing and the amount can grow in the
    // meantime.
    EXPECT_GE(used(), before);
}

// A record server that takes the connection and never answers: the dialog opens and refreshes without
// freezing, each query waiting out its time-out on a worker while the spinner covers the dialog.
TEST(RecordServerConfigSilentServerTest, TheDialogStaysDrawnWhileTheRecordServerDoesNotAnswer)
{
    TempDataDir dir;
    // With full rights, no query is held back for lack of permission.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    // The queries have to run on a worker for this test to mean anything; in synchronous mode they
    // would hold up the GUI thread.
    ZODUD::BusyLoading::SetSynchronous(false);
    // Connections are accepted, but nothing reads or answers them, so a query gets past connecting
    // and then waits for its full time-out.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    JXCInitialize();
    JXCHandle server = nullptr;
    ASSERT_EQ(JXCCreateServer(&server, dir.path()), 0);
    RefPtr<IVMSDataDEV> recorder(IVMSDataDEV::CreateObject());
    recorder->SetName(QStringLiteral("Silent"));
    recorder->SetType(VMS_DEV_RECORD_SERVER);
    recorder->SetProtocal(QStringLiteral("vmsr"));
    recorder->SetAddress(QStringLiteral("127.0.0.1"));
    // The system picks the port during listen, which is why the server is started before the
    // device is described.
    recorder->SetIPPort(silent.serverPort());
    recorder->SetUser(QStringLiteral("admin"));
    recorder->SetPwd(QStringLiteral("admin"));
    recorder->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(server, VMS_CAT_DEVICE, recorder.get()), 0);
    {
        // The inner block destroys the dialog before the server it works on is deleted.
        PageRecordServerConfig dialog;
        dialog.SetServer(server);
        ASSERT_EQ(dialog.SetRecordServer(recorder.get()), 0);
        dialog.show();
        // Allows for three time-outs in a row plus a margin, and returns false if the dialog is
        // still busy after that.
        const auto waitIdle = [&dialog] {
            return QTest::qWaitFor([&dialog] { return !ZODUD::BusyLoading::IsBusy(&dialog); },
                                   3 * kJXSRTimeoutMs + kWaitMs);
        };
        // Started before the first query, so that a freeze while the pages begin to load is
        // measured too.
        GuiGapClock clock;
        dialog.LoadPages();
        // Had the queries run on this thread, LoadPages would have returned after they were over,
        // and the dialog would no longer be busy.
        EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(&dialog)) << "the record server was asked on the GUI thread";
        ASSERT_TRUE(waitIdle());
        // An unanswered query leaves the tables empty and ends the busy state, so the dialog can
        // be used for the refresh below.
        EXPECT_EQ(dialog.DiskModel()->GetRowCount(), 0);
        EXPECT_EQ(dialog.ChannelModel()->GetRowCount(), 0);
        QTest::mouseClick(dialog.Form()->m_button_refresh, Qt::LeftButton);
        EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(&dialog)) << "the refresh asked on the GUI thread";
        ASSERT_TRUE(waitIdle());
        // A single query waiting on the GUI thread would cause a gap of at least one time-out, so
        // the longest gap must stay below that.
        EXPECT_LT(clock.Longest(), kJXSRTimeoutMs);
    }
    JXCDeleteServer(server);
    JXCInvalidate();
}
