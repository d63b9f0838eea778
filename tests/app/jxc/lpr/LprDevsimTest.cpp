// The real-time plates tab with a simulated plate camera: a plate read on an opened lane appears as the
// strip's newest tile with its text and colour; the quick add of its detail dialog puts it on the camera's
// block list, and the next pass of that plate shows in the compare column as blocked. The detail dialog finds
// and plays the recording around a plate and saves its picture under a safe name.
#include "lpr/PageAnpr.h"
#include "lpr/detail/LprDetailDialog.h"
#include "lpr/detail/LprPlayControl.h"
#include "lpr/detail/LprQuickAddPlate.h"
#include "lpr/detail/PlateLibClient.h"
#include "lpr/panels/LprComparePanel.h"
#include "lpr/panels/LprSnapshotPanel.h"
#include "lpr/realtime/LprSnapshotSaver.h"
#include "lpr/realtime/PageLprRealtime.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprPLibModelView.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "support/WidgetClicks.h"
#include "ui_LprDetailDialog.h"
#include "ui_LprPlayControl.h"
#include "ui_LprView.h"

#include "base/DevicesStatusServices.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "download/player/PlayerWidget.h"

#include "support/DevsimLauncher.h"
#include "support/DragMessages.h"
#include "support/PlateCamera.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VideoPanelGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QThread>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include <memory>

namespace {
constexpr int kWaitMs = 20000;
constexpr int kChannels = 2;
constexpr uint32_t kDefaultGroup = 99999999;

bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs)
{
    return platecamera::WaitFor(done, timeoutMs);
}

QString Field(const QString& line, const QString& name)
{
    for (const QString& part : line.split(QLatin1Char(' ')))
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1);
    return QString();
}

class LprDevsimTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallEnglishTexts();
        s_devsim =
            DevsimLauncher::Launch({QStringLiteral("--plates"), QStringLiteral("--channels"),
                                    QString::number(kChannels), QStringLiteral("--password"),
                                    QStringLiteral("Plate@sim:1"), QStringLiteral("--record-gapless")});
    }
    static void TearDownTestSuite()
    {
        delete s_devsim;
        s_devsim = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
        ASSERT_EQ(OpenLocalServer(m_dir, m_server), 0);
        m_pictures = UsePictureFolder(*m_dir);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        AddCamera();
    }
    void TearDown() override
    {
        s_devsim->SetOffline(false);
        m_page.reset();
        CloseLocalServer(m_dir, m_server);
    }

    void AddCamera()
    {
        ASSERT_EQ(StoreSimDevice(m_server, *s_devsim, platecamera::Store::Camera(), m_device), 0);
    }

    // Opens the ANPR page and lane 1 in its preview; answers once the lane's smart stream has its reader.
    bool OpenLane()
    {
        m_page = std::make_unique<PageAnpr>(113);
        m_page->resize(1400, 860);
        m_page->show();
        RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
        auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
        if (!group || group->GetVideoItemCount() < 1)
            return false;
        Realtime()->GetPreview()->OnAddChannelIndex(
            0, DragMessages::Text(PreviewDragDropMSg::VideoItems, kDefaultGroup,
                                  {group->GetVideoItemByIndex(0)->GetID()}));
        return WaitFor(
            [] { return Field(s_devsim->Smart(QStringLiteral("idc=1")), QStringLiteral("readers")) == "1"; });
    }
    PageLprRealtime* Realtime() const { return m_page->GetRealtimeTab(); }
    static QString Plate(const LprView* tile) { return tile->GetForm()->labPlate->fullText(); }
    static void Raise(const QString& plate)
    {
        s_devsim->Smart(QStringLiteral("idc=1&kind=1&plate=") + plate);
    }

    static DevsimLauncher* s_devsim;
    std::unique_ptr<TempDataDir> m_dir;
    QString m_pictures;
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataDEV> m_device;
    std::unique_ptr<PageAnpr> m_page;
};

