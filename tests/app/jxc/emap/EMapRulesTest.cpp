// The arithmetic of the map canvas and its tools, the map dialog's checks, the hot-zone link table and the
// blink table, as tables of cases.
#include "emap/EMapBlinkTable.h"
#include "emap/EMapGeometry.h"
#include "emap/EMapItem.h"
#include "emap/EMapLinkTable.h"
#include "emap/PicEditRules.h"

#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EMapGeometry;

TEST(EMapGeometryTest, FactorStaysWithinAQuarterAndTwoAndTheSliderFollows)
{
    struct Case
    {
        float factor;
        int delta;
        float wheeled;
        int slider;
    };
    const Case cases[] = {{1.0F, 120, 1.25F, 4},   {1.0F, -120, 0.75F, 4}, {2.0F, 120, 2.0F, 8},
                          {0.25F, -120, 0.25F, 1}, {1.0F, 60, 1.0F, 4},    {1.0F, 360, 1.75F, 4},
                          {0.5F, -240, 0.25F, 2},  {1.5F, -119, 1.5F, 6}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(WheelFactor(c.factor, c.delta), c.wheeled) << c.factor << " " << c.delta;
        EXPECT_EQ(SliderValue(c.factor), c.slider) << c.factor;
    }
    EXPECT_FLOAT_EQ(ClampFactor(9.0F), 2.0F);
    EXPECT_FLOAT_EQ(ClampFactor(0.0F), 0.25F);
}

TEST(EMapGeometryTest, APicturePointIsDrawnAtTheSamePlaceAfterEveryZoom)
{
    const QSize item(60, 66);
    for (float factor : {0.25F, 0.5F, 1.0F, 1.25F, 2.0F}) {
        const QPoint point(500, 300);
        const QPoint topLeft = TopLeftAt(point, factor, item);
        EXPECT_EQ(topLeft, QPoint(int(500 * factor) - 30, int(300 * factor) - 33)) << factor;
        // the item's centre divided by the factor is the point again
        const QPoint back = PicturePointOf(topLeft, item, factor);
        EXPECT_NEAR(back.x(), 500, 1) << factor;
        EXPECT_NEAR(back.y(), 300, 1) << factor;
    }
}

TEST(EMapGeometryTest, ADraggedItemStopsWithItsIconCentreOnAnEdge)
{
    const QSize item(60, 66);
    const QSize parent(800, 600);
    struct Case
    {
        QPoint target;
        QPoint delta;
        QPoint iconCentre;
        QPoint expected;
    };
    const Case cases[] = {
        {{-50, 100}, {-10, 0}, {-5, 120}, {-30, 100}}, // beyond the left edge
        {{100, -40}, {0, -10}, {120, -2}, {100, -20}}, // beyond the top edge
        {{790, 100}, {10, 0}, {805, 120}, {770, 100}}, // beyond the right edge
        {{100, 590}, {0, 10}, {120, 605}, {100, 580}}, // beyond the bottom edge
        {{-20, 100}, {10, 0}, {-5, 120}, {-20, 100}},  // back inwards moves at once
        {{300, 200}, {5, 5}, {330, 220}, {300, 200}},  // inside: as dragged
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampDrag(c.target, c.delta, c.iconCentre, item, parent), c.expected) << c.target.x();
}

TEST(EMapGeometryTest, SectorAnglesHandlesAndRadius)
{
    const QPoint c(100, 100);
    EXPECT_DOUBLE_EQ(AngleAt({150, 100}, c), 0);
    EXPECT_DOUBLE_EQ(AngleAt({100, 50}, c), 90);
    EXPECT_DOUBLE_EQ(AngleAt({50, 100}, c), 180);
    EXPECT_DOUBLE_EQ(AngleAt({100, 150}, c), 270);
    EXPECT_NEAR(AngleAt({150, 50}, c), 45, 1e-9);
    EXPECT_NEAR(AngleAt({150, 150}, c), 315, 1e-9);
    // the end handle: with the default start 0 a drag to 90 degrees gives a 90-degree pie
    EXPECT_DOUBLE_EQ(EndAngleFor(90, 0), 90);
    EXPECT_DOUBLE_EQ(EndAngleFor(200, 30), -160);
    EXPECT_DOUBLE_EQ(EndAngleFor(20, 30), 20);
    EXPECT_DOUBLE_EQ(EndAngleFor(350, -20), -10);
    // the middle handle turns the sector keeping its span
    for (double a : {0.0, 45.0, 180.0, 300.0, 359.0}) {
        double start = 0;
        double end = 120;
        TurnSector(a, &start, &end);
        EXPECT_DOUBLE_EQ(end - start, 120) << a;
        EXPECT_NEAR(std::fmod((start + end) / 2 + 720, 360), a, 1e-9) << a;
    }
    EXPECT_EQ(ClampRadius(10), 50);
    EXPECT_EQ(ClampRadius(500), 360);
    EXPECT_EQ(ClampRadius(120), 120);
    EXPECT_EQ(HandlePoint(c, 50, 90), QPoint(100, 50));
}

