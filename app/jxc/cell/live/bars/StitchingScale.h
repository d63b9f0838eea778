#pragma once

#include <utility>

// The stitching distance slider's scale: slider units 1-20,000 against metres 1-200 on five segments
// ([1, 5), [5, 15), [15, 50), [50, 100), [100, 200]) with finer steps at short distances.
namespace StitchingScale {

constexpr int kMinimum = 1;
constexpr int kMaximum = 20000;

// The slider value that shows a distance; 0 (the slider's minimum) outside 1-200 m.
int ValueForDistance(double metres);
// The distance at a slider value: the inverse of ValueForDistance; 200 m past the last segment.
double DistanceForValue(int value);
// The slider value of the ruler's mark index (0-5: 1, 5, 15, 50, 100, 200 m).
int BreakValue(int index);
// A distance brought to the ruler's steps: half metres below 50 m, tens of metres above.
double Stepped(double metres);
// The wheel's upward and downward steps (slider units) from a value, so that a notch lands on a step.
std::pair<int, int> WheelSteps(int value);

} // namespace StitchingScale
