// The real-time face panels as widgets: tiles made for the desktop and fitted to the panel, results fed by
// the real smart workers shown newest first with their pictures and texts, the comparison tile's texts, and
// the foldable capture strip; names cut once for every tile that shows them.
#include "face/realtime/ElidedTextCache.h"
#include "face/realtime/FaceComparePanel.h"
#include "face/realtime/FaceCompareView.h"
#include "face/realtime/FaceSnapPanel.h"
#include "face/realtime/SmartPanel.h"
#include "face/realtime/SmartView.h"
#include "ui_FaceSnapPanel.h"

#include "smart/records/IFaceCompareInfo.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/workers/IFaceCompare.h"
#include "smart/workers/IShowBlend.h"

#include "base/OutsidePicture.h"

#include "support/EventLoopWait.h"
#include "support/JpegPacket.h"

#include "VAZavu/CPacket.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QLabel>
#include <QToolButton>

#include <cstring>

namespace {
// What a tool tip shows: the tip label is plain text in the program (its application's guard makes every
// label plain), so the tip as it was set.
QString ShownToolTip(const QWidget* widget)
{
    return widget->toolTip();
}

using namespace FacePanelRules;

// An upper limit in milliseconds, not a delay: a wait ends as soon as its condition holds, so only
// a failing test spends the whole time.
constexpr int kWaitMs = 20000;

// Events are processed while waiting, so that what the worker threads hand to the GUI thread can
// reach the widgets; a plain sleep would block the very thread that has to show the result.
bool Wait(const std::function<bool()>& done)
{
    return ProcessEventsUntil(done, kWaitMs);
}

// A face result of a channel with a picture of the given colour.
IWMKSmartFace* Face(const QString& channel, Qt::GlobalColor colour, int second)
{
    RefPtr<CPacket> picture(MakeJpegPacket(64, 72, colour));
    FRAMEHEAD head;
    // The time is packed with the hour from bit 12, the minute from bit 6 and the second in the
    // low six bits, so a second of 3 is shown as 10:20:03.
    head.dateTime = (10u << 12) | (20u << 6) | static_cast<uint32_t>(second);
    tag_JXSMART_FRAME_FACEOBJ object;
    // The bit is set twice: in the valid mask to say that the gender is known, and in the values
    // to give it. The tile's record then reads gender 1.
    object.valid = kSmartFaceGenderBit;
    object.values[0] = kSmartFaceGenderBit;
    // The new record goes back to the caller as a bare pointer with its reference; AddResult takes
    // that over, so a test must not release the record itself.
    auto* face =
        new IWMKSmartFace(picture.get(), nullptr, nullptr, nullptr, nullptr, &object, &head, QRect());
    face->SetChnName(channel);
    return face;
}

// The captured picture is red and the stored one blue, so a test can tell which of them reached
// which label. The similarity is in tenths of a percent (875 is shown as 87.5%), and the time
// travels in the captured packet's head, not in the info block.
IFaceCompareInfo* Comparison(const char* name, uint32_t similarity, uint32_t packedTime)
{
    RefPtr<CPacket> captured(MakeJpegPacket(60, 70, Qt::red));
    FRAMEHEAD head;
    head.dateTime = packedTime;
    captured->FrameSetHead(head);
    RefPtr<CPacket> stored(MakeJpegPacket(60, 70, Qt::blue));
    tag_JXSMART_FRAME_FACE_INFO info;
    std::strncpy(info.name, name, sizeof(info.name) - 1);
    std::strncpy(info.library, "Staff", sizeof(info.library) - 1);
    info.similarity = similarity;
    return new IFaceCompareInfo(captured.get(), stored.get(), &info);
}

// A label without a picture gives 0, whose red, green and blue are all zero, so Near fails for
// each bright colour the tests look for instead of reading a pixel from a null image.
QRgb Centre(const QLabel* label)
{
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    if (pixmap.isNull())
        return 0;
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// JPEG is lossy, so a plain colour comes back slightly changed and an exact comparison would fail.
// Each channel may differ by up to 23: (250, 5, 0) still counts as red.
bool Near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}
// The comparison column as the page shows it: 250 px wide, its tiles made and laid out.
void ShowInColumn(FaceComparePanel& panel)
{
    // The width comes first because the tile height follows from it: 250 gives tiles 182 high, of
    // which a 1080-pixel desktop takes five. The layout comes last, when the panel has its height
    // of 800 and room for four.
    panel.SetPanelWidth(250);
    panel.EnsureViews(1080);
    panel.resize(250, 800);
    panel.show();
    panel.Relayout();
}
} // namespace