TEST(EMapGeometryTest, TheGuiderShowsTheVisiblePartAndKeepsItsRectangleInside)
{
    const QSize guider(200, 180);
    // the whole picture fits: the rectangle spans the guider
    EXPECT_EQ(GuiderRect({1000, 800}, {600, 400}, guider, {0, 0}), QRect(0, 0, 200, 180));
    // half the width shown, scrolled by a quarter
    EXPECT_EQ(GuiderRect({500, 800}, {1000, 400}, guider, {250, 0}), QRect(50, 0, 100, 180));
    // no picture: no rectangle (and no division by its size)
    EXPECT_TRUE(GuiderRect({500, 800}, {0, 0}, guider, {0, 0}).isNull());
    EXPECT_TRUE(GuiderRect({500, 800}, {100, 0}, guider, {0, 0}).isNull());
    // a click near a corner puts the rectangle against it
    EXPECT_EQ(GuiderRectAt({2, 3}, {100, 90}, guider), QPoint(0, 0));
    EXPECT_EQ(GuiderRectAt({199, 179}, {100, 90}, guider), QPoint(100, 90));
    EXPECT_EQ(GuiderRectAt({100, 90}, {100, 90}, guider), QPoint(50, 45));
}

TEST(PicEditRulesTest, InputIsCheckedInOrder)
{
    struct Case
    {
        QString name;
        QString description;
        bool adding;
        bool picture;
        QString path;
        QString failure;
    };
    const QString chinese11 = QString::fromUtf8("\xe5\x9c\xb0").repeated(11);
    const Case cases[] = {
        {QStringLiteral("   "), QString(), true, true, QStringLiteral("/p.png"), "K5219_PleaseInputMapName"},
        {QString(32, QLatin1Char('a')), QString(), true, true, QStringLiteral("/p.png"), ""},
        {chinese11, QString(), true, true, QStringLiteral("/p.png"), "K5220_NameNoLongerThan32"},
        {QStringLiteral(" Hall "), QString(256, QLatin1Char('d')), true, true, QStringLiteral("/p.png"), ""},
        {QStringLiteral("Hall"), QString::fromUtf8("\xe5\x9c\xb0").repeated(100), true, true,
         QStringLiteral("/p.png"), "K5221_DescriptionNoLongerThan256"},
        {QStringLiteral("Hall"), QString(), true, false, QStringLiteral("/p.png"),
         "K5222_ChooseAValidPicture"},
        {QStringLiteral("Hall"), QString(), true, true, QString(), "K5222_ChooseAValidPicture"},
        {QStringLiteral("Hall"), QString(), false, false, QStringLiteral("#"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            QString::fromLatin1(PicEditRules::CheckInput(c.name, c.description, c.adding, c.picture, c.path)),
            c.failure)
            << c.name.toStdString();
}

TEST(PicEditRulesTest, ADescriptionBeyond256CharactersLosesWhatWasTypedAtTheCursor)
{
    const QString full(256, QLatin1Char('a'));
    EXPECT_FALSE(PicEditRules::TrimDescription(full, 100).changed);
    // a 257th character typed in the middle goes again, the cursor stays where it was
    QString typed = full;
    typed.insert(100, QLatin1Char('X'));
    const PicEditRules::Trimmed trimmed = PicEditRules::TrimDescription(typed, 101);
    EXPECT_TRUE(trimmed.changed);
    EXPECT_EQ(trimmed.text, full);
    EXPECT_EQ(trimmed.cursor, 100);
    // a paste of 10 at the end keeps the first 256
    const PicEditRules::Trimmed pasted =
        PicEditRules::TrimDescription(full + QStringLiteral("0123456789"), 266);
    EXPECT_EQ(pasted.text, full);
    EXPECT_EQ(pasted.cursor, 256);
}

namespace {
RefPtr<IVMSList> Binders(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& links)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (const auto& link : links) {
        RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
        binder->SetID(link.first);
        for (uint32_t target : link.second) {
            EMapPointItem zone;
            zone.id = target;
            binder->AddHotZone(zone);
        }
        list->Add(binder.get());
    }
    return list;
}
} // namespace

TEST(EMapLinkTableTest, CandidatesNeverCloseACycle)
{
    // A(1) -> B(2) -> C(3); D(4) alone; a hot zone of D to a binder that is gone
    EMapLinkTable links;
    links.Rebuild(Binders({{1, {2}}, {2, {3}}, {3, {}}, {4, {99}}}).get());
    EXPECT_FALSE(links.Contains(99));
    EXPECT_EQ(links.Candidates(1), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(links.Candidates(3), (std::vector<uint32_t>{4}));
    EXPECT_EQ(links.Candidates(4), (std::vector<uint32_t>{1, 2, 3}));
    // the work flags are back at rest: the same answer twice
    EXPECT_EQ(links.Candidates(1), (std::vector<uint32_t>{3, 4}));
    // a new link from C to D: D leaves C's candidates and A, B, C leave D's
    links.AddLink(4, 3);
    EXPECT_EQ(links.Candidates(3), std::vector<uint32_t>{});
    EXPECT_EQ(links.Candidates(4), std::vector<uint32_t>{});
    links.RemoveLink(4, 3);
    EXPECT_EQ(links.Candidates(3), (std::vector<uint32_t>{4}));
}

TEST(EMapLinkTableTest, TwoHotZonesToOneMapAreKeptApart)
{
    EMapLinkTable links;
    links.Rebuild(Binders({{1, {2, 2}}, {2, {}}}).get());
    ASSERT_NE(links.Find(2), nullptr);
    EXPECT_EQ(links.Find(2)->linking, (QList<uint32_t>{1, 1}));
    links.RemoveLink(2, 1);
    EXPECT_EQ(links.Find(2)->linking, (QList<uint32_t>{1}));
}

TEST(EMapBlinkTableTest, ABlinkRuns31TicksAndEndsOnTheBaseIcon)
{
    EMapBlinkTable blinks;
    auto* camera = reinterpret_cast<EMapItem*>(0x10);
    auto* input = reinterpret_cast<EMapItem*>(0x20);
    auto kindOf = [camera](EMapItem* item) { return item == camera ? EMapKindCamera : EMapKindAlarmIn; };
    blinks.Arm(camera, 7);
    blinks.Arm(input, 8);
    std::vector<int> cameraIcons;
    std::vector<int> inputIcons;
    for (int tick = 0; tick < 40 && !blinks.Empty(); ++tick) {
        for (const auto& change : blinks.Tick(kindOf))
            (change.item == camera ? cameraIcons : inputIcons).push_back(change.icon);
    }
    ASSERT_EQ(cameraIcons.size(), 31U);
    EXPECT_EQ(
        (std::vector<int>(cameraIcons.begin(), cameraIcons.begin() + 5)),
        (std::vector<int>{EMapIconCamera, EMapIconCamera1, EMapIconCamera2, EMapIconCamera1, EMapIconNone}));
    EXPECT_EQ(cameraIcons.back(), EMapIconCamera);
    EXPECT_EQ(inputIcons.back(), EMapIconAlarmIn);
    EXPECT_EQ(EMapBlinkTable::IconAt(EMapKindHotZone, 2), EMapIconHotZone3);
    EXPECT_EQ(EMapBlinkTable::IconAt(EMapKindNone, 2), -1);
}

TEST(EMapBlinkTableTest, TheEndOfTheSameEventStopsItAtTheNextTick)
{
    EMapBlinkTable blinks;
    auto* camera = reinterpret_cast<EMapItem*>(0x10);
    auto kindOf = [](EMapItem*) { return EMapKindCamera; };
    blinks.Arm(camera, 7);
    blinks.Tick(kindOf);
    EXPECT_FALSE(blinks.Stop(camera, 8)); // another event's end
    EXPECT_TRUE(blinks.Contains(camera));
    EXPECT_TRUE(blinks.Stop(camera, 7));
    const auto last = blinks.Tick(kindOf);
    ASSERT_EQ(last.size(), 1U);
    EXPECT_EQ(last.front().icon, EMapIconCamera);
    EXPECT_TRUE(blinks.Empty());
    // a second start restarts the countdown with the new event
    blinks.Arm(camera, 9);
    blinks.Arm(camera, 10);
    EXPECT_FALSE(blinks.Stop(camera, 9));
    EXPECT_TRUE(blinks.Stop(camera, 10));
}