DevsimLauncher* LprDevsimTest::s_devsim = nullptr;

// A plate camera that lies about every picture it sends: a few hundred bytes whose header claims 22000 x
// 22000 pixels.
class LprHostileCameraTest : public LprDevsimTest
{
protected:
    static void SetUpTestSuite()
    {
        InstallEnglishTexts();
        s_devsim =
            DevsimLauncher::Launch({QStringLiteral("--plates"), QStringLiteral("--channels"),
                                    QString::number(kChannels), QStringLiteral("--password"),
                                    QStringLiteral("Plate@sim:1"), QStringLiteral("--lying-pictures")});
    }
};

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}
} // namespace

TEST_F(LprDevsimTest, APlateReadOnALaneShowsAndAfterTheQuickAddItsNextPassIsBlocked)
{
    ASSERT_TRUE(OpenLane());
    LprSnapshotPanel* strip = Realtime()->GetSnapshotPanel();
    LprComparePanel* column = Realtime()->GetComparePanel();
    ASSERT_NE(strip, nullptr);
    Raise(QStringLiteral("QA321ZZ"));
    ASSERT_TRUE(WaitFor([&] { return Plate(strip->GetTiles()[0]) == QLatin1String("QA321ZZ"); }));
    const LprView* tile = strip->GetTiles()[0];
    EXPECT_TRUE(tile->GetForm()->labChan->fullText().startsWith(QStringLiteral("Lane 1")));
    EXPECT_FALSE(column->GetTiles()[0]->HasContent()) << "on no list: the strip alone";

    // the detail dialog's quick add, with the chooser answered as the operator would
    int quickAdd = 1;
    bool chooserSeen = false;
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&] {
        LprDetailDialog* dialog = strip->GetDetailDialog();
        if (!dialog || !dialog->isVisible())
            return;
        if (LprQuickAddPlate* chooser = dialog->GetChooser()) {
            if (!chooser->isVisible())
                return;
            QStandardItem* device = chooser->GetTree()->GetModel()->item(0);
            for (int row = 0; device && row < device->rowCount(); ++row)
                if (device->child(row)->text() == QLatin1String("Blocklist"))
                    WidgetClicks::ClickCheck(chooser->GetTree(), device->child(row)->index());
            chooserSeen = true;
            QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
            return;
        }
        if (!chooserSeen) {
            if (!ZODUD::BusyLoading::IsBusy(dialog))
                QTest::mouseClick(dialog->GetForm()->btnQucikAdd, Qt::LeftButton);
            return;
        }
        if (dialog->GetQuickAddCount() == 0)
            return;
        quickAdd = dialog->GetLastQuickAdd();
        QTest::mouseClick(dialog->GetForm()->btncancel, Qt::LeftButton);
    });
    script.start();
    LprView* opened = strip->GetTiles()[0];
    QTest::mouseDClick(opened, Qt::LeftButton, Qt::NoModifier, opened->rect().center());
    script.stop();
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(quickAdd, 0);
    ASSERT_NE(strip->GetDetailDialog(), nullptr);
    EXPECT_EQ(strip->GetDetailDialog()->GetClient()->GetDeviceName(), QStringLiteral("Gate"));
    EXPECT_TRUE(s_devsim->Plates().contains(QStringLiteral("Blocklist true 1: QA321ZZ")))
        << s_devsim->Plates().toStdString();

    // the next pass of the plate is read as blocked
    Raise(QStringLiteral("QA321ZZ"));
    ASSERT_TRUE(WaitFor([&] { return Plate(column->GetTiles()[0]) == QLatin1String("QA321ZZ"); }));
    EXPECT_TRUE(column->GetTiles()[0]->GetForm()->labAlarm->styleSheet().contains(QStringLiteral("#ff0000")));
    RefPtr<LprInfoSnapshot> copy(column->GetTiles()[0]->GetSnapshotCopy());
    EXPECT_EQ(copy->listType, 2);
    EXPECT_EQ(copy->listText, QStringLiteral("Blocklist"));
    // the quick add removed nothing it should not: the plate went on the block list only
    RefPtr<IVMSDataPLIB> tree(RefPtr<IVMSDataPLIB>::Share(strip->GetDetailDialog()->GetClient()->GetTree()));
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_EQ(dynamic_cast<IVMSDataPLIB*>(tree->GetChild(0))->GetChildCount(), 2);
}

