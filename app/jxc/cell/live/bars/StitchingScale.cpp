#include "cell/live/bars/StitchingScale.h"

#include <cmath>

namespace {
constexpr int kSegments = 5;
constexpr double kBreaks[kSegments + 1] = {1, 5, 15, 50, 100, 200};
// Slider values of the breaks on the fixed scale.
constexpr double kValueBreaks[kSegments + 1] = {1, 3750, 7500, 11250, 15000, 18750};
constexpr double kHalfStepLimit = 50;
constexpr int kTenStep = 10;

double Linear(double v, double a, double b, double c, double e)
{
    return (v - a) / (b - a) * (e - c) + c;
}

// Up step: upStep - (value - upFrom) mod upStep; down step: downStep - (downTo - value) mod downStep. At the
// 100 m mark a turn up takes the last band's step and a turn down the band's below it (10 m either way).
struct WheelSegment
{
    int upTo; // values at or below (the last segment: any)
    int upStep;
    int upFrom;
    int downStep;
    int downTo;
};
constexpr WheelSegment kWheel[] = {
    {3750, 469, 0, 469, 3750},       {7500, 188, 3750, 188, 7500},         {11250, 53, 7500, 53, 11250},
    {14999, 750, 11250, 750, 15000}, {15000, 375, 15000, 750, 15000},
    {2147483647, 375, 15000, 375, 22500},
};
} // namespace

namespace StitchingScale {

int ValueForDistance(double metres)
{
    for (int i = 0; i < kSegments; ++i) {
        const bool last = i == kSegments - 1;
        if (metres >= kBreaks[i] && (metres < kBreaks[i + 1] || (last && metres <= kBreaks[i + 1])))
            return static_cast<int>(
                Linear(metres, kBreaks[i], kBreaks[i + 1], kValueBreaks[i], kValueBreaks[i + 1]));
    }
    return 0;
}

double DistanceForValue(int value)
{
    // the inverse of ValueForDistance: one scale for what is shown and what is reported
    if (value < kValueBreaks[0])
        return kBreaks[0];
    for (int i = 0; i < kSegments; ++i) {
        if (value < kValueBreaks[i + 1])
            return Linear(value, kValueBreaks[i], kValueBreaks[i + 1], kBreaks[i], kBreaks[i + 1]);
    }
    return kBreaks[kSegments];
}

int BreakValue(int index)
{
    return index < 0 || index > kSegments ? 0 : static_cast<int>(kValueBreaks[index]);
}

double Stepped(double metres)
{
    if (metres >= kBreaks[0] && metres < kHalfStepLimit) {
        const double fraction = metres - std::floor(metres);
        if (fraction == 0.0 || fraction == 0.5)
            return metres;
        return std::round(metres * 2) / 2;
    }
    const int whole = static_cast<int>(metres);
    return whole - whole % kTenStep;
}

std::pair<int, int> WheelSteps(int value)
{
    for (const WheelSegment& segment : kWheel) {
        if (value <= segment.upTo)
            return {segment.upStep - (value - segment.upFrom) % segment.upStep,
                    segment.downStep - (segment.downTo - value) % segment.downStep};
    }
    return {kTenStep, kTenStep};
}

} // namespace StitchingScale