TEST(FacePanelsTest, ResultTilesFitThePanelAndShowTheNewestFirst)
{
    SmartPanel panel;
    // The mode decides the tile size and so must be set before the tiles are made: two a row and
    // 177 high, 1080 pixels take six rows, hence twelve tiles.
    panel.SetPanelMode(kVerticalMode, 250, kFaceKind, kPictureRatio);
    EXPECT_EQ(panel.EnsureViews(1080), 12) << "a 1080-pixel desktop in snapshot mode";
    ASSERT_EQ(panel.GetItemCount(), 12);
    panel.resize(250, 700);
    panel.show();
    panel.Relayout();
    // Three rows of 177 fit into 700 and leave 169 pixels, shared as gaps of 85 and 84. The third
    // row therefore starts at 2 * 177 + 169 = 523, and tile 4 is the first in it.
    EXPECT_EQ(panel.GetView(4)->geometry(), QRect(0, 523, 120, 177));
    EXPECT_TRUE(panel.GetView(5)->isVisible());
    EXPECT_FALSE(panel.GetView(6)->isVisible()) << "tiles that do not fit are hidden";

    // three faces through the real blending thread: the newest in tile 0
    IShowBlend blend;
    blend.SetPanel(&panel);
    blend.ThreadStart();
    blend.AddResult(Face(QStringLiteral("Door 1"), Qt::green, 1));
    blend.AddResult(Face(QStringLiteral("Door 2"), Qt::green, 2));
    blend.AddResult(Face(QStringLiteral("Door 3"), Qt::yellow, 3));
    // Each new result moves the older ones one tile on, so tile 2 is filled only when the third
    // face has arrived. Waiting for it covers all three.
    ASSERT_TRUE(Wait([&panel] { return panel.GetView(2)->HasResult(); }));
    EXPECT_EQ(panel.GetView(0)->GetChannelLabel()->toolTip(), QStringLiteral("Door 3"));
    EXPECT_EQ(panel.GetView(1)->GetChannelLabel()->toolTip(), QStringLiteral("Door 2"));
    EXPECT_EQ(panel.GetView(2)->GetChannelLabel()->toolTip(), QStringLiteral("Door 1"));
    EXPECT_EQ(panel.GetView(0)->GetTimeLabel()->text(), QStringLiteral("10:20:03"));
    EXPECT_TRUE(Near(Centre(panel.GetView(0)->GetPicture()), Qt::yellow));
    // The source picture is 64 x 72; the equal sizes show that it was scaled to the label.
    EXPECT_EQ(panel.GetView(0)->GetPicture()->pixmap(Qt::ReturnByValue).size(),
              panel.GetView(0)->GetPicture()->size());
    ASSERT_NE(panel.GetView(0)->GetFaceRecord(), nullptr);
    EXPECT_EQ(panel.GetView(0)->GetFaceRecord()->gender, 1) << "the device marked the gender female";
    EXPECT_FALSE(panel.GetView(3)->HasResult());

    // a hidden tile takes nothing: eight results reach the six that fit
    for (int i = 0; i < 8; ++i)
        blend.AddResult(Face(QStringLiteral("Door %1").arg(10 + i), Qt::green, 10 + i));
    // Door 17 is the last of the eight, so once it is on top the other seven have gone through
    // too, and an empty tile 6 means that it was passed over, not that its result is still to
    // come.
    ASSERT_TRUE(Wait([&panel] { return panel.GetView(0)->GetChannelLabel()->toolTip() == "Door 17"; }));
    EXPECT_FALSE(panel.GetView(6)->HasResult());
    // The blending thread is still running here; once detached, it has no panel to deliver to
    // while the test's objects go.
    blend.SetPanel(nullptr);
}