TEST_F(LprDevsimTest, TheDetailDialogPlaysThePassAndSavesItsPicture)
{
    ASSERT_TRUE(OpenLane());
    LprSnapshotPanel* strip = Realtime()->GetSnapshotPanel();
    // the lane has recorded for a while: the pass is 20 s back
    QThread::msleep(10);
    Raise(QStringLiteral("CL1P99"));
    ASSERT_TRUE(WaitFor([&] { return Plate(strip->GetTiles()[0]) == QLatin1String("CL1P99"); }));
    RefPtr<LprInfoSnapshot> result(strip->GetTiles()[0]->GetSnapshotCopy());
    result->captured = result->captured.addSecs(-20);
    LprDetailDialog dialog(0, 1, strip);
    dialog.SetResult(result.get(), 0);
    dialog.show();
    LprPlayControl* control = dialog.GetPlayControl();
    QSignalSpy found(control, &LprPlayControl::sigClipFound);
    // the operator's clicks: a tab of the dialog, a button of the control bar
    const auto clickTab = [&dialog](int tab) {
        QTabBar* bar = dialog.GetForm()->tabWidget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    };
    const auto click = [](QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); };
    clickTab(1);
    click(control->GetForm()->btnplay); // no clip yet: it searches, then plays
    ASSERT_TRUE(WaitFor([&] { return found.count() > 0; }));
    ASSERT_EQ(found.first().first().toInt(), 0);
    EXPECT_TRUE(control->IsClipReady());
    EXPECT_EQ(control->GetPlayState(), LprPlayControl::kPlaying);
    EXPECT_EQ(dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 0)
        << "the video page, not the cover";
    ASSERT_TRUE(WaitFor([&] { return control->GetPlayer()->GetState() == StatePlaying; }));

    // switching to the picture pauses the clip; saving writes the scene picture under a safe name
    clickTab(0);
    EXPECT_EQ(control->GetPlayState(), LprPlayControl::kPaused);
    const QString folder = m_dir->filePath(QStringLiteral("saved"));
    QDir().mkpath(folder);
    control->SetFolderChooser([folder] { return folder; });
    click(control->GetForm()->btndownload);
    ASSERT_FALSE(control->LastSavedPicture().isEmpty());
    EXPECT_TRUE(QFileInfo(control->LastSavedPicture()).fileName().endsWith(QStringLiteral("_CL1P99.jpg")));
    EXPECT_FALSE(QImage(control->LastSavedPicture()).isNull());
    clickTab(1);
    click(control->GetForm()->btnstop);
    EXPECT_EQ(control->GetPlayState(), LprPlayControl::kStopped);
    EXPECT_FALSE(control->IsClipReady());
    clickTab(0);

    // a result whose capture time does not read: Play asks for its clip, and the search says there is none
    RefPtr<LprInfoSnapshot> unread(result->Duplicate());
    unread->captured = QDateTime();
    dialog.SetResult(unread.get(), 0);
    clickTab(1);
    QSignalSpy told(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    found.clear();
    QTest::mouseClick(control->GetForm()->btnplay, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return found.count() > 0; }));
    EXPECT_EQ(found.first().first().toInt(), -1);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(1).toString(), QCoreApplication::translate("QObject", "K3585_NoRecord"));
    EXPECT_EQ(control->GetPlayState(), LprPlayControl::kStopped);

    // a double click puts the picture on the whole screen and hides the dialog; Escape brings both back
    clickTab(0);
    PictureWidget* picture = control->GetPictureView();
    QTest::mouseDClick(picture->GetLabel(), Qt::LeftButton, Qt::NoModifier,
                       picture->GetLabel()->rect().center());
    EXPECT_TRUE(picture->isWindow());
    EXPECT_TRUE(picture->isFullScreen());
    EXPECT_FALSE(dialog.isVisible());
    QTest::keyClick(picture, Qt::Key_Escape);
    EXPECT_FALSE(picture->isWindow());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(picture->isVisible());

    // a quick add whose library read the device does not answer is told, and no chooser opens
    ASSERT_TRUE(s_devsim->SetOffline(true));
    told.clear();
    QTest::mouseClick(dialog.GetForm()->btnQucikAdd, Qt::LeftButton);
    const bool answered = WaitFor([&] { return dialog.GetQuickAddCount() > 0; });
    ASSERT_TRUE(s_devsim->SetOffline(false));
    ASSERT_TRUE(answered);
    EXPECT_NE(dialog.GetLastQuickAdd(), 0);
    EXPECT_EQ(dialog.GetChooser(), nullptr);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(1).toString(),
              QStringLiteral("Failed, ret = %1").arg(dialog.GetLastQuickAdd()));
    EXPECT_TRUE(dialog.GetForm()->btnQucikAdd->isEnabled());
}

