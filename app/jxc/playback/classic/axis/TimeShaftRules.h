#pragma once

#include "playback/classic/axis/AxisTypes.h"

#include <QStringList>

// The arithmetic of the time axis, apart from painting: view ranges per zoom mode, scale labels and row
// paging.
namespace TimeShaftRules {

enum ZoomMode { kZoom24Hours = 0, kZoom2Hours = 1, kZoom1Hour = 2, kZoom30Minutes = 3 };

constexpr int kDaySeconds = 86400;

struct ViewRange
{
    AxisTime start;
    AxisTime end; // its hour may be 24 (the end of the day)
    QStringList labels;
};

// Scale intervals of a zoom mode: 24, 12, 12 or 10.
int IntervalCount(int mode);
// Seconds shown by a zoom mode.
int SpanSeconds(int mode);
// The range that shows hour:minute in the mode.
ViewRange ComputeViewRange(int mode, int hour, int minute);

// Rows after paging from first with lastRow the last one: 0 back, 1 forward (wrapping).
int PageRow(int firstRow, int lastRow, int direction);

// The fraction (0 at the left edge) of a time of day clamped into the view.
double TimeFraction(const AxisTime& time, const AxisTime& viewStart, const AxisTime& viewEnd, int mode);

} // namespace TimeShaftRules
