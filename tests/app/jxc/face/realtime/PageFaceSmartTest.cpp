// The real-time face page against the simulator's face comparison: a known person shown to a channel
// appears in the comparison column with the stored picture and the similarity the device sent, a stranger
// only among the captures; the newest comparison on top; the two modes rebuilding their panels; and the
// module page torn down while frames stream.
#include "SmartTabFixture.h"

#include "face/FaceTabWidget.h"
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/FaceSnapPanel.h"
#include "face/realtime/PageFaceSmart.h"
#include "face/realtime/SmartPanel.h"
#include "face/realtime/SmartView.h"

#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/JXCDeviceTreeView.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/IJXSmartFrame.h"

#include "support/DragMessages.h"
#include "support/ImageBytes.h"
#include "support/ItemRights.h"
#include "support/NoticeLog.h"
#include "support/ServerEventFeed.h"
#include "support/WidgetClicks.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <unistd.h>

namespace {
// Both ways of opening a channel use this group: the drag text names it, and the rights test takes
// its granted item from it.
constexpr uint32_t kDefaultGroup = 99999999;

// Wraps one video item in the text that OnAddChannelIndex takes, so a test can hand a channel to
// the preview without dragging anything.
QString ChannelMessage(uint32_t item)
{
    return DragMessages::Text(PreviewDragDropMSg::VideoItems, kDefaultGroup, {item});
}

// QLabel::pixmap() is null for a label that holds no pixmap, so a null image here means the label
// shows no picture. The one fixed format lets two pictures be compared pixel by pixel whatever
// format the pixmap came in.
QImage Shown(const QLabel* label)
{
    const QPixmap* pixmap = label->pixmap();
    return pixmap ? pixmap->toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Gives the tests short ways to the real-time page, its comparison tiles and the simulator's
// faces. The simulator belongs to the whole suite, while m_tab and its page are built for one
// test.
class PageFaceSmartTest : public SmartTabFixture<FaceTabWidget>
{
protected:
    PageFaceSmartTest() : SmartTabFixture(110, QSize(1400, 900)) {}

    // The base set-up has to come first, since it prepares what the test works on. Switching on
    // channel 1's comparison task each time also undoes a test that ended with the task off.
    void SetUp() override
    {
        SmartTabFixture::SetUp();
        s_devsim->FaceControl(QStringLiteral("facetask?idc=1&on=1&lists=2"));
    }
    PageFaceSmart* Page() const { return m_tab->GetRealtimePage(); }
    // Place 0 is the newest comparison. This may be called in compare mode only, because the page
    // has no compare panel in snapshot mode.
    FaceCompareView* Top(int place = 0) const { return Page()->GetComparePanel()->GetTile(place); }
    // Channels count from 1, cells and m_items from 0: channel 2 goes into cell 1 with m_items[1].
    // Waiting for the reader makes sure the stream is open before a face is shown on it. A failed
    // assertion leaves this helper only, not the calling test.
    void OpenChannel(int channel)
    {
        Page()->GetPreview()->OnAddChannelIndex(channel - 1, ChannelMessage(m_items[channel - 1]));
        ASSERT_TRUE(WaitFor([channel] { return Readers(channel) == 1; }));
    }
    // Returns the simulator's answer, in which match=1 or match=0 tells whether it took the face
    // for a known person. Further parameters go into extra, starting with their own ampersand.
    QString Show(int channel, int person, const QString& extra = QString())
    {
        return s_devsim->FaceControl(QStringLiteral("faceshow?idc=%1&face=%2").arg(channel).arg(person) +
                                     extra);
    }
};

// A recorder whose every picture claims 22000 x 22000 pixels in a few hundred bytes.
class FaceHostileCameraTest : public PageFaceSmartTest
{
public:
    // Hides the base class's static method, so googletest starts this suite's own simulator with
    // the extra switch.
    static void SetUpTestSuite() { StartDevsim({QStringLiteral("--lying-pictures")}); }
};

// Reads how much memory of this process is resident, or 0 if the file cannot be opened.
qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages, so 5000 pages of 4096 bytes give 20,480,000
    // bytes.
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}
} // namespace