TEST_F(LprDevsimTest, TheMoreButtonsLeadToTheRecordTabs)
{
    m_page = std::make_unique<PageAnpr>(113);
    m_page->resize(1400, 860);
    m_page->show();
    auto* tabs = m_page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(0), QCoreApplication::translate("QObject", "K9225_ANPR_Realtime"));
    EXPECT_EQ(tabs->tabToolTip(4), QCoreApplication::translate("QObject", "K10771_AlarmRecords"));
    EXPECT_EQ(tabs->currentIndex(), PageAnpr::kRealtimeTab);
    // the real-time tab's snapshots go to the plates' folder
    EXPECT_EQ(Realtime()->GetKindWord(), QStringLiteral("licensePlate"));
    const struct
    {
        QPushButton* button;
        int tab;
    } mores[] = {{Realtime()->GetSnapshotPanel()->findChild<QPushButton*>(QStringLiteral("btnMore")),
                  PageAnpr::kPassTab},
                 {Realtime()->GetComparePanel()->findChild<QPushButton*>(QStringLiteral("btnMore")),
                  PageAnpr::kAlarmTab}};
    // back to the real-time tab by its tab each time, where the buttons are shown
    QTabBar* bar = tabs->tabBar();
    for (const auto& more : mores) {
        ASSERT_NE(more.button, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(PageAnpr::kRealtimeTab).center());
        ASSERT_EQ(tabs->currentIndex(), PageAnpr::kRealtimeTab);
        ASSERT_TRUE(more.button->isVisible());
        QTest::mouseClick(more.button, Qt::LeftButton);
        EXPECT_EQ(tabs->currentIndex(), more.tab);
    }
}

