/*
 * Computes positions, sizes and translation keys for the snapshot dialogs from plain values,
 * without touching a widget. SnapDetailDialog applies a Layout to its areas, sizes the scene label
 * with SceneLabel, then draws the box with ScaledBox on an image of that same size, so both must
 * work from one label size.
 */
#include "smart/snap/SnapDisplayRules.h"

#include "smart/snap/SnapRecords.h"

namespace SnapDisplayRules {
namespace {
// One more than the largest coordinate, so a scaled edge stays inside the label: 8191 on a width
// of 600 gives 599.
constexpr int kNormalised = 8192;
constexpr int kMargin = 10;
const QRect kTopArea(30, 40, 600, 250);
const QRect kSceneArea(30, 40, 600, 300);
const QRect kAttrBelowScene(30, 360, 600, 250);
} // namespace

QRect SceneLabel(const QSize& area, int width, int height)
{
    if (height == 0)
        return QRect();
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // Fits by height first. In an area of 600 x 300, a 1920 x 1080 picture gives w = 290 * 1.778 =
    // 515 and h = 289, placed at (43, 6).
    int w = static_cast<int>(static_cast<float>(area.height() - kMargin) * ratio);
    int h = 0;
    if (w > area.width()) {
        // Too wide, so it fits by width instead. A ratio of 3 in 600 x 300 first gives w = 870,
        // then h = 590 / 3 = 196 and w = 588, placed at (6, 52).
        h = static_cast<int>(static_cast<float>(area.width() - kMargin) / ratio);
        w = static_cast<int>(static_cast<float>(h) * ratio);
    } else {
        h = static_cast<int>(static_cast<float>(w) / ratio);
    }
    return QRect(area.width() / 2 - w / 2, area.height() / 2 - h / 2, w, h);
}

QRect ScaledBox(const QSize& label, const SnapBox& box)
{
    // The product is taken in 64 bits so that a large coordinate cannot overflow it. On a width of
    // 515, a left of 4096 gives 257.
    const int left = static_cast<int>(static_cast<int64_t>(box.left) * label.width() / kNormalised);
    const int right = static_cast<int>(static_cast<int64_t>(box.right) * label.width() / kNormalised);
    const int top = static_cast<int>(static_cast<int64_t>(box.top) * label.height() / kNormalised);
    const int bottom = static_cast<int>(static_cast<int64_t>(box.bottom) * label.height() / kNormalised);
    return QRect(left, top, right - left, bottom - top);
}

Layout ShapeLayout(int mode)
{
    // Rectangles left unset are empty, which ApplyLayout takes as hidden.
    Layout layout;
    if (mode == 2) {
        layout.scene = kSceneArea;
        layout.attributes = kAttrBelowScene;
        layout.dialog = QSize(670, 640);
    } else {
        layout.attributes = kTopArea;
        layout.dialog = QSize(670, 320);
    }
    return layout;
}

Layout FaceLayout(int mode)
{
    Layout layout;
    switch (mode) {
    case 2:
        return ShapeLayout(2);
    case 3:
        layout.attributes = kTopArea;
        layout.database = QRect(30, 310, 600, 440);
        layout.dialog = QSize(670, 770);
        return layout;
    case 4:
        layout.scene = kSceneArea;
        // Set before the database area, whose height is read from it: bottom() is 370 + 250 - 1 =
        // 619, less the scene's top of 40 makes 579.
        layout.attributes = QRect(30, 370, 600, 250);
        // from the scene's top to the attributes' bottom
        layout.database = QRect(640, 40, 330, layout.attributes.bottom() - layout.scene.top());
        layout.dialog = QSize(1000, 660);
        return layout;
    default:
        return ShapeLayout(1);
    }
}

QPoint CentredOn(const QSize& desktop, const QSize& dialog)
{
    // Each half is truncated on its own: 670 x 640 on 1920 x 1080 lands at (625, 220).
    return QPoint(desktop.width() / 2 - dialog.width() / 2, desktop.height() / 2 - dialog.height() / 2);
}

const char* AgeRangeKey(int age)
{
    // The tests run upwards and each relies on the ones before it: 13 fails the limit of 12 and
    // meets 18. The records' default of -1 ends here.
    if (age <= 0)
        return "K3564_Unknown";
    if (age <= 12)
        return "K6836_Child";
    if (age <= 18)
        return "K6837_Juvenile";
    if (age <= 40)
        return "K6838_Youth";
    if (age <= 55)
        return "K6839_MiddleAge";
    return "K6840_Elderly";
}

const char* GenderKey(int gender)
{
    // The result is a translation key, not a text to show; callers pass it through their Tr.
    return gender == 0 ? "K6833_Male" : gender == 1 ? "K6834_Female" : "K6835_Uncertain";
}

const char* GlassesKey(int glasses)
{
    return glasses == 0 ? "K6832_NoWearGlasses" : glasses == 1 ? "K6831_WearGlasses" : "K6835_Uncertain";
}

} // namespace SnapDisplayRules
