// The details dialog of a detection against the simulator's recordings: it finds and plays the 20 seconds
// before the detection (the simulator's clock in the picture says so), steps, and downloads the clip as an
// mp4 file that ffprobe reads; prev and next stop at the ends of the list; the clip on the whole screen comes
// back into the dialog.
#include "SmartFixture.h"

#include "smart/detect/PageSmartDetect.h"
#include "smart/detect/RealtimeResult.h"
#include "smart/detect/RealtimeResultDetails.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/detect/SmartClipRules.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/records/SmartResultAccess.h"
#include "ui_RealtimeResult.h"
#include "ui_RealtimeResultDetails.h"

#include "support/DragMessages.h"
#include "support/MediaProbe.h"
#include "support/PatternText.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;
constexpr uint32_t kPlaying = 0x10;

// A key as the window system gives it: pressed in the window that has the focus, released in the one that has
// it then (the press may have closed the first).
void TypeKey(Qt::Key key)
{
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr);
    QTest::keyPress(window, key);
    if (QWindow* focus = QGuiApplication::focusWindow())
        QTest::keyRelease(focus, key);
}

class RealtimeResultDetailsTest : public SmartFixture
{
protected:
    void SetUp() override
    {
        SmartFixture::SetUp();
        AddDevsimNvr();
        m_page = std::make_unique<PageSmartDetect>(114);
        m_page->resize(1400, 800);
        m_page->show();
        RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
        auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
        ASSERT_NE(group, nullptr);
        m_page->GetPreview()->OnAddChannelIndex(
            0, DragMessages::Text(PreviewDragDropMSg::VideoItems, kDefaultGroup,
                                  {group->GetVideoItemByIndex(0)->GetID()}));
        ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; }));
    }
    void TearDown() override
    {
        DesktopOpener::SetHandler({});
        ZODUD::MessageBox::SetAnswerer({});
        m_page.reset();
        SmartFixture::TearDown();
    }
    RealtimeResultListPanel* List() const { return m_page->GetResultPanel(); }

    std::unique_ptr<PageSmartDetect> m_page;
};
} // namespace