TEST_F(LprDevsimTest, SnapshotsOfThePlayingWindowsGoToTheDaysPlateFolder)
{
    QSignalSpy told(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    // a panel window that plays nothing of its own (no video window)
    ZODUD::VideoPanelGrid notAVideoWindow(0);
    EXPECT_TRUE(SaveLicensePlateSnapshots({}).isEmpty());
    EXPECT_TRUE(SaveLicensePlateSnapshots({&notAVideoWindow, nullptr}).isEmpty());
    ASSERT_EQ(told.count(), 2);
    for (const QList<QVariant>& notice : told) {
        EXPECT_EQ(notice.at(0).toString(), QStringLiteral("Error"));
        EXPECT_EQ(notice.at(1).toString(), QStringLiteral("The snapshot failed."));
        EXPECT_EQ(notice.at(2).toInt(), 1);
    }

    ASSERT_TRUE(OpenLane());
    PreviewCellPanel* cells = Realtime()->GetPreview()->GetCellPanel();
    PreviewCell* playing = cells->LiveCell(0);
    PreviewCell* idle = cells->LiveCell(1);
    ASSERT_TRUE(playing && idle);
    ASSERT_TRUE(WaitFor([playing] {
        int width = 0;
        int height = 0;
        return playing->IsPlaying() && JXPlayerGetVideoSize(playing->GetPlayer(), &width, &height) == 0 &&
               width > 0;
    }));
    EXPECT_FALSE(idle->IsPlaying());
    told.clear();
    const QString folder = LprSnapshotSaver::FolderFor(QDate::currentDate());
    EXPECT_EQ(folder, m_pictures + QStringLiteral("/smartSnapshot/licensePlate/") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/'));
    QStringList saved;
    // the first picture may still be on its way to the player's last-picture store
    ASSERT_TRUE(WaitFor([&] {
        saved = SaveLicensePlateSnapshots({&notAVideoWindow, idle, playing});
        return !saved.isEmpty();
    }));
    ASSERT_EQ(saved.size(), 1);
    const QFileInfo file(saved.first());
    EXPECT_EQ(file.absolutePath(), QDir(folder).absolutePath());
    // named by numbers alone: the device's and the channel's names never reach the file system
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^D%1-CH01-S\\d-\\d{8}-\\d{6}-\\d{3}\\.jpg$").arg(m_device->GetID()))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    EXPECT_FALSE(QImage(file.filePath()).isNull());
    // the owner's alone: the picture and every folder from the snapshots' own down
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(file.permissions() & others, QFile::Permissions());
    for (const QString& made : {m_pictures + QStringLiteral("/smartSnapshot"),
                                m_pictures + QStringLiteral("/smartSnapshot/licensePlate"), folder})
        EXPECT_EQ(QFileInfo(made).permissions() & others, QFile::Permissions()) << made.toStdString();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last().at(0).toString(), QStringLiteral("Notice"));
    EXPECT_EQ(told.last().at(1).toString(),
              QStringLiteral("Picture saved to ") + QDir(folder).absolutePath());
    EXPECT_EQ(told.last().at(2).toInt(), 0);
}

TEST_F(LprHostileCameraTest, LyingPicturesAreRefusedAndThePageStaysBounded)
{
    ASSERT_TRUE(OpenLane());
    LprSnapshotPanel* strip = Realtime()->GetSnapshotPanel();
    ASSERT_NE(strip, nullptr);
    const qint64 before = ResidentBytes();
    constexpr int kPlates = 20;
    const auto number = [](int i) { return QStringLiteral("HX%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 0; i < kPlates; ++i)
        Raise(number(i));
    // every plate reaches the strip with its text: trusting the headers would decode three pictures of
    // 1.8 GB each per plate
    ASSERT_TRUE(WaitFor([&] { return Plate(strip->GetTiles()[0]) == number(kPlates - 1); }));
    EXPECT_EQ(strip->GetTaken(), kPlates);
    for (const LprView* tile : strip->GetTiles()) {
        if (!tile->HasContent())
            continue;
        EXPECT_TRUE(tile->GetForm()->labSmall->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_TRUE(tile->GetForm()->labBig->pixmap(Qt::ReturnByValue).isNull());
        RefPtr<LprInfoSnapshot> copy(tile->GetSnapshotCopy());
        EXPECT_TRUE(copy->objectPicture.isNull());
        EXPECT_TRUE(copy->secondPicture.isNull());
        EXPECT_TRUE(copy->sceneBytes.isEmpty()) << "a scene that would be refused is not kept";
    }
    EXPECT_LT(ResidentBytes() - before, qint64(200) << 20) << "memory stays bounded";
}