// A tile's picture is decoded with no lock of the blending thread held: the page detaches the panel while a
// picture decodes without waiting for it, and the detached panel's tile gets nothing.
TEST(FacePanelsTest, APageDetachesItsPanelWithoutWaitingForADecode)
{
    // The longest time the watch holds the decode. If detaching did wait for the decode, this
    // thread could never release it, so the time limit ends the standstill and turns it into a
    // failed check.
    constexpr int kHoldMs = 5000;
    SmartPanel panel;
    panel.SetPanelMode(kVerticalMode, 250, kFaceKind, kPictureRatio);
    ASSERT_GT(panel.EnsureViews(1080), 0);
    panel.resize(250, 700);
    panel.show();
    panel.Relayout();
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
    bool heldTooLong = false;
    // The watch runs inside the decode, on the thread that delivers. It reports that the decode
    // has begun and then stays there until the test releases it; wait_for gives false when the
    // time runs out first, which sets heldTooLong.
    OutsidePicture::SetDecodeWatch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        heldTooLong = !changed.wait_for(lock, std::chrono::milliseconds(kHoldMs), [&] { return released; });
    });
    IShowBlend blend;
    blend.SetPanel(&panel);
    blend.AddResult(Face(QStringLiteral("Door 1"), Qt::green, 1));
    // The worker's own thread is not started; a single delivery pass runs on a thread of the test,
    // which can be joined to know that the pass is over.
    std::thread pass([&blend] { blend.Deliver(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The panel must be detached in the middle of a decode, so the test first waits until the
        // watch has been entered. The flag is checked under the mutex, so a notification sent
        // before this wait began is not lost.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
    }
    blend.SetPanel(nullptr);
    {
        // The flag is read and the release given under one lock: a hold that had already run out
        // has set heldTooLong by now, and one that has not cannot run out between the two lines.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(heldTooLong) << "detaching waited for the decode";
        released = true;
    }
    changed.notify_all();
    // The watch refers to this test's local variables, so the pass has to end before the watch is
    // removed and they go.
    pass.join();
    OutsidePicture::SetDecodeWatch(nullptr);
    // Anything the pass had posted for the tile is delivered now; without this the tile would be
    // empty merely because the event loop had not run.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(panel.GetView(0)->HasResult());
}

TEST(FacePanelsTest, StripTilesMakeOneRowOfTheDesktopsWidth)
{
    SmartPanel panel;
    panel.SetPanelMode(kHorizontalMode, 180, kFaceKind, kPictureRatio);
    EXPECT_EQ(panel.EnsureViews(1920), 15);
    panel.resize(1000, 180);
    panel.show();
    panel.Relayout();
    // The tiles were made for 1920 pixels, but 1000 take only eight of them. The eighth ends at
    // the right edge: 1000 - 122 = 878.
    EXPECT_EQ(panel.GetView(7)->geometry(), QRect(878, 0, 122, 180));
    EXPECT_FALSE(panel.GetView(8)->isVisible());
}

TEST(FacePanelsTest, ComparisonsShowNewestOnTopWithTheirTexts)
{
    FaceComparePanel panel;
    panel.SetPanelWidth(250);
    EXPECT_EQ(panel.EnsureViews(1080), 5) << "a 1080-pixel desktop";
    panel.resize(250, 800);
    panel.show();
    panel.Relayout();
    // Four tiles of 182 fit, and the last ends at 616 + 182 = 798, two pixels above the panel's
    // lower edge.
    EXPECT_EQ(panel.GetTile(3)->geometry(), QRect(0, 616, 250, 182));
    EXPECT_FALSE(panel.GetTile(4)->isVisible());
    FaceCompareView* top = panel.GetTile(0);
    EXPECT_FALSE(top->GetSimilarityLabel()->isVisible()) << "no similarity before the first comparison";

    IFaceCompare compare;
    compare.SetPanel(&panel);
    compare.ThreadStart();
    // The bits from 17 up are filled on purpose: they are not part of the time of day, and the
    // label must still read 13:05:09.
    const uint32_t time = (13u << 12) | (5u << 6) | 9u | (0x55u << 17);
    compare.AddCompare(Comparison("Person 1", 0, time));
    compare.AddCompare(Comparison("A person whose name is far too long for the label", 1000, time));
    compare.AddCompare(Comparison("Person 3", 875, time));
    // The first comparison has a similarity of 0 and ends up in tile 2. Its label must become
    // visible all the same, because zero is a result and is shown as 0.0%.
    ASSERT_TRUE(Wait([&panel] { return panel.GetTile(2)->GetSimilarityLabel()->isVisible(); }));
    EXPECT_EQ(top->GetSimilarityLabel()->text(), QStringLiteral("87.5%"));
    EXPECT_EQ(top->GetPersonLabel()->toolTip(), QStringLiteral("Person 3"));
    EXPECT_EQ(top->GetLibraryNameLabel()->toolTip(), QStringLiteral("Staff"));
    EXPECT_EQ(top->GetTimeLabel()->text(), QStringLiteral("13:05:09"));
    EXPECT_TRUE(Near(Centre(top->GetCapturedLabel()), Qt::red));
    EXPECT_TRUE(Near(Centre(top->GetLibraryLabel()), Qt::blue));
    const FaceCompareView* second = panel.GetTile(1);
    EXPECT_EQ(second->GetSimilarityLabel()->text(), QStringLiteral("100.0%"));
    EXPECT_NE(second->GetPersonLabel()->text(), second->GetPersonLabel()->toolTip()) << "elided";
    EXPECT_TRUE(second->GetPersonLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(panel.GetTile(2)->GetSimilarityLabel()->text(), QStringLiteral("0.0%"));

    // the column keeps five: the sixth drops the oldest, and the newest is on top
    for (uint32_t s = 1; s <= 3; ++s)
        compare.AddCompare(Comparison(qPrintable(QStringLiteral("Late %1").arg(s)), 900 + s, time));
    ASSERT_TRUE(Wait([top] { return top->GetPersonLabel()->toolTip() == QStringLiteral("Late 3"); }));
    // After six comparisons the tiles hold, from the top, Late 3, Late 2, Late 1, Person 3 and the
    // long name; Person 1 has dropped out. Tile 4 does not fit into the 800 pixels and is hidden,
    // yet it takes its comparison, unlike a hidden tile of the result panel.
    ASSERT_TRUE(Wait([&panel] {
        return panel.GetTile(4)->GetPersonLabel()->toolTip() ==
               "A person whose name is far too long for the label";
    }));
    compare.SetPanel(nullptr);
}

// A person's name is the device's text: markup in it is shown as written, not applied.
TEST(FacePanelsTest, ANameWithMarkupIsShownAsItIsWritten)
{
    FaceComparePanel panel;
    ShowInColumn(panel);
    IFaceCompare compare;
    compare.SetPanel(&panel);
    compare.ThreadStart();
    compare.AddCompare(Comparison("<b>Ann</b>", 900, (13u << 12) | (5u << 6) | 9u | (0x55u << 17)));
    FaceCompareView* top = panel.GetTile(0);
    ASSERT_TRUE(Wait([top] { return ShownToolTip(top->GetPersonLabel()) == QStringLiteral("<b>Ann</b>"); }));
    // The label may be too narrow for the whole text, so only its beginning is compared; the tip
    // above has already shown the complete name.
    EXPECT_TRUE(top->GetPersonLabel()->text().startsWith(QLatin1String("<b>Ann")))
        << "cut to width, as written";
    EXPECT_EQ(top->GetPersonLabel()->textFormat(), Qt::PlainText);
    compare.SetPanel(nullptr);
}

TEST(FacePanelsTest, TheCaptureStripFoldsAndUnfolds)
{
    FaceSnapPanel strip;
    strip.resize(903, 237);
    strip.show();
    Ui::FaceSnapPanelClass* form = strip.GetForm();
    EXPECT_EQ(form->label->text(), QCoreApplication::translate("QObject", "K9229_ANPR_Snapshots"));
    EXPECT_TRUE(form->wgtcontent->isVisible());
    EXPECT_FALSE(form->btnmore->isVisible());
    QTest::mouseClick(form->btnHideOrShow, Qt::LeftButton);
    EXPECT_FALSE(strip.IsShown());
    EXPECT_FALSE(form->wgtcontent->isVisible()) << "only the button strip stays";
    EXPECT_TRUE(form->wgtbtn->isVisible());
    // QIcon has no comparison of its own, so both icons are drawn at 40 x 6 and compared as
    // images. While the strip is folded the button must not carry this picture.
    EXPECT_NE(form->btnHideOrShow->icon().pixmap(40, 6).toImage(),
              QIcon(QStringLiteral(":res/default/image/btn_gud_retract2.bmp")).pixmap(40, 6).toImage());
    QTest::mouseClick(form->btnHideOrShow, Qt::LeftButton);
    EXPECT_TRUE(form->wgtcontent->isVisible());
    EXPECT_TRUE(form->wgtsnap->isVisible());
    EXPECT_FALSE(form->btnmore->isVisible()) << "More stays hidden";
}

TEST(FacePanelsTest, ACutNameIsTheLabelsOwnCutForItsFontAndWidth)
{
    ElidedTextCache cache;
    QLabel small;
    QLabel large;
    QFont font = large.font();
    // With a font of twice the size the same name needs more room, so the two labels must get
    // different cuts at the same width.
    font.setPointSize(font.pointSize() * 2);
    large.setFont(font);
    const QString name = QStringLiteral("Anna Berg of the visitors with a long name");
    struct Case
    {
        const QLabel* label;
        int width;
    };
    // each twice: the second answer comes from the cache and must be the same cut
    for (int round = 0; round < 2; ++round) {
        // Width 90 is asked for with both labels: a cache that looked only at name and width would
        // give the large label the small one's cut. 40 against 90 does the same for the width, and
        // 2000 leaves the name whole.
        for (const Case& c : {Case{&small, 40}, Case{&small, 90}, Case{&large, 90}, Case{&small, 2000}}) {
            EXPECT_EQ(cache.Elided(c.label, name, c.width),
                      c.label->fontMetrics().elidedText(name, Qt::ElideRight, c.width))
                << c.width << " round " << round;
        }
    }
    EXPECT_EQ(cache.Elided(&small, name, 2000), name);
    // a stream of new names never changes the cuts
    for (int i = 0; i < 1200; ++i) {
        const QString other = QStringLiteral("Visitor %1 with a long name").arg(i);
        // With 1200 different names the cache meets far more texts than a panel shows at once;
        // whatever it keeps or drops, each answer must equal a fresh cut by the label's own
        // metrics.
        ASSERT_EQ(cache.Elided(&small, other, 60), small.fontMetrics().elidedText(other, Qt::ElideRight, 60));
    }
}

// The comparison tile: the channel and time under the captured face, the person and database under the
// database's picture; each text cut at its right to the captured picture's width less 23, whole in the tip.
TEST(FacePanelsTest, AComparisonsTextsStandUnderTheirFacesCutAtTheRight)
{
    FaceComparePanel panel;
    QFont font = panel.font();
    font.setPixelSize(13);
    panel.setFont(font);
    ShowInColumn(panel);
    FaceCompareView* top = panel.GetTile(0);
    // Half of the 250-pixel column belongs to each face, and c is the picture's height from the
    // ratio, cut to whole pixels. The text rows are 20 high and follow at c + 1 and c + 21; the
    // right half repeats them shifted by a.
    const int a = 125;
    const int c = static_cast<int>(a / kPictureRatio);
    EXPECT_EQ(top->GetChannelLabel()->geometry(), QRect(21, c + 1, a - 20, 20));
    EXPECT_EQ(top->GetTimeLabel()->geometry(), QRect(21, c + 21, a - 20, 20));
    EXPECT_EQ(top->GetPersonLabel()->geometry(), QRect(a + 21, c + 1, a - 20, 20));
    EXPECT_EQ(top->GetLibraryNameLabel()->geometry(), QRect(a + 21, c + 21, a - 20, 20));

    IFaceCompare compare;
    compare.SetPanel(&panel);
    compare.ThreadStart();
    const uint32_t time = (13u << 12) | (5u << 6) | 9u;
    const int width = top->GetCapturedLabel()->width() - 23;
    QLabel* channel = top->GetChannelLabel();
    for (const QString& name :
         {QStringLiteral("Channel 16_The recorder at the main entrance of building seven"),
          QStringLiteral("Door_Hall")}) {
        IFaceCompareInfo* record = Comparison("Ann", 900, time);
        // The channel is set before the record is handed over, since from then on the worker's
        // thread may read it.
        record->SetChannelKey(name);
        compare.AddCompare(record);
        // In the second round the tile still shows the first comparison, so the wait is for this
        // round's own name and not just for some text.
        ASSERT_TRUE(Wait([channel, &name] { return channel->toolTip() == name; }));
        EXPECT_EQ(channel->text(), channel->fontMetrics().elidedText(name, Qt::ElideRight, width));
        EXPECT_EQ(top->GetTimeLabel()->text(), QStringLiteral("13:05:09"));
        EXPECT_EQ(top->GetTimeLabel()->toolTip(), QStringLiteral("13:05:09"));
    }
    EXPECT_EQ(channel->text(), QStringLiteral("Door_Hall")) << "a short channel after a long one is whole";
    compare.SetPanel(nullptr);
}

TEST(FacePanelsTest, EachKindsTileShowsItsResultAndADoubleClickOpensItsDialog)
{
    FRAMEHEAD head;
    head.dateTime = (9u << 12) | (5u << 6) | 7u;
    tag_JXSMART_FRAME_LPROBJ plateBlock;
    std::strncpy(plateBlock.number, "AB 123", sizeof(plateBlock.number) - 1);
    std::strncpy(plateBlock.country, "Ruritania", sizeof(plateBlock.country) - 1);
    plateBlock.listCount = 2;
    std::strncpy(plateBlock.lists[0], "Staff", sizeof(plateBlock.lists[0]) - 1);
    std::strncpy(plateBlock.lists[1], "Guests", sizeof(plateBlock.lists[1]) - 1);
    RefPtr<CPacket> picture(MakeJpegPacket(64, 72, Qt::green));
    JXSmartFrameObj object;
    tag_JXSMART_FRAME_PEDS_ATTR humanAttr;
    tag_JXSMART_FRAME_VEHC_ATTR vehicleAttr;
    const struct
    {
        int kind;
        // A function rather than a finished record, because the blending thread takes over the
        // reference it is given. The captured blocks and the picture are declared before the table
        // and outlive the loop.
        std::function<ISmartInfo*()> make;
        const char* dialog; // the class a double click opens, none for a plate
        // Faces get their 10:20 from Face(), while the two shapes use the head above with
        // 09:05:07. The plate is built without a head, so its time is left empty and is not
        // checked.
        const char* time;
    } kinds[] = {
        {kFaceKind, [] { return Face(QStringLiteral("Door 1"), Qt::green, 7); }, "AddFaceWidget", "10:20:07"},
        {kHumanKind,
         [&] {
             return new IHumanShapeInfo(picture.get(), picture.get(), &object, &humanAttr, &head, QRect());
         },
         "HumanBodyDisplay", "09:05:07"},
        {kVehicleKind,
         [&] {
             return new IVehicleShapeInfo(picture.get(), picture.get(), &object, &vehicleAttr, &head,
                                          QRect());
         },
         "VehicleShapeDisplay", "09:05:07"},
        {kPlateKind, [&] { return new ILicencePlateInfo(picture.get(), nullptr, nullptr, &plateBlock); }, "",
         ""},
    };
    for (const auto& k : kinds) {
        // a panel of the kind fed by the real blending thread, as a page feeds its panel
        SmartPanel panel;
        panel.SetPanelMode(kVerticalMode, 250, k.kind, kPictureRatio);
        ASSERT_GT(panel.EnsureViews(1080), 0) << k.kind;
        panel.resize(250, 700);
        panel.show();
        panel.Relayout();
        // The double click further down needs a window that is really on the screen, and the
        // result needs a visible tile, as a hidden one takes nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        IShowBlend blend;
        blend.SetPanel(&panel);
        blend.ThreadStart();
        ISmartInfo* result = k.make();
        result->SetChnName(QStringLiteral("Door 1"));
        blend.AddResult(result); // the blending thread takes the reference over
        SmartView* tile = panel.GetView(0);
        ASSERT_TRUE(Wait([tile] { return tile->HasResult(); })) << k.kind;
        EXPECT_FALSE(tile->GetPicture()->pixmap(Qt::ReturnByValue).isNull()) << k.kind;
        EXPECT_EQ(tile->GetChannelLabel()->toolTip(), QStringLiteral("Door 1")) << k.kind;
        if (k.kind == kPlateKind) {
            EXPECT_EQ(tile->GetPlateLabel()->text(), QStringLiteral("AB 123"));
            EXPECT_EQ(tile->GetTitleLabel()->toolTip(), QStringLiteral("Staff,Guests"));
            // Only the end of the tip is compared; the caption before the colon is left open.
            EXPECT_TRUE(tile->GetCountryLabel()->toolTip().endsWith(QStringLiteral(": Ruritania")));
            EXPECT_EQ(tile->GetChannelLabel()->objectName(), QStringLiteral("LPName"));
        } else {
            EXPECT_EQ(tile->GetTimeLabel()->text(), QString::fromLatin1(k.time)) << k.kind;
        }
        // the dialog the double click runs modally, closed as soon as it shows
        QString opened;
        QTimer closer;
        // The dialog runs its own event loop inside the double click, so only something fired from
        // that loop can close it; without the timer the click would never return. A tick with no
        // modal widget does nothing, and the class name is noted before closing.
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        closer.start(50);
        // the dialog runs within the double click: it has opened and closed when the click returns
        QTest::mouseDClick(tile->GetPicture(), Qt::LeftButton, Qt::NoModifier,
                           tile->GetPicture()->rect().center());
        closer.stop();
        // For a plate nothing opens, so the name stays empty and matches the empty entry in the
        // table.
        EXPECT_EQ(opened, QString::fromLatin1(k.dialog)) << k.kind;
        blend.SetPanel(nullptr);
    }
}