TEST_F(PageFaceSmartTest, TheModulePageHoldsItsThreeTabs)
{
    QTabWidget* tabs = m_tab->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    const char* keys[] = {"K9225_ANPR_Realtime", "K6842_FaceDatabase", "K9968_MonitoringTask"};
    for (int tab = 0; tab < 3; ++tab) {
        // The expected text goes through the same translation as the tab's, so the check holds
        // whatever language is installed.
        EXPECT_EQ(tabs->tabText(tab), QCoreApplication::translate("QObject", keys[tab]));
        EXPECT_EQ(tabs->tabToolTip(tab), tabs->tabText(tab));
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->elideMode(), Qt::ElideRight);
    EXPECT_EQ(Page()->GetId(), FaceTabWidget::kRealtimePageId);
    // Checked and normal state must draw the same icon, hence the comparison of pixels and not of
    // QIcon objects.
    EXPECT_EQ(m_tab->GetIcon(BtnNormal).pixmap(30).toImage(),
              m_tab->GetIcon(BtnChecked).pixmap(30).toImage());
    EXPECT_EQ(Page()->GetMode(), PageFaceSmart::kCompareMode);
}

TEST_F(PageFaceSmartTest, AKnownPersonShowsWithTheStoredPictureAndAStrangerOnlyAsACapture)
{
    OpenChannel(1);
    const QString answer = Show(1, 2);
    ASSERT_TRUE(answer.contains(QStringLiteral("match=1"))) << qPrintable(answer);
    // A tile without a comparison keeps its similarity label hidden, so the label turning visible
    // marks the arrival of a result.
    ASSERT_TRUE(WaitFor([this] { return Top()->GetSimilarityLabel()->isVisible(); }));
    // Show was given no similarity, so this is the value the simulator sends by itself.
    EXPECT_EQ(Top()->GetSimilarityLabel()->text(), QStringLiteral("92.0%"));
    EXPECT_EQ(Top()->GetPersonLabel()->toolTip(), QStringLiteral("Person 2"));
    EXPECT_EQ(Top()->GetLibraryNameLabel()->toolTip(), QStringLiteral("Staff"));
    // the comparison names its channel by the stream's smart address
    const QString key = Top()->GetChannelLabel()->toolTip();
    EXPECT_TRUE(key.startsWith(QStringLiteral("tovi://")) &&
                key.endsWith(QStringLiteral("/mode=smart&idc=1")))
        << qPrintable(key);
    // Eight characters make a time of day alone, such as 13:05:09, without a date.
    EXPECT_EQ(Top()->GetTimeLabel()->text().size(), 8);
    // the library side is the database's stored picture, as the device keeps it
    const QImage stored = QImage::fromData(s_devsim->FacePicture(2));
    ASSERT_FALSE(stored.isNull());
    const QImage shown = Shown(Top()->GetLibraryLabel());
    ASSERT_FALSE(shown.isNull());
    // The tile stretches the stored picture to its own size, so the expected one is scaled the
    // same way, ignoring the aspect ratio, before the two are compared.
    const QImage expected = stored.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_TRUE(AlikePictures(shown, expected));
    // Without this check the test would also pass if the tile put the stored picture on both
    // sides.
    EXPECT_FALSE(AlikePictures(Shown(Top()->GetCapturedLabel()), expected))
        << "the capture is another picture";
    // the capture also reached the strip under the video
    ASSERT_TRUE(WaitFor([this] { return Page()->GetResultPanel()->GetView(0)->HasResult(); }));

    // a stranger: a capture in the strip, no comparison
    ASSERT_TRUE(Show(1, 6).contains(QStringLiteral("match=0")));
    const SmartView* strip = Page()->GetResultPanel()->GetView(1);
    ASSERT_TRUE(WaitFor([strip] { return strip->HasResult(); }))
        << "the stranger pushed the first capture on";
    // No signal tells that a comparison did not come, so the test leaves it time to arrive. The
    // sleep blocks this thread's event loop; the events that queued up meanwhile are handled by
    // the next line before the tiles are looked at.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(Top()->GetPersonLabel()->toolTip(), QStringLiteral("Person 2"));
    EXPECT_FALSE(Top(1)->GetSimilarityLabel()->isVisible());

    // a channel whose comparison task is off sees everyone as a stranger
    s_devsim->FaceControl(QStringLiteral("facetask?idc=1&on=0"));
    EXPECT_TRUE(Show(1, 3).contains(QStringLiteral("match=0")));
    // The task goes on again because the faces shown below have to match.
    s_devsim->FaceControl(QStringLiteral("facetask?idc=1&on=1"));

    // newest on top; a similarity the device chose shows as sent
    Show(1, 1);
    // The device counts similarity in tenths of a percent, so 875 is shown as 87.5%.
    Show(1, 4, QStringLiteral("&similarity=875"));
    ASSERT_TRUE(WaitFor([this] { return Top()->GetPersonLabel()->toolTip() == QStringLiteral("Person 4"); }));
    EXPECT_EQ(Top()->GetSimilarityLabel()->text(), QStringLiteral("87.5%"));
    // Persons 2, 1 and 4 matched in that order, so the column reads 4, 1, 2 from the top. Person 3
    // was shown while the task was off and must not take a place between them.
    ASSERT_TRUE(
        WaitFor([this] { return Top(2)->GetPersonLabel()->toolTip() == QStringLiteral("Person 2"); }));
    EXPECT_EQ(Top(1)->GetPersonLabel()->toolTip(), QStringLiteral("Person 1"));
}

