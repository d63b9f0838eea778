#pragma once

#include <QRect>
#include <QSize>

struct SnapBox;

// The geometry and texts of the snapshot detail dialogs, apart from widgets: where the scene label sits in
// its area, the object box scaled onto it, the dialogs' layouts by mode, and the age ranges.
namespace SnapDisplayRules {

// The scene label for a picture of width x height in an area: as large as the area less 10 allows at the
// picture's ratio (single precision, truncated), centred. Empty for a height of 0.
QRect SceneLabel(const QSize& area, int width, int height);
// The box (normalised 0-8191) on a label of that size: edges times the size / 8192, truncated.
QRect ScaledBox(const QSize& label, const SnapBox& box);

// Layout of the vehicle and human-body dialogs: mode 1 without scene, 2 with.
struct Layout
{
    QRect scene; // empty when hidden
    QRect attributes;
    QRect database; // the face dialog's database area; empty when hidden
    QSize dialog;
};
Layout ShapeLayout(int mode);
// The face dialog's modes 1-4 (1 attributes, 2 + scene, 3 + database, 4 all three).
Layout FaceLayout(int mode);
// The dialog's place in the middle of a desktop.
QPoint CentredOn(const QSize& desktop, const QSize& dialog);

// "K3564_Unknown" (0 or less), "K6836_Child" (1-12), "K6837_Juvenile" (13-18), "K6838_Youth" (19-40),
// "K6839_MiddleAge" (41-55), "K6840_Elderly" (56 and above).
const char* AgeRangeKey(int age);
// "K6833_Male" 0, "K6834_Female" 1, else "K6835_Uncertain".
const char* GenderKey(int gender);
// "K6832_NoWearGlasses" 0, "K6831_WearGlasses" 1, else "K6835_Uncertain".
const char* GlassesKey(int glasses);

} // namespace SnapDisplayRules