TEST_F(RealtimeResultDetailsTest, TheClipBeforeTheDetectionPlaysStepsAndDownloadsAsMp4)
{
    RaiseDetection(1, SMART_KIND_HUMAN, 2);
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 2; }));
    RealtimeResultDetails* details = List()->GetDetails();
    QSignalSpy searched(details, &RealtimeResultDetails::sigClipSearched);
    ISmartInfo* result = List()->ResultAt(0);
    CJXTime detection;
    ASSERT_TRUE(SmartResultAccess::DetectionTime(result, &detection));
    details->show();
    details->SetResult(0, result);
    EXPECT_EQ(details->GetForm()->chnVal->text(), QStringLiteral("Door 1_Gate NVR"));
    EXPECT_EQ(details->GetForm()->objVal->text(), QStringLiteral("Human"));
    EXPECT_EQ(details->GetForm()->timeVal->text(), SmartResultAccess::TimeText(detection));
    // the scene shows once it is decoded off the GUI thread
    ASSERT_TRUE(
        WaitFor([details] { return !details->GetForm()->imgLbl->pixmap(Qt::ReturnByValue).isNull(); }));
    ASSERT_TRUE(WaitFor([&searched] { return searched.count() == 1; }));
    ASSERT_EQ(searched.first().first().toInt(), 0) << "the clip was found";
    ASSERT_NE(details->GetPlayer(), nullptr);

    // it plays from 20 seconds before the detection: the clock burnt into the recording says so
    CJXTime played;
    ASSERT_TRUE(WaitFor([&] {
        uint32_t state = 0;
        return JXPlayerGetState(details->GetPlayer(), &state) == 0 && (state & kPlaying) &&
               JXPlayerGetPlaybackTime(details->GetPlayer(), &played) == 0 && !played.IsEmpty();
    }));
    const int64_t lead = CJXTime::GetTimeSpan(detection, played) / 1000;
    EXPECT_GE(lead, 15) << "playing " << played.ToString().toStdString();
    EXPECT_LE(lead, 21);
    // the window shows the result's device and channel (in the grid's own grid data), playing back
    ZODUD::VideoGrid* grid = details->GetVideoPanel()->GetIndexGrid(0);
    ASSERT_NE(grid->GetGridData(), nullptr);
    EXPECT_EQ(grid->GetGridData()->GetDevID(), static_cast<uint32_t>(result->GetDevID()));
    EXPECT_EQ(grid->GetGridData()->GetChanIndex(), result->GetChnIndex());
    EXPECT_TRUE(details->GetVideoPanel()->GetIndexGrid(0)->IsPlayback());
    EXPECT_FALSE(details->GetVideoPanel()->GetIndexGrid(0)->IsStopped());
    // the pointer over the video brings the overlay; its zoom button zooms the grid and marks its grid data
    QTabBar* tabs = details->GetForm()->tabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(details->GetVideoPanel(), &enter);
    ASSERT_TRUE(details->GetOverlay()->isVisible());
    QTest::mouseClick(details->GetZoomButton(), Qt::LeftButton, Qt::NoModifier,
                      details->GetZoomButton()->rect().center());
    EXPECT_TRUE(details->GetVideoPanel()->GetIndexGrid(0)->GetZoomState());
    EXPECT_TRUE(grid->GetGridData()->IsZoomIn());
    QTest::mouseClick(details->GetZoomButton(), Qt::LeftButton, Qt::NoModifier,
                      details->GetZoomButton()->rect().center());
    EXPECT_FALSE(details->GetVideoPanel()->GetIndexGrid(0)->GetZoomState());
    EXPECT_FALSE(grid->GetGridData()->IsZoomIn());

    // a snapshot opens with the desktop's program for pictures
    QStringList told;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, details,
                     [&told](const QString&, const QString& text, int) { told << text; });
    QStringList opened;
    DesktopOpener::SetHandler([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // a loaded machine may not have shown the clip's first picture yet: that snapshot fails with its warning
    // (answered here, as every warning from now on: none may wait for a click), and the next press takes it
    QStringList warned;
    ZODUD::MessageBox::SetAnswerer([&warned](QMessageBox::Icon, const QString&, const QString& text, int) {
        warned << text;
        return static_cast<int>(QMessageBox::Ok);
    });
    ASSERT_TRUE(WaitFor([&] {
        if (opened.isEmpty())
            details->GetSnapButton()->click();
        return !opened.isEmpty();
    }));
    DesktopOpener::SetHandler({});
    EXPECT_EQ(warned.count(), warned.count(QCoreApplication::translate("QObject", "K0805_CaptureFailed")));
    EXPECT_TRUE(told.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    const QString snapshot = opened.first();
    ASSERT_FALSE(snapshot.isEmpty());
    const QImage picture(snapshot);
    ASSERT_FALSE(picture.isNull());
    const QDateTime clock =
        QDateTime::fromString(ReadPatternLine(picture, 1, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(clock.isValid()) << ReadPatternLine(picture, 1, 19).toStdString();
    const qint64 before = clock.secsTo(detection.ToQDateTime());
    EXPECT_GE(before, 14);
    EXPECT_LE(before, 21);
    EXPECT_TRUE(
        WaitFor([details] { return details->GetClockLabel()->text().endsWith(QStringLiteral("/00:20")); }));

    // a step pauses on the next picture
    details->OnNextFrame();
    ASSERT_TRUE(WaitFor([details] {
        uint32_t state = 0;
        JXPlayerGetState(details->GetPlayer(), &state);
        return (state & kPlaying) == 0;
    }));

    // the clip downloads as one mp4 file of about 20 seconds
    const QString folder = m_dir->filePath(QStringLiteral("clips"));
    details->SetFolderChooser([folder] { return folder; });
    details->GetForm()->downBtn2->click();
    ASSERT_TRUE(WaitFor([details] { return !details->IsDownloading(); }, 60000));
    const QStringList clips = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    ASSERT_EQ(clips.size(), 1);
    // named after the clip's own span, and told
    EXPECT_EQ(clips.first(),
              SmartClipRules::ClipFileName(SmartClipRules::ClipStart(detection)) + QStringLiteral(".mp4"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.last().endsWith(QDir(folder).filePath(clips.first()))) << told.last().toStdString();
    const double seconds = ProbeSeconds(QDir(folder).filePath(clips.first()));
    EXPECT_GT(seconds, 15.0);
    EXPECT_LT(seconds, 22.0);
    EXPECT_GT(DecodedFrames(QDir(folder).filePath(clips.first())), 0);

    // the shown picture saves as PNG named after the time
    details->SetFolderChooser([this] { return m_dir->path(); });
    details->GetForm()->downBtn1->click();
    QString name = details->GetForm()->timeVal->text();
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char(':'));
    EXPECT_TRUE(QFile::exists(m_dir->filePath(name + QStringLiteral(".png"))));

    // the picture on the whole screen, hidden again by Escape
    QTabBar* pictureTab = details->GetForm()->tabWidget->tabBar();
    QTest::mouseClick(pictureTab, Qt::LeftButton, Qt::NoModifier, pictureTab->tabRect(0).center());
    QTest::mouseClick(details->GetForm()->fullBtn1, Qt::LeftButton, Qt::NoModifier,
                      details->GetForm()->fullBtn1->rect().center());
    auto* viewer = details->findChild<PictureViewer*>(QStringLiteral("pictureViewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isFullScreen());
    const auto* shown = viewer->findChild<QLabel*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixmap(Qt::ReturnByValue).size(),
              details->GetForm()->imgLbl->pixmap(Qt::ReturnByValue).size());
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());

    // previous from place 0 and next from the last place show nothing else
    QSignalSpy asked(details, &RealtimeResultDetails::signalShowDetails);
    details->GetForm()->prevBtn->click();
    EXPECT_EQ(details->GetPlace(), 0);
    details->GetForm()->nextBtn->click();
    EXPECT_EQ(asked.count(), 2);
    ASSERT_TRUE(WaitFor([details] { return details->GetPlace() == 1; }));
    details->GetForm()->nextBtn->click();
    EXPECT_EQ(details->GetPlace(), 1);

    // closing the dialog stops the clip
    details->hide();
    EXPECT_EQ(details->GetPlayer(), nullptr);
}

TEST_F(RealtimeResultDetailsTest, DownloadWithoutAClipAsksTheFolderAndSaysItFailed)
{
    RaiseDetection(1, SMART_KIND_VEHICLE);
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 1; }));
    // the device moves out of reach: its clip cannot be found any more
    RefPtr<IVMSData> stored(JXCGetVMSObject(m_server, VMS_OBJ_DEV, List()->ResultAt(0)->GetDevID()));
    RefPtr<IVMSDataDEV> moved(dynamic_cast<IVMSDataDEV*>(stored->Clone()));
    ASSERT_NE(moved.get(), nullptr);
    moved->SetIPPort(1);
    moved->UpdateDeviceURL();
    ASSERT_EQ(JXCUpdateDev(m_server, moved.get()), 0);

    RealtimeResultDetails* details = List()->GetDetails();
    QSignalSpy searched(details, &RealtimeResultDetails::sigClipSearched);
    details->show();
    details->SetResult(0, List()->ResultAt(0));
    ASSERT_TRUE(WaitFor([&searched] { return searched.count() == 1; }, 60000));
    ASSERT_NE(searched.first().first().toInt(), 0);

    int asked = 0;
    details->SetFolderChooser([this, &asked] {
        ++asked;
        return m_dir->filePath(QStringLiteral("clips"));
    });
    QStringList warned;
    ZODUD::MessageBox::SetAnswerer([&warned](QMessageBox::Icon, const QString&, const QString& text, int) {
        warned << text;
        return static_cast<int>(QMessageBox::Ok);
    });
    QTabBar* tabs = details->GetForm()->tabWidget->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QToolButton* download = details->GetForm()->downBtn2;
    ASSERT_TRUE(download->isVisible());
    QTest::mouseClick(download, Qt::LeftButton, Qt::NoModifier, download->rect().center());
    ZODUD::MessageBox::SetAnswerer({});
    EXPECT_EQ(asked, 1) << "the folder is asked for";
    EXPECT_EQ(warned, QStringList{QCoreApplication::translate("QObject", "K3522_MsgDownloadFileErr")});
    EXPECT_FALSE(details->IsDownloading());
    details->hide();
}

TEST_F(RealtimeResultDetailsTest, TheClipOnTheWholeScreenComesBackByEscapeByDoubleClickAndByClosing)
{
    RaiseDetection(1, SMART_KIND_HUMAN);
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 1; }));
    RealtimeResultDetails* details = List()->GetDetails();
    ZODUD::VideoDisplayPanel* panel = details->GetVideoPanel();
    ZODUD::VideoGrid* grid = panel->GetIndexGrid(0);
    ASSERT_NE(grid, nullptr);
    const auto onWholeScreen = [details, grid] {
        QWidget* window = grid->window();
        return window != details && window->isVisible() && window->isFullScreen();
    };
    // back in its place in the dialog, filling the video panel again
    const auto inDialog = [details, panel, grid] {
        return grid->window() == details && !grid->isWindow() && grid->isVisible() &&
               grid->geometry() == panel->rect();
    };
    const auto wholeScreenByButton = [details, &onWholeScreen] {
        QToolButton* full = details->GetForm()->fullBtn2;
        QTest::mouseClick(full, Qt::LeftButton, Qt::NoModifier, full->rect().center());
        return WaitFor(onWholeScreen);
    };

    // the details button runs the dialog modally: the operator's steps run inside its loop
    bool ran = false;
    QTimer::singleShot(0, details, [&] {
        struct Cancel
        {
            RealtimeResultDetails* dialog;
            ~Cancel() { dialog->GetForm()->cancelBtn->click(); }
        } cancel{details};
        ASSERT_TRUE(WaitFor([details] { return details->isVisible() && details->IsRunning(); }));
        QTabBar* tabs = details->GetForm()->tabWidget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        ASSERT_TRUE(WaitFor(inDialog));

        // Escape from the keyboard reaches the full-screen clip without a click on it first
        ASSERT_TRUE(wholeScreenByButton());
        ASSERT_TRUE(WaitFor([grid] {
            return QGuiApplication::focusWindow() &&
                   QGuiApplication::focusWindow() == grid->window()->windowHandle();
        }));
        TypeKey(Qt::Key_Escape);
        EXPECT_TRUE(WaitFor(inDialog));

        // a double click on the picture
        ASSERT_TRUE(wholeScreenByButton());
        QWidget* view = grid->GetRenderView();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
        EXPECT_TRUE(WaitFor(inDialog));

        // any other key leaves it standing
        ASSERT_TRUE(wholeScreenByButton());
        ASSERT_TRUE(WaitFor([] { return QGuiApplication::focusWindow() != nullptr; }));
        TypeKey(Qt::Key_Space);
        EXPECT_TRUE(onWholeScreen());
        ran = true;
    });
    QPushButton* open = List()->TileAt(0)->GetForm()->detailBtn;
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
    EXPECT_TRUE(ran);
    // closing the dialog took the clip off the whole screen
    EXPECT_FALSE(details->isVisible());
    EXPECT_FALSE(grid->isWindow());
    EXPECT_EQ(grid->window(), details);
}