// Rights are granted per group item: an administrator who is not the super user, allowed to watch channel 1
// in the default group, opens it from the page's device tree and acts on its window; channel 2, which no
// group grants him, is refused.
TEST_F(PageFaceSmartTest, ADeviceTreeChannelOpensWhereTheOperatorsGroupsGrantIt)
{
    // The RefPtr keeps the object alive; group is only a plain pointer into it, so record has to
    // outlive every use of group.
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    ASSERT_NE(group, nullptr);
    // Item 0 of the group is channel 1. Nothing is granted for channel 2, which is what the
    // refusal at the end rests on.
    ZODUD::VMSPermWidget::ApplyUserAOL({{SmartPreviewWidget::kRightPreview, {VideoItemAct(*group, 0)}}},
                                       USER_TYPE_ADMIN);
    // the client's data come in: the device tree lists the face devices
    ServerEventFeed feed;
    ASSERT_EQ(feed.Attach(m_server), 0);
    JXCSyncronizeData(m_server, -1, true);
    NoticeLog notices;
    notices.Attach();
    JXCDeviceTreeView* tree = Page()->GetPreview()->GetDeviceTree()->TreeView();
    QAbstractItemModel* model = tree->model();
    QModelIndex device;
    // The tree fills through events, so the search is repeated until the device is there. The row
    // is recognised by its number of children, kChannels, and not by its name.
    ASSERT_TRUE(WaitFor([&] {
        for (int row = 0; row < model->rowCount() && !device.isValid(); ++row) {
            if (model->rowCount(model->index(row, 0)) == kChannels)
                device = model->index(row, 0);
        }
        return device.isValid();
    }));
    tree->expand(device);
    PreviewCellPanel* cells = Page()->GetPreview()->GetCellPanel();
    // The selected cell is where the channel clicked in the tree opens: cell 0 for channel 1 here,
    // cell 1 for channel 2 below.
    cells->SelectCell(0);
    WidgetClicks::ClickRow(tree, model->index(0, 0, device), true);
    ASSERT_TRUE(WaitFor([] { return Readers(1) == 1; })) << notices.Notices().join('|').toStdString();
    EXPECT_TRUE(notices.Take().isEmpty());

    // the window's snapshot button acts for him as well
    PreviewCell* cell = cells->LiveCell(0);
    // A snapshot needs a decoded picture, so the button must not be pressed before the first one
    // has arrived.
    ASSERT_TRUE(WaitFor([cell] { return cell->GetRenderView(0)->HasPicture(); }));
    const QPoint centre = cell->rect().center();
    QTest::mouseMove(cell->window()->windowHandle(), cell->mapTo(cell->window(), centre));
    // The enter event is sent by hand after the mouse move, so the toolbar's appearance does not
    // hang on the window system delivering one.
    QEnterEvent enter(centre, cell->mapTo(cell->window(), centre), cell->mapToGlobal(centre));
    QApplication::sendEvent(cell, &enter);
    // All cells share one toolbar. The test therefore waits until it is attached to this very
    // cell, or the click could act on another window or on none.
    SubWinToolbar* bar = PreviewCell::SharedToolBar();
    ASSERT_TRUE(WaitFor([bar, cell] { return bar->IsAttached() && bar->GetAttachedWindow() == cell; }));
    WidgetClicks::ClickCenter(bar->Button(TOOL_SNAPSHOT));
    // Counts the picture files below m_pictures, subfolders included. The file may be written some
    // time after the click, which is why the count is polled.
    const auto snapshots = [this] {
        int count = 0;
        for (QDirIterator it(m_pictures, {QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++count;
        return count;
    };
    EXPECT_TRUE(WaitFor([&] { return snapshots() > 0; }));
    EXPECT_TRUE(notices.Take().isEmpty());

    // channel 2 stands in no group he may watch
    cells->SelectCell(1);
    WidgetClicks::ClickRow(tree, model->index(1, 0, device), true);
    // The whole list is compared, so exactly one notice may appear, made of the failure text and
    // the missing-right text.
    EXPECT_EQ(notices.Take(),
              QStringList{QCoreApplication::translate("QObject", "K2356_Fail") + QStringLiteral(": ") +
                          QCoreApplication::translate("QObject", "K4755_ErrNoPri")});
    EXPECT_FALSE(cells->IsCellWorking(1));
    EXPECT_EQ(Readers(2), 0);
}

TEST_F(PageFaceSmartTest, TheModesRebuildTheirPanelsAndSnapshotModeDropsComparisons)
{
    QToolButton* snapshot = Page()->GetPreview()->findChild<QToolButton*>(QStringLiteral("btnFaceSnapshot"));
    QToolButton* compare = Page()->GetPreview()->findChild<QToolButton*>(QStringLiteral("btnFaceCompare"));
    ASSERT_TRUE(snapshot && compare);
    // Kept for its address only: the same pointer after a click proves that the panel was not
    // rebuilt.
    const SmartPanel* firstStrip = Page()->GetResultPanel();
    compare->click();
    EXPECT_EQ(Page()->GetResultPanel(), firstStrip) << "the active mode's button changes nothing";
    EXPECT_TRUE(compare->isChecked());
    EXPECT_FALSE(snapshot->isChecked());

    OpenChannel(1);
    snapshot->click();
    EXPECT_EQ(Page()->GetMode(), PageFaceSmart::kSnapshotMode);
    EXPECT_FALSE(Page()->IsCompareEnabled());
    // From here until compare mode returns, Top() must not be called, as it would go through this
    // null pointer.
    EXPECT_EQ(Page()->GetComparePanel(), nullptr);
    // In snapshot mode the result panel is a vertical one, separate from the strip, and the
    // captures below are looked for there.
    EXPECT_EQ(Page()->GetResultPanel()->GetMode(), FacePanelRules::kVerticalMode);
    EXPECT_FALSE(Page()->GetSnapPanel()->isVisible()) << "the strip under the video is hidden";
    Show(1, 1);
    ASSERT_TRUE(WaitFor([this] { return Page()->GetResultPanel()->GetView(0)->HasResult(); }));

    compare->click();
    EXPECT_TRUE(Page()->IsCompareEnabled());
    ASSERT_NE(Page()->GetComparePanel(), nullptr);
    EXPECT_FALSE(Page()->GetResultPanel()->GetView(0)->HasResult()) << "earlier results are not shown again";
    EXPECT_FALSE(Top()->GetSimilarityLabel()->isVisible());
    Show(1, 3);
    // A fresh comparison reaching the new tiles shows that the rebuilt column is connected to the
    // stream again, not merely empty.
    ASSERT_TRUE(WaitFor([this] { return Top()->GetPersonLabel()->toolTip() == QStringLiteral("Person 3"); }));
}

TEST_F(PageFaceSmartTest, ThePageGoesWhileFramesStream)
{
    OpenChannel(1);
    OpenChannel(2);
    RaiseDetection(1, SMART_KIND_FACE, 300);
    RaiseDetection(2, SMART_KIND_FACE, 300);
    // Seeing one comparison first makes sure that results are already flowing when the page is
    // destroyed.
    ASSERT_TRUE(WaitFor([this] { return Top()->GetSimilarityLabel()->isVisible(); }));
    // This destroys the module page while both streams run. Page() and Top() cannot be used
    // afterwards, so the last check asks the simulator for its readers: both connections must have
    // been closed.
    m_tab.reset();
    EXPECT_TRUE(WaitFor([] { return Readers(1) == 0 && Readers(2) == 0; }));
}

TEST_F(FaceHostileCameraTest, LyingPicturesAreRefusedAndThePageStaysBounded)
{
    OpenChannel(1);
    // Measured once the channel is open, so what the stream itself needed to start is not counted
    // as growth.
    const qint64 before = ResidentBytes();
    // The counter runs on from whatever arrived before, so the wait below is for eight more
    // results and not for a total of eight.
    const qint64 results = Page()->GetFrameHandler()->Results();
    // known persons and strangers: comparisons and captures, each with three pictures that lie
    constexpr int kFaces = 8;
    for (int person = 1; person <= kFaces; ++person)
        Show(1, person);
    ASSERT_TRUE(WaitFor([&] { return Page()->GetFrameHandler()->Results() >= results + kFaces; }));
    ASSERT_TRUE(WaitFor([this] { return Page()->GetResultPanel()->GetView(0)->HasResult(); }));
    QCoreApplication::processEvents();
    for (int place = 0; place < kFaces; ++place) {
        const SmartView* view = Page()->GetResultPanel()->GetView(place);
        if (view && view->HasResult())
            EXPECT_TRUE(Shown(view->GetPicture()).isNull()) << "place " << place << ": nothing decoded";
    }
    // The bound is 209,715,200 bytes. One picture of 22000 x 22000 pixels decoded at four bytes a
    // pixel would fill 1,936,000,000, so even a single full decoding would break it.
    EXPECT_LT(ResidentBytes() - before, qint64(200) << 20) << "memory stays bounded";
}