TEST_F(RealtimeResultDetailsTest, AResultWithoutASceneShowsAndSavesNoPictureOfTheOneBefore)
{
    RaiseDetection(1, SMART_KIND_HUMAN);
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 1; }));
    RaiseDetection(1, SMART_KIND_VEHICLE, 1, QStringLiteral("&scene=0"));
    ASSERT_TRUE(WaitFor([this] { return List()->TileCount() == 2; }));
    ASSERT_NE(SmartResultAccess::ScenePicture(List()->ResultAt(0)), nullptr);
    ASSERT_EQ(SmartResultAccess::ScenePicture(List()->ResultAt(1)), nullptr);
    CJXTime second;
    ASSERT_TRUE(SmartResultAccess::DetectionTime(List()->ResultAt(1), &second));

    RealtimeResultDetails* details = List()->GetDetails();
    QSignalSpy searched(details, &RealtimeResultDetails::sigClipSearched);
    const QString folder = m_dir->filePath(QStringLiteral("pictures-saved"));
    ASSERT_TRUE(QDir().mkpath(folder));
    details->SetFolderChooser([folder] { return folder; });
    const auto click = [](QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    };
    bool ran = false;
    QTimer::singleShot(0, details, [&] {
        struct Cancel
        {
            RealtimeResultDetails* dialog;
            ~Cancel() { dialog->GetForm()->cancelBtn->click(); }
        } cancel{details};
        ASSERT_TRUE(WaitFor([details] { return details->isVisible() && details->IsRunning(); }));
        QLabel* picture = details->GetForm()->imgLbl;
        ASSERT_TRUE(WaitFor([picture] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }));
        // the scene fills the 450 x 300 box on one side, keeping its aspect
        const QSize shown = picture->pixmap(Qt::ReturnByValue).size();
        EXPECT_TRUE(shown.width() == RealtimeResultDetails::kPictureWidth ||
                    shown.height() == RealtimeResultDetails::kPictureHeight)
            << shown.width() << "x" << shown.height();
        ASSERT_TRUE(WaitFor([&searched] { return searched.count() == 1; }, 60000));

        // the next result has no scene: no picture is shown beside its channel and time
        click(details->GetForm()->nextBtn);
        ASSERT_EQ(details->GetPlace(), 1);
        EXPECT_EQ(details->GetForm()->objVal->text(), QStringLiteral("Vehicle"));
        EXPECT_EQ(details->GetForm()->timeVal->text(), SmartResultAccess::TimeText(second));
        ASSERT_TRUE(WaitFor([&searched] { return searched.count() == 2; }, 60000));
        EXPECT_TRUE(picture->pixmap(Qt::ReturnByValue).isNull());

        // and nothing is saved under its time
        click(details->GetForm()->downBtn1);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty())
            << QDir(folder).entryList().join(' ').toStdString();
        ran = true;
    });
    click(List()->TileAt(0)->GetForm()->detailBtn);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(details->isVisible());
}
